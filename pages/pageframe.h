// The frame of every page the plan family prints or exports: A4 with the same margins, the body above
// a footer line with the document's title, its date and "Seite n von m".
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;
class QPainter;
class QPdfWriter;

namespace valtrin::plan {

// The margins every page keeps; the page size is the device's.
void SetPageMargins(QPagedPaintDevice* device);

// A PDF writer set up as every PDF of ours: A4, the margins, 300 dpi, title and creator.
void SetUpPdf(QPdfWriter& pdf, const QString& title);

// The page of a painter begun on a device with the margins set, in the device's pixels.
struct PageFrame {
    QRectF paper;     // inside the margins
    qreal footer = 0; // the footer's height at the bottom of the paper

    explicit PageFrame(const QPainter& painter);
    QSizeF Body() const { return {paper.width(), paper.height() - footer}; }
    // The footer of page `page` (from 1) of `pages`: "TITLE · erstellt am DATE" and the page number.
    void PaintFooter(QPainter& painter, const QFont& base, const QString& title, const QString& date,
                     int page, int pages) const;
};

// The text of every page: 8,5 points, no ligatures (a text taken from the PDF reads "fi").
QFont PageFont();
// A document laid out for the page's body on `device`.
std::unique_ptr<QTextDocument> PageDocument(QPagedPaintDevice* device, const QFont& font, QSizeF body,
                                            const QString& html);
// Every table row of `doc` that would cross a page's end starts on the next page instead (the
// header rows and rows taller than half a page excepted), and so does a heading whose next block
// starts on the next page.
void KeepRowsTogether(QTextDocument& doc);
// The documents one after the other, each from a page of its own, every page in the frame with
// its footer.
void PaintPages(QPainter& painter, const PageFrame& frame, QPagedPaintDevice* device,
                const std::vector<QTextDocument*>& parts, const QFont& font, const QString& title,
                const QString& date);

} // namespace valtrin::plan
