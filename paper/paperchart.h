// What the plan's and the financing's documents share on paper: their chart inside the text,
// and the PDF's bytes.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <functional>

class QChart;
class QPagedPaintDevice;
class QTextDocument;

namespace valtrin::plan {

// The text's mark where the chart stands, in a paragraph of its own.
extern const QString kChartMark;

// The chart `make` draws put in place of kChartMark (if the text has it), as vectors, the width
// of `body`: laid out at `layout` and scaled onto the page, so it looks as on screen.
void PutChart(QTextDocument& text, QSizeF body, QSizeF layout, std::function<QChart*()> make);

// A PDF with this title, its pages painted by `paint`.
QByteArray PdfBytes(const QString& title, const std::function<void(QPagedPaintDevice*)>& paint);

} // namespace valtrin::plan
