#include "plan/plandocument.h"

#include "plan/planchart.h"

#include "core/plantables.h"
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

constexpr int kChartObject = QTextFormat::UserObject + 1;
// The chart is laid out at this size and scaled onto the page, so it looks as on screen.
constexpr QSizeF kChartLayout(760, 400);
const QString kChartMark = QStringLiteral("@@chart@@");

// The chart inside the text, drawn from the plan as vectors where the text puts it.
class ChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    ChartObject(const PlanPrint& print, QSizeF size) : print_(print), size_(size) {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return size_; }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        QGraphicsScene scene;
        QChart* chart = MakePlanChart(*print_.plan, print_.input->fixedYears, print_.seps);
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), kChartLayout));
        scene.render(painter, rect, QRectF(QPointF(0, 0), kChartLayout));
    }

private:
    PlanPrint print_;
    QSizeF size_;
};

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

// A table of amounts: a header row repeated on every page, numbers to the right, a fine line under
// every row (a row's background would run on to the page's foot where a page breaks the table).
QString AmountTable(const PlanPrint& p, const std::vector<Column>& heads, int rows,
                    const std::function<std::vector<Cell>(int)>& cells, int boldRow = -1) {
    QString html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2' "
                                  "style='border-collapse:collapse'><thead><tr>");
    for (const Column& h : heads)
        html += QStringLiteral("<th align='right' style='border-bottom:1px solid #808080'>%1</th>")
                    .arg(Esc(QString::fromUtf8(h.head.data(), static_cast<qsizetype>(h.head.size()))));
    html += QStringLiteral("</tr></thead>");
    const int columns = static_cast<int>(heads.size());
    QString line;
    for (int r = 0; r < rows; ++r) {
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

QString Title(const PlanPrint& p) {
    return p.input->name.empty()
               ? QStringLiteral("Finanzierungsplan")
               : QStringLiteral("Finanzierungsplan: ") + QString::fromStdString(p.input->name);
}

// The first part: inputs, key figures, the chart and the year table.
QString SummaryHtml(const PlanPrint& p) {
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
    html += QStringLiteral("<p><i>%1</i></p>").arg(Esc(QString::fromUtf8(kPlanMethodNote)));
    html += QStringLiteral("<h2 style='font-size:11pt'>Verlauf</h2><p>%1</p>").arg(kChartMark);

    html += QStringLiteral("<h2 style='font-size:11pt'>Jahresübersicht</h2>");
    const int years = static_cast<int>(plan.years.size());
    html += AmountTable(
        p, YearColumns(), years + 1, [&plan](int r) { return YearRow(plan, static_cast<std::size_t>(r)); }, years);
    return html;
}

// The second part, from a page of its own: every month.
QString MonthsHtml(const PlanPrint& p) {
    const PlanResult& plan = *p.plan;
    QString html = QStringLiteral("<h2 style='font-size:11pt'>Monatsplan</h2>");
    html += AmountTable(p, MonthColumns(), static_cast<int>(plan.rows.size()),
                        [&plan](int r) { return MonthRow(plan, static_cast<std::size_t>(r)); });
    return html;
}

} // namespace

void SetPlanPageLayout(QPagedPaintDevice* device) {
    device->setPageMargins(QMarginsF(20, 15, 15, 12), QPageLayout::Millimeter);
}

void PaintPlan(QPagedPaintDevice* device, const PlanPrint& print) {
    QPainter painter(device);
    const QRectF paper = QRectF(painter.viewport());
    // In the device's own pixels, so every font keeps its size in points.
    const qreal mm = device->logicalDpiY() / 25.4;
    const qreal footer = 8 * mm;
    const QSizeF body(paper.width(), paper.height() - footer);
    QFont font = QGuiApplication::font();
    font.setPointSizeF(8.5);
    // No ligatures: a text taken from the PDF (search, copy) reads "fi", not one glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);

    // Each part starts on a page of its own.
    auto part = [&](const QString& html) {
        auto doc = std::make_unique<QTextDocument>();
        doc->documentLayout()->setPaintDevice(device);
        doc->setDefaultFont(font);
        doc->setDocumentMargin(0);
        doc->setPageSize(body);
        doc->setHtml(html);
        return doc;
    };
    std::unique_ptr<QTextDocument> parts[] = {part(SummaryHtml(print)), part(MonthsHtml(print))};

    QTextDocument& summary = *parts[0];
    auto* chart = new ChartObject(
        print, QSizeF(body.width(), body.width() * kChartLayout.height() / kChartLayout.width()));
    chart->setParent(&summary);
    summary.documentLayout()->registerHandler(kChartObject, chart);
    QTextCursor at = summary.find(kChartMark);
    if (!at.isNull()) {
        QTextCharFormat object;
        object.setObjectType(kChartObject);
        at.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }

    int pages = 0;
    for (const auto& doc : parts)
        pages += doc->pageCount();
    const QString title = Title(print);
    const QString date = print.date.toString(QStringLiteral("dd.MM.yyyy"));
    QFont small = font;
    small.setPointSizeF(7.5);
    int number = 0;
    for (const auto& doc : parts) {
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

            painter.setFont(small);
            painter.setPen(QColor(0x50, 0x50, 0x50));
            const QRectF line(0, paper.height() - footer * 0.7, paper.width(), footer * 0.7);
            painter.drawLine(line.topLeft(), line.topRight());
            painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom,
                             title + QStringLiteral(" · erstellt am ") + date);
            painter.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Seite %1 von %2").arg(number).arg(pages));
        }
    }
}

QByteArray PlanPdf(const PlanPrint& print) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        SetPlanPageLayout(&pdf);
        pdf.setResolution(300);
        pdf.setTitle(Title(print));
        pdf.setCreator(QStringLiteral("Valtrin"));
        PaintPlan(&pdf, print);
    }
    return bytes;
}

} // namespace valtrin::plan

#include "plandocument.moc"
