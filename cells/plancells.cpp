// The year and month tables' cells: figures drawn from glyph runs laid out once per font, where
// the font neither kerns nor joins; tst_plancells compares them with the style's own drawing.
#include "cells/planmodels.h"

#include <QApplication>
#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QProxyStyle>
#include <QTextLayout>

#include <optional>

namespace valtrin::plan {

namespace {

const Qt::Alignment kNumber = Qt::AlignRight | Qt::AlignVCenter;

// What a plan's figures are written with, besides '€'.
constexpr char16_t kNumberCharacters[] = u"0123456789.,-+/ %";
constexpr char16_t kEuro = u'\u20AC';

// The text's one glyph run as the font's shaping lays it out; none when it needs more than one
// font.
std::optional<QGlyphRun> Shaped(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return std::nullopt;
    return runs.front();
}

// The shaped pairs as `glyphs` lays them: the same glyphs, each at the sum of the advances before
// it, on one baseline, and as wide as the sum. Then no kerning, ligature or substitution changes a
// text of them.
bool LaidAsShaped(const NumberGlyphs& numbers, const QGlyphRun& run, const QString& pairs,
                  const QFontMetricsF& fm) {
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    qreal width = 0;
    if (!numbers.Lay(pairs, glyphs, positions, width) ||
        run.glyphIndexes().size() != static_cast<qsizetype>(glyphs.size()) ||
        fm.horizontalAdvance(pairs) != width)
        return false;
    const QList<QPointF> shaped = run.positions();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        if (run.glyphIndexes()[at] != glyphs[i] || shaped[at] - shaped.front() != positions[i])
            return false;
    }
    return true;
}

} // namespace

NumberGlyphs::NumberGlyphs(const QFont& font) : font_(font) {
    QString alphabet = QString::fromUtf16(kNumberCharacters);
    alphabet += QChar(kEuro);
    // Every pair of the characters in one text, shaped by the font in one run.
    QString pairs;
    for (const QChar a : alphabet)
        for (const QChar b : alphabet)
            pairs.append(a).append(b);
    const std::optional<QGlyphRun> run = Shaped(pairs, font);
    if (!run || !run->rawFont().isValid())
        return;
    raw_ = run->rawFont();
    // Each character's glyph, and its advance as a text of it alone is measured.
    const QList<quint32> indexes = raw_.glyphIndexesForString(alphabet);
    if (indexes.size() != alphabet.size())
        return;
    const QFontMetricsF fm(font);
    for (qsizetype i = 0; i < alphabet.size(); ++i) {
        const QChar c = alphabet[i];
        if (indexes[i] == 0)
            return;
        const qreal advance = fm.horizontalAdvance(QString(c));
        if (c == QChar(kEuro)) {
            euroGlyph_ = indexes[i];
            euroAdvance_ = advance;
        } else {
            glyph_[c.unicode()] = indexes[i];
            advance_[c.unicode()] = advance;
        }
    }
    usable_ = true;
    usable_ = LaidAsShaped(*this, *run, pairs, fm);
}

bool NumberGlyphs::Lay(const QString& text, std::vector<quint32>& glyphs, std::vector<QPointF>& positions,
                       qreal& width) const {
    if (!usable_)
        return false;
    glyphs.clear();
    positions.clear();
    qreal x = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        quint32 glyph = 0;
        qreal advance = 0;
        if (u == kEuro) {
            glyph = euroGlyph_;
            advance = euroAdvance_;
        } else if (u < glyph_.size() && (glyph = glyph_[u]) != 0) {
            advance = advance_[u];
        } else {
            return false;
        }
        glyphs.push_back(glyph);
        positions.emplace_back(x, 0);
        x += advance;
    }
    width = x;
    return true;
}

PlanCellDelegate::PlanCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

PlanCellDelegate::~PlanCellDelegate() = default;

QRect PlanCellDelegate::TextRect(const QStyleOptionViewItem& opt, const QStyle* style) const {
    // The style puts a text by the cell's size and what else the cell shows, not by the text.
    if (style != style_) {
        places_.clear();
        style_ = style;
    }
    for (const Place& p : places_)
        if (p.cell == opt.rect.size() && p.features == opt.features)
            return opt.rect.marginsRemoved(p.text);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const QRect& cell = opt.rect;
    // A few sizes: one a column, and the last row's.
    if (places_.size() >= 32)
        places_.clear();
    places_.push_back({cell.size(), opt.features,
                       QMargins(text.left() - cell.left(), text.top() - cell.top(),
                                cell.right() - text.right(), cell.bottom() - text.bottom())});
    return text;
}

const NumberGlyphs& PlanCellDelegate::GlyphsOf(const QFont& font) const {
    for (const auto& g : glyphs_)
        if (g->Font() == font)
            return *g;
    // The table's font and its bold sum row; others only when the fonts change.
    if (glyphs_.size() >= 8)
        glyphs_.clear();
    glyphs_.push_back(std::make_unique<NumberGlyphs>(font));
    return *glyphs_.back();
}

namespace {

// No icon, check box or editor; a text on one line that fits, right-aligned. The focus frame is
// drawn over the text: that one cell as the style draws it.
bool PlainCell(const QStyleOptionViewItem& opt, bool fits) {
    const auto kinds =
        QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::Alternate | QStyleOptionViewItem::WrapText;
    return !(opt.features & ~kinds) && !(opt.state & (QStyle::State_Editing | QStyle::State_HasFocus)) &&
           opt.direction == Qt::LeftToRight &&
           (opt.displayAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignRight &&
           (opt.displayAlignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter && fits &&
           opt.text.indexOf(QLatin1Char('\n')) < 0;
}

// The text's colour as the style's item takes it from the palette.
QColor TextColour(const QStyleOptionViewItem& opt) {
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return opt.palette.color(group,
                             opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

bool IsFusion(const QStyle* style) {
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

void PlanCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QString text = opt.text;
    const QRect textRect = TextRect(opt, style).adjusted(margin, 0, -margin, 0);
    thread_local std::vector<quint32> glyphs;
    thread_local std::vector<QPointF> positions;
    qreal width = 0;
    const NumberGlyphs& numbers = GlyphsOf(opt.font);
    const bool laid = !text.isEmpty() && numbers.Lay(text, glyphs, positions, width);
    const QFontMetricsF fm(opt.font);
    if (!laid)
        width = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    if (!PlainCell(opt, width <= textRect.width())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setClipRect(opt.rect);
    // What the style's item draws for a cell of only a text, without laying the cell out three
    // times to find that it has no check box and no icon. Fusion's item panel is the common one,
    // which leaves a cell neither selected nor with a background of its own as it is; asking it
    // costs Fusion's shades of the palette, worked out anew on every call.
    if ((opt.state & QStyle::State_Selected) || opt.backgroundBrush.style() != Qt::NoBrush ||
        !IsFusion(style))
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!text.isEmpty()) {
        // The text where its layout would put it: right-aligned, the line's height centred.
        painter->setPen(TextColour(opt));
        const int lineHeight = static_cast<int>(std::ceil(fm.ascent() + fm.descent()));
        const int top = textRect.top() + (textRect.height() - lineHeight) / 2;
        const QPointF origin(textRect.left() + textRect.width() - width, top + fm.ascent());
        if (laid) {
            QGlyphRun run;
            run.setRawFont(numbers.Raw());
            run.setRawData(glyphs.data(), positions.data(), static_cast<int>(glyphs.size()));
            painter->drawGlyphRun(origin, run);
        } else {
            painter->setFont(opt.font);
            painter->drawText(origin, text);
        }
    }
    painter->restore();
}

} // namespace valtrin::plan
