#include "paper/plandocument.h"

#include "pages/pageframe.h"

#include "paper/paperchart.h"
#include "paper/planchart.h"

#include "cells/planfields.h"
#include "cells/planreport.h"
#include "core/constructiontables.h"
#include "core/plantables.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <memory>
#include <set>

namespace valtrin::plan {

namespace {

// The chart is laid out at this size and scaled onto the page, so it looks as on screen.
constexpr QSizeF kChartLayout(760, 400);

QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

QString TwoColumnTable(const TextRows& rows) {
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    for (const auto& [label, value] : rows)
        html += QStringLiteral("<tr><td>%1:</td><td style='padding-left:12px'>%2</td></tr>")
                    .arg(Esc(label), Esc(value));
    return html + QStringLiteral("</table>");
}

// Rows of a table before which it starts on a new page, its head repeated.
using BreakRows = std::set<int>;

struct Breaks {
    BreakRows years;
    BreakRows months;
};

constexpr int kLayoutPasses = 8;
// Fewer rows of a table than this never stand alone on a page.
constexpr int kMinRowsOnPage = 3;

// A table of amounts: a header row repeated on every page, numbers to the right, a fine line under
// every row (a row's background would run on to the page's foot where a page breaks the table).
// At each of `breaks` the table is closed and opened again on the next page.
QString AmountTable(const PlanPrint& p, const std::vector<Column>& heads, int rows,
                    const std::function<std::vector<Cell>(int)>& cells, const BreakRows& breaks,
                    int boldRow = -1) {
    QString head = QStringLiteral("<thead><tr>");
    for (const Column& h : heads)
        head += QStringLiteral("<th align='right' style='border-bottom:1px solid #808080'>%1</th>")
                    .arg(Esc(QString::fromUtf8(h.head.data(), static_cast<qsizetype>(h.head.size()))));
    head += QStringLiteral("</tr></thead>");
    auto open = [&head](bool newPage) {
        return QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2' "
                              "style='border-collapse:collapse%1'>")
                   .arg(newPage ? QStringLiteral(";page-break-before:always") : QString()) +
               head;
    };
    QString html = open(breaks.count(0) > 0);
    const int columns = static_cast<int>(heads.size());
    QString line;
    for (int r = 0; r < rows; ++r) {
        if (r > 0 && breaks.count(r) > 0)
            html += QStringLiteral("</table>") + open(true);
        const std::vector<Cell> row = cells(r);
        line = r == boldRow ? QStringLiteral("<tr style='font-weight:bold'>") : QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            line += r == boldRow
                        ? QStringLiteral("<td align='right' style='border-top:1px solid #808080'>")
                        : QStringLiteral("<td align='right' style='border-bottom:1px solid #DDDDDD'>");
            line += Esc(QString::fromStdString(FormatCell(row[c], p.seps)));
            line += QStringLiteral("</td>");
        }
        html += line + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The pieces of the part's amount table (the tables with six or more columns), in order.
void AmountTables(QTextFrame* frame, std::vector<QTextTable*>& out) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child); table && table->columns() >= 6)
            out.push_back(table);
        else
            AmountTables(child, out);
    }
}

// Moves one page break where the laid-out amount table leaves fewer than three rows on a page, or
// where it is split though it would fit on one page. True when nothing needed moving.
bool Settle(QTextDocument& doc, qreal pageHeight, BreakRows& breaks) {
    std::vector<QTextTable*> tables;
    AmountTables(doc.rootFrame(), tables);
    std::vector<qreal> tops; // of every row below the heads
    qreal headHeight = 0;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextTable* t : tables) {
        for (int r = 0; r < t->rows(); ++r) {
            const QRectF rect = layout->blockBoundingRect(t->cellAt(r, 0).firstCursorPosition().block());
            if (r == 0)
                headHeight = std::max(headHeight, rect.height());
            else
                tops.push_back(rect.top());
        }
    }
    const int rows = static_cast<int>(tops.size());
    if (rows == 0)
        return true;
    auto page = [&](int r) { return static_cast<int>(tops[r] / pageHeight); };
    const int first = page(0);
    const int last = page(rows - 1);
    if (first == last)
        return true;
    auto onPage = [&](int p) {
        int n = 0;
        for (int r = 0; r < rows; ++r)
            n += page(r) == p;
        return n;
    };
    // The row pitch, from two rows on one page.
    qreal pitch = 0;
    for (int r = 1; r < rows && pitch <= 0; ++r)
        if (page(r) == page(r - 1))
            pitch = tops[r] - tops[r - 1];
    const bool fitsOnePage = pitch > 0 && headHeight + pitch * (rows + 1) < pageHeight;
    if (breaks.count(0) == 0 && (fitsOnePage || onPage(first) < kMinRowsOnPage)) {
        breaks.insert(0);
        return false;
    }
    if (const int tail = onPage(last); tail < kMinRowsOnPage && rows > kMinRowsOnPage) {
        const int at = rows - kMinRowsOnPage;
        if (breaks.insert(at).second)
            return false;
    }
    return true;
}

QString Title(const PlanPrint& p) {
    return p.input->name.empty()
               ? QStringLiteral("Finanzierungsplan")
               : QStringLiteral("Finanzierungsplan: ") + QString::fromStdString(p.input->name);
}

// The first part: inputs, key figures, the chart and the year table.
QString SummaryHtml(const PlanPrint& p, const BreakRows& breaks) {
    const PlanResult& plan = *p.plan;
    QString html = QStringLiteral("<h1 style='font-size:15pt'>%1</h1>").arg(Esc(Title(p)));
    html += QStringLiteral("<p>Erstellt am %1 mit Valtrin</p>")
                .arg(p.date.toString(QStringLiteral("dd.MM.yyyy")));
    html +=
        QStringLiteral("<table width='100%' cellspacing='0' cellpadding='0'><tr><td width='50%' valign='top'>"
                       "<h2 style='font-size:11pt'>Eingaben</h2>");
    html += TwoColumnTable(InputRows(*p.input, p.seps));
    html += QStringLiteral("</td><td width='50%' valign='top'><h2 style='font-size:11pt'>Eckdaten</h2>");
    html += TwoColumnTable(KeyFigureRows(*p.input, plan, p.seps));
    html += QStringLiteral("</td></tr></table>");
    for (const QString& note :
         QString::fromStdString(PlanNotesText(*p.input, plan)).split('\n', Qt::SkipEmptyParts))
        html += QStringLiteral("<p><i>%1</i></p>").arg(Esc(note));
    html += QStringLiteral("<h2 style='font-size:11pt'>Verlauf</h2><p>%1</p>").arg(kChartMark);

    html += QStringLiteral("<h2 style='font-size:11pt'>Jahresübersicht</h2>");
    const int years = static_cast<int>(DatedYearCount(plan));
    html += AmountTable(
        p, DatedYearColumns(plan), years + 1,
        [&plan](int r) { return DatedYearRow(plan, static_cast<std::size_t>(r)); }, breaks, years);
    return html;
}

// The second part, from a page of its own: every month.
QString MonthsHtml(const PlanPrint& p, const BreakRows& breaks) {
    const PlanResult& plan = *p.plan;
    QString html = QStringLiteral("<h2 style='font-size:11pt'>Monatsplan</h2>");
    html += AmountTable(
        p, DatedMonthColumns(plan), static_cast<int>(DatedMonthRowCount(plan)),
        [&plan](int r) { return DatedMonthRow(plan, static_cast<std::size_t>(r)); }, breaks);
    return html;
}

} // namespace

void SetPlanPageLayout(QPagedPaintDevice* device) {
    SetPageMargins(device);
}

void PaintPlan(QPagedPaintDevice* device, const PlanPrint& print) {
    QPainter painter(device);
    const PageFrame frame(painter);
    const QSizeF body = frame.Body();
    const QFont font = PageFont();
    // Each part starts on a page of its own.
    auto part = [&](const QString& html) { return PageDocument(device, font, body, html); };
    Breaks breaks;
    std::unique_ptr<QTextDocument> parts[2];
    // Laid out again with a page break moved where a table would leave too few rows on a page;
    // each pass moves one break forward, so a few passes settle it.
    for (int pass = 0; pass < kLayoutPasses; ++pass) {
        parts[0] = part(SummaryHtml(print, breaks.years));
        PutChart(*parts[0], body, kChartLayout,
                 [print] { return MakePlanChart(*print.plan, print.input->fixedYears, print.seps); });
        parts[1] = part(MonthsHtml(print, breaks.months));
        const bool settled =
            Settle(*parts[0], body.height(), breaks.years) & Settle(*parts[1], body.height(), breaks.months);
        if (settled)
            break;
    }

    PaintPages(painter, frame, device, {parts[0].get(), parts[1].get()}, font, Title(print),
               print.date.toString(QStringLiteral("dd.MM.yyyy")));
}

QByteArray PlanPdf(const PlanPrint& print) {
    return PdfBytes(Title(print), [&](QPagedPaintDevice* device) { PaintPlan(device, print); });
}

} // namespace valtrin::plan
