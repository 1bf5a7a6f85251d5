#include "pages/pageframe.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace valtrin::plan {

void SetPageMargins(QPagedPaintDevice* device) {
    device->setPageMargins(QMarginsF(20, 15, 15, 12), QPageLayout::Millimeter);
}

void SetUpPdf(QPdfWriter& pdf, const QString& title) {
    pdf.setPageSize(QPageSize(QPageSize::A4));
    SetPageMargins(&pdf);
    pdf.setResolution(300);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Valtrin"));
}

PageFrame::PageFrame(const QPainter& painter) : paper(QRectF(painter.viewport())) {
    // In the device's own pixels, so every font keeps its size in points.
    const qreal mm = painter.device()->logicalDpiY() / 25.4;
    footer = 8 * mm;
}

void PageFrame::PaintFooter(QPainter& painter, const QFont& base, const QString& title, const QString& date,
                            int page, int pages) const {
    QFont small = base;
    small.setPointSizeF(7.5);
    painter.setFont(small);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    const QRectF line(0, paper.height() - footer * 0.7, paper.width(), footer * 0.7);
    painter.drawLine(line.topLeft(), line.topRight());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom, title + QStringLiteral(" · erstellt am ") + date);
    painter.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Seite %1 von %2").arg(page).arg(pages));
}

QFont PageFont() {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(8.5);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

std::unique_ptr<QTextDocument> PageDocument(QPagedPaintDevice* device, const QFont& font, QSizeF body,
                                            const QString& html) {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setPageSize(body);
    // Lines break between words only; the default would cut a word a column is too narrow for.
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc->setDefaultTextOption(option);
    doc->setHtml(html);
    return doc;
}

namespace {

// The top and bottom of a table row as laid out, from its cells' blocks.
std::pair<qreal, qreal> RowExtent(QTextDocument& doc, QTextTable& table, int row) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    qreal top = std::numeric_limits<qreal>::max(), bottom = 0;
    for (int c = 0; c < table.columns(); ++c) {
        const QTextTableCell cell = table.cellAt(row, c);
        if (!cell.isValid())
            continue;
        for (QTextBlock b = doc.findBlock(cell.firstPosition());
             b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
            const QRectF r = layout->blockBoundingRect(b);
            top = std::min(top, r.top());
            bottom = std::max(bottom, r.bottom());
        }
    }
    return {top, bottom};
}

} // namespace

namespace {

// A row that would cross a page's end starts on the next page.
void KeepRow(QTextDocument& doc, QTextTable& table, int row, qreal page) {
    const auto [top, bottom] = RowExtent(doc, table, row);
    if (top >= bottom)
        return;
    const qreal next = (std::floor(top / page) + 1) * page;
    // A row taller than a page has to split anyway.
    if (bottom <= next + 0.5 || bottom - top > page / 2)
        return;
    for (int c = 0; c < table.columns(); ++c) {
        QTextTableCell cell = table.cellAt(row, c);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setTopPadding(format.topPadding() + (next - top) + 1);
        cell.setFormat(format);
    }
}

// A heading whose next block's first line is on a later page starts that page.
void KeepWithNext(QTextDocument& doc, const QTextBlock& heading, qreal page) {
    const QTextBlock next = heading.next();
    if (!next.isValid() || !next.layout() || next.layout()->lineCount() == 0)
        return;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const qreal top = layout->blockBoundingRect(heading).top();
    const QTextLine line = next.layout()->lineAt(0);
    const qreal lineBottom = layout->blockBoundingRect(next).top() + line.y() + line.height();
    const qreal end = (std::floor(top / page) + 1) * page;
    // Already at a page's top, it would not be kept with it on any page.
    if (lineBottom <= end + 0.5 || top - (end - page) < 1)
        return;
    // A margin counts in the layout's own units, scaled to the device: one unit more, measured.
    QTextCursor cursor(heading);
    const QTextBlockFormat was = heading.blockFormat();
    QTextBlockFormat format = was;
    format.setTopMargin(was.topMargin() + 1);
    cursor.setBlockFormat(format);
    const qreal unit = layout->blockBoundingRect(heading).top() - top;
    if (unit <= 0)
        return;
    format.setTopMargin(was.topMargin() + (end - top + 1) / unit);
    cursor.setBlockFormat(format);
}

} // namespace

void KeepRowsTogether(QTextDocument& doc) {
    const qreal page = doc.pageSize().height();
    if (page <= 0)
        return;
    // Laid out afresh: what was laid out before a chart was put into the text may have lost lines.
    doc.markContentsDirty(0, doc.characterCount());
    // In the document's order, each push moving everything after it.
    std::set<std::pair<const QTextTable*, int>> rows;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        auto* table = qobject_cast<QTextTable*>(QTextCursor(b).currentTable());
        if (!table) {
            if (b.blockFormat().headingLevel() > 0)
                KeepWithNext(doc, b, page);
            continue;
        }
        const int row = table->cellAt(b.position()).row();
        if (row >= table->format().headerRowCount() && rows.insert({table, row}).second)
            KeepRow(doc, *table, row, page);
    }
}

void PaintPages(QPainter& painter, const PageFrame& frame, QPagedPaintDevice* device,
                const std::vector<QTextDocument*>& parts, const QFont& font, const QString& title,
                const QString& date) {
    const QSizeF body = frame.Body();
    for (QTextDocument* doc : parts)
        KeepRowsTogether(*doc);
    int pages = 0;
    for (const QTextDocument* doc : parts)
        pages += doc->pageCount();
    int number = 0;
    for (QTextDocument* doc : parts) {
        for (int page = 0; page < doc->pageCount(); ++page) {
            if (number++ > 0)
                device->newPage();
            painter.save();
            painter.setClipRect(QRectF(QPointF(0, 0), body));
            painter.translate(0, -page * body.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(QPointF(0, page * body.height()), body);
            doc->documentLayout()->draw(&painter, context);
            painter.restore();
            frame.PaintFooter(painter, font, title, date, number, pages);
        }
    }
}

} // namespace valtrin::plan
