/*
 * Presents a comparison of offers twice: as a table model for a grid and as an HTML page painted
 * into a PDF. Both read the same structure, in which row 0 holds the offers' names and the later
 * rows the compared values, so each turns row 0 into column heads. Both also take the best marks
 * from the cells and share one colour and one wording of the horizon. The model's data is replaced
 * as a whole, between the reset calls that tell the views.
 */
#include "compare/comparewindow.h"

#include "cells/planwidgets.h"
#include "pages/pageframe.h"
#include "platform/atomicfile.h"
#include "platform/planfile.h"
#include "platform/plansettings.h"
#include "shell/savequestion.h"
#include "ui/windowplace.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

QString YearsText(int years) {
    return years == 1 ? QStringLiteral("1 Jahr") : QStringLiteral("%1 Jahre").arg(years);
}

const QString kHowMarked = QStringLiteral("Der beste Wert jeder Zeile ist grün hinterlegt und fett; der "
                                          "Tooltip sagt, warum. Gleiche Werte werden nicht markiert.");
// Paper has no tooltip, so that half sentence is missing here; the rest has to agree with the text
// above.
const QString kHowMarkedOnPaper = QStringLiteral("Der beste Wert jeder Zeile ist grün hinterlegt und fett. "
                                                 "Gleiche Werte werden nicht markiert.");

} // namespace

// ---------------------------------------------------------------------------------------------
// The grid and the page

namespace valtrin::plan {

// Where the common horizon came from, for the note beside its field and on the page.
QString HorizonText(const Comparison& c) {
    switch (c.horizonSource) {
    case HorizonSource::FixedPeriod:
        return QStringLiteral("kürzeste Zinsbindung: %1").arg(YearsText(c.horizonYears));
    case HorizonSource::Term:
        return QStringLiteral("ohne Zinsbindung: kürzeste Laufzeit, %1").arg(YearsText(c.horizonYears));
    // Leaves the switch for the return below. With no default label a compiler can warn when a new
    // source is not handled.
    case HorizonSource::User:
        break;
    }
    return QStringLiteral("gewählt: %1").arg(YearsText(c.horizonYears));
}

QString HowMarkedText() {
    return kHowMarked;
}

// The one source of the mark's colour: the grid uses it as a background, the page by its name,
// "#c8ebc8".
QColor CompareModel::BestColour() {
    return QColor(0xC8, 0xEB, 0xC8);
}

// Takes a new comparison, or none to empty the grid. The columns must not exceed the cells in any
// row, since data() indexes them without a check.
void CompareModel::SetComparison(std::optional<Comparison> comparison, int columns) {
    beginResetModel();
    comparison_ = std::move(comparison);
    columns_ = comparison_ ? columns : 0;
    endResetModel();
}

// A valid parent has no children, as this is a table and not a tree. A comparison that is set must
// hold at least the row of names, or the count would be negative.
int CompareModel::rowCount(const QModelIndex& parent) const {
    // The first row, the names, are the column heads.
    return parent.isValid() || !comparison_ ? 0 : static_cast<int>(comparison_->rows.size()) - 1;
}

int CompareModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant CompareModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !comparison_)
        return {};
    // The grid's row 0 is rows[1], because the names are shown as heads.
    const CompareRow& row = comparison_->rows[static_cast<std::size_t>(index.row()) + 1];
    const CompareCell& cell = row.cells[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return Text(cell.text);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        // An empty QVariant leaves the view its own background, so alternating rows and the
        // selection keep working in unmarked cells.
        return cell.best ? QVariant(BestColour()) : QVariant();
    case Qt::ForegroundRole:
        // Dark on the light mark, also under a dark palette.
        return cell.best ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::FontRole:
        if (cell.best) {
            // Only the weight is set; Qt's standard delegate takes the family and size from the
            // view's font.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The colour says "best" only to the eye: the reason goes to the tooltip and to a screen reader.
        return cell.best ? QVariant(Text(row.reason)) : QVariant();
    default:
        return {};
    }
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!comparison_)
        return {};
    if (orientation == Qt::Horizontal) {
        // A section comes in as a bare number, not as an index tied to the model, so its range is
        // checked here and for the rows below.
        if (section < 0 || section >= columns_)
            return {};
        const QString name = Text(comparison_->rows[0].cells[static_cast<std::size_t>(section)].text);
        // The full name is also the tooltip, for when a narrow column cuts it short.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return name;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    if (section < 0 || section + 1 >= static_cast<int>(comparison_->rows.size()))
        return {};
    if (role == Qt::DisplayRole)
        return Text(comparison_->rows[static_cast<std::size_t>(section) + 1].label);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

// Strips one known ending from the file name: "haus.valtrin.json" and "haus.json" both give
// "haus". The longer ending is tried first, since the shorter one would match too and leave
// "haus.valtrin". A file named just ".json" keeps its name, so the stem does not become empty, and
// other endings or upper case stay as they are.
QString OfferFileStem(const QString& path) {
    QString stem = QFileInfo(path).fileName();
    for (const QLatin1String suffix : {QLatin1String(".valtrin.json"), QLatin1String(".json")}) {
        if (stem.size() > suffix.size() && stem.endsWith(suffix)) {
            stem.chop(suffix.size());
            break;
        }
    }
    return stem;
}

// ---------------------------------------------------------------------------------------------
// The page

namespace {

// The comparison as the page's HTML: the title, the table with the best values marked, the horizon.
QString ComparisonHtml(const Comparison& c, const QString& dateText) {
    // Names, labels and notes are plain text: unescaped, a "<" or "&" in an offer's name would be
    // read as markup.
    auto esc = [](const std::string& s) { return Text(s).toHtmlEscaped(); };
    QString html = QStringLiteral("<h1 style='font-size:15pt'>Angebotsvergleich</h1>"
                                  "<p>Erstellt am %1 mit Valtrin</p>")
                       .arg(dateText);
    if (!c.note.empty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(esc(c.note));
    html += QStringLiteral("<table width='100%' cellspacing='0' cellpadding='4' "
                           "style='border-collapse:collapse'><thead><tr>");
    // The names' row sets the number of heads, so the other rows need the same number of cells for
    // the columns to match.
    const std::size_t offers = c.rows[0].cells.size();
    html += QStringLiteral("<th align='left' style='border-bottom:1px solid #808080'></th>");
    for (std::size_t k = 0; k < offers; ++k)
        html += QStringLiteral("<th align='right' style='border-bottom:1px solid #808080'>%1</th>")
                    .arg(esc(c.rows[0].cells[k].text));
    html += QStringLiteral("</tr></thead>");
    const QString best = CompareModel::BestColour().name();
    for (std::size_t r = 1; r < c.rows.size(); ++r) {
        const CompareRow& row = c.rows[r];
        // The horizon's rows set off by a line: they are the fair part of the comparison.
        const bool first = row.kind == CompareRowKind::HorizonBalance;
        // The line is drawn by the cells, so each cell of the row needs this style. It ends with a
        // semicolon because the marked cells put their font weight right behind it.
        const QString top = first ? QStringLiteral("border-top:1px solid #808080;") : QString();
        // Every second row is grey: rows[1] is plain, rows[2] shaded.
        html += r % 2 ? QStringLiteral("<tr>") : QStringLiteral("<tr bgcolor='#F0F0F0'>");
        // One arg call with several texts fills all places in a single pass. Chained calls would
        // search the inserted text again and take a "%2" in a label for a place to fill.
        html += QStringLiteral("<td style='%1'>%2</td>").arg(top, esc(row.label));
        for (const CompareCell& cell : row.cells) {
            if (cell.best)
                html += QStringLiteral("<td align='right' bgcolor='%1' style='%2font-weight:bold'>%3</td>")
                            .arg(best, top, esc(cell.text));
            else
                html += QStringLiteral("<td align='right' style='%1'>%2</td>").arg(top, esc(cell.text));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p>Gleicher Horizont für alle Angebote: %1 (%2).</p>")
                .arg(YearsText(c.horizonYears), HorizonText(c).toHtmlEscaped());
    html += QStringLiteral("<p>%1</p>").arg(kHowMarkedOnPaper);
    return html;
}

} // namespace

// Writes the PDF into memory and returns its bytes, so saving them is left to the caller.
QByteArray ComparisonPdf(const Comparison& c, const QDate& date) {
    const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
    const QString html = ComparisonHtml(c, dateText);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: the painter ends and the writer is destroyed before the bytes
        // are returned, which completes the PDF. The buffer is declared outside because both write
        // to it until then.
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, QStringLiteral("Angebotsvergleich"));
        QPainter painter(&pdf);
        const PageFrame frame(painter);
        QFont font = QGuiApplication::font();
        font.setPointSizeF(9);
        QTextDocument doc;
        // Ties the layout to the PDF's resolution before the text is set. With the screen's
        // metrics the 9 point text would come out far too small on the page.
        doc.documentLayout()->setPaintDevice(&pdf);
        doc.setDefaultFont(font);
        // The body's rectangle is already the text's area; the document's own default margin would
        // indent the table further.
        doc.setDocumentMargin(0);
        doc.setPageSize(frame.Body());
        doc.setHtml(html);
        // Fourteen rows of four offers fit one page by far; the page is clipped to be sure.
        painter.save();
        // Text longer than the body is cut off here, as no second page is begun.
        painter.setClipRect(QRectF(QPointF(0, 0), frame.Body()));
        doc.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
        painter.restore();
        // Painted after the restore, so the clip to the body no longer applies to the footer.
        frame.PaintFooter(painter, font, QStringLiteral("Angebotsvergleich"), dateText, 1, 1);
    }
    return bytes;
}

} // namespace valtrin::plan
