/*
 * Writes the plan as HTML in two parts, lays each out for the target device and paints them page
 * by page. PaintPlan runs the whole path: SummaryHtml and MonthsHtml give the text, PageDocument
 * the layout, and PaintPages cuts out one page at a time and adds its footer. The chart travels as
 * a marker in the HTML, which PaintPlan swaps for a text object that draws the chart when its page
 * is painted. PlanPdf runs the same path into a PDF in memory.
 */
#include "plan/plandocument.h"

#include "plan/pageframe.h"

#include "plan/planchart.h"
#include "plan/planfields.h"
#include "plan/planreport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <memory>

namespace valtrin::plan {

namespace {

// Qt leaves the object types from UserObject on to the program. The number ties the character
// inserted by PaintPlan to the handler registered for it.
constexpr int kChartObject = QTextFormat::UserObject + 1;
// The chart is laid out at this size and scaled onto the page, so it looks as on screen.
constexpr QSizeF kChartLayout(760, 400);
// Must reach the document as plain text, unchanged, for PaintPlan to find it there.
const QString kChartMark = QStringLiteral("@@chart@@");

// The chart inside the text, drawn from the plan as vectors where the text puts it.
class ChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // The size is in the units of the page body, not those of kChartLayout, but has the same
    // proportions.
    ChartObject(const PlanPrint& print, QSizeF size) : print_(print), size_(size) {}

    // The layout keeps this much room in the text flow, so the page breaks take the chart into
    // account.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return size_; }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        // The scene takes ownership of the chart and both are gone when the call ends, so each
        // drawing builds a chart of its own.
        QGraphicsScene scene;
        QChart* chart = MakePlanChart(*print_.plan, print_.input->fixedYears, print_.seps);
        scene.addItem(chart);
        // No view gives the chart a size here, so it is set before rendering; render then scales
        // the 760 by 400 area onto rect.
        chart->setGeometry(QRectF(QPointF(0, 0), kChartLayout));
        scene.render(painter, rect, QRectF(QPointF(0, 0), kChartLayout));
    }

private:
    // Copies the pointers, not the input and the plan behind them, which have to live until
    // painting is done.
    PlanPrint print_;
    QSizeF size_;
};

// Keeps typed text from being read as markup, such as a plan name with '<' or '&' in it.
QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

} // namespace

QString TwoColumnTable(const TextRows& rows) {
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    // A single arg call fills both places in one pass, so a "%2" inside a label stays as it is;
    // with two chained calls the value would land there.
    for (const auto& [label, value] : rows)
        html += QStringLiteral("<tr><td>%1:</td><td style='padding-left:12px'>%2</td></tr>")
                    .arg(Esc(label), Esc(value));
    return html + QStringLiteral("</table>");
}

// A table of amounts: a header row repeated on every page, numbers to the right, a fine line under
// every row (a row's background would run on to the page's foot where a page breaks the table).
QString AmountTable(const QStringList& heads, int rows, const std::function<QString(int, int)>& cell,
                    int boldRow) {
    // The number of heads sets the number of columns. The cell function returns plain text, as the
    // escaping is done here. Rows inside thead are the ones Qt repeats after a page break.
    QString html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2' "
                                  "style='border-collapse:collapse'><thead><tr>");
    for (const QString& h : heads)
        html +=
            QStringLiteral("<th align='right' style='border-bottom:1px solid #808080'>%1</th>").arg(Esc(h));
    html += QStringLiteral("</tr></thead>");
    const int columns = static_cast<int>(heads.size());
    QString line;
    for (int r = 0; r < rows; ++r) {
        line = r == boldRow ? QStringLiteral("<tr style='font-weight:bold'>") : QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            // The sum row has its line above, parting it from the rows it adds up. The default
            // boldRow of -1 matches no row.
            line += r == boldRow
                        ? QStringLiteral("<td align='right' style='border-top:1px solid #808080'>")
                        : QStringLiteral("<td align='right' style='border-bottom:1px solid #DDDDDD'>");
            line += Esc(cell(r, c));
            line += QStringLiteral("</td>");
        }
        html += line + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

namespace {

// Plain text, because the footer and the PDF's title take it too; SummaryHtml escapes it for the
// heading.
QString Title(const PlanPrint& p) {
    return p.input->name.empty()
               ? QStringLiteral("Finanzierungsplan")
               : QStringLiteral("Finanzierungsplan: ") + QString::fromStdString(p.input->name);
}

// The first part: inputs, key figures, the chart and the year table.
QString SummaryHtml(const PlanPrint& p) {
    const PlanResult& plan = *p.plan;
    auto amount = [&p](Cents c) { return AmountField(c, p.seps); };
    QString html = QStringLiteral("<h1 style='font-size:15pt'>%1</h1>").arg(Esc(Title(p)));
    html += QStringLiteral("<p>Erstellt am %1 mit Valtrin</p>")
                .arg(p.date.toString(QStringLiteral("dd.MM.yyyy")));
    // The outer table sets inputs and key figures side by side, each as a table of its own in half
    // the width.
    html +=
        QStringLiteral("<table width='100%' cellspacing='0' cellpadding='0'><tr><td width='50%' valign='top'>"
                       "<h2 style='font-size:11pt'>Eingaben</h2>");
    html += TwoColumnTable(InputRows(*p.input, p.seps));
    html += QStringLiteral("</td><td width='50%' valign='top'><h2 style='font-size:11pt'>Eckdaten</h2>");
    html += TwoColumnTable(KeyFigureRows(*p.input, plan, p.seps));
    html += QStringLiteral("</td></tr></table>");
    // A paragraph for each line, as HTML would run the line breaks of the notes together into
    // blanks.
    for (const QString& note :
         QString::fromStdString(PlanNotesText(*p.input, plan)).split('\n', Qt::SkipEmptyParts))
        html += QStringLiteral("<p><i>%1</i></p>").arg(Esc(note));
    html += QStringLiteral("<h2 style='font-size:11pt'>Verlauf</h2><p>%1</p>").arg(kChartMark);

    html += QStringLiteral("<h2 style='font-size:11pt'>Jahresübersicht</h2>");
    html += YearTableHtml(plan, p.seps);
    return html;
}

// The second part, from a page of its own: every month.
QString MonthsHtml(const PlanPrint& p) {
    const PlanResult& plan = *p.plan;
    auto amount = [&p](Cents c) { return AmountField(c, p.seps); };
    QString html = QStringLiteral("<h2 style='font-size:11pt'>Monatsplan</h2>");
    html += AmountTable(
        {plan.firstPayment ? QStringLiteral("Mo - Jahr") : QStringLiteral("Monat"),
         QStringLiteral("Restschuld vorher"), QStringLiteral("Rate"), QStringLiteral("Zinsen"),
         QStringLiteral("Tilgung"), QStringLiteral("Sondertilgung"), QStringLiteral("Restschuld")},
        static_cast<int>(plan.rows.size()), [&](int r, int c) -> QString {
            const PlanRow& row = plan.rows[r];
            // The 0 in front keeps the amounts in step with their column numbers; column 0 itself
            // shows the month's label. The order has to follow the heads above.
            const Cents cells[] = {0,           row.balanceBefore, row.paid, row.interest, row.repayment,
                                   row.special, row.balance};
            return c == 0 ? QString::fromStdString(MonthLabel(plan, row.month)) : amount(cells[c]);
        });
    return html;
}

} // namespace

// Has to come before PaintPlan, which takes the body's size as soon as it starts.
void SetPlanPageLayout(QPagedPaintDevice* device) {
    SetPageMargins(device);
}

void PaintPlan(QPagedPaintDevice* device, const PlanPrint& print) {
    QPainter painter(device);
    const PageFrame frame(painter);
    const QSizeF body = frame.Body();
    const QFont font = PageFont();
    // Each part starts on a page of its own.
    std::unique_ptr<QTextDocument> parts[] = {PageDocument(device, font, body, SummaryHtml(print)),
                                              PageDocument(device, font, body, MonthsHtml(print))};

    QTextDocument& summary = *parts[0];
    // The height follows from the width: a body 1900 wide gives 1900 * 400 / 760 = 1000. As a
    // child of the document, the object is deleted along with it.
    auto* chart = new ChartObject(
        print, QSizeF(body.width(), body.width() * kChartLayout.height() / kChartLayout.width()));
    chart->setParent(&summary);
    // Registered before the character goes in, so the layout can ask for the size when it meets
    // the object.
    summary.documentLayout()->registerHandler(kChartObject, chart);
    QTextCursor at = summary.find(kChartMark);
    if (!at.isNull()) {
        QTextCharFormat object;
        object.setObjectType(kChartObject);
        // find leaves the marker selected, so the insertion replaces it. The character and the
        // object type in its format together make the layout call the handler.
        at.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }

    // Comes after the chart is in place, since its height moves the page breaks and so changes the
    // page count in the footers.
    PaintPages(painter, frame, device, {parts[0].get(), parts[1].get()}, font, Title(print),
               print.date.toString(QStringLiteral("dd.MM.yyyy")));
}

QString YearTableHtml(const PlanResult& plan, const Separators& seps) {
    auto amount = [&seps](Cents c) { return AmountField(c, seps); };
    const int years = static_cast<int>(plan.years.size());
    // Serves the sum of the "Raten" column; the other sums are read from the plan.
    const PlanSums all = SumMonths(plan, plan.months);
    return AmountTable(
        {QStringLiteral("Jahr"), QStringLiteral("Zinsen"), QStringLiteral("Tilgung"),
         QStringLiteral("Sondertilgung"), QStringLiteral("Raten"), QStringLiteral("Restschuld")},
        years + 1,
        [&](int r, int c) -> QString {
            // The row after the last year holds the sums. Year-end debts do not add up to
            // anything, so column 5 stays empty and sums has no entry for it.
            if (r == years) {
                const Cents sums[] = {0, plan.interestTotal, plan.repaymentTotal, plan.specialTotal,
                                      all.paid};
                return c == 0 ? QStringLiteral("Summe") : c < 5 ? amount(sums[c]) : QString();
            }
            const PlanYear& y = plan.years[r];
            const Cents cells[] = {0, y.interest, y.repayment, y.special, y.paid, y.balance};
            return c == 0 ? QString::number(y.year) : amount(cells[c]);
        },
        years);
}

QFont PageFont() {
    QFont font = QGuiApplication::font();
    // Points are measured at the resolution of the device given to PageDocument, so the text has
    // the same height on paper at any resolution.
    font.setPointSizeF(8.5);
    // No ligatures: a text taken from the PDF (search, copy) reads "fi", not one glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

std::unique_ptr<QTextDocument> PageDocument(QPagedPaintDevice* device, const QFont& font, QSizeF body,
                                            const QString& html) {
    auto doc = std::make_unique<QTextDocument>();
    // Without the device the layout would measure at screen resolution, and the text would not
    // match the units of the body.
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(font);
    // The body is the text area already; the document's default margin would narrow it again.
    doc->setDocumentMargin(0);
    doc->setPageSize(body);
    doc->setHtml(html);
    return doc;
}

void PaintPages(QPainter& painter, const PageFrame& frame, QPagedPaintDevice* device,
                const std::vector<QTextDocument*>& parts, const QFont& font, const QString& title,
                const QString& date) {
    const QSizeF body = frame.Body();
    int pages = 0;
    // The first footer already names the total, so all pages are counted before any is painted.
    for (const QTextDocument* doc : parts)
        pages += doc->pageCount();
    int number = 0;
    for (QTextDocument* doc : parts) {
        for (int page = 0; page < doc->pageCount(); ++page) {
            // A device starts with its first page open, so a new one is begun before every page
            // but that. Afterwards number counts from 1, on through all parts.
            if (number++ > 0)
                device->newPage();
            painter.save();
            // Set before the shift, so this clip is in page coordinates, while context.clip is in
            // document coordinates. With a body 1000 high, page index 2 moves up by 2000, and the
            // strip from 2000 to 3000 lands at 0 to 1000.
            painter.setClipRect(QRectF(QPointF(0, 0), body));
            painter.translate(0, -page * body.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(QPointF(0, page * body.height()), body);
            doc->documentLayout()->draw(&painter, context);
            // Takes back the clip and the shift, so the footer is painted in page coordinates.
            painter.restore();

            frame.PaintFooter(painter, font, title, date, number, pages);
        }
    }
}

QByteArray PlanPdf(const PlanPrint& print) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer before the bytes are returned, while the buffer still exists.
        // SetUpPdf runs before PaintPlan starts its painter, since the page layout has to stand by
        // then.
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, Title(print));
        PaintPlan(&pdf, print);
    }
    return bytes;
}

} // namespace valtrin::plan

#include "plandocument.moc"
