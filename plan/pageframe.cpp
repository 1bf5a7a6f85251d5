/*
 * Sets up the page that the documents are painted on and draws its footer. Margins go on the
 * device before a painter is opened, since PageFrame takes the painter's viewport as its paper.
 */
#include "plan/pageframe.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace valtrin::plan {

// Left, top, right, bottom: the left edge is the widest.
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
    // 8 mm in device pixels: at 300 dots per inch, 300 / 25.4 * 8 is about 94.
    footer = 8 * mm;
}

void PageFrame::PaintFooter(QPainter& painter, const QFont& base, const QString& title, const QString& date,
                            int page, int pages) const {
    QFont small = base;
    small.setPointSizeF(7.5);
    painter.setFont(small);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    // Only the lower 70 % is used; the rest stays blank above the line.
    const QRectF line(0, paper.height() - footer * 0.7, paper.width(), footer * 0.7);
    painter.drawLine(line.topLeft(), line.topRight());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom, title + QStringLiteral(" · erstellt am ") + date);
    painter.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Seite %1 von %2").arg(page).arg(pages));
}

} // namespace valtrin::plan
