// The plan on paper: inputs, key figures, the chart, the year and the month table, with page
// numbers and the date on every page. The PDF export, printing and the print preview all paint
// this one document.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <QByteArray>
#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace valtrin::plan {

struct PlanPrint {
    const PlanInput* input = nullptr;
    const PlanResult* plan = nullptr;
    Separators seps;
    QDate date; // of the date line
};

// The margins every page keeps; the page size is the device's (A4 for the PDF).
void SetPlanPageLayout(QPagedPaintDevice* device);

// The frame every printed page of the program has: the margins, the body the text is laid out
// in, and a footer line with the document's name, the date and "Seite n von N". Parts each start
// on a page of their own.
class PageFrame {
public:
    explicit PageFrame(QPagedPaintDevice* device);
    ~PageFrame();
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;

    QSizeF Body() const { return body_; }
    QFont Font(qreal points) const;
    // A part laid out in the body with the font.
    std::unique_ptr<QTextDocument> Part(const QString& html, const QFont& font) const;
    void Paint(const std::vector<QTextDocument*>& parts, const QString& name, const QDate& date);

private:
    QPagedPaintDevice* device_;
    std::unique_ptr<QPainter> painter_;
    QRectF paper_;
    qreal footer_ = 0;
    QSizeF body_;
};

// An A4 PDF at 300 dpi with the frame's margins, painted by `paint`.
QByteArray FramedPdf(const QString& title, const std::function<void(QPagedPaintDevice*)>& paint);

// Paints every page on `device`, which has its page layout set.
void PaintPlan(QPagedPaintDevice* device, const PlanPrint& print);

// The whole document as an A4 PDF.
QByteArray PlanPdf(const PlanPrint& print);

} // namespace valtrin::plan
