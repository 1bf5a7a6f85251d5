/*
 * Turns a financing's figures into HTML and paints it on a paged device as two text documents, the
 * summary first and the year table after it. The rows come as labels and cells, are formatted with
 * the print's separators and escaped on their way into the tables. The summary's HTML holds only a
 * mark for the chart, which is exchanged for the drawing once the document exists. The PDF, print
 * and preview entries each supply a device to the same painting function. Input and financing are
 * dereferenced unchecked, so both pointers must be set.
 */
#include "paper/financingdocument.h"

#include "cells/financingmodels.h"
#include "cells/planfields.h"
#include "cells/planreport.h"
#include "cells/planwidgets.h"
#include "core/constructiontables.h"
#include "core/financingtables.h"
#include "core/plantables.h"
#include "modules/printmodule.h"
#include "pages/pageframe.h"
#include "paper/financingchart.h"
#include "paper/paperchart.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace valtrin::plan {

namespace {

// The chart is laid out at this size and scaled to the body's width, so only the ratio sets its
// height on paper: a body 500 wide gets a chart 250 high. A smaller layout makes the chart's text
// larger on the page.
constexpr QSizeF kChartLayout(760, 380);

QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Figures to the right; lines of words (`words`) to the left.
QString LabelTable(const TextRows& rows, bool words = false) {
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    const QString align = words ? QStringLiteral("left") : QStringLiteral("right");
    // The three texts go in with one arg call, which replaces in a single pass: a label containing
    // "%2" stays as typed, where chained calls would put the next text into it.
    for (const auto& [label, value] : rows)
        html += QStringLiteral(
                    "<tr><td valign='top'>%1:</td><td align='%2' style='padding-left:12px'>%3</td></tr>")
                    .arg(Esc(label), align, Esc(value));
    return html + QStringLiteral("</table>");
}

// Heads and rows of texts, the figures to the right, a line under the head; `bold` the sum row.
QString Grid(const QStringList& heads, const std::vector<QStringList>& rows, int bold = -1) {
    // The heads stand in a thead because the text layout repeats such rows on every page a long
    // table runs over.
    QString html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2' "
                                  "style='border-collapse:collapse'><thead><tr>");
    for (const QString& h : heads)
        html +=
            QStringLiteral("<th align='right' style='border-bottom:1px solid #808080'>%1</th>").arg(Esc(h));
    html += QStringLiteral("</tr></thead>");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The default of -1 equals no row index, so a table without a sum row gets no bold line.
        const bool sum = static_cast<int>(r) == bold;
        html += sum ? QStringLiteral("<tr style='font-weight:bold'>") : QStringLiteral("<tr>");
        for (const QString& cell : rows[r])
            html += QStringLiteral("<td align='right' style='border-%1'>%2</td>")
                        .arg(sum ? QStringLiteral("top:1px solid #808080")
                                 : QStringLiteral("bottom:1px solid #DDDDDD"),
                             Esc(cell));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// Returned unescaped, since it also serves as the PDF's title and goes to the page painter; a
// caller that puts it into HTML must escape it first.
QString Title(const FinancingPrint& p) {
    return p.input->name.empty() ? QStringLiteral("Gesamtfinanzierung")
                                 : QStringLiteral("Gesamtfinanzierung: ") + Text(p.input->name);
}

using S = FinancingSection;

QString H2(FinancingSection section) {
    return QStringLiteral("<h2 style='font-size:11pt'>%1</h2>")
        .arg(Text(FinancingSectionTitle(section)).toHtmlEscaped());
}

// Core's rows as "label: value" lines.
template <class Row> TextRows Lines(const std::vector<Row>& rows, const Separators& seps) {
    TextRows lines;
    for (const Row& r : rows)
        lines.push_back({Text(r.label), Text(FormatCells(r.cells, seps))});
    return lines;
}

TextRows ResultAndBudgetRows(const FinancingPrint& p) {
    TextRows rows = Lines(ResultRows(*p.financing), p.seps);
    for (auto& row : Lines(FinancingConstructionFigures(*p.input, *p.financing), p.seps))
        rows.push_back(std::move(row));
    for (auto& row : Lines(BudgetRows(*p.input, *p.financing), p.seps))
        rows.push_back(std::move(row));
    return rows;
}

QString SummaryHtml(const FinancingPrint& p) {
    QString html = QStringLiteral("<h1 style='font-size:15pt'>%1</h1>").arg(Title(p).toHtmlEscaped());
    html += QStringLiteral("<p>Erstellt am %1 mit Valtrin</p>")
                .arg(p.date.toString(QStringLiteral("dd.MM.yyyy")));
    // An outer table of one row and two cells sets costs and result side by side, as the text
    // document's HTML subset knows no column layout.
    html += QStringLiteral(
        "<table width='100%' cellspacing='0' cellpadding='0'><tr><td width='50%' valign='top'>");
    html += H2(S::Costs) + LabelTable(Lines(CostRows(*p.input, *p.financing), p.seps));
    html += QStringLiteral("</td><td width='50%' valign='top'>");
    html += H2(p.financing->budget ? S::ResultAndBudget : S::Result);
    html += LabelTable(ResultAndBudgetRows(p)) + QStringLiteral("</td></tr></table>");
    if (const auto notes = FinancingNotes(*p.input, *p.financing); !notes.empty()) {
        html += H2(S::Notes);
        for (const std::vector<Cell>& note : notes)
            html += QStringLiteral("<p>%1</p>").arg(Esc(Text(FormatCells(note, p.seps))));
    }
    html += H2(S::Loans) + LabelTable(Lines(LoanRows(*p.input, *p.financing), p.seps), true);
    // The mark must reach the document unchanged, because the chart is placed by searching the
    // text for it.
    html += H2(S::Burden) + QStringLiteral("<p>%1</p>").arg(kChartMark);
    if (!p.financing->stress.empty()) {
        html += H2(S::Stress);
        // The stress model is used here without a view, for its heads and cell texts; it gets its
        // financing before its columns and rows are counted.
        auto model = std::make_unique<StressModel>();
        model->SetFinancing(p.input, p.financing, p.seps);
        QStringList heads;
        for (int c = 0; c < model->columnCount(); ++c)
            heads << model->headerData(c, Qt::Horizontal).toString();
        // Without a budget the last column is dropped. The rows below run to the number of heads,
        // not the model's columns, so heads and cells stay in step.
        if (!p.financing->budget)
            heads.removeLast();
        std::vector<QStringList> rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < heads.size(); ++c)
                row << model->Cell(r, c);
            rows.push_back(row);
        }
        html += Grid(heads, rows);
    }
    return html;
}

// The combined years from the core's rows, construction months in the years they are paid, with
// the sum row in bold.
QString YearsHtml(const FinancingPrint& p) {
    const TableSource table(p.financing->combined);
    QStringList heads;
    for (const Column& c : DatedYearColumns(table))
        heads << QString::fromUtf8(c.head.data(), static_cast<qsizetype>(c.head.size()));
    std::vector<QStringList> rows;
    // The bound is inclusive: the index after the last year gives the sum row. With 30 years, r
    // runs from 0 to 30, which makes 31 rows, and row 30 is the bold one.
    for (std::size_t r = 0; r <= DatedYearCount(table); ++r) {
        QStringList row;
        for (const Cell& cell : DatedYearRow(table, r))
            row << Text(FormatCell(cell, p.seps));
        rows.push_back(row);
    }
    return H2(S::Years) + Grid(heads, rows, static_cast<int>(rows.size()) - 1);
}

} // namespace

void PaintFinancing(QPagedPaintDevice* device, const FinancingPrint& print) {
    QPainter painter(device);
    const PageFrame frame(painter);
    const QSizeF body = frame.Body();
    const QFont font = PageFont();
    std::unique_ptr<QTextDocument> summary = PageDocument(device, font, body, SummaryHtml(print));
    std::unique_ptr<QTextDocument> years = PageDocument(device, font, body, YearsHtml(print));
    // Must come after the summary is built, to find the mark, and before the pages are painted.
    // The lambda holds its own copy of the print, so the shared figures live as long as the
    // handler, which makes a new chart at each drawing.
    PutChart(*summary, body, kChartLayout,
             [print] { return MakeBurdenChart(*print.input, *print.financing, print.seps); });
    PaintPages(painter, frame, device, {summary.get(), years.get()}, font, Title(print),
               print.date.toString(QStringLiteral("dd.MM.yyyy")));
}

QByteArray FinancingPdf(const FinancingPrint& print) {
    // Capturing by reference is enough, as the painting is done before PdfBytes returns.
    return PdfBytes(Title(print), [&](QPagedPaintDevice* device) { PaintFinancing(device, print); });
}

void PrintFinancing(QWidget* parent, const FinancingPrint& print) {
    Printing().Print(parent, "finPrintDialog", SetPageMargins,
                     [&](QPagedPaintDevice* p) { PaintFinancing(p, print); });
}

void PreviewFinancing(QWidget* parent, const FinancingPrint& print) {
    Printing().Preview(parent, "finPrintPreview", SetPageMargins,
                       [&](QPagedPaintDevice* p) { PaintFinancing(p, print); });
}

} // namespace valtrin::plan
