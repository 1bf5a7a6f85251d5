// The financing window through its widgets: the reference financing typed in gives the core's
// figures, "Rest auffüllen" closes a gap, a loan edited in the plan window comes back, a bad input
// is marked, and the file, the CSV and the PDF say what valtrin-plan says.
#include "cells/financingmodels.h"
#include "cells/planmodels.h"
#include "core/financingtables.h"
#include "core/financingtest.h"
#include "financing/financingwindow.h"
#include "paper/financingchart.h"
#include "plan/plantest.h"
#include "plan/windowcheck.h"
#include "platform/financingfile.h"
#include "shell/chartslot.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QValueAxis>

#include <functional>

using namespace valtrin;
using valtrin::plan::AmountField;
using valtrin::plan::PartsModel;
using F = FinancingInputField;

namespace {

// "Extras > Gesamtfinanzierung..." of the main window.
TFinancingForm* OpenFinancing() {
    // The action is looked up by its object name, so its caption can change without touching the
    // tests. Null comes back when the action is missing or when FinancingWindow() is not a
    // TFinancingForm, and each test checks for that before it uses the window.
    auto* item = MainForm->findChild<QAction*>(QStringLiteral("Menu1Gesamtfinanzierung"));
    if (!item)
        return nullptr;
    item->trigger();
    auto* w = qobject_cast<TFinancingForm*>(FinancingWindow());
    // Keyboard focus and access keys need an active window, so it is activated before a test sends
    // keys. If the platform does not activate it in time there is just a warning: a test that
    // depends on focus then fails at its own check, with this line in the log as the hint.
    if (w) {
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("financing window not active");
    }
    return w;
}

// Replaces a field's text with real key events. setText() would not emit textEdited, so it could
// pass where a user's typing fails. The old text is deleted by a key of its own, which is why an
// empty text empties the field. Return is not pressed and the field is not left, yet the tests
// read figures straight afterwards, so the window has to follow the text as it changes.
void Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// The editor open in a table.
QWidget* Editor(QAbstractItemView* view) {
    // Item views put their cell editors directly under the viewport, so deeper children are not
    // searched. The visibility test skips an editor that has been closed but whose deferred
    // deletion has not run yet. With no cell open the result is null, which AddPart relies on to
    // decide whether there is something to close.
    for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
            return w;
    return nullptr;
}

// A cell typed into, or a list cell picked by the keyboard, as a user edits the table.
void TypeCell(QTableView* view, int row, int column, const QString& text) {
    // Row and column are model indexes. The cell becomes the current one before it is opened,
    // since the window's buttons and keys work on the current loan and a test may go on from here.
    const QModelIndex at = view->model()->index(row, column);
    view->setFocus();
    view->setCurrentIndex(at);
    view->edit(at);
    QWidget* editor = Editor(view);
    // A failed QVERIFY in this helper returns from the helper, not from the test that called it.
    // The test is marked as failed but runs on, so later failures in the same test can be mere
    // consequences of this one.
    QVERIFY(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The list entry is found by its shown text, then reached by keys: Home goes to the first
        // entry and Down is pressed once for each entry before the wanted one. An entry at index 2
        // takes two presses, whatever was chosen before. An unknown text gives -1 and fails with
        // that text as the message.
        const int wanted = box->findText(text);
        QVERIFY2(wanted >= 0, qPrintable(text));
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < wanted; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
        return;
    }
    // Selecting the content first makes the typed text replace it. With an empty text nothing is
    // typed over the selection, so the cell keeps what it had; this helper can leave an empty cell
    // empty but cannot empty a filled one.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits a typed cell from the event loop.
    QCoreApplication::processEvents();
}

// Adds a loan by the button and fills it from the left: the position in the list is the column in
// the parts model, starting with the kind of loan. A null string skips its column and leaves the
// new row's own value there, while an empty but non-null string is still passed to TypeCell. A
// list shorter than the table leaves the remaining columns alone.
void AddPart(TFinancingForm* w, const QStringList& cells) {
    QTest::mouseClick(w->finPartAdd, Qt::LeftButton);
    // The new row's amount is open for typing; the rest of its cells follow.
    if (QWidget* editor = Editor(w->finParts))
        QTest::keyClick(editor, Qt::Key_Escape);
    // The row is read after the click because the new loan is appended at the end, and rowCount()
    // now includes it.
    const int row = w->Parts()->rowCount() - 1;
    for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isNull())
            TypeCell(w->finParts, row, c, cells[c]);
}

// The reference financing, typed as a user would.
void TypeReference(TFinancingForm* w) {
    // The values are typed in different notations on purpose of coverage: "400.000" with a
    // thousands separator, "80000" without, "3,57" with a decimal comma. The result must equal
    // plantest::Reference(), and several tests below start from it, so a changed value here
    // changes the figures they expect.
    Type(w->InputEdit(F::Price), QStringLiteral("400.000"));
    // The state is picked by the combo box's keyboard search: the typed letters select the entry
    // that begins with them.
    w->finState->setFocus();
    QTest::keyClicks(w->finState, QStringLiteral("Nordrhein"));
    // The reference's flat 2 %: an empty field would be the fee table.
    Type(w->InputEdit(F::Notary), QStringLiteral("2"));
    Type(w->InputEdit(F::Agent), QStringLiteral("3,57"));
    Type(w->InputEdit(F::Equity), QStringLiteral("80000"));
    Type(w->InputEdit(F::FirstPayment), QStringLiteral("03/2027"));
    // This loan is given by its initial repayment of 2 % and is fixed for 15 years. Its payment
    // follows as 268.280 € x (3,6 % + 2 %) / 12 = 1.251,97 €.
    AddPart(w, {QStringLiteral("Bankdarlehen"), QStringLiteral("Hausbank"), QStringLiteral("268280"),
                QStringLiteral("3,6"), QStringLiteral("Tilgung (%)"), QStringLiteral("2"),
                QStringLiteral("15")});
    // This loan is given by its term of 30 years, is fixed for 10 and pays interest alone for the
    // first 36 months: 100.000 € x 2,9 % / 12 = 241,67 €. From month 37 the full payment has to
    // clear the debt within the months that are left. Together the two loans make 368.280 €,
    // exactly the need, so the gap is 0.
    AddPart(w, {QStringLiteral("KfW-Darlehen"), QStringLiteral("KfW 124"), QStringLiteral("100.000"),
                QStringLiteral("2,9"), QStringLiteral("Laufzeit (J.)"), QStringLiteral("30"),
                QStringLiteral("10"), QStringLiteral("36")});
    // The budget is switched on before its fields are typed, as a disabled line edit takes no
    // keys.
    w->finBudget->setChecked(true);
    Type(w->InputEdit(F::NetIncome), QStringLiteral("5200"));
    Type(w->InputEdit(F::Adults), QStringLiteral("2"));
    Type(w->InputEdit(F::Children), QStringLiteral("1"));
    Type(w->InputEdit(F::RunningCosts), QStringLiteral("350"));
}

// Collects one column as displayed, from top to bottom, so that a whole column is compared in one
// step and a missing or extra row shows up as a different length.
QStringList ColumnTexts(QAbstractItemModel* m, int column) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Runs the command line program and returns its standard output as raw bytes, which lets a caller
// compare byte order marks and line ends too. A timeout of 30 seconds or an exit code other than 0
// gives a warning; the output up to then is still returned, and it is the caller's comparison that
// fails.
QByteArray Cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VALTRIN_PLAN_CLI), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning("valtrin-plan failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// A file that cannot be opened reads as empty, so the comparison with the expected content is what
// reports it.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A chart as drawn, in one format whether it is a window of its own or inside one.
QImage Picture(QWidget* chart) {
    return chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window shows of a widget: its backing store, as far as the widget's updates have
// been painted into it.
QImage OnScreen(QWidget* widget) {
    // Typing leads to queued work: a layout or a model update can post a repaint, which is itself
    // an event. Several rounds let such a chain finish before the picture is taken.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // grabWindow() takes coordinates relative to the window it is given, so the widget's corner is
    // mapped to its top-level window first. Unlike Picture(), this does not ask the widget to draw
    // itself, so an area that was changed but not repainted shows its old content.
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The window's chart as it would be drawn afresh with these figures.
QImage Fresh(TFinancingForm* w, const FinancingInput& in, std::shared_ptr<const Financing> f) {
    // The new view gets the size of the chart in the window before it draws. Axis steps, labels
    // and line positions depend on the size, and images of different sizes never compare equal.
    // The input is copied into a shared object of its own, while the results are shared with the
    // window.
    plan::BurdenChartView fresh;
    fresh.resize(w->finBurdenChart->Chart()->size());
    fresh.show();
    fresh.SetFinancing(std::make_shared<const FinancingInput>(in), std::move(f), {",", "."});
    QApplication::processEvents();
    return Picture(&fresh);
}

// The loans' result cells as drawn: text and colour.
QStringList ResultCells(PartsModel* m) {
    // Gives two entries for a loan, payment then end, so entry k belongs to row k / 2 and to the
    // end column when k is odd. The colour is part of the entry, as in "1.251,97|#000000", because
    // greying a cell changes its colour and leaves its text as it is.
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c : {PartsModel::Payment, PartsModel::End})
            out << m->index(r, c).data().toString() + QLatin1Char('|') +
                       m->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color().name();
    return out;
}

} // namespace

class TestFinancingWindow : public QObject {
    Q_OBJECT
    PlanFixture fx;

private slots:
    // Qt Test calls this once before the first test, and init() and cleanup() around each test
    // function. The plan is therefore started and stopped for each test, and no test may count on
    // what another one typed or saved.
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.StartPlan(); }
    void cleanup() { fx.StopPlan(); }

    void referenceTypedInGivesItsFigures() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Finanzierung[*]"));
        TypeReference(w);
        QVERIFY2(w->Problem().isEmpty(), qPrintable(w->Problem()));
        // The inputs are compared in their file form, as strings, so a failure prints the
        // differing text, which two unequal structs could not do on their own. It runs before the
        // figures: if an input was typed wrongly, it is this line that says so.
        QCOMPARE(QString::fromStdString(FinancingFileText(*w->Input())),
                 QString::fromStdString(FinancingFileText(plantest::Reference())));
        // The figures hang together and can be checked by hand. The costs are 26.000 + 8.000 +
        // 14.280 = 48.280 €, the need is 400.000 + 48.280 - 80.000 = 368.280 €, and that over the
        // price gives 92,07 %. The highest payment is 1.251,97 + 445,44 = 1.697,41 €, which leaves
        // 122,59 € below the limit of 1.820 €. All that is paid is 368.280 + 215.073,22 =
        // 583.353,22 €.
        const std::pair<QLineEdit*, const char*> figures[] = {
            {w->Figure(valtrin::FinancingFigure::TransferTax), "26.000,00"},
            {w->Figure(valtrin::FinancingFigure::Notary), "8.000,00"},
            {w->Figure(valtrin::FinancingFigure::Agent), "14.280,00"},
            {w->Figure(valtrin::FinancingFigure::PurchaseCosts), "48.280,00"},
            {w->Figure(valtrin::FinancingFigure::Need), "368.280,00"},
            {w->Figure(valtrin::FinancingFigure::Ltv), "92,07 %"},
            {w->Figure(valtrin::FinancingFigure::FirstPayment), "1.493,64"},
            {w->Figure(valtrin::FinancingFigure::MaxPayment), "1.697,41"},
            {w->Figure(valtrin::FinancingFigure::EffectiveRate), "3,49 %"},
            {w->Figure(valtrin::FinancingFigure::InterestTotal), "215.073,22"},
            {w->Figure(valtrin::FinancingFigure::PaidTotal), "583.353,22"},
            {w->Figure(valtrin::FinancingFigure::Available), "3.650,00"},
            {w->Figure(valtrin::FinancingFigure::Limit), "1.820,00"},
            {w->Figure(valtrin::FinancingFigure::Reserve), "122,59"},
            {w->Figure(valtrin::FinancingFigure::MaxPrice), "423.732,00"},
        };
        // The object name is added to both sides, so it cannot affect the outcome but tells in the
        // failure message which of the fields is wrong.
        for (const auto& [field, text] : figures)
            QCOMPARE(field->text() + QStringLiteral(" ") + field->objectName(),
                     QString::fromUtf8(text) + QStringLiteral(" ") + field->objectName());
        QCOMPARE(w->finGap->text(), QStringLiteral("Differenz: 0,00 € (gedeckt)"));
        QCOMPARE(w->finVerdict->text(), QStringLiteral("Ergebnis: tragbar, 122,59 € unter der Grenze"));
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Payment),
                 (QStringList{QStringLiteral("1.251,97"), QStringLiteral("241,67, ab 37: 445,44")}));
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::End),
                 (QStringList{QStringLiteral("10/2055"), QStringLiteral("02/2057")}));
        // The table has three rows for each loan, one for each assumed rate, the first loan's rows
        // first.
        QAbstractItemModel* stress = w->finStressTable->model();
        using S = plan::StressModel;
        QCOMPARE(ColumnTexts(stress, S::PartPayment),
                 (QStringList{"1.250,33", "1.413,75", "1.588,67", "445,44", "530,41", "623,51"}));
        // A total is the row's own payment plus what the other loan costs: 1.250,33 + 445,44 =
        // 1.695,77 € in the first row and 445,44 + 1.251,97 = 1.697,41 € in the fourth.
        QCOMPARE(ColumnTexts(stress, S::Total),
                 (QStringList{"1.695,77", "1.859,19", "2.034,11", "1.697,41", "1.782,38", "1.875,48"}));
        // The remaining debt stands in the first row of each loan and is blank in the two rows
        // below. Joining with a bar keeps the blanks visible, so a balance repeated in a later row
        // would be noticed.
        QCOMPARE(ColumnTexts(stress, S::Balance).join('|'), QStringLiteral("161.770,59|||81.047,17||"));
        // The third rate of the bank loan takes the financing over the limit, and the table says so.
        QCOMPARE(stress->index(2, S::Verdict).data().toString(),
                 QStringLiteral("über der Grenze um 214,11 €"));
        QCOMPARE(stress->index(0, S::Verdict).data().toString(), QStringLiteral("im Rahmen"));
        // The year table: the combined years with a bold sum row.
        QAbstractItemModel* years = w->finYearTable->model();
        // The loans run from 03/2027 to 02/2057, which touches 31 calendar years; the sum row
        // makes it 32 and has index 31.
        QCOMPARE(years->rowCount(), 32);
        QCOMPARE(years->index(0, 0).data().toString(), QStringLiteral("2027"));
        QCOMPARE(years->index(0, 1).data().toString(), QStringLiteral("10.404,25"));
        QCOMPARE(years->index(0, 5).data().toString(), QStringLiteral("363.747,85"));
        QVERIFY(years->index(31, 0).data(Qt::FontRole).value<QFont>().bold());
    }

    void keyboardAndNames() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        // Both checks return lists that have to be empty, and comparing the lists instead of their
        // sizes puts the offending names into the failure message.
        QCOMPARE(windowcheck::AccessKeyClashes(w), QStringList());
        QCOMPARE(windowcheck::NameFaults(w).join('\n'), QString());
        // The budget is switched on before the tab order is read, since a disabled field is no tab
        // stop.
        w->finBudget->setChecked(true);
        // The computed cost fields are tab stops as well, so a keyboard user can reach and read
        // them. The own transfer tax rate is missing between finState and finNotary: its field is
        // disabled as long as a state is chosen, and a new financing starts with one.
        QCOMPARE(
            windowcheck::TabStops(w->InputEdit(F::Name)).mid(0, 12),
            (QStringList{"finName", "finPrice", "finState", "finNotary", "finAgent", "finOther", "finEquity",
                         "finCostTax", "finCostNotary", "finCostAgent", "finCosts", "finNeed"}));
        // Alt+L leads to the loans' table, Alt+H switches the budget.
        QTest::keyClick(w, Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), w->finParts);
        QCOMPARE(windowcheck::Spoken(w->finParts), QStringLiteral("Darlehen"));
        QCOMPARE(windowcheck::Spoken(w->InputEdit(F::Price)), QStringLiteral("Kaufpreis (€)"));
        QCOMPARE(windowcheck::Spoken(w->Figure(FinancingFigure::TransferTax)),
                 QStringLiteral("Grunderwerbsteuer (€)"));
        QCOMPARE(windowcheck::Spoken(w->Figure(FinancingFigure::Agent)), QStringLiteral("Makler (€)"));
        QCOMPARE(windowcheck::Spoken(w->InputEdit(F::Obligations)),
                 QStringLiteral("Andere Kreditraten (€/Monat)"));
    }

    void fillingTheGapClosesIt() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        // The first loan is lowered by 268.280,00 - 255.934,33 = 12.345,67 €, which is then the
        // gap.
        TypeCell(w->finParts, 0, PartsModel::Amount, QStringLiteral("255.934,33"));
        QCOMPARE(w->finGap->text(), QStringLiteral("Differenz: 12.345,67 € Finanzierungslücke"));
        // The button fills the current loan, so the row is chosen explicitly; the click must add
        // the gap to row 0 and leave row 1 alone.
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        QTest::mouseClick(w->finFillGap, Qt::LeftButton);
        QCOMPARE(w->finGap->text(), QStringLiteral("Differenz: 0,00 € (gedeckt)"));
        // The amount is checked in the result as well as in the label, where a rounded text could
        // hide a cent left over.
        QCOMPARE(w->Result()->gap, 0);
        QCOMPARE(w->Parts()->index(0, PartsModel::Amount).data().toString(), QStringLiteral("268.280,00"));
        // More borrowed than needed is named as such.
        TypeCell(w->finParts, 1, PartsModel::Amount, QStringLiteral("100.100"));
        QCOMPARE(w->finGap->text(), QStringLiteral("Differenz: 100,00 € Überdeckung"));
    }

    void partEditedInThePlanWindowComesBack() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        // Handing a loan over takes the current row, then the edit button. The plan window has to
        // show the loan's own amount and also the first payment month, which is entered once for
        // the whole financing and not in the loan's row.
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        QTest::mouseClick(w->finPartEdit, Qt::LeftButton);
        auto* p = qobject_cast<TPlanForm*>(PlanWindow());
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->InputEdit(PlanInputField::Principal)->text(), QStringLiteral("268.280,00"));
        QCOMPARE(p->InputEdit(PlanInputField::FirstPayment)->text(), QStringLiteral("03/2027"));
        QVERIFY(p->planApplyPart->isVisible());
        // A special repayment of 10 000 € in month 12, typed into the plan window's table.
        QTest::mouseClick(p->planSpecialAdd, Qt::LeftButton);
        QWidget* editor = Editor(p->planSpecials);
        QVERIFY(editor);
        // The new row's amount is already open after the click, so the text goes straight into
        // that editor. Return commits it, and the event loop has to run once before the window
        // sees the value.
        QTest::keyClicks(editor, QStringLiteral("10000"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY2(p->Problem().isEmpty(), qPrintable(p->Problem()));
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);

        // The expected input is the reference with this one change. Amounts are whole cents, so 10
        // 000 € is 1'000'000. Comparing the whole input also shows that nothing else of the
        // financing was altered on the way there and back.
        FinancingInput expected = plantest::Reference();
        expected.parts[0].plan.specials = {{SpecialKind::Amount, 1'000'000, {}, 12, 0, 1}};
        QCOMPARE(*w->Input(), expected);
        QCOMPARE(w->Figure(valtrin::FinancingFigure::InterestTotal)->text(),
                 AmountField(ComputeFinancing(expected).combined.interestTotal, {",", "."}));
        // Guards the comparison above: if the special repayment had no effect on the computation,
        // both sides there would still agree on the old interest total.
        QVERIFY(w->Figure(valtrin::FinancingFigure::InterestTotal)->text() != QStringLiteral("215.073,22"));
        // The loan given by its term keeps its term when it comes back unchanged.
        w->finParts->setCurrentIndex(w->Parts()->index(1, PartsModel::Name));
        QTest::mouseClick(w->finPartEdit, Qt::LeftButton);
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
        // The plan window works with a payment as well. If the loan came back with that payment in
        // place of its term, the figures might look alike but the loan would no longer follow its
        // 30 years when the rate changes.
        QCOMPARE(w->Input()->parts[1].plan.termYears, std::optional<int>(30));
        // And a plan on the plan window's screen is added as a loan.
        QTest::mouseClick(w->finPartFromPlan, Qt::LeftButton);
        QCOMPARE(w->Parts()->rowCount(), 3);
        QCOMPARE(w->Input()->parts[2].plan.principal, 10'000'000);
    }

    // The loan handed back reaches the loan it came from, wherever that is in the table now;
    // one that is gone is offered as a new loan.
    void handedBackLoanFindsItsOwn() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        // Makes the row current and hands it over. The window is fetched anew on each call and is
        // null if it is not a plan window.
        auto editInPlan = [w](int row) {
            w->finParts->setCurrentIndex(w->Parts()->index(row, PartsModel::Name));
            QTest::mouseClick(w->finPartEdit, Qt::LeftButton);
            return qobject_cast<TPlanForm*>(PlanWindow());
        };
        TPlanForm* p = editInPlan(1);
        QVERIFY(p);
        // The change is typed in the plan window but not handed back yet. The loans' table is
        // rearranged before that happens.
        Type(p->InputEdit(PlanInputField::Interest), QStringLiteral("3,35"));
        // The loan before it removed (Entf), one added after it.
        w->finParts->setFocus();
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        QTest::keyClick(w->finParts, Qt::Key_Delete);
        AddPart(w, {QStringLiteral("Sonstiges"), QStringLiteral("Eltern"), QStringLiteral("20000"),
                    QStringLiteral("0"), QStringLiteral("Rate (€)"), QStringLiteral("200")});
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
        // The second loan has moved from row 1 to row 0 and another loan now stands in its old
        // row. Going by the remembered row number would put 3,35 into the new loan; the expected
        // columns show that the link follows the loan itself.
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Name), (QStringList{"KfW 124", "Eltern"}));
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Interest), (QStringList{"3,35", "0"}));
        // Its own loan removed: asked, and "Nein" changes nothing, "Ja" adds it.
        p = editInPlan(0);
        Type(p->InputEdit(PlanInputField::Interest), QStringLiteral("3,4"));
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        QTest::mouseClick(w->finPartRemove, Qt::LeftButton);
        // "No" has to come first: it leaves the loan missing, so the next click asks again. After
        // "Yes" the loan exists and there would be no second question.
        for (const char* answer : {"PlanGoneQuestionNo", "PlanGoneQuestionYes"}) {
            // The text is held by a shared pointer that the callback copies, so the string stays
            // valid for as long as the callback does. It is set up before the click because the
            // answer must already be given when the comparison after the click runs.
            auto asked = std::make_shared<QString>();
            GuiFixture::WhenModal([asked, answer](QWidget* modal) {
                *asked = static_cast<QMessageBox*>(modal)->text();
                modal->findChild<QPushButton*>(QString::fromLatin1(answer))->click();
            });
            QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
            QCOMPARE(*asked, QStringLiteral("Das Darlehen „KfW 124“ ist nicht mehr in der Finanzierung; "
                                            "als neues Darlehen übernehmen?"));
        }
        // The loan was removed from row 0 and is added at the end, not put back into its former
        // place.
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Name), (QStringList{"Eltern", "KfW 124"}));
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Interest), (QStringList{"0", "3,4"}));
        // Handed back once more, it reaches the row it was added as.
        Type(p->InputEdit(PlanInputField::Interest), QStringLiteral("3,45"));
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Interest), (QStringList{"0", "3,45"}));
        // Entf said how to take it back; Ctrl+Z puts the loan back where it was, as itself.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->finParts->setFocus();
        w->finParts->setCurrentIndex(w->Parts()->index(1, PartsModel::Amount));
        QTest::keyClick(w->finParts, Qt::Key_Delete);
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Name), QStringList{"Eltern"});
        QCOMPARE(w->finMessage->text(),
                 QStringLiteral("Darlehen 2 „KfW 124“ entfernt; Strg+Z stellt es wieder her."));
        QTest::keyClick(w->finParts, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Name), (QStringList{"Eltern", "KfW 124"}));
        // The restored loan is still linked with the plan window: handing it back changes its row
        // and asks nothing. An undo that built a new loan with the same values would lead to the
        // question about a missing loan.
        Type(p->InputEdit(PlanInputField::Interest), QStringLiteral("3,5"));
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Interest), (QStringList{"0", "3,5"}));
    }

    // A loan given by its term shows in the plan window with the financing's figures, and comes
    // back with its term and those figures.
    void termLoanShowsAndKeepsItsTerm() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        // The price is set to 0 so that the loan can be looked at alone; its own figures do not
        // depend on the price.
        Type(w->InputEdit(F::Price), QStringLiteral("0"));
        Type(w->InputEdit(F::FirstPayment), QStringLiteral("01/2026"));
        AddPart(w, {QStringLiteral("KfW-Darlehen"), QStringLiteral("KfW"), QStringLiteral("100000"),
                    QStringLiteral("2,6"), QStringLiteral("Laufzeit (J.)"), QStringLiteral("25"),
                    QStringLiteral("10"), QStringLiteral("24")});
        QVERIFY2(w->Problem().isEmpty(), qPrintable(w->Problem()));
        // Kept as text and colour, so the comparison after the loan comes back unchanged covers
        // both.
        const QStringList before = ResultCells(w->Parts());
        // The first 24 months cost interest alone: 100.000 € x 2,6 % / 12 = 216,67 €. The full
        // payment begins in month 25. The term of 25 years includes those months: 300 months from
        // 01/2026 end in 12/2050.
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Payment), QStringList{"216,67, ab 25: 481,77"});
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::End), QStringList{"12/2050"});
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        QTest::mouseClick(w->finPartEdit, Qt::LeftButton);
        auto* p = qobject_cast<TPlanForm*>(PlanWindow());
        QVERIFY(p);
        // The plan window shows the later, full payment of 481,77 €. If it spread the repayment
        // over 300 months instead of the 276 after the interest-only start, the payment would come
        // out lower.
        QCOMPARE(p->Result(valtrin::plan::PlanFigure::Payment)->text(), QStringLiteral("481,77"));
        QCOMPARE(p->Result(valtrin::plan::PlanFigure::LastPayment)->text().isEmpty(), false);
        QCOMPARE(p->Result(valtrin::plan::PlanFigure::Term)->text(),
                 QStringLiteral("300 Raten (25 Jahre), bis 12/2050"));
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
        QCOMPARE(w->Input()->parts[0].plan.termYears, std::optional<int>(25));
        QCOMPARE(ResultCells(w->Parts()), before);
        // Its rate changed there: the plan window's payment follows the term, and the financing
        // takes that payment and end.
        Type(p->InputEdit(PlanInputField::Interest), QStringLiteral("2,5"));
        QCOMPARE(p->Result(valtrin::plan::PlanFigure::Term)->text(),
                 QStringLiteral("300 Raten (25 Jahre), bis 12/2050"));
        // The new payment is read from the plan window instead of being written down here. It must
        // differ from 481,77, and the financing must then show the very same text after "ab 25",
        // next to 100.000 € x 2,5 % / 12 = 208,33 €.
        const QString payment = p->Result(valtrin::plan::PlanFigure::Payment)->text();
        QVERIFY(payment != QStringLiteral("481,77"));
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
        QCOMPARE(w->Input()->parts[0].plan.termYears, std::optional<int>(25));
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Payment), QStringList{"208,33, ab 25: " + payment});
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::End), QStringList{"12/2050"});
        // Given by its repayment there, it comes back so.
        QTest::mouseClick(p->planByRepayment, Qt::LeftButton);
        Type(p->InputEdit(PlanInputField::Repayment), QStringLiteral("3"));
        QTest::mouseClick(p->planApplyPart, Qt::LeftButton);
        // The term has to be empty now. A loan that kept it next to the repayment would be
        // described in two ways at once, and the table's way of repaying is read from this input.
        QVERIFY(!w->Input()->parts[0].plan.termYears);
        QCOMPARE(w->Parts()->index(0, PartsModel::Way).data().toString(), QStringLiteral("Tilgung (%)"));
    }

    // The budget switched off is kept in the file and comes back when switched on again.
    void switchedOffBudgetIsKept() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        w->finBudget->setChecked(false);
        // Switching the budget changes the financing like any other edit, so it counts as unsaved,
        // and the result no longer has a budget part.
        QVERIFY(w->Modified());
        QVERIFY(!w->Result()->budget);
        const QString file = Scratch(fx, QStringLiteral("ohne.valtrin.json"));
        QVERIFY(w->SaveFile(file));
        const QString text = QString::fromUtf8(ReadAll(file));
        // The text is matched with its line breaks and indentation: the budget block must be
        // written although it is off, marked as inactive, with the income still in it.
        QVERIFY2(
            text.contains(QStringLiteral("\"budget\": {\n    \"active\": false,\n    \"net_income\": 5200,")),
            qPrintable(text));
        // Switched on again before the file is opened, so that the unchecked box afterwards must
        // come from the file and not from the earlier click.
        w->finBudget->setChecked(true);
        QVERIFY(w->Open(file));
        QVERIFY(!w->finBudget->isChecked());
        QCOMPARE(w->InputEdit(F::NetIncome)->text(), QStringLiteral("5.200,00"));
        QCOMPARE(w->finVerdict->text(), QString());
        w->finBudget->setChecked(true);
        // Switching on is enough to get the reserve back, which needs the income, the household
        // and the running costs from the file. The comparison with the reference covers the
        // remaining fields.
        QCOMPARE(w->Figure(valtrin::FinancingFigure::Reserve)->text(), QStringLiteral("122,59"));
        QCOMPARE(*w->Input(), plantest::Reference());
    }

    // Another program wrote the file since it was opened or saved here: asked before it is
    // overwritten, and each answer does what it says.
    void fileChangedOnDiskIsAskedAbout() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        const QString file = Scratch(fx, QStringLiteral("zwei.valtrin.json"));
        QVERIFY(w->SaveFile(file));
        // The core's file functions take the name in the system's encoding as a std::string, hence
        // the conversion from QString.
        const std::string local = QFile::encodeName(file).toStdString();
        FinancingInput outside = plantest::Reference();
        // Plays the other program. The equity differs each time, so the content really changes,
        // and it tells later whose version is in the file. The other costs are left unset in this
        // copy and are typed in the window alone.
        auto writeOutside = [&](const char* equity) {
            outside.purchase.equity = plantest::Euro(equity);
            WriteFinancingFile(local, outside);
        };
        auto asked = std::make_shared<QString>();
        // Saves while a given button is clicked in the question, and returns whether the file was
        // saved. With nullptr no answer is prepared and none is expected. The text is cleared
        // first, so an empty string afterwards means that nothing was asked in this call.
        auto save = [w, asked](const char* answer) {
            asked->clear();
            if (answer)
                GuiFixture::WhenModal([asked, answer](QWidget* modal) {
                    *asked = static_cast<QMessageBox*>(modal)->text();
                    modal->findChild<QPushButton*>(QString::fromLatin1(answer))->click();
                });
            return w->SaveClick();
        };
        const QString question = QStringLiteral("Die Datei wurde inzwischen geändert.");
        Type(w->InputEdit(F::OtherCosts), QStringLiteral("111"));
        writeOutside("90000");
        // Cancel leaves both sides alone: the file keeps the other program's 90 000 €, and the
        // window stays changed, so the next save has to ask again.
        QVERIFY(!save("PlanChangedQuestionCancel"));
        QVERIFY2(asked->startsWith(question), qPrintable(*asked));
        QCOMPARE(ReadFinancingFile(local).purchase.equity, plantest::Euro("90000"));
        // Reloading counts as not saved. The window takes over the 90 000 € from the file and
        // loses the 111 € typed before, after which it has no unsaved changes.
        QVERIFY(!save("PlanChangedQuestionReload"));
        QVERIFY(asked->startsWith(question));
        QCOMPARE(w->InputEdit(F::Equity)->text(), QStringLiteral("90.000,00"));
        QCOMPARE(w->InputEdit(F::OtherCosts)->text(), QString());
        QVERIFY(!w->Modified());
        Type(w->InputEdit(F::OtherCosts), QStringLiteral("222"));
        writeOutside("95000");
        // Overwriting writes the window's version as a whole and merges nothing: the file gets the
        // 222 €, and its equity is the 90 000 € loaded before, not the 95 000 € written in
        // between.
        QVERIFY(save("PlanChangedQuestionOverwrite"));
        QVERIFY(asked->startsWith(question));
        QCOMPARE(ReadFinancingFile(local).purchase.otherCosts, plantest::Euro("222"));
        QCOMPARE(ReadFinancingFile(local).purchase.equity, plantest::Euro("90000"));
        // Written by this window alone, or only touched: saved without a question.
        Type(w->InputEdit(F::OtherCosts), QStringLiteral("333"));
        QVERIFY(save(nullptr));
        QCOMPARE(*asked, QString());
        // The file gets a later modification time with the same content. The save after it asks
        // nothing, so a newer time stamp alone must not count as a change. setFileTime() needs an
        // open file, and it is closed before the window writes to it.
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(
            touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        touched.close();
        Type(w->InputEdit(F::OtherCosts), QStringLiteral("444"));
        QVERIFY(save(nullptr));
        QCOMPARE(*asked, QString());
        QCOMPARE(ReadFinancingFile(local).purchase.otherCosts, plantest::Euro("444"));
    }

    // On a 1024 x 768 screen with the longest texts a financing can produce: the window keeps
    // its width, nothing of it is cut off at its right edge, the loans table shows four rows.
    void longestTextsFitTheScreen() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        // The window may be 1008 x 720 pixels, that is the screen less a margin. This is the size
        // all checks below refer to.
        const QSize screen(1024 - 16, 768 - 48);
        w->resize(screen);
        QVERIFY(w->Open(QStringLiteral(VALTRIN_PLAN_FIXTURES "/longest.valtrin.json")));
        QCOMPARE(w->finGap->text(), QStringLiteral("Differenz: 9.999.999,99 € Finanzierungslücke"));
        QVERIFY(w->finVerdict->text().startsWith(QStringLiteral("Ergebnis: nicht tragbar")));
        // A tab widget's layout depends on the page in front, so the size checks are repeated with
        // each of the three pages shown.
        for (QWidget* tab : {static_cast<QWidget*>(w->finBurdenChart), static_cast<QWidget*>(w->finYearTable),
                             static_cast<QWidget*>(w->finStressTable)}) {
            w->finTabs->setCurrentWidget(tab);
            // Long texts can change size hints, which lead to a new layout and to further events.
            // The rounds let this settle before sizes are read.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            QVERIFY2(w->minimumSizeHint().width() <= screen.width(),
                     qPrintable(QString::number(w->minimumSizeHint().width())));
            QVERIFY2(w->minimumSizeHint().height() <= screen.height(),
                     qPrintable(QString::number(w->minimumSizeHint().height())));
            QCOMPARE(w->size(), screen);
            // The widget's rectangle and the positions below are both in the central widget's
            // coordinates. Hidden widgets, scroll bars and children with a window of their own are
            // left out, and so are direct children of scroll areas and headers, which may reach
            // beyond the visible part. The names are collected first, so a failure lists all that
            // stick out, with their class.
            const QRect inside = w->centralWidget()->rect();
            QStringList cut;
            for (QWidget* c : w->centralWidget()->findChildren<QWidget*>()) {
                if (!c->isVisible() || c->window() != w || qobject_cast<QScrollBar*>(c))
                    continue;
                const QRect at(c->mapTo(w->centralWidget(), QPoint(0, 0)), c->size());
                if (!inside.contains(at) && !c->parentWidget()->inherits("QAbstractScrollArea") &&
                    !c->parentWidget()->inherits("QHeaderView"))
                    cut << c->objectName() + QLatin1Char(' ') + c->metaObject()->className();
            }
            QCOMPARE(cut.join(QLatin1Char(',')), QString());
        }
        // Four loans in view, the rest by scrolling; every column whole.
        QVERIFY2(w->finParts->viewport()->height() >= 4 * w->finParts->rowHeight(0),
                 qPrintable(QString::number(w->finParts->viewport()->height())));
        const QHeaderView* head = w->finParts->horizontalHeader();
        // The right edge of the last column must lie within the viewport. The position is taken in
        // viewport coordinates, so it would also reveal a table that is scrolled sideways.
        QVERIFY2(
            head->sectionViewportPosition(PartsModel::End) + head->sectionSize(PartsModel::End) <=
                w->finParts->viewport()->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(head->length()).arg(w->finParts->viewport()->width())));
        // A long text is shown whole as its tip.
        QCOMPARE(w->finGap->toolTip(), w->finGap->text());
        QCOMPARE(w->Parts()->index(1, PartsModel::Name).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("KfW Wohneigentumsprogramm 124 Foerderung"));
        w->finTabs->setCurrentWidget(w->finStressTable);
        QApplication::processEvents();
        const QHeaderView* stressHead = w->finStressTable->horizontalHeader();
        // The last column is taken from the model, so the check still holds when a column is
        // added.
        const int last = w->finStressTable->model()->columnCount() - 1;
        QVERIFY(stressHead->sectionViewportPosition(last) + stressHead->sectionSize(last) <=
                w->finStressTable->viewport()->width());
        QCOMPARE(w->finStressTable->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Darlehen 1 „Stadtsparkasse Musterstadt Annuitaet Nr1“"));
    }

    // The state's rate shown when a state is chosen, the own rate back with "eigener Satz".
    void stateRateShownAndOwnRateKept() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        QLineEdit* tax = w->InputEdit(F::TransferTax);
        // With the entry for an own rate the field is open, and 6 % of 400.000 € gives 24.000 €.
        w->finState->setCurrentIndex(w->finState->findText(QStringLiteral("eigener Satz")));
        QVERIFY(tax->isEnabled());
        Type(tax, QStringLiteral("6"));
        QCOMPARE(w->Figure(valtrin::FinancingFigure::TransferTax)->text(), QStringLiteral("24.000,00"));
        w->finState->setCurrentIndex(w->finState->findText(QStringLiteral("Bayern")));
        QVERIFY(!tax->isEnabled());
        // With a state chosen the field itself is empty and the state's rate stands there as a
        // placeholder, so it cannot be mistaken for typed input. Bavaria's 3,5 % gives 14.000 €.
        QCOMPARE(tax->text() + QLatin1Char('|') + tax->placeholderText(), QStringLiteral("|3,5"));
        QCOMPARE(w->Figure(valtrin::FinancingFigure::TransferTax)->text(), QStringLiteral("14.000,00"));
        w->finState->setCurrentIndex(w->finState->findText(QStringLiteral("eigener Satz")));
        // The 6 typed earlier must reappear by itself. Had the state's rate been written into the
        // field, the user's own one would be lost.
        QCOMPARE(tax->text(), QStringLiteral("6"));
        QCOMPARE(w->Figure(valtrin::FinancingFigure::TransferTax)->text(), QStringLiteral("24.000,00"));
    }

    // "Rest auffüllen" fills a new loan's empty or too small amount with what is missing.
    void fillingTheRestIntoANewLoan() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        TypeCell(w->finParts, 0, PartsModel::Amount, QStringLiteral("255.934,33"));
        // The amount is a null string, so AddPart leaves it empty. This loan is meant to take the
        // 12.345,67 € by which the first one was lowered.
        AddPart(w, {QStringLiteral("Bankdarlehen"), QStringLiteral("Rest"), QString(), QStringLiteral("4"),
                    QStringLiteral("Tilgung (%)"), QStringLiteral("2")});
        // The order matters: the empty round needs the untouched new row, because typing an empty
        // text does not clear a cell. The second round replaces the filled amount by 1 €, and
        // filling must lead to the same 12.345,67 €, counting the euro already there.
        for (const char* amount : {"", "1"}) {
            TypeCell(w->finParts, 2, PartsModel::Amount, QString::fromLatin1(amount));
            // An empty amount makes the input invalid, so there is no input to compute from, and
            // the button must still find out what is missing. For "1" the condition holds by
            // itself, as that input is complete.
            QVERIFY(*amount || !w->Input());
            w->finParts->setCurrentIndex(w->Parts()->index(2, PartsModel::Name));
            QTest::mouseClick(w->finFillGap, Qt::LeftButton);
            QCOMPARE(w->Parts()->index(2, PartsModel::Amount).data().toString(), QStringLiteral("12.345,67"));
            QCOMPARE(w->finGap->text(), QStringLiteral("Differenz: 0,00 € (gedeckt)"));
        }
    }

    // The notary's field emptied: the fee table, its items under the amount, written as such.
    void notaryByTheFeeTable() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        Type(w->InputEdit(F::Notary), QString());
        // The notary's part is 3.375,50 € plus 19 % tax, 4.016,85 € rounded; with 1.937,50 € for
        // the land register it makes 5.954,35 €. The need falls with it: 400.000 + 26.000 +
        // 5.954,35 + 14.280 - 80.000 = 366.234,35 €.
        QCOMPARE(w->Figure(valtrin::FinancingFigure::Notary)->text(), QStringLiteral("5.954,35"));
        QCOMPARE(w->Figure(valtrin::FinancingFigure::Need)->text(), QStringLiteral("366.234,35"));
        // The items are looked for in their escaped form because the tool tip is HTML. The same
        // list also has to be in the accessible description, for users who cannot hover.
        for (const char* item : {"Beurkundung Kaufvertrag (KV 21100, 2,0 aus 400.000,00 €)", "1.570,00 €",
                                 "Umsatzsteuer (19 % auf 3.375,50 €)", "Grundbuch zusammen", "1.937,50 €",
                                 "Grundschuld (Summe der Darlehen)", "368.280,00 €"})
            QVERIFY2(w->Figure(valtrin::FinancingFigure::Notary)
                         ->toolTip()
                         .contains(QString::fromUtf8(item).toHtmlEscaped()),
                     item);
        QVERIFY(w->Figure(valtrin::FinancingFigure::Notary)
                    ->accessibleDescription()
                    .contains(QStringLiteral("Notar zusammen")));
        // An empty field is a choice of its own: the fee table is set in the input, and the file
        // says so with an empty object, so opening it again does not turn it into a flat rate of
        // nothing.
        QVERIFY(w->Input()->purchase.notaryFees.has_value());
        QVERIFY(FinancingFileText(*w->Input()).find("\"notary_fees\": {}") != std::string::npos);
    }

    // Tab leaves the loans' table; every button has an access key and is pressed by Return.
    void loansTableAndButtonsByKeyboard() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        const QStringList stops = windowcheck::TabStops(w->InputEdit(F::Name));
        const qsizetype at = stops.indexOf(QStringLiteral("finParts"));
        QVERIFY(at >= 0);
        // The table would normally use Tab to move between its cells. The stop after it must be
        // the add button, or a keyboard user could not get past the loans.
        QCOMPARE(stops.mid(at, 3), (QStringList{"finParts", "finPartAdd", "finPartRemove"}));
        for (QPushButton* b : w->findChildren<QPushButton*>())
            QVERIFY2(b->text().contains(QLatin1Char('&')), qPrintable(b->objectName()));
        w->finPartAdd->setFocus();
        // Return is not a push button's own key in Qt, which is Space, unless the button is a
        // default or auto default one. The new row shows that the press arrived.
        QTest::keyClick(w->finPartAdd, Qt::Key_Return);
        QCOMPARE(w->Parts()->rowCount(), 1);
        if (QWidget* editor = Editor(w->finParts))
            QTest::keyClick(editor, Qt::Key_Escape);
        // A cell is still edited by typing into it.
        w->finParts->setFocus();
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        // The first letter both opens the editor and becomes its content. The editor is then
        // fetched and gets the remaining letters, which must follow the E and not replace it.
        QTest::keyClicks(w->finParts, QStringLiteral("E"));
        QWidget* editor = Editor(w->finParts);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("ltern"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(w->Parts()->index(0, PartsModel::Name).data().toString(), QStringLiteral("Eltern"));
        // Alt+Ü: the rest goes into the chosen loan.
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        Type(w->InputEdit(F::Price), QStringLiteral("10000"));
        QTest::keyClick(w, Qt::Key_Udiaeresis, Qt::AltModifier);
        // An access key clicks with the button's animation. A new financing takes the fee table,
        // whose land charge is this loan: 10 000 + 650 tax + 452,80 notary + 220,50 land register.
        QTRY_COMPARE(w->Parts()->index(0, PartsModel::Amount).data().toString(), QStringLiteral("11.323,30"));
    }

    // Loans paid out in tranches: the construction phase and each exit right among the notes, and
    // the payouts kept through saving.
    void datedLoansShownAndKept() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        const QString dated = QStringLiteral(VALTRIN_CLI_FIXTURES "/dated-financing.json");
        QVERIFY(w->Open(dated));
        const QString notes = w->finNotes->text();
        // The construction phase counts both its first and its last month: 03/2027 to 03/2028 are
        // 13 months.
        QVERIFY2(notes.contains(QStringLiteral("Bauphase: 03/2027 bis 03/2028 (13 Monate)")),
                 qPrintable(notes));
        QVERIFY2(notes.contains(QStringLiteral("Effektivzins mit Bauphase (gesamt): 3,59 %")),
                 qPrintable(notes));
        QVERIFY2(
            notes.contains(QStringLiteral("Darlehen 1 „Hausbank“, Kündigungsrecht (§ 489 BGB): Kündigung ab "
                                          "20.01.2038")),
            qPrintable(notes));
        // The exit right is the tip of the loan's end cell; the KfW loan's fixed period ends before its
        // exit would, so it has none.
        const QAbstractItemModel* loans = w->finParts->model();
        const QString tip = loans->index(0, PartsModel::End).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("Kündigungsrecht (§ 489 BGB): Kündigung ab 20.01.2038, Ende "
                                               "frühestens 20.07.2038, Restschuld dann ")),
                 qPrintable(tip));
        QVERIFY(loans->index(1, PartsModel::End).data(Qt::ToolTipRole).toString().isEmpty());
        // The burden chart starts with the construction months: 03/2027, the first tranche's 239,40 €
        // interest.
        w->finTabs->setCurrentWidget(w->finBurdenChart);
        QApplication::processEvents();
        auto* view = qobject_cast<QChartView*>(w->finBurdenChart->Chart());
        QVERIFY(view);
        const QList<QAbstractAxis*> across = view->chart()->axes(Qt::Horizontal);
        QVERIFY(!across.isEmpty());
        // The axis counts in years, with a month as a twelfth: January is the full year, so March
        // 2027 is 2027 + 2 / 12.
        QCOMPARE(qobject_cast<QValueAxis*>(across.front())->min(), 2027 + 2 / 12.0);
        // The chart holds series of different kinds, so the first area is searched for. Its upper
        // edge at the first point is the height of the lowest loan.
        QAreaSeries* first = nullptr;
        for (QAbstractSeries* series : view->chart()->series())
            if (!first)
                first = qobject_cast<QAreaSeries*>(series);
        QVERIFY(first);
        QCOMPARE(first->upperSeries()->at(0), QPointF(2027 + 2 / 12.0, 239.40));
        // Months of the construction phase are counted backwards from 0. With 13 of them they run
        // from -12 for 03/2027 to 0 for 03/2028, so -13 is outside and has no text.
        const QString burden = plan::BurdenToolTip(*w->Input(), *w->Result(), -12, Separators{});
        QVERIFY2(burden.startsWith(QStringLiteral("03/2027 (Bauphase)\n")) &&
                     burden.contains(QStringLiteral("239,40 €")),
                 qPrintable(burden));
        QVERIFY(plan::BurdenToolTip(*w->Input(), *w->Result(), -13, Separators{}).isEmpty());
        // The year table holds the construction months: 2027 a year of its own with its commitment
        // interest, as --years writes it.
        const QAbstractItemModel* years = w->finYearTable->model();
        QCOMPARE(years->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Bereit-\nstellungs-\nzinsen"));
        // The row is compared as a whole. Interest and commitment interest add up to what was
        // paid, 4.160,24 + 2.577,98 = 6.738,22 €, with nothing repaid yet, and the last column is
        // the debt at the end of the year.
        QStringList y2027;
        for (int c = 0; c < years->columnCount(); ++c)
            y2027 << years->index(0, c).data().toString();
        QCOMPARE(y2027.join(' '), QStringLiteral("2027 4.160,24 2.577,98 0,00 0,00 6.738,22 186.200,00"));
        const QString path = Scratch(fx, QStringLiteral("dated.json"));
        QVERIFY(w->SaveFile(path));
        // The saved file must match the opened one byte for byte. This catches a payout that was
        // dropped as well as a change in order or notation.
        QFile saved(path), original(dated);
        QVERIFY(saved.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), original.readAll());
    }

    // Datei > Neu: an empty financing, after the question about the changes.
    void newFinancing() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        QVERIFY(w->Open(QStringLiteral(VALTRIN_EXAMPLES "/finanzierung.json")));
        // The edit is there to make the financing unsaved; without it there would be no question
        // to answer.
        Type(w->InputEdit(F::Equity), QStringLiteral("1"));
        GuiFixture::WhenModal([](QWidget* modal) {
            modal->findChild<QPushButton*>(QStringLiteral("PlanSaveQuestionDiscard"))->click();
        });
        w->finNew->trigger();
        QCOMPARE(w->Parts()->rowCount(), 0);
        // Price, file path and title are back to those of a fresh window. The state is not empty
        // but set to its starting value, and the financing counts as unchanged, so closing it
        // would not ask.
        QCOMPARE(w->InputEdit(F::Price)->text(), QString());
        QCOMPARE(w->finState->currentData().toString(), QStringLiteral("NW"));
        QVERIFY(!w->finBudget->isChecked());
        QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Finanzierung[*]"));
        QCOMPARE(w->FilePath(), QString());
        QVERIFY(!w->Modified());
    }

    // The plan window opened for a loan is titled with it and lies beside the financing window.
    void planWindowForALoanNamedAndBeside() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        w->finParts->setCurrentIndex(w->Parts()->index(0, PartsModel::Name));
        QTest::mouseClick(w->finPartEdit, Qt::LeftButton);
        auto* p = qobject_cast<TPlanForm*>(PlanWindow());
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Valtrin - Finanzierungsplan – Darlehen 1 „Hausbank“[*]"));
        // It is enough to be more than 24 pixels away in one direction. Both distances at or below
        // that would mean that the plan window covers the one it was opened from.
        const QPoint apart = p->pos() - w->pos();
        QVERIFY2(std::abs(apart.x()) > 24 || std::abs(apart.y()) > 24,
                 qPrintable(QStringLiteral("%1,%2").arg(apart.x()).arg(apart.y())));
    }

    // Notes under Ergebnis for loans above the price, equity below the costs, a loan past 40 years.
    void notesInWords() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        // isHidden() asks whether the label itself was hidden. isVisible() would also be false if
        // merely a parent were not shown.
        QVERIFY(w->finNotes->isHidden());
        // The three values belong together. Without equity the need is 448.280 €, and 348.280 +
        // 100.000 € of loans cover it exactly, so no gap gets in the way. The loans are then
        // 112,07 % of the price, and the costs of 48.280 € are uncovered. With 0,5 % repayment the
        // first loan takes about 58 years.
        Type(w->InputEdit(F::Equity), QStringLiteral("0"));
        TypeCell(w->finParts, 0, PartsModel::Amount, QStringLiteral("348.280"));
        TypeCell(w->finParts, 0, PartsModel::Value, QStringLiteral("0,5"));
        QApplication::processEvents();
        QVERIFY(!w->finNotes->isHidden());
        const QStringList notes = w->finNotes->text().split(QLatin1Char('\n'));
        QCOMPARE(notes.size(), 3);
        QVERIFY2(notes[0].contains(QStringLiteral("höher als der Kaufpreis (Beleihungsauslauf 112,07 %)")),
                 qPrintable(notes[0]));
        QVERIFY2(notes[1].contains(QStringLiteral("(0,00 € von 48.280,00 €)")), qPrintable(notes[1]));
        QVERIFY2(notes[2].startsWith(QStringLiteral("Darlehen 1 „Hausbank“ läuft länger als 40 Jahre")),
                 qPrintable(notes[2]));
    }

    // Texts: one name for a field in its label and its messages, the decimal comma named, the
    // units of the loans' values, tips on the figures that need a word.
    void textsAndTips() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        // The message uses the field's name without the unit that its caption carries. The field
        // is emptied again afterwards, which is valid for this one.
        Type(w->InputEdit(F::Obligations), QStringLiteral("x"));
        QCOMPARE(w->finMessage->text(), QStringLiteral("Andere Kreditraten: keine Zahl."));
        Type(w->InputEdit(F::Obligations), QStringLiteral(""));
        TypeCell(w->finParts, 0, PartsModel::Interest, QStringLiteral("3.65"));
        // The end of the message is compared, as the loan is named before it. For a number with a
        // point the message offers the same digits with a comma.
        QVERIFY2(w->finMessage->text().endsWith(QStringLiteral("Sollzins: keine Zahl (Dezimalkomma: 3,65).")),
                 qPrintable(w->finMessage->text()));
        TypeCell(w->finParts, 0, PartsModel::Interest, QStringLiteral("3,6"));
        AddPart(w, {QStringLiteral("Sonstiges"), QStringLiteral("Eltern"), QStringLiteral("1000"),
                    QStringLiteral("0"), QStringLiteral("Rate (€)"), QStringLiteral("100")});
        QCOMPARE(ColumnTexts(w->Parts(), PartsModel::Value), (QStringList{"2 %", "30 Jahre", "100 €"}));
        QVERIFY(w->Figure(FinancingFigure::InterestTotal)
                    ->toolTip()
                    .contains(QStringLiteral("dass der Sollzins nach der Zinsbindung gleich bleibt")));
        for (QWidget* figure : {static_cast<QWidget*>(w->Figure(FinancingFigure::Ltv)),
                                static_cast<QWidget*>(w->Figure(FinancingFigure::EffectiveRate))})
            QVERIFY2(!figure->toolTip().isEmpty(), qPrintable(figure->objectName()));
        QVERIFY(!w->finStressTable->model()
                     ->headerData(plan::StressModel::PartPayment, Qt::Horizontal, Qt::ToolTipRole)
                     .toString()
                     .isEmpty());
        // A fixed period of 0 years is none, and the message says so.
        TypeCell(w->finParts, 0, PartsModel::Fixed, QStringLiteral("51"));
        QVERIFY2(w->finMessage->text().contains(QStringLiteral("(0 = keine Zinsbindung)")),
                 qPrintable(w->finMessage->text()));
        TypeCell(w->finParts, 0, PartsModel::Fixed, QStringLiteral("0"));
        QVERIFY2(w->Problem().isEmpty(), qPrintable(w->Problem()));
    }

    // The burden chart's euro axis ends at the step above the highest total (1.820,00 € limit),
    // not at a power of ten above it.
    void burdenAxisEndsNearTheHighestTotal() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        w->finTabs->setCurrentWidget(w->finBurdenChart);
        QApplication::processEvents();
        auto* view = qobject_cast<QChartView*>(w->finBurdenChart->Chart());
        QVERIFY(view);
        const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Vertical);
        QVERIFY(!axes.isEmpty());
        // The euro axis is a category axis, whose labels sit at the values given to it. The
        // highest payment is 1.697,41 € and the limit 1.820 €, so the axis has to reach 2.000, and
        // its last label must stand at that end.
        auto* euros = qobject_cast<QCategoryAxis*>(axes.front());
        QVERIFY(euros);
        QCOMPARE(euros->max(), 2000.0);
        QCOMPARE(euros->categoriesLabels().last(), QStringLiteral("2.000"));
        // The legend names the loans and the limit; the fixed periods' marks only on hover.
        QStringList legend;
        // Series that are not to be named keep a marker in Qt Charts, which is merely hidden, so
        // the visible ones are counted.
        for (QLegendMarker* m : view->chart()->legend()->markers())
            if (m->isVisible())
                legend << m->label();
        QCOMPARE(legend, (QStringList{"Hausbank", "KfW 124", "Grenze 1.820,00 €"}));
    }

    // An edit changes the chart on screen in place and the loans' result cells it names: the
    // window shows them as they would be drawn afresh, whether a series, a mark, nothing of the
    // chart or its shape changes.
    void editedInPlace() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        w->finTabs->setCurrentWidget(w->finBurdenChart);
        QVERIFY(w->finBurdenChart->isVisible());
        // The signal reports ranges. They are split into single cells here, so the check below can
        // ask for exactly the cell whose text or colour changed.
        QList<QModelIndex> told;
        connect(w->Parts(), &QAbstractItemModel::dataChanged, w,
                [&told](const QModelIndex& from, const QModelIndex& to) {
                    for (int r = from.row(); r <= to.row(); ++r)
                        for (int c = from.column(); c <= to.column(); ++c)
                            told << from.sibling(r, c);
                });
        // The edits build on each other and their order matters: a bad price is followed by a good
        // one, so both the change to grey and the way back are checked, and the last rate is typed
        // while the budget is off.
        const std::function<void()> edits[] = {
            [w] { TypeCell(w->finParts, 0, PartsModel::Interest, QStringLiteral("3,61")); },
            [w] { Type(w->InputEdit(F::OtherCosts), QStringLiteral("1")); },
            [w] { TypeCell(w->finParts, 1, PartsModel::Fixed, QStringLiteral("15")); },
            [w] { Type(w->InputEdit(F::Price), QStringLiteral("x")); },
            [w] { Type(w->InputEdit(F::Price), QStringLiteral("400000")); },
            [w] { w->finBudget->setChecked(false); },
            [w] { TypeCell(w->finParts, 0, PartsModel::Interest, QStringLiteral("3,6")); },
        };
        QWidget* chart = w->finBurdenChart->Chart();
        QVERIFY(chart);
        // The picture before the first edit is needed in case an edit leaves the input invalid; it
        // is then the one the greyed chart must differ from.
        QImage before = OnScreen(chart);
        for (std::size_t i = 0; i < std::size(edits); ++i) {
            const QStringList cells = ResultCells(w->Parts());
            told.clear();
            edits[i]();
            QApplication::processEvents();
            const QStringList now = ResultCells(w->Parts());
            // Entry k stands for row k / 2, with the end column for odd k: entry 3 is the second
            // loan's end. A cell that looks different must have been announced, otherwise a view
            // would go on showing the old one.
            for (int k = 0; k < cells.size(); ++k)
                if (cells[k] != now[k])
                    QVERIFY2(told.contains(
                                 w->Parts()->index(k / 2, k % 2 ? PartsModel::End : PartsModel::Payment)),
                             qPrintable(QStringLiteral("edit %1: %2 -> %3").arg(i).arg(cells[k], now[k])));
            // This picture shows what has really been painted in the window. A chart that updates
            // the wrong part of itself keeps a stale area and then differs from the one drawn
            // afresh.
            const QImage picture = OnScreen(chart);
            // There is no valid input to draw from in this case, so the comparison with a new
            // chart is not possible. A visible change is all that is asked.
            if (!w->Input()) {
                // Greyed, the last good figures kept.
                QVERIFY(picture != before);
                continue;
            }
            QVERIFY2(picture == Fresh(w, *w->Input(), w->Result()),
                     qPrintable(QStringLiteral("edit %1").arg(i)));
            before = picture;
        }
    }

    // The follow-up risk's columns fit their texts, changed while the table was hidden and then
    // shown, or changed on screen; where the table is too narrow, only the loans' names give way.
    void stressColumnsFitTheirTexts() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        // True when no column is narrower than its content asks for, with one exception: the
        // loans' names may be shortened, provided that this brings all columns into the viewport.
        // If the table is still too wide, a shortened name column counts as a fault. The table is
        // used through its base class because sizeHintForColumn() is protected in QTableView.
        const auto fits = [w, table = static_cast<QAbstractItemView*>(w->finStressTable)] {
            const bool full = w->finStressTable->horizontalHeader()->length() <= table->viewport()->width();
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (w->finStressTable->columnWidth(c) < table->sizeHintForColumn(c) &&
                    (c != plan::StressModel::Part || !full))
                    return false;
            return true;
        };
        // The name grows while another tab is in front, so the columns must be adjusted when the
        // table is shown. The second name is typed with the table visible and needs the other way
        // of updating.
        TypeCell(w->finParts, 0, PartsModel::Name, QStringLiteral("Hausbank mit einem langen Namen"));
        w->finTabs->setCurrentWidget(w->finStressTable);
        QVERIFY(fits());
        TypeCell(w->finParts, 1, PartsModel::Name, QStringLiteral("KfW-Foerderkredit 124 mit langem Namen"));
        QVERIFY(fits());
    }

    void badInputIsMarkedAndTheLastFiguresGreyed() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        Type(w->InputEdit(F::Price), QStringLiteral("400.000,x"));
        // The style property marks the field, the message names it, and the last good figure stays
        // readable but disabled. No input is handed out meanwhile, so nobody can save or compute
        // with half a financing.
        QVERIFY(w->InputEdit(F::Price)->property("planInvalid").toBool());
        QCOMPARE(w->finMessage->text(), QStringLiteral("Kaufpreis: keine Zahl."));
        QCOMPARE(w->Figure(valtrin::FinancingFigure::Need)->text(), QStringLiteral("368.280,00"));
        QVERIFY(!w->Figure(valtrin::FinancingFigure::Need)->isEnabled());
        QVERIFY(!w->Input());
        Type(w->InputEdit(F::Price), QStringLiteral("400000"));
        QVERIFY(w->Figure(valtrin::FinancingFigure::Need)->isEnabled());
        QVERIFY(!w->InputEdit(F::Price)->property("planInvalid").toBool());
        // A loan's bad cell is marked in the table, with the loan named.
        TypeCell(w->finParts, 1, PartsModel::Value, QStringLiteral("3"));
        const QString why = w->Parts()->Problem(1, PartsModel::Value);
        QVERIFY2(why.contains(QStringLiteral("KfW 124")) && why.contains(QStringLiteral("tilgungsfreien")),
                 qPrintable(why));
        QCOMPARE(w->finMessage->text(), why);
    }

    // The window's captions and fields, the PDF and valtrin-plan's summary all take the financing's
    // words from core's rows: the expectations below are read from those rows, so a label changed
    // in core leaves this test green, and a rendering with words of its own fails it.
    void figuresWordedOnceInCore() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        // No equity: a note that it does not cover the purchase costs.
        Type(w->InputEdit(F::Equity), QStringLiteral("0"));
        // The rows below are computed from these two, so the test makes no further edit; the
        // window would otherwise show figures that the rows do not have.
        const FinancingInput& in = *w->Input();
        const Financing& f = *w->Result();
        const Separators seps{",", "."};
        // The core splits the figures over three lists. A figure is looked up in all of them in
        // turn, so its section may change without changing this test.
        const std::vector<FinancingRow> costs = CostRows(in, f), results = ResultRows(f),
                                        budget = BudgetRows(in, f);
        auto value = [&seps](const FinancingRow& r) {
            return QString::fromStdString(FormatCells(r.cells, seps));
        };
        auto label = [](const FinancingRow& r) { return QString::fromStdString(r.label); };

        // The window: a field's caption is the label (with "(€)" for an amount), its text the figure.
        const std::pair<QLineEdit*, FinancingFigure> fields[] = {
            {w->Figure(valtrin::FinancingFigure::PurchaseCosts), FinancingFigure::PurchaseCosts},
            {w->Figure(valtrin::FinancingFigure::Need), FinancingFigure::Need},
            {w->Figure(valtrin::FinancingFigure::Ltv), FinancingFigure::Ltv},
            {w->Figure(valtrin::FinancingFigure::FirstPayment), FinancingFigure::FirstPayment},
            {w->Figure(valtrin::FinancingFigure::MaxPayment), FinancingFigure::MaxPayment},
            {w->Figure(valtrin::FinancingFigure::EffectiveRate), FinancingFigure::EffectiveRate},
            {w->Figure(valtrin::FinancingFigure::InterestTotal), FinancingFigure::InterestTotal},
            {w->Figure(valtrin::FinancingFigure::PaidTotal), FinancingFigure::PaidTotal},
            {w->Figure(valtrin::FinancingFigure::Available), FinancingFigure::Available},
            {w->Figure(valtrin::FinancingFigure::Limit), FinancingFigure::Limit},
            {w->Figure(valtrin::FinancingFigure::Reserve), FinancingFigure::Reserve},
            {w->Figure(valtrin::FinancingFigure::MaxPrice), FinancingFigure::MaxPrice},
        };
        // The caption is found by the field's object name with "Label" added. Both comparisons
        // look at the beginning alone, since the caption may add the unit, and the row's text can
        // go on with a unit that the field leaves out.
        for (const auto& [field, figure] : fields) {
            const FinancingRow* row = FindRow(costs, figure);
            row = row ? row : FindRow(results, figure);
            row = row ? row : FindRow(budget, figure);
            QVERIFY2(row, qPrintable(field->objectName()));
            auto* caption = w->findChild<QLabel*>(field->objectName() + QStringLiteral("Label"));
            QVERIFY2(caption, qPrintable(field->objectName()));
            QVERIFY2(caption->text().startsWith(label(*row)), qPrintable(caption->text()));
            QVERIFY2(value(*row).startsWith(field->text()), qPrintable(field->text()));
        }
        const FinancingRow* verdict = FindRow(budget, FinancingFigure::Verdict);
        QVERIFY(verdict);
        QCOMPARE(w->finVerdict->text(), label(*verdict) + QStringLiteral(": ") + value(*verdict));
        QCOMPARE(w->finGap->text(), label(*FindRow(costs, FinancingFigure::Gap)) + QStringLiteral(": ") +
                                        value(*FindRow(costs, FinancingFigure::Gap)));
        const StressTable stress = StressRows(in, f);
        QAbstractItemModel* model = w->finStressTable->model();
        for (int c = 0; c < model->columnCount(); ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(),
                     QString::fromStdString(stress.heads[c]));
        QCOMPARE(model->index(0, 0).data().toString(),
                 QString::fromStdString(PartTitle(in, stress.rows.empty() ? 0 : f.stress[0].part)));
        // The loans table's computed cells and the notes under the results.
        const std::vector<LoanResultCells> loanCells = LoanResultRows(in, f);
        QCOMPARE(loanCells.size(), std::size_t(2));
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(w->Parts()->index(k, PartsModel::Payment).data().toString(),
                     QString::fromStdString(FormatCells(loanCells[k].payment, seps)));
            QCOMPARE(w->Parts()->index(k, PartsModel::End).data().toString(),
                     QString::fromStdString(FormatCells(loanCells[k].end, seps)));
        }
        QStringList notes;
        for (const std::vector<valtrin::Cell>& note : FinancingNotes(in, f))
            notes << QString::fromStdString(FormatCells(note, seps));
        // One note is expected: the equity of 0 € does not cover the costs. The loans remain at
        // 92,07 % of the price and end within 40 years, so those two notes stay away.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(w->finNotes->text(), notes.join(QLatin1Char('\n')));
        auto title = [](FinancingSection s) { return QString::fromUtf8(FinancingSectionTitle(s)); };
        QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("finPurchase"))->title(),
                 title(FinancingSection::Costs));

        // valtrin-plan: every row as "label:  value", and each loan's line under its title.
        const QString file = Scratch(fx, QStringLiteral("worded.valtrin.json"));
        // The program reads the financing from the file, so it has to be saved first; both then
        // work from the same input.
        QVERIFY(w->SaveFile(file));
        const QString cli = QString::fromUtf8(Cli({file}));
        std::vector<FinancingRow> all = costs;
        all.insert(all.end(), results.begin(), results.end());
        all.insert(all.end(), budget.begin(), budget.end());
        // A row has to start a line, with the value separated by one or more spaces for alignment
        // and nothing after it. Label and value are escaped because dots, brackets and plus signs
        // have a meaning in a regular expression.
        for (const FinancingRow& r : all)
            QVERIFY2(cli.contains(QRegularExpression(QStringLiteral("(^|\\n)%1: +%2\\n")
                                                         .arg(QRegularExpression::escape(label(r)),
                                                              QRegularExpression::escape(value(r))))),
                     qPrintable(label(r)));
        for (const LabelledCells& loan : LoanRows(in, f))
            QVERIFY2(cli.contains(QString::fromStdString(loan.label + ":")) &&
                         cli.contains(QString::fromStdString(FormatCells(loan.cells, seps))),
                     loan.label.c_str());
        // A section is told from its text by the empty line before it, so the title is matched
        // with the line breaks around it.
        QVERIFY(cli.contains(QStringLiteral("\n\n%1\n%2\n").arg(title(FinancingSection::Notes), notes[0])));
        QVERIFY(cli.contains(QStringLiteral("\n\n%1\n").arg(title(FinancingSection::Stress))));

        // The PDF: the key figures, the verdict and the loans' titles with their words.
        const QString pdf = Scratch(fx, QStringLiteral("worded.pdf"));
        QVERIFY(w->ExportFile(pdf, valtrin::plan::ExportKind::Pdf));
        QProcess text;
        // The test needs pdftotext on the path. "-" as the target sends the text to standard
        // output, and if the tool cannot be started, waitForFinished() returns false and the test
        // fails here.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // The layout option keeps columns apart with runs of spaces, and long lines may wrap.
        // simplified() reduces all of this to single spaces, so the expected texts are treated in
        // the same way before they are searched for.
        const QString got = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const FinancingRow& r : results)
            QVERIFY2(got.contains(label(r) + QStringLiteral(": ") + value(r).simplified()),
                     qPrintable(label(r)));
        // Of the verdict's cells the first is looked for, directly after its label.
        QVERIFY2(got.contains(label(*verdict) + QStringLiteral(": ") +
                              QString::fromStdString(verdict->cells.front().text)),
                 qPrintable(got));
        // Each loan's whole line, a KfW loan's payment after its interest-only months too.
        for (const LabelledCells& loan : LoanRows(in, f))
            QVERIFY2(got.contains(QString::fromStdString(loan.label + ":")) &&
                         got.contains(QString::fromStdString(FormatCells(loan.cells, seps)).simplified()),
                     loan.label.c_str());
        for (FinancingSection s :
             {FinancingSection::Costs, FinancingSection::Stress, FinancingSection::Notes})
            QVERIFY2(got.contains(title(s)), qPrintable(title(s)));
        QVERIFY2(got.contains(notes[0].simplified()), qPrintable(got));
    }

    void fileCsvAndPdfSayWhatTheCliSays() {
        TFinancingForm* w = OpenFinancing();
        QVERIFY(w);
        TypeReference(w);
        const QString file = Scratch(fx, QStringLiteral("haus.valtrin.json"));
        QVERIFY(w->SaveFile(file));
        // The file is read back with the core's reader, not by the window, so a mistake that
        // writing and opening in the window share would still show.
        QCOMPARE(ReadFinancingFile(QFile::encodeName(file).toStdString()), plantest::Reference());
        QVERIFY(!w->Modified());
        QVERIFY(w->windowTitle().contains(QStringLiteral("haus.valtrin.json")));
        // Closing after a change asks; the change kept, the window stays.
        Type(w->InputEdit(F::Equity), QStringLiteral("90000"));
        QVERIFY(w->Modified());
        auto asked = std::make_shared<QString>();
        GuiFixture::WhenModal([asked](QWidget* modal) {
            *asked = static_cast<QMessageBox*>(modal)->text();
            modal->findChild<QPushButton*>(QStringLiteral("PlanSaveQuestionCancel"))->click();
        });
        // Escape closes the window. After "Cancel" it must still be there, with its change.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY2(asked->startsWith(QStringLiteral("Die Finanzierung „haus.valtrin.json“ wurde geändert.")),
                 qPrintable(*asked));
        QVERIFY(w->isVisible());
        // Opened again: what the file holds.
        QVERIFY(w->Open(file));
        QCOMPARE(w->InputEdit(F::Equity)->text(), QStringLiteral("80.000,00"));
        QVERIFY(!w->Modified());
        // Each table is exported without and with a byte order mark and compared as raw bytes with
        // the program's output for the same file. The second export overwrites the first, so
        // nothing of the longer or shorter one before may remain.
        for (const char* kind : {"years", "months"}) {
            const QString out = Scratch(fx, QStringLiteral("%1.csv").arg(kind));
            QVERIFY(w->ExportFile(out, CsvKind(QString::fromLatin1(kind))));
            QCOMPARE(ReadAll(out), Cli({QStringLiteral("--%1").arg(kind), file}));
            QVERIFY(w->ExportFile(out, CsvKind(QStringLiteral("%1-bom").arg(kind))));
            QCOMPARE(ReadAll(out), Cli({QStringLiteral("--%1").arg(kind), QStringLiteral("--bom"), file}));
        }
        const QString pdf = Scratch(fx, QStringLiteral("haus.pdf"));
        QVERIFY(w->ExportFile(pdf, valtrin::plan::ExportKind::Pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString got = QString::fromUtf8(text.readAllStandardOutput());
        // One value from each part of the report is searched for: costs, results, budget,
        // follow-up risk, loan names and the page number. Spaces are left as they come, as these
        // texts do not depend on the distance between columns.
        for (const char* figure :
             {"48.280,00",  "368.280,00", "92,07 %",  "1.493,64", "1.697,41",   "3,49 %",     "215.073,22",
              "583.353,22", "3.650,00",   "1.820,00", "122,59",   "423.732,00", "161.770,59", "1.250,33",
              "2.034,11",   "81.047,17",  "623,51",   "Hausbank", "KfW 124",    "Seite 1 von"})
            QVERIFY2(got.contains(QString::fromUtf8(figure)), figure);
        // A year must be followed by its interest with just white space between them, which ties
        // the figure to its row. The amount is escaped, since its dot would otherwise match any
        // character.
        for (const PlanYear& y : w->Result()->combined.years)
            QVERIFY2(got.contains(QRegularExpression(
                         QStringLiteral("%1\\s+%2")
                             .arg(y.year)
                             .arg(QRegularExpression::escape(AmountField(y.interest, {",", "."}))))),
                     qPrintable(QString::number(y.year)));
    }
};

QTEST_MAIN(TestFinancingWindow)
#include "tst_financingwindow.moc"
