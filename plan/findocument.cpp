/*
 * Turns a financing into a printable document and brings it to a printer, a preview or a PDF; two
 * further exports write CSV tables instead. The HTML builders fill two text documents, the summary
 * and the year table, and PaintFinancing lays them out, puts the chart in place of a text mark and
 * paints the pages. Printer, preview and PDF share that one function, so page size and margins
 * must be set on the device before it is called. FinancingPrint carries the input, the result, the
 * separators and the date through all of it; input and result must be set.
 */
#include "plan/findocument.h"

#include "core/plancsv.h"
#include "plan/finchart.h"
#include "plan/finparts.h"
#include "plan/pageframe.h"
#include "plan/plandocument.h"
#include "plan/planfields.h"
#include "plan/planwidgets.h"
#include "platform/atomicfile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace valtrin::plan {

namespace {

// Object types of a program start at UserObject. The handler and the character format must use the
// same number, or the chart is not drawn.
constexpr int kChartObject = QTextFormat::UserObject + 2;
// The size the chart is laid out at, whatever the paper; only its 2:1 shape carries over to the
// page, and its fonts scale with it.
constexpr QSizeF kChartLayout(760, 380);
// Passes through the HTML as plain text, so that PaintFinancing can find the chart's place in the
// finished document.
const QString kChartMark = QStringLiteral("@@chart@@");

// Lets a text document treat the chart as one large character: the layout asks intrinsicSize for
// the room to leave and calls drawObject to fill it. Both macros are needed, because
// registerHandler finds the interface through qobject_cast; they are also why the moc file is
// included at the end.
class BurdenObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    BurdenObject(const FinancingPrint& print, QSizeF size) : print_(print), size_(size) {}
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return size_; }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        // The chart is built for this one drawing. addItem gives it to the scene, which deletes it
        // on return, and render scales the layout rectangle into the room on the page.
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

QString Title(const FinancingPrint& p) {
    return p.input->name.empty() ? QStringLiteral("Gesamtfinanzierung")
                                 : QStringLiteral("Gesamtfinanzierung: ") + Text(p.input->name);
}

QString H2(const QString& text) {
    return QStringLiteral("<h2 style='font-size:11pt'>%1</h2>").arg(text.toHtmlEscaped());
}

// The rows follow the sum: price, costs on top, own money, the need that remains, the loans, and
// what is missing or left over.
TextRows PurchaseRows(const FinancingPrint& p) {
    const FinancingInput& in = *p.input;
    const Financing& f = *p.financing;
    auto euro = [&p](Cents c) { return AmountField(c, p.seps) + QStringLiteral(" €"); };
    auto pct = [&p](Rate r) { return RateField(r, p.seps) + QStringLiteral(" %"); };
    const StateTax* state = FindState(in.purchase.state);
    TextRows rows = {{QStringLiteral("Kaufpreis"), euro(in.purchase.price)}};
    // The state is named only if it was found and the input sets no transfer tax of its own. The
    // rate printed comes from the computed costs in either case.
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
    // The sign goes into the label, and the amount is printed without it: a gap of -5000 € reads
    // "Überdeckung" with 5000 €.
    rows.push_back({f.gap > 0   ? QStringLiteral("Finanzierungslücke")
                    : f.gap < 0 ? QStringLiteral("Überdeckung")
                                : QStringLiteral("Lücke"),
                    euro(f.gap < 0 ? -f.gap : f.gap)});
    // front() must not be called on an empty string, so a missing decimal separator falls back to
    // a comma.
    if (f.ltv)
        rows.push_back({QStringLiteral("Beleihungsauslauf"),
                        Text(ScaledText(*f.ltv, 2, p.seps.decimal.empty() ? ',' : p.seps.decimal.front())) +
                            QStringLiteral(" %")});
    return rows;
}

// The rows on the household, the highest price among them, appear only when the financing has a
// budget.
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
        // The reserve is negated for the text: -120 € reads "nicht tragbar: 120 € über der
        // Grenze".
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

// AmountTable asks for the cells by row and column. The order of the headings must match the
// switch, with the last column under default, and loan r of the input must be loan r of the
// result.
QString LoansHtml(const FinancingPrint& p) {
    const FinancingInput& in = *p.input;
    const Financing& f = *p.financing;
    const int n = static_cast<int>(f.parts.size());
    auto euro = [&p](Cents c) { return AmountField(c, p.seps); };
    return AmountTable({QStringLiteral("Darlehen"), QStringLiteral("Art"), QStringLiteral("Betrag"),
                        QStringLiteral("Sollzins"), QStringLiteral("Bindung"), QStringLiteral("erste Rate"),
                        QStringLiteral("Raten"), QStringLiteral("Zinsen"),
                        QStringLiteral("Restschuld Bindung"), QStringLiteral("Effektivzins")},
                       n, [&](int r, int c) -> QString {
                           const PlanInput& plan = in.parts[r].plan;
                           const PlanResult& res = f.parts[r];
                           switch (c) {
                           case 0:
                               return Text(PartTitle(in, r));
                           case 1:
                               return Text(PartKindText(in.parts[r].kind));
                           case 2:
                               return euro(plan.principal);
                           case 3:
                               return RateField(plan.interest, p.seps) + QStringLiteral(" %");
                           case 4:
                               // Zero fixed years leave the cell empty.
                               return plan.fixedYears ? QStringLiteral("%1 J.").arg(plan.fixedYears)
                                                      : QString();
                           case 5:
                               return euro(res.payment);
                           case 6:
                               return QString::number(res.months);
                           case 7:
                               return euro(res.interestTotal);
                           case 8:
                               // A remaining debt is shown only if the fixed period ends before
                               // the loan does: month 120 of 360 shows it, 120 of 120 does not.
                               // The chart sets its marks by the same test.
                               return res.fixedEnd && res.fixedEnd->month < res.months
                                          ? euro(res.fixedEnd->balance)
                                          : QString();
                           default:
                               return EffectiveRateField(res, p.seps);
                           }
                       });
}

QString SummaryHtml(const FinancingPrint& p) {
    // The title can hold a name the user typed, so it is escaped before it goes into the markup.
    QString html = QStringLiteral("<h1 style='font-size:15pt'>%1</h1>").arg(Title(p).toHtmlEscaped());
    html += QStringLiteral("<p>Erstellt am %1 mit Valtrin</p>")
                .arg(p.date.toString(QStringLiteral("dd.MM.yyyy")));
    // Two columns side by side are built as a table, since Qt's rich text supports only a small
    // part of HTML and CSS.
    html += QStringLiteral(
        "<table width='100%' cellspacing='0' cellpadding='0'><tr><td width='50%' valign='top'>");
    html += H2(QStringLiteral("Kauf und Kosten")) + TwoColumnTable(PurchaseRows(p));
    html += QStringLiteral("</td><td width='50%' valign='top'>");
    html += H2(p.financing->budget ? QStringLiteral("Ergebnis und Haushalt") : QStringLiteral("Ergebnis"));
    html += TwoColumnTable(ResultRows(p)) + QStringLiteral("</td></tr></table>");
    html += H2(QStringLiteral("Darlehen")) + LoansHtml(p);
    // The mark stands in a paragraph of its own, which later holds nothing but the chart.
    html += H2(QStringLiteral("Monatliche Belastung")) + QStringLiteral("<p>%1</p>").arg(kChartMark);
    if (!p.financing->stress.empty()) {
        html += H2(QStringLiteral("Anschlussrisiko"));
        // The model serves without a view here, just for its headings and cell texts.
        auto model = std::make_unique<StressModel>();
        model->SetFinancing(p.input, p.financing, p.seps);
        QStringList heads;
        for (int c = 0; c < model->columnCount(); ++c)
            heads << model->headerData(c, Qt::Horizontal).toString();
        // The last column is left out without a budget. As it is cut from the end, the other
        // column numbers still fit Cell.
        if (!p.financing->budget)
            heads.removeLast();
        html += AmountTable(heads, model->rowCount(), [&](int r, int c) { return model->Cell(r, c); });
    }
    return html;
}

QString YearsHtml(const FinancingPrint& p) {
    return H2(QStringLiteral("Jahresübersicht aller Darlehen")) +
           YearTableHtml(p.financing->combined, p.seps);
}

std::unique_ptr<QPrinter> A4Printer() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    SetPageMargins(printer.get());
    return printer;
}

} // namespace

// The painter is opened first, because the frame takes the page size from it and both documents
// are laid out to the frame's body.
void PaintFinancing(QPagedPaintDevice* device, const FinancingPrint& print) {
    QPainter painter(device);
    const PageFrame frame(painter);
    const QSizeF body = frame.Body();
    const QFont font = PageFont();
    std::unique_ptr<QTextDocument> summary = PageDocument(device, font, body, SummaryHtml(print));
    std::unique_ptr<QTextDocument> years = PageDocument(device, font, body, YearsHtml(print));
    // As wide as the body, with the height in proportion: 1800 wide gives 1800 * 380 / 760 = 900.
    auto* chart = new BurdenObject(
        print, QSizeF(body.width(), body.width() * kChartLayout.height() / kChartLayout.width()));
    // registerHandler does not take ownership, so the summary becomes the parent and deletes the
    // object with itself.
    chart->setParent(summary.get());
    summary->documentLayout()->registerHandler(kChartObject, chart);
    // find returns the mark as a selection, so insertText replaces it. This comes after the
    // handler is registered, so the layout can ask for the size, and before PaintPages, since the
    // chart makes the summary longer.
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
        // Page size and resolution have to be set before painting starts. The block ends the
        // writer before the bytes are returned.
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, Title(print));
        PaintFinancing(&pdf, print);
    }
    return bytes;
}

// Any kind other than "years" and "months" gives the PDF. The content is complete in memory before
// the file is touched, so an error while building it leaves the file as it was.
bool ExportFinancing(const QString& path, const QString& kind, const FinancingPrint& print) {
    // Only a plain "." selects the point; any other separator, an empty one included, gives a
    // comma.
    const char point = print.seps.decimal == "." ? '.' : ',';
    std::string bytes;
    if (kind == QLatin1String("years")) {
        bytes = YearTableCsv(print.financing->combined, point);
    } else if (kind == QLatin1String("months")) {
        bytes = FinancingMonthTableCsv(*print.input, *print.financing, point);
    } else {
        const QByteArray pdf = FinancingPdf(print);
        // Copied by length, as a PDF can contain zero bytes.
        bytes.assign(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    }
    try {
        // A failed write is shown to the user here and reported as false; other exceptions go on
        // to the caller.
        WriteFileAtomically(LocalPath(path), bytes);
    } catch (const FileWriteError& e) {
        ShowError(Text(e.what()));
        return false;
    }
    return true;
}

// The dialog writes the user's choices into the printer, which is then painted on; cancelling
// paints nothing.
void PrintFinancing(QWidget* parent, const FinancingPrint& print) {
    const std::unique_ptr<QPrinter> printer = A4Printer();
    QPrintDialog dialog(printer.get(), parent);
    dialog.setObjectName(QStringLiteral("finPrintDialog"));
    if (dialog.exec() == QDialog::Accepted)
        PaintFinancing(printer.get(), print);
}

void PreviewFinancing(QWidget* parent, const FinancingPrint& print) {
    const std::unique_ptr<QPrinter> printer = A4Printer();
    QPrintPreviewDialog preview(printer.get(), parent);
    preview.setObjectName(QStringLiteral("finPrintPreview"));
    preview.setWindowTitle(QStringLiteral("Valtrin - Druckvorschau"));
    // Emitted again when the preview needs new pages, for instance after a change of paper. The
    // references stay valid because exec returns only once the preview is closed. `parent` must
    // not be null, or Qt refuses the connection; RunHandler keeps exceptions out of Qt's code.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent,
                     [&](QPrinter* p) { RunHandler([&] { PaintFinancing(p, print); }); });
    preview.exec();
}

} // namespace valtrin::plan

#include "findocument.moc"
