#include "paper/financingdocument.h"

#include "cells/financingmodels.h"
#include "cells/planfields.h"
#include "cells/planreport.h"
#include "cells/planwidgets.h"
#include "core/plantables.h"
#include "modules/printmodule.h"
#include "pages/pageframe.h"
#include "paper/financingchart.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace valtrin::plan {

namespace {

constexpr int kChartObject = QTextFormat::UserObject + 2;
constexpr QSizeF kChartLayout(760, 380);
const QString kChartMark = QStringLiteral("@@chart@@");

class BurdenObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    BurdenObject(const FinancingPrint& print, QSizeF size) : print_(print), size_(size) {}
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return size_; }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        QGraphicsScene scene;
        QChart* chart = MakeBurdenChart(*print_.input, *print_.financing, print_.seps);
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), kChartLayout));
        scene.render(painter, rect, QRectF(QPointF(0, 0), kChartLayout));
    }

private:
    FinancingPrint print_;
    QSizeF size_;
};

QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

QString LabelTable(const TextRows& rows) {
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    for (const auto& [label, value] : rows)
        html += QStringLiteral("<tr><td>%1:</td><td align='right' style='padding-left:12px'>%2</td></tr>")
                    .arg(Esc(label), Esc(value));
    return html + QStringLiteral("</table>");
}

// Heads and rows of texts, the figures to the right, a line under the head; `bold` the sum row.
QString Grid(const QStringList& heads, const std::vector<QStringList>& rows, int bold = -1) {
    QString html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2' "
                                  "style='border-collapse:collapse'><thead><tr>");
    for (const QString& h : heads)
        html +=
            QStringLiteral("<th align='right' style='border-bottom:1px solid #808080'>%1</th>").arg(Esc(h));
    html += QStringLiteral("</tr></thead>");
    for (std::size_t r = 0; r < rows.size(); ++r) {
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

QString Title(const FinancingPrint& p) {
    return p.input->name.empty() ? QStringLiteral("Gesamtfinanzierung")
                                 : QStringLiteral("Gesamtfinanzierung: ") + Text(p.input->name);
}

QString H2(const QString& text) {
    return QStringLiteral("<h2 style='font-size:11pt'>%1</h2>").arg(text.toHtmlEscaped());
}

TextRows PurchaseRows(const FinancingPrint& p) {
    const FinancingInput& in = *p.input;
    const Financing& f = *p.financing;
    auto euro = [&p](Cents c) { return AmountField(c, p.seps) + QStringLiteral(" €"); };
    auto pct = [&p](Rate r) { return RateField(r, p.seps) + QStringLiteral(" %"); };
    const StateTax* state = FindState(in.purchase.state);
    TextRows rows = {{QStringLiteral("Kaufpreis"), euro(in.purchase.price)}};
    rows.push_back(
        {QStringLiteral("Grunderwerbsteuer") +
             (state && !in.purchase.transferTax ? QStringLiteral(" (%1)").arg(QString::fromUtf8(state->name))
                                                : QString()) +
             QStringLiteral(" ") + pct(f.costs.transferTaxRate),
         euro(f.costs.transferTax)});
    rows.push_back({QStringLiteral("Notar und Grundbuch ") + pct(in.purchase.notary), euro(f.costs.notary)});
    rows.push_back({QStringLiteral("Makler ") + pct(in.purchase.agent), euro(f.costs.agent)});
    rows.push_back({QStringLiteral("Kaufnebenkosten"), euro(f.costs.total)});
    rows.push_back({QStringLiteral("Weitere Kosten"), euro(in.purchase.otherCosts)});
    rows.push_back({QStringLiteral("Eigenkapital"), euro(in.purchase.equity)});
    rows.push_back({QStringLiteral("Finanzierungsbedarf"), euro(f.need)});
    rows.push_back({QStringLiteral("Darlehen zusammen"), euro(f.partsTotal)});
    rows.push_back({f.gap > 0   ? QStringLiteral("Finanzierungslücke")
                    : f.gap < 0 ? QStringLiteral("Überdeckung")
                                : QStringLiteral("Lücke"),
                    euro(f.gap < 0 ? -f.gap : f.gap)});
    if (f.ltv)
        rows.push_back({QStringLiteral("Beleihungsauslauf"),
                        Text(ScaledText(*f.ltv, 2, p.seps.decimal.empty() ? ',' : p.seps.decimal.front())) +
                            QStringLiteral(" %")});
    return rows;
}

TextRows ResultRows(const FinancingPrint& p) {
    const Financing& f = *p.financing;
    auto euro = [&p](Cents c) { return AmountField(c, p.seps) + QStringLiteral(" €"); };
    TextRows rows = {{QStringLiteral("Erste Monatsrate"), euro(f.firstPaymentTotal)},
                     {QStringLiteral("Höchste Monatsrate"), euro(f.maxPayment)},
                     {QStringLiteral("Effektivzins gesamt"), EffectiveRateField(f.combined, p.seps)},
                     {QStringLiteral("Summe Zinsen"), euro(f.combined.interestTotal)},
                     {QStringLiteral("Summe aller Zahlungen"), euro(f.combined.paidTotal)}};
    if (const auto& b = f.budget) {
        rows.push_back({QStringLiteral("Lebenshaltung"), euro(b->livingCosts)});
        rows.push_back({QStringLiteral("Frei verfügbar"), euro(b->available)});
        rows.push_back({QStringLiteral("Grenze für Raten"), euro(b->limit)});
        rows.push_back({QStringLiteral("Reserve"), euro(b->reserve)});
        rows.push_back({QStringLiteral("Ergebnis"),
                        b->affordable
                            ? QStringLiteral("tragbar")
                            : QStringLiteral("nicht tragbar: %1 über der Grenze").arg(euro(-b->reserve))});
        if (f.maxPrice)
            rows.push_back({QStringLiteral("Höchster Kaufpreis (%1 % Zins und Tilgung)")
                                .arg(RateField(f.maxPriceRate, p.seps)),
                            euro(*f.maxPrice)});
    }
    return rows;
}

QString LoansHtml(const FinancingPrint& p) {
    const FinancingInput& in = *p.input;
    const Financing& f = *p.financing;
    auto euro = [&p](Cents c) { return AmountField(c, p.seps); };
    std::vector<QStringList> rows;
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        const PlanInput& plan = in.parts[k].plan;
        const PlanResult& res = f.parts[k];
        const int index = static_cast<int>(k);
        const QString name =
            plan.name.empty() ? QStringLiteral("Darlehen %1").arg(index + 1) : Text(plan.name);
        rows.push_back(
            {QStringLiteral("%1 (%2)").arg(name, Text(PartKindText(in.parts[k].kind))), euro(plan.principal),
             RateField(plan.interest, p.seps) + QStringLiteral(" %"),
             plan.fixedYears ? QStringLiteral("%1 J.").arg(plan.fixedYears) : QString(),
             euro(res.rows.empty() ? 0 : res.rows.front().paid), QString::number(res.months),
             euro(res.interestTotal),
             res.fixedEnd && res.fixedEnd->month < res.months ? euro(res.fixedEnd->balance) : QString(),
             EffectiveRateField(res, p.seps)});
    }
    return Grid({QStringLiteral("Darlehen"), QStringLiteral("Betrag"), QStringLiteral("Sollzins"),
                 QStringLiteral("Bindung"), QStringLiteral("erste Rate"), QStringLiteral("Raten"),
                 QStringLiteral("Zinsen"), QStringLiteral("Rest Bindung"), QStringLiteral("Effektiv")},
                rows);
}

QString SummaryHtml(const FinancingPrint& p) {
    QString html = QStringLiteral("<h1 style='font-size:15pt'>%1</h1>").arg(Title(p).toHtmlEscaped());
    html += QStringLiteral("<p>Erstellt am %1 mit Valtrin</p>")
                .arg(p.date.toString(QStringLiteral("dd.MM.yyyy")));
    html += QStringLiteral(
        "<table width='100%' cellspacing='0' cellpadding='0'><tr><td width='50%' valign='top'>");
    html += H2(QStringLiteral("Kauf und Kosten")) + LabelTable(PurchaseRows(p));
    html += QStringLiteral("</td><td width='50%' valign='top'>");
    html += H2(p.financing->budget ? QStringLiteral("Ergebnis und Haushalt") : QStringLiteral("Ergebnis"));
    html += LabelTable(ResultRows(p)) + QStringLiteral("</td></tr></table>");
    html += H2(QStringLiteral("Darlehen")) + LoansHtml(p);
    html += H2(QStringLiteral("Monatliche Belastung")) + QStringLiteral("<p>%1</p>").arg(kChartMark);
    if (!p.financing->stress.empty()) {
        html += H2(QStringLiteral("Anschlussrisiko"));
        auto model = std::make_unique<StressModel>();
        model->SetFinancing(p.input, p.financing, p.seps);
        QStringList heads;
        for (int c = 0; c < model->columnCount(); ++c)
            heads << model->headerData(c, Qt::Horizontal).toString();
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

// The combined years from the core's rows, with the sum row in bold.
QString YearsHtml(const FinancingPrint& p) {
    QStringList heads;
    for (const Column& c : YearColumns())
        heads << QString::fromUtf8(c.head.data(), static_cast<qsizetype>(c.head.size()));
    std::vector<QStringList> rows;
    for (const std::vector<Cell>& cells : YearRows(p.financing->combined)) {
        QStringList row;
        for (const Cell& cell : cells)
            row << Text(FormatCell(cell, p.seps));
        rows.push_back(row);
    }
    return H2(QStringLiteral("Jahresübersicht aller Darlehen")) +
           Grid(heads, rows, static_cast<int>(rows.size()) - 1);
}

} // namespace

void PaintFinancing(QPagedPaintDevice* device, const FinancingPrint& print) {
    QPainter painter(device);
    const PageFrame frame(painter);
    const QSizeF body = frame.Body();
    const QFont font = PageFont();
    std::unique_ptr<QTextDocument> summary = PageDocument(device, font, body, SummaryHtml(print));
    std::unique_ptr<QTextDocument> years = PageDocument(device, font, body, YearsHtml(print));
    auto* chart = new BurdenObject(
        print, QSizeF(body.width(), body.width() * kChartLayout.height() / kChartLayout.width()));
    chart->setParent(summary.get());
    summary->documentLayout()->registerHandler(kChartObject, chart);
    QTextCursor at = summary->find(kChartMark);
    if (!at.isNull()) {
        QTextCharFormat object;
        object.setObjectType(kChartObject);
        at.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }
    PaintPages(painter, frame, device, {summary.get(), years.get()}, font, Title(print),
               print.date.toString(QStringLiteral("dd.MM.yyyy")));
}

QByteArray FinancingPdf(const FinancingPrint& print) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, Title(print));
        PaintFinancing(&pdf, print);
    }
    return bytes;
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

#include "financingdocument.moc"
