// The financing plan window through its widgets: taking over the main window's fields, live
// results, bad inputs, special repayments, plan files, the unsaved-changes question, exports,
// the tables, the chart, the keyboard and the window's place in valtrin.ini.
#include "plantest.h"
#include "windowcheck.h"

#include "cells/payoutsmodel.h"
#include "cells/planfields.h"
#include "core/plan.h"
#include "paper/planbars.h"
#include "paper/planchart.h"
#include "paper/plandocument.h"
#include "planwindow/payoutspage.h"
#include "platform/planfile.h"
#include "shell/chartslot.h"
#include "ui/contrast.h"

#include <QAccessible>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolTip>

#include <map>

using namespace valtrin;

namespace {

// Passed to plan::AmountField and plan::RateField so that expected texts come out as the fields
// show them: a comma for decimals, a full stop between thousands, as in "100.000,00".
const Separators kGerman{",", "."};

// Searches the window's whole widget tree by object name and gives null when no line edit has that
// name. Most tests use the result directly, so a renamed field has to be renamed here in the test
// strings too.
QLineEdit* Edit(TPlanForm* w, const char* name) {
    return w->findChild<QLineEdit*>(QLatin1String(name));
}

// A missing field yields a text that names it instead of a null access. Checks for an empty field
// therefore also fail when the field itself is gone, and the QCOMPARE output says which name was
// looked for.
QString Field(TPlanForm* w, const char* name) {
    QLineEdit* e = Edit(w, name);
    return e ? e->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The payouts' table as one line: "01.03.2027 90.000,00; …".
QString PayoutRows(TPlanForm* w) {
    const QAbstractItemModel* m = w->planPayoutPage->planPayouts->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r)
        rows << m->index(r, 0).data().toString() + QLatin1Char(' ') + m->index(r, 1).data().toString();
    return rows.join(QStringLiteral("; "));
}

// Replaces a field's text as a user does: select all, type.
void Type(QLineEdit* e, const QString& text) {
    // Each key is an edit of its own, so the window also sees the prefixes: "4,5" passes through
    // "4" and "4,". Use Paste() where these steps would change what the test looks at.
    e->setFocus();
    e->selectAll();
    // The explicit Delete matters for an empty text: keyClicks() then sends nothing, and without
    // it the old text would stay. badSpecialMarksItsCell passes "" for the rows without a first
    // payment.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Enter in a table's editor: the view takes the text on its next turn of the event loop.
void Commit(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
    // Without this turn the model still holds the old value, and a read of Input() right after the
    // Enter would see the plan as it was before the edit.
    QCoreApplication::processEvents();
}

// F2 on a table's cell, the text typed, Enter.
void TypeCell(QTableView* table, int row, int column, const QString& text) {
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, column));
    QTest::keyClick(table, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), text);
    Commit(QApplication::focusWidget());
}

// A text put in at once, as a paste does (typing would compute every prefix on the way).
void Paste(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    // insert() replaces the selected text in one change. With an empty text del() is called as
    // well; if the field is already empty by then, it has nothing left to delete.
    e->insert(text);
    if (text.isEmpty())
        e->del();
}

// The window the keys go to, again active after a dialog.
void Activate(QWidget* w) {
    // Shortcuts reach their actions only in the active window, so the key sequence after a dialog
    // has to wait for the activation. QVERIFY contains a bare return, which is why helpers that
    // use it return void.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

bool Marked(QWidget* w) {
    // Reads the dynamic property the window sets on a widget with a bad input. A widget that never
    // had the property gives an invalid variant, which toBool() turns into false, so it counts as
    // unmarked.
    return w->property("planInvalid").toBool();
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails by
// itself and needs no separate check that the file exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. The bytes are flushed and the file closed when f goes out of scope,
// so the file is complete once this returns.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The main window's 100 000 at 5 % with 1 % repayment, calculated, then the plan window opened.
TPlanForm* OpenWithReferenceLoan() {
    // Goes through the main window's own fields and its calculation, so the plan window takes the
    // loan over as it does for a user. Tests build on the outcome: an unmodified plan with a
    // payment of 500,00 and 431 payments.
    MainForm->RadioGroup1->setItemIndex(0);
    TypeKeys(MainForm->Edit1, QStringLiteral("100000"));
    TypeKeys(MainForm->Edit2, QStringLiteral("5"));
    TypeKeys(MainForm->Edit3, QStringLiteral("1"));
    ClickCalc();
    return PlanFixture::Open();
}

// Picks a name in the next file dialog (a real QFileDialog, Qt's own); `then` runs once it is
// accepted, to answer what comes next. Gives the dialog's title once it has been shown.
std::shared_ptr<QString> ChooseInNextFileDialog(const QString& path, const QString& filter = QString(),
                                                std::function<void()> then = {}) {
    // Shared with the handler below, which runs long after this function has returned. If no file
    // dialog comes up, the caller still finds the placeholder and a title comparison shows it.
    auto title = std::make_shared<QString>(QStringLiteral("<no file dialog>"));
    // Call this before the action that opens the dialog: a modal dialog holds up the triggering
    // call until it is closed. A window of another kind is closed at once, so a surprise box
    // cannot leave the test hanging.
    GuiFixture::WhenModal([path, filter, then, title](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        *title = dialog->windowTitle();
        // The kind picked from the dialog's list, as a user does.
        auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (kinds && !filter.isEmpty()) {
            // setCurrentIndex() does not emit activated or textActivated, the signals for a choice
            // made by the user, so both are emitted by hand. With an empty filter the list is left
            // at the kind the dialog starts with.
            kinds->setCurrentIndex(kinds->findText(filter));
            emit kinds->activated(kinds->currentIndex());
            emit kinds->textActivated(filter);
        }
        GuiFixture::TypeFileName(dialog, path);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes it callable,
        // and as it is virtual the file dialog's version still runs.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own, which checks the name
        if (then)
            then();
    });
    return title;
}

// Answers the next message box by the button with this object name (or OK), keeping its text.
std::shared_ptr<QString> AnswerNextBox(const QString& button = QString()) {
    // Starts with a placeholder, so a test that expects a box and gets none fails with "<no box>"
    // in its output. As above, the text is shared with a handler that runs after this function is
    // done.
    auto text = std::make_shared<QString>(QStringLiteral("<no box>"));
    GuiFixture::WhenModal([text, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            w->close();
            return;
        }
        *text = box->text();
        // Without a name the OK button is looked up by its role, otherwise the button by its
        // object name. If there is no such button the box is rejected below, so it closes in any
        // case and the test goes on to its own checks.
        QAbstractButton* b =
            button.isEmpty() ? box->button(QMessageBox::Ok) : box->findChild<QAbstractButton*>(button);
        if (b)
            b->click();
        else
            box->reject();
    });
    return text;
}

// The plan valtrin-plan computes from a plan file, as CSV.
QByteArray CliTable(const QString& planFile, const QString& option) {
    // Runs the command line program with the option first and the plan file second, and hands back
    // its standard output unchanged, so callers can compare byte for byte.
    QProcess cli;
    cli.start(QStringLiteral(VALTRIN_PLAN_CLI), {option, planFile});
    // waitForFinished() also gives false when the program could not be started or takes longer
    // than 30 seconds. The failure comes back as text starting with "valtrin-plan failed", which
    // matches neither table's beginning and shows up in the failed check.
    if (!cli.waitForFinished(30000) || cli.exitCode() != 0)
        return "valtrin-plan failed: " + cli.readAllStandardError();
    return cli.readAllStandardOutput();
}

} // namespace

class TestPlanWindow : public QObject {
    Q_OBJECT
    PlanFixture fx;

private slots:
    // Once for the whole run, before the first init(); StartPlan() and StopPlan() then repeat for
    // each row.
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.StartPlan(); }
    void cleanup() { fx.StopPlan(); }

    void takesOverTheMainWindow_data();
    void takesOverTheMainWindow();
    void datedPlanSavedWhole();
    void payoutStagesMergedIntoThePayouts();
    void payoutsTypedIntoTheTable();
    void specialRepaymentTypedIntoTheTable();
    void loweredPaymentInWords();
    void badInputMarksItsField_data();
    void badInputMarksItsField();
    void badSpecialMarksItsCell_data();
    void badSpecialMarksItsCell();
    void interestOnlyAndLastPaymentShown();
    void savesOpensAndCompares();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void programEndAsksToo();
    void fileChangedOnDiskIsAskedAbout();
    void csvEqualsValtrinPlan_data();
    void csvEqualsValtrinPlan();
    void exportThroughTheDialog();
    void pdfKeepsTablesTogether_data();
    void pdfKeepsTablesTogether();
    void pdfHoldsKeyFiguresAndEveryYear();
    void pdfChartOnlyOnItsPage();
    void printPreviewShowsTheDocument();
    void tablesAndCopy();
    void chartSeriesAndHover();
    void darkPaletteContrast();
    void keyboard();
    void controlsAreNamed();
    void placeAndRecentFilesInTheSettingsFile();
    void screenshots();
};

void TestPlanWindow::takesOverTheMainWindow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fourth"); // Edit4 in modes 1 to 3
    QTest::addColumn<bool>("start");     // a start of repayment 11/2027 given
    QTest::addColumn<bool>("byPayment");
    QTest::addColumn<QString>("taken"); // the repayment or payment field after the take-over
    QTest::addColumn<QString>("term");
    // 35 years and 11 months are 35 × 12 + 11 = 431 payments. Without a start of repayment the end
    // is given as the number of the last payment.
    const QString term = QStringLiteral("431 Raten (35 Jahre, 11 Monate), bis Monat 431");
    QTest::newRow("mode 0: the repayment") << 0 << QString() << false << false << "1" << term;
    // With payment 1 in 11/2027, payment 431 falls 430 months later: 35 years lead to 11/2062 and
    // the remaining 10 months to 09/2063.
    QTest::newRow("mode 0 with a start") << 0 << QString() << true << false << "1"
                                         << QStringLiteral("431 Raten (35 Jahre, 11 Monate), bis 09/2063");
    // The only row that ends up in the payment field. It is shown as an amount, "500,00", whereas
    // a repayment is a rate and shows as "1".
    QTest::newRow("mode 2: the payment typed") << 2 << "500" << false << true << "500,00" << term;
    QTest::newRow("mode 3: the repayment") << 3 << "10" << false << false << "1" << term;
}

// 100 000 at 5 % with 1 % repayment: payment 500, 431 payments, interest 115 459,16 — the
// core's figures, not the main window's 115 458,84.
void TestPlanWindow::takesOverTheMainWindow() {
    QFETCH(int, mode);
    QFETCH(QString, fourth);
    QFETCH(bool, start);
    QFETCH(bool, byPayment);
    QFETCH(QString, taken);
    QFETCH(QString, term);
    MainForm->RadioGroup1->setItemIndex(mode);
    TypeKeys(MainForm->Edit1, QStringLiteral("100000"));
    TypeKeys(MainForm->Edit2, QStringLiteral("5"));
    // Mode 2 starts from a payment, which goes into Edit4, so the repayment in Edit3 is left
    // alone.
    if (mode != 2)
        TypeKeys(MainForm->Edit3, QStringLiteral("1"));
    if (!fourth.isEmpty())
        TypeKeys(MainForm->Edit4, fourth);
    ClickCalc();
    // A start is given by the menu choice together with the two boxes in DatForm. In the rows
    // without it the first payment must stay empty and the term must end with a payment number.
    if (start) {
        MainForm->Menu1mTbeginn->setChecked(true);
        MainForm->Menu1oTbeginn->setChecked(false);
        DatForm->ComboBox1->setEditText(QStringLiteral("11"));
        DatForm->ComboBox2->setEditText(QStringLiteral("2027"));
    }

    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Finanzierungsplan[*]"));
    // The values taken over are the state the window compares with later, so a plan nobody has
    // edited does not count as changed.
    QVERIFY(!w->isWindowModified());
    QCOMPARE(Field(w, "planPrincipal"), QStringLiteral("100.000,00"));
    QCOMPARE(Field(w, "planInterest"), QStringLiteral("5"));
    QCOMPARE(w->planByPayment->isChecked(), byPayment);
    QCOMPARE(Field(w, byPayment ? "planPayment" : "planRepayment"), taken);
    QCOMPARE(Field(w, "planFirstPayment"), start ? QStringLiteral("11/2027") : QString());
    // 100 000 × (5 + 1) % / 12 = 500, the same figure whether the repayment or the payment was
    // taken over.
    QCOMPARE(Field(w, "planPaymentResult"), QStringLiteral("500,00"));
    QCOMPARE(Field(w, "planTermResult"), term);
    QCOMPARE(Field(w, "planInterestTotal"), QStringLiteral("115.459,16"));
    // The loan plus its interest: 100 000,00 + 115 459,16. There are no special repayments or fees
    // in this plan.
    QCOMPARE(Field(w, "planPaidTotal"), QStringLiteral("215.459,16"));
    QCOMPARE(w->planMonthTable->model()->rowCount(), 431);
    QVERIFY(w->Problem().isEmpty());
    // Input() is a pointer that is null while an input is bad, hence the check of Problem() before
    // it. Computing the plan again here ties the texts above to the core: 11545916 cents are
    // 115.459,16.
    const PlanResult core = ComputePlan(*w->Input());
    QCOMPARE(core.months, 431);
    QCOMPARE(core.interestTotal, Cents{11545916});
}

// Add, type 5 000 into the amount cell, Enter: the saving is the core's for that plan; then
// yearly, ten times, by the keyboard.
// "Raten nach MaBV": the statutory shares merged by the user, the field's dates kept in turn; stages out
// of building order and a merged payout without a date are refused in the dialog.
void TestPlanWindow::payoutStagesMergedIntoThePayouts() {
    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w->Open(QStringLiteral(VALTRIN_CLI_FIXTURES "/dated-tranches.json")));
    QStringList shares, dates, refused;
    bool closed = false, fits = false;
    GuiFixture::WhenModal([&](QWidget* d) {
        const auto stage = [d](int s) {
            return d->findChild<QSpinBox*>(QStringLiteral("planStagePayout%1").arg(s));
        };
        for (int p = 1; p <= 7; ++p) {
            shares << d->findChild<QLabel*>(QStringLiteral("planStageShare%1").arg(p))->text();
            dates << d->findChild<QLineEdit*>(QStringLiteral("planStageDate%1").arg(p))->text();
        }
        auto* take = d->findChild<QPushButton*>(QStringLiteral("planStagesTake"));
        auto* message = d->findChild<QLabel*>(QStringLiteral("planStagesMessage"));
        fits = d->sizeHint().width() <= 1024 && d->sizeHint().height() <= 768;
        take->click(); // seven payouts, three of them without a date
        refused << message->text();
        stage(2)->setValue(3);
        stage(3)->setValue(2);
        take->click();
        refused << message->text();
        // Four payouts: 30 %; 28 %; the stages up to the tiles; the last three.
        for (int s = 1; s <= 13; ++s)
            stage(s)->setValue(s == 1 ? 1 : s == 2 ? 2 : s <= 10 ? 3 : 4);
        take->click();
        closed = d->isHidden();
    });
    w->planTabs->setCurrentWidget(w->planPayoutPage);
    QTest::mouseClick(w->planPayoutPage->planPayoutStages, Qt::LeftButton);
    QCOMPARE(shares.join(QLatin1Char('|')), QStringLiteral("30 %|28 %|11,9 %|7 %|9,1 %|8,4 %|5,6 %"));
    QCOMPARE(dates.join(QLatin1Char('|')), QStringLiteral("01.03.2027|15.06.2027|10.09.2027|20.12.2027|||"));
    QCOMPARE(refused.value(0),
             QStringLiteral("Das Datum der 5. Auszahlung fehlt oder ist kein Datum (TT.MM.JJJJ)"));
    QVERIFY2(refused.value(1).startsWith(QStringLiteral("„Dachflächen und Dachrinnen“ kommt nach")),
             qPrintable(refused.value(1)));
    QVERIFY(closed);
    QVERIFY(fits);
    QCOMPARE(PayoutRows(w), QStringLiteral("01.03.2027 30; 15.06.2027 28; 10.09.2027 28; 20.12.2027 14"));
    QCOMPARE(w->planPayoutPage->planPayoutKind->currentText(), QStringLiteral("Anteile (%)"));
    QVERIFY(w->Input());
    QCOMPARE(w->Input()->dated.payouts.size(), std::size_t(4));
}

// The payouts typed by the keyboard: a day alone is the whole loan then; as percents, two rows;
// one removed, the share left is marked at the table.
void TestPlanWindow::payoutsTypedIntoTheTable() {
    TPlanForm* w = OpenWithReferenceLoan();
    Paste(Edit(w, "planFirstPayment"), QStringLiteral("05/2027"));
    w->planTabs->setCurrentWidget(w->planPayoutPage);
    TPayoutsPage* page = w->planPayoutPage;
    // Tab in the page's reading order: the table, the fields beside it, the row under them.
    QCOMPARE(windowcheck::TabStops(page->planPayouts, 8),
             QStringList({"planPayouts", "planContractDate", "planCommitmentRate", "planCommitmentFree",
                          "planPayoutAdd", "planPayoutRemove", "planPayoutKind", "planPayoutStages"}));
    const auto typeRow = [page](const QString& day, const QString& value) {
        QTest::mouseClick(page->planPayoutAdd, Qt::LeftButton);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QTest::keyClicks(editor, day);
        Commit(editor);
        if (value.isEmpty())
            return;
        TypeCell(page->planPayouts, page->planPayouts->model()->rowCount() - 1, plan::PayoutsModel::Value,
                 value);
    };
    typeRow(QStringLiteral("15.03.2027"), QString());
    QVERIFY2(w->Input(), qPrintable(w->Problem()));
    QCOMPARE(w->Input()->dated.payoutDate, std::optional(CalendarDay{2027, 3, 15}));
    QVERIFY(!w->Result(plan::PlanFigure::ConstructionInterest)->isHidden());

    page->planPayoutKind->setFocus();
    QTest::keyClick(page->planPayoutKind, Qt::Key_Down);
    QCOMPARE(page->planPayouts->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Anteil (%)"));
    TypeCell(page->planPayouts, 0, plan::PayoutsModel::Value, QStringLiteral("40"));
    typeRow(QStringLiteral("01.04.2027"), QStringLiteral("60"));
    QCOMPARE(PayoutRows(w), QStringLiteral("15.03.2027 40; 01.04.2027 60"));
    QVERIFY2(w->Input(), qPrintable(w->Problem()));
    QCOMPARE(w->Input()->dated.payouts,
             (std::vector<Payout>{{{2027, 3, 15}, PayoutKind::Percent, 0, Rate{40000000}},
                                  {{2027, 4, 1}, PayoutKind::Percent, 0, Rate{60000000}}}));

    page->planPayouts->setCurrentIndex(page->planPayouts->model()->index(0, 0));
    QTest::mouseClick(page->planPayoutRemove, Qt::LeftButton);
    QCOMPARE(PayoutRows(w), QStringLiteral("01.04.2027 60"));
    QVERIFY(!w->Input());
    QVERIFY2(
        page->planPayouts->toolTip().startsWith(QStringLiteral("Die Anteile der Auszahlungen ergeben 60 %")),
        qPrintable(page->planPayouts->toolTip()));
}

// Add, type 5 000 into the amount cell, Enter: the saving is the core's for that plan; then
// yearly, ten times, by the keyboard.
void TestPlanWindow::specialRepaymentTypedIntoTheTable() {
    TPlanForm* w = OpenWithReferenceLoan();
    // Without a special repayment there is nothing to compare, so the saving is empty and greyed
    // rather than "0,00".
    QVERIFY(Field(w, "planSavingInterest").isEmpty());
    QVERIFY(!Edit(w, "planSavingInterest")->isEnabled());

    QTest::mouseClick(w->planSpecialAdd, Qt::LeftButton);
    // Add leaves the keyboard focus in the editor of the new row's amount cell, so a user can type
    // at once. The cast fails if the focus went elsewhere, before keys are sent to the wrong
    // widget.
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, QStringLiteral("5000"));
    Commit(editor);

    QVERIFY2(w->Input(), qPrintable(w->Problem()));
    // A copy on purpose: it is changed below to the plan the window should reach next, while the
    // window goes on with its own input.
    PlanInput expected = *w->Input();
    QCOMPARE(expected.specials.size(), std::size_t{1});
    SpecialRepayment special;
    // Amounts are in cents, so 5 000 is 500000. Only the amount was typed; month 12 and the
    // untouched repeat fields have to come from the new row's defaults.
    special.amount = 500000;
    special.month = 12;
    QCOMPARE(expected.specials.front(), special);
    const PlanResult once = ComputePlan(expected);
    QVERIFY(once.saving && once.saving->interest > 0);
    QCOMPARE(Field(w, "planSavingInterest"), plan::AmountField(once.saving->interest, kGerman));
    QCOMPARE(Field(w, "planSavingMonths"), QString::fromStdString(DurationText(once.saving->months)));
    QVERIFY(Edit(w, "planSavingInterest")->isEnabled());
    QVERIFY(w->isWindowModified());

    // "jährlich" from the list, then 10 as the count.
    const QModelIndex repeat = w->planSpecials->model()->index(0, plan::SpecialsModel::Repeat);
    w->planSpecials->setFocus();
    w->planSpecials->setCurrentIndex(repeat);
    // F2 opens the cell's editor, here a list. One step down leads from the current entry to
    // "jährlich", so this depends on the order of the list.
    QTest::keyClick(w->planSpecials, Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Down);
    Commit(box);
    const QModelIndex count = w->planSpecials->model()->index(0, plan::SpecialsModel::Count);
    w->planSpecials->setCurrentIndex(count);
    QTest::keyClick(w->planSpecials, Qt::Key_F2);
    editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    // The editor opens with the present count in it. Selecting it first makes the typed 10 replace
    // that number instead of being added to it.
    qobject_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, QStringLiteral("10"));
    Commit(editor);

    // Starting in month 12 and repeating every 12 months, ten times, gives months 12, 24 and so on
    // up to 120.
    special.every = 12;
    special.count = 10;
    expected.specials = {special};
    // Compares the whole input, so an edit in the table that changed another field as well would
    // be noticed.
    QCOMPARE(*w->Input(), expected);
    const PlanResult yearly = ComputePlan(expected);
    QCOMPARE(Field(w, "planSavingInterest"), plan::AmountField(yearly.saving->interest, kGerman));
    QVERIFY(yearly.saving->interest > once.saving->interest);

    // Removing it takes the saving away again.
    QTest::mouseClick(w->planSpecialRemove, Qt::LeftButton);
    // With the row gone the input equals the one taken over, and the window is unmodified again:
    // the mark follows the content, not the fact that something was edited.
    QCOMPARE(w->planSpecials->model()->rowCount(), 0);
    QVERIFY(Field(w, "planSavingInterest").isEmpty());
    QVERIFY(!w->isWindowModified());
}

// Effect "payment" at 2 % with an assumed 4 % later: the window says "Mehrzinsen" and "länger",
// with the figures unsigned and the reason under them; a follow-up rate that outruns the lowered
// payment marks the effect.
void TestPlanWindow::loweredPaymentInWords() {
    TPlanForm* w = OpenWithReferenceLoan();
    Paste(Edit(w, "planInterest"), QStringLiteral("2"));
    Paste(Edit(w, "planRepayment"), QStringLiteral("4"));
    Paste(Edit(w, "planFixedYears"), QStringLiteral("5"));
    Paste(Edit(w, "planFollowInterest"), QStringLiteral("4"));
    QTest::mouseClick(w->planSpecialAdd, Qt::LeftButton);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, QStringLiteral("10000"));
    Commit(editor);
    w->planEffect->setCurrentIndex(w->planEffect->findText(QStringLiteral("Rate senken")));
    QVERIFY2(w->Input(), qPrintable(w->Problem()));

    auto labelOf = [w](const char* field) {
        return w->findChild<QLabel*>(QString::fromLatin1(field) + QStringLiteral("Label"))->text();
    };
    QCOMPARE(Field(w, "planSavingInterest"), QStringLiteral("8.066,99"));
    QCOMPARE(labelOf("planSavingInterest"), QStringLiteral("Mehrzinsen trotz Sondertilgungen (€)"));
    QCOMPARE(Field(w, "planSavingMonths"), QStringLiteral("5 Jahre, 10 Monate"));
    QCOMPARE(labelOf("planSavingMonths"), QStringLiteral("Laufzeit länger um"));
    QVERIFY2(w->planMethodNote->text().contains(QStringLiteral("der angenommene Anschlusszins ist höher")),
             qPrintable(w->planMethodNote->text()));
    if (const QString dir = qEnvironmentVariable("VALTRIN_PLAN_SHOTS"); !dir.isEmpty()) {
        QTest::qWait(50);
        w->grab().save(dir + QStringLiteral("/plan-lowered.png"));
    }
    // The PDF in the same words.
    const QString pdf = Scratch(fx, QStringLiteral("gesenkt.pdf"));
    QVERIFY(w->ExportFile(pdf, valtrin::plan::ExportKind::Pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY2(text.waitForStarted(), "pdftotext not found (Debian: apt-get install poppler-utils)");
    QVERIFY(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char* wanted : {"Mehrkosten trotz Sondertilgungen", "8.066,99 € Mehrzinsen, 70 Monate länger",
                               "der angenommene Anschlusszins ist höher"})
        QVERIFY2(out.contains(QString::fromUtf8(wanted)), wanted);

    Paste(Edit(w, "planRepayment"), QStringLiteral("3"));
    Paste(Edit(w, "planFollowInterest"), QStringLiteral("5"));
    QCOMPARE(
        w->planMessage->text(),
        QStringLiteral("Nach der Zinsbindung deckt die gesenkte Rate (258,85 €) die Zinsen zum Anschlusszins "
                       "nicht; eine Anschlusstilgung angeben oder die Wirkung „kürzere Laufzeit“ wählen."));
    QVERIFY(Marked(w->planEffect));
    QVERIFY(!Marked(Edit(w, "planFollowInterest")));

    // "kürzere Laufzeit" as the message says: a plan again, and the words of a saving.
    w->planEffect->setCurrentIndex(w->planEffect->findText(QStringLiteral("Laufzeit verkürzen")));
    QVERIFY2(w->Input(), qPrintable(w->Problem()));
    QVERIFY(!Marked(w->planEffect));
    QCOMPARE(labelOf("planSavingInterest"), QStringLiteral("Zinsersparnis durch Sondertilgungen (€)"));
    QCOMPARE(labelOf("planSavingMonths"), QStringLiteral("Laufzeit kürzer um"));
    QCOMPARE(w->planMethodNote->text(), QString::fromUtf8(kPlanMethodNote));
}

void TestPlanWindow::badInputMarksItsField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("amount empty") << "planPrincipal"
                                  << ""
                                  << "Darlehensbetrag fehlt.";
    QTest::newRow("amount no number") << "planPrincipal"
                                      << "10x"
                                      << "Darlehensbetrag: keine Zahl.";
    QTest::newRow("amount in cents and below") << "planPrincipal"
                                               << "100,001"
                                               << "Darlehensbetrag: höchstens 2 Nachkommastellen.";
    QTest::newRow("interest out of range (the plan's message)")
        << "planInterest"
        << "101"
        << "Der Sollzins muss zwischen 0 und 100 liegen.";
    QTest::newRow("interest with a full stop") << "planInterest"
                                               << "5.5"
                                               << "Sollzins: keine Zahl (Dezimalkomma: 5,5).";
    QTest::newRow("repayment that never repays")
        << "planRepayment"
        << "0"
        << "Die Rate muss mehr als die Zinsen des ersten Monats (416,67 €) betragen.";
    QTest::newRow("first payment month 13")
        << "planFirstPayment"
        << "13/2027"
        << "Erste Rate: Monat und Jahr als MM/JJJJ angeben, z. B. 11/2027.";
    QTest::newRow("first payment out of range")
        << "planFirstPayment"
        << "01/1899"
        << "Die erste Rate muss in einem Monat der Jahre 1900 bis 2499 liegen.";
    QTest::newRow("fixed period in halves") << "planFixedYears"
                                            << "7,5"
                                            << "Zinsbindung: keine ganze Zahl.";
    QTest::newRow("follow-up rate without a fixed period")
        << "planFollowInterest"
        << "4"
        << "Ein Anschlusszins gilt nur mit einer Zinsbindung.";
    QTest::newRow("fees above half the loan")
        << "planFees"
        << "60.000"
        << "Gebühren und Disagio dürfen zusammen höchstens die Hälfte des Darlehensbetrags sein.";
}

// The field is marked, one message says why, the last good results stay (greyed), and a good
// value brings everything back: the window stays usable throughout.
void TestPlanWindow::badInputMarksItsField() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TPlanForm* w = OpenWithReferenceLoan();
    QLineEdit* e = Edit(w, field.toLatin1().constData());
    QVERIFY(e);
    // Kept so that the very same text can be put back at the end; only then is the window expected
    // to be unmodified again.
    const QString good = e->text();
    // Typing would make the last good results depend on the prefixes. "101" as interest passes
    // through "10", and the payment left standing would be 100 000 × (10 + 1) % / 12 = 916,67
    // instead of 500,00.
    Paste(e, text);

    QVERIFY(Marked(e));
    QCOMPARE(e->palette().color(QPalette::Base), QColor(255, 214, 214));
    QCOMPARE(e->toolTip(), message);
    QCOMPARE(w->planMessage->text(), message);
    // No input is offered while a field is bad, although the old results are still on show. Code
    // that uses Input() has to allow for null.
    QCOMPARE(w->Input(), nullptr);
    // The mark must single out one field, also when a rule involves two, as with the follow-up
    // rate and the missing fixed period.
    for (QLineEdit* other : w->findChildren<QLineEdit*>())
        if (other != e)
            QVERIFY2(!Marked(other), qPrintable(other->objectName()));
    // The last good figures, greyed.
    QCOMPARE(Field(w, "planPaymentResult"), QStringLiteral("500,00"));
    QVERIFY(!Edit(w, "planPaymentResult")->isEnabled());
    QCOMPARE(w->planMonthTable->model()->rowCount(), 431);
    // The table greys its old rows through a foreground colour. In the good state the role gives
    // no colour at all, which is what the check after the repair looks for.
    QVERIFY(w->planMonthTable->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
    // A text that gives no plan still counts as a change, so closing the window now would ask
    // about it.
    QVERIFY(w->isWindowModified());

    Paste(e, good);
    QVERIFY(!Marked(e));
    QVERIFY(w->planMessage->text().isEmpty());
    QVERIFY(Edit(w, "planPaymentResult")->isEnabled());
    QVERIFY(!w->planMonthTable->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
    QVERIFY(!w->isWindowModified());
}

void TestPlanWindow::badSpecialMarksItsCell_data() {
    QTest::addColumn<QString>("firstPayment");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The test column holds plain ints, so the model's column constants are converted once here
    // instead of in each row.
    const int value = plan::SpecialsModel::Value;
    const int month = plan::SpecialsModel::Month;
    QTest::newRow("amount no number") << "" << value << "viel"
                                      << "Sondertilgung 1, Betrag: keine Zahl.";
    QTest::newRow("amount empty") << "" << value << ""
                                  << "Sondertilgung 1, Betrag fehlt.";
    // 0 is a number and passes the cell's own check; it is the plan's range of 1 to 1200 that
    // refuses it. The message then names the row but not the column.
    QTest::newRow("month 0 (the plan's range)")
        << "" << month << "0"
        << "Sondertilgung 1: Der Monat einer Sondertilgung muss zwischen 1 und 1200 liegen.";
    QTest::newRow("a date without a first payment") << "" << month << "05/2030"
                                                    << "Sondertilgung 1, Erster Monat: ein Datum braucht die "
                                                       "erste Rate; sonst die Nummer der Rate angeben.";
    // Payment 1 is 11/2027, so the month before it would be payment 0.
    QTest::newRow("a date before the first payment")
        << "11/2027" << month << "10/2027"
        << "Sondertilgung 1, Erster Monat: liegt vor der ersten Rate.";
}

void TestPlanWindow::badSpecialMarksItsCell() {
    QFETCH(QString, firstPayment);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TPlanForm* w = OpenWithReferenceLoan();
    // Clears the field in the rows without a first payment. It must be set before the month cell
    // is, because a date there is counted from it.
    Type(Edit(w, "planFirstPayment"), firstPayment);
    QTest::mouseClick(w->planSpecialAdd, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5000"));
    Commit(QApplication::focusWidget());
    // The row is good before the one cell is spoilt, so the mark and the message that follow come
    // from that cell alone.
    QVERIFY(w->Input());

    auto* model = qobject_cast<plan::SpecialsModel*>(w->planSpecials->model());
    // Writes straight to the model, as the cell's editor would on Enter. setData() accepts the
    // text even though it is bad: the cell keeps it and is marked, as a field does.
    QVERIFY(model->setData(model->index(0, column), text));
    QVERIFY(model->Invalid(0, column));
    QCOMPARE(model->index(0, column).data(Qt::ToolTipRole).toString(), message);
    QVERIFY(model->index(0, column).data(Qt::BackgroundRole).isValid());
    // The table as a whole carries the mark too, and the cell's tooltip and the window's message
    // line must give the same words.
    QVERIFY(Marked(w->planSpecials));
    QCOMPARE(w->planMessage->text(), message);
    QCOMPARE(w->Input(), nullptr);

    // A date after the first payment is its payment number: 05/2030 is the 31st from 11/2027.
    QVERIFY(model->setData(model->index(0, plan::SpecialsModel::Value), QStringLiteral("5.000")));
    QVERIFY(model->setData(model->index(0, plan::SpecialsModel::Month),
                           firstPayment.isEmpty() ? QStringLiteral("31") : QStringLiteral("05/2030")));
    // Both the amount and the month were set to good values above, so this holds whichever of the
    // two columns the row had spoilt.
    QVERIFY(!model->Invalid(0, column));
    QVERIFY(!Marked(w->planSpecials));
    QVERIFY(w->Input());
    QCOMPARE(w->Input()->specials.front().month, 31);
}

// Save under a new name, change and change back, open an example: the file and the window agree.
// The payment of the interest-only months and the last payment are key figures of their own.
void TestPlanWindow::interestOnlyAndLastPaymentShown() {
    TPlanForm* w = OpenWithReferenceLoan();
    Type(Edit(w, "planPrincipal"), QStringLiteral("180000"));
    Type(Edit(w, "planInterest"), QStringLiteral("4,1"));
    Type(Edit(w, "planRepayment"), QStringLiteral("1,5"));
    Type(Edit(w, "planFixedYears"), QStringLiteral("20"));
    Type(Edit(w, "planInterestOnly"), QStringLiteral("24"));
    // 180 000 × (4,1 + 1,5) % / 12 = 840. In the interest-only months just the interest is due,
    // 180 000 × 4,1 % / 12 = 615.
    QCOMPARE(Field(w, "planPaymentResult"), QStringLiteral("840,00"));
    QCOMPARE(Field(w, "planInterestOnlyResult"), QStringLiteral("615,00"));
    QVERIFY(Edit(w, "planInterestOnlyResult")->isEnabled());
    // The last payment is just what is left of the debt with its interest, so it is smaller than
    // the regular 840,00.
    QCOMPARE(Field(w, "planLastPayment"), QStringLiteral("176,68"));
    Type(Edit(w, "planInterestOnly"), QStringLiteral("0"));
    // 0 months are a valid entry and mean no such period: the result is emptied and greyed, not
    // shown as an amount.
    QCOMPARE(Field(w, "planInterestOnlyResult"), QString());
    QVERIFY(!Edit(w, "planInterestOnlyResult")->isEnabled());
}

void TestPlanWindow::savesOpensAndCompares() {
    TPlanForm* w = OpenWithReferenceLoan();
    Type(Edit(w, "planName"), QStringLiteral("Angebot A"));
    Type(Edit(w, "planFixedYears"), QStringLiteral("10"));
    const QString path = Scratch(fx, QStringLiteral("angebot-a.json"));
    ChooseInNextFileDialog(path);
    w->saveAction->trigger();
    QVERIFY(QFile::exists(path));
    QCOMPARE(ReadAll(path), QByteArray::fromStdString(PlanFileText(*w->Input())));
    QCOMPARE(ReadPlanFile(path.toStdString()), *w->Input());
    QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Finanzierungsplan – angebot-a.json[*]"));
    QVERIFY(!w->isWindowModified());
    QCOMPARE(w->FilePath(), path);

    Type(Edit(w, "planInterest"), QStringLiteral("4,5"));
    QVERIFY(w->isWindowModified());
    // The title's mark on screen follows.
    QTRY_VERIFY(w->windowHandle()->title().endsWith(QStringLiteral("json*")));
    Type(Edit(w, "planInterest"), QStringLiteral("5"));
    QVERIFY(!w->isWindowModified());
    QTRY_VERIFY(w->windowHandle()->title().endsWith(QStringLiteral("json")));
    Type(Edit(w, "planInterest"), QStringLiteral("4,5"));
    Activate(w);
    QTest::keySequence(w, QKeySequence::Save);
    QVERIFY(!w->isWindowModified());
    QCOMPARE(ReadPlanFile(path.toStdString()).interest, Rate{4'500'000});

    // The example with every key: the window shows what the file says, unchanged.
    const QString example = QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json");
    QVERIFY(w->Open(example));
    const PlanInput file = ReadPlanFile(example.toStdString());
    QCOMPARE(*w->Input(), file);
    QVERIFY(!w->isWindowModified());
    QCOMPARE(Field(w, "planName"), QStringLiteral("Baufinanzierung Musterbank"));
    QCOMPARE(Field(w, "planFirstPayment"), QStringLiteral("11/2027"));
    QCOMPARE(Field(w, "planFees"), QStringLiteral("500,00"));
    QCOMPARE(Field(w, "planFixedEndBalance"), QStringLiteral("102.500,46"));
    QCOMPARE(Field(w, "planSavingInterest"), QStringLiteral("40.823,74"));
    QCOMPARE(Field(w, "planEffectiveRate"), QStringLiteral("2,97 %"));
    QCOMPARE(w->planSpecials->model()->index(0, plan::SpecialsModel::Repeat).data().toString(),
             QStringLiteral("jährlich"));
    // Recently used, newest first.
    const QList<QAction*> recent = w->recentMenu->actions();
    QVERIFY(recent.size() >= 2);
    QCOMPARE(recent[0]->data().toString(), QFileInfo(example).absoluteFilePath());
    QCOMPARE(recent[1]->data().toString(), path);
    QCOMPARE(recent[0]->text(), QStringLiteral("&1 baufinanzierung.json"));
    recent[1]->trigger();
    QCOMPARE(w->FilePath(), path);
    QCOMPARE(w->Input()->name, std::string("Angebot A"));

    // Saving into a directory that is not there: the message, and the plan stays unsaved.
    Type(Edit(w, "planInterest"), QStringLiteral("4"));
    const auto box = AnswerNextBox();
    QVERIFY(!w->SaveFile(Scratch(fx, QStringLiteral("fehlt/plan.json"))));
    QVERIFY2(box->contains(QStringLiteral("fehlt/plan.json")), qPrintable(*box));
    QVERIFY(w->isWindowModified());
    QCOMPARE(w->FilePath(), path);
}

void TestPlanWindow::unreadableFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The text breaks off in the middle of an object. What follows in the message is the parser's
    // detail, which is why the test compares just the beginning.
    QTest::newRow("no JSON") << QByteArray("{\"format\": ") << "kaputt.json: Kein gültiges JSON";
    // Valid JSON of the right format, refused by the plan: the payment would be 416,67, the same
    // as the first month's interest. The message names the key concerned as well.
    QTest::newRow("a plan that never ends")
        << QByteArray("{\"format\": \"valtrin-plan\", \"version\": 1, \"principal\": 100000, "
                      "\"interest\": 5, \"repayment\": 0}")
        << "kaputt.json: \"repayment\": Die Rate muss mehr als die Zinsen des ersten Monats (416,67 €) "
           "betragen.";
}

// Opened through the dialog: the core's message in a box, and the window keeps its plan.
void TestPlanWindow::unreadableFileChangesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TPlanForm* w = OpenWithReferenceLoan();
    const PlanInput before = *w->Input();
    const QString path = Scratch(fx, QStringLiteral("kaputt.json"));
    WriteAll(path, content);
    std::shared_ptr<QString> box;
    ChooseInNextFileDialog(path, QString(), [&box] { box = AnswerNextBox(); });
    w->openAction->trigger();
    QVERIFY(box);
    QVERIFY2(box->startsWith(message), qPrintable(*box));
    QCOMPARE(*w->Input(), before);
    QVERIFY(w->FilePath().isEmpty());
    QVERIFY(!w->isWindowModified());
}

void TestPlanWindow::unsavedChangesQuestion_data() {
    // The file was saved with 5 and the field then changed to 4,5. The two text columns tell what
    // each answer does to the file and to the window.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("fileInterest"); // in the plan file afterwards
    QTest::addColumn<QString>("shownAfter");   // the interest field once the window is opened again
    QTest::newRow("Abbrechen keeps the window") << "PlanSaveQuestionCancel" << false << "5"
                                                << "4,5";
    QTest::newRow("Verwerfen closes, the change is gone") << "PlanSaveQuestionDiscard" << true << "5"
                                                          << "5";
    QTest::newRow("Speichern saves and closes") << "PlanSaveQuestionSave" << true << "4,5"
                                                << "4,5";
}

// Esc on a changed plan asks "Änderungen speichern?"; an unchanged one closes at once.
void TestPlanWindow::unsavedChangesQuestion() {
    QFETCH(QString, button);
    QFETCH(bool, closed);
    QFETCH(QString, fileInterest);
    QFETCH(QString, shownAfter);
    TPlanForm* w = OpenWithReferenceLoan();
    const QString path = Scratch(fx, QStringLiteral("plan.json"));
    // Gives the plan a file, so the question can name it and the test can see afterwards whether
    // it was written.
    QVERIFY(w->SaveFile(path));
    // Nothing has changed since the save, so Esc must close at once. No answer is prepared here.
    QTest::keyClick(Edit(w, "planInterest"), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    // Shows the plan window again; the test goes on with the same pointer, so closing hides the
    // form and does not delete it.
    PlanFixture::Open();

    Type(Edit(w, "planInterest"), QStringLiteral("4,5"));
    const auto question = AnswerNextBox(button);
    QTest::keyClick(Edit(w, "planInterest"), Qt::Key_Escape);
    QVERIFY2(question->contains(QStringLiteral("„plan.json“ wurde geändert.")), qPrintable(*question));
    QVERIFY(question->endsWith(QStringLiteral("Änderungen speichern?")));
    QCOMPARE(!w->isVisible(), closed);
    // Compares the rate as read from the file, in the form the field would show: 5'000'000 becomes
    // "5".
    QCOMPARE(plan::RateField(ReadPlanFile(path.toStdString()).interest, kGerman), fileInterest);
    // After Verwerfen and Speichern the window has to be opened again before its field is read. It
    // comes back with the file's plan, and the path is kept in all three rows.
    if (closed)
        PlanFixture::Open();
    QCOMPARE(Field(w, "planInterest"), shownAfter);
    QCOMPARE(w->FilePath(), path);
}

// A plan file written by another program since it was saved here: Abbrechen keeps that file,
// Überschreiben writes this window's plan.
void TestPlanWindow::fileChangedOnDiskIsAskedAbout() {
    TPlanForm* w = OpenWithReferenceLoan();
    const QString path = Scratch(fx, QStringLiteral("plan.json"));
    QVERIFY(w->SaveFile(path));
    PlanInput outside = ReadPlanFile(path.toStdString());
    outside.interest = Rate{7'250'000};
    WritePlanFile(path.toStdString(), outside);
    Type(Edit(w, "planInterest"), QStringLiteral("4,5"));
    for (const char* button : {"PlanChangedQuestionCancel", "PlanChangedQuestionOverwrite"}) {
        const auto question = AnswerNextBox(QString::fromLatin1(button));
        w->SaveClick();
        QVERIFY2(question->startsWith(QStringLiteral("Die Datei wurde inzwischen geändert.")),
                 qPrintable(*question));
    }
    QCOMPARE(plan::RateField(ReadPlanFile(path.toStdString()).interest, kGerman), QStringLiteral("4,5"));
}

// Ending the program with a changed plan asks the same; Abbrechen keeps the program running.
void TestPlanWindow::programEndAsksToo() {
    TPlanForm* w = OpenWithReferenceLoan();
    Type(Edit(w, "planInterest"), QStringLiteral("4,5"));
    // close() returns false when the window refuses it. Abbrechen must stop the main window too,
    // not just the plan window, so both have to be still visible.
    auto question = AnswerNextBox(QStringLiteral("PlanSaveQuestionCancel"));
    QVERIFY(!MainForm->close());
    QVERIFY(question->endsWith(QStringLiteral("Änderungen speichern?")));
    QVERIFY(w->isVisible() && MainForm->isVisible());

    // Each prepared answer serves one box, so the second attempt to close needs its own.
    question = AnswerNextBox(QStringLiteral("PlanSaveQuestionDiscard"));
    QVERIFY(MainForm->close());
    QVERIFY(!w->isVisible());
}

void TestPlanWindow::csvEqualsValtrinPlan_data() {
    QTest::addColumn<QString>("plan"); // "" for the main window's reference loan
    QTest::addColumn<QString>("kind");
    const QString example = QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json");
    QTest::newRow("reference loan, years") << QString() << "years";
    QTest::newRow("reference loan, months") << QString() << "months";
    QTest::newRow("every key, years") << example << "years";
    QTest::newRow("every key, months") << example << "months";
    QTest::newRow("lower payment, months")
        << QStringLiteral(VALTRIN_EXAMPLES "/rate-senken.json") << "months";
    QTest::newRow("every key, years for a spreadsheet") << example << "years-bom";
    QTest::newRow("every key, months for a spreadsheet") << example << "months-bom";
}

void TestPlanWindow::csvEqualsValtrinPlan() {
    QFETCH(QString, plan);
    QFETCH(QString, kind);
    TPlanForm* w = OpenWithReferenceLoan();
    if (!plan.isEmpty())
        QVERIFY(w->Open(plan));
    const QString planFile = Scratch(fx, QStringLiteral("plan.json"));
    QVERIFY(w->SaveFile(planFile));
    const QString csv = Scratch(fx, kind + QStringLiteral(".csv"));
    QVERIFY(w->ExportFile(csv, CsvKind(kind)));
    // For a spreadsheet: the same table after the byte-order mark, as valtrin-plan --bom writes it.
    const bool bom = kind.endsWith(QLatin1String("-bom"));
    const QString table = bom ? kind.chopped(4) : kind;
    const QByteArray cli = CliTable(planFile, QStringLiteral("--") + table);
    QVERIFY(cli.startsWith(table == QLatin1String("years") ? "Jahr;" : "M"));
    QCOMPARE(ReadAll(csv), (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + cli);
}

// "Exportieren..." with the month table picked in the dialog.
void TestPlanWindow::exportThroughTheDialog() {
    TPlanForm* w = OpenWithReferenceLoan();
    const QString csv = Scratch(fx, QStringLiteral("monate"));
    const auto title = ChooseInNextFileDialog(csv, QStringLiteral("Monatsplan als CSV (*.csv)"));
    w->exportAction->trigger();
    // Titled after the menu item, not like saving a plan.
    QCOMPARE(*title, QStringLiteral("Exportieren"));
    const QByteArray bytes = ReadAll(csv + QStringLiteral(".csv"));
    QVERIFY(bytes.startsWith("Monat;Restschuld vorher;Rate;Zinsen;Tilgung;Sondertilgung;Restschuld\r\n"));
    QCOMPARE(bytes.count("\r\n"), 432);

    // The same table for a spreadsheet, picked by its own entry: the byte-order mark first.
    const QString bom = Scratch(fx, QStringLiteral("monate-bom"));
    ChooseInNextFileDialog(bom,
                           QStringLiteral("Monatsplan als CSV für Tabellenkalkulation (mit BOM) (*.csv)"));
    w->exportAction->trigger();
    QCOMPARE(ReadAll(bom + QStringLiteral(".csv")), "\xEF\xBB\xBF" + bytes);
}

// A table is kept together when it fits on the next page, and no page holds fewer than three rows
// of a table: the 158-month plan left two year rows and the sum line alone on page 2, and a last
// month row alone on a page of the print preview (Letter paper here).
void TestPlanWindow::pdfKeepsTablesTogether_data() {
    QTest::addColumn<bool>("dated");
    QTest::addColumn<int>("paper");
    QTest::newRow("A4") << false << int(QPageSize::A4);
    QTest::newRow("A4, dated") << true << int(QPageSize::A4);
    QTest::newRow("Letter") << false << int(QPageSize::Letter);
    QTest::newRow("Letter, dated") << true << int(QPageSize::Letter);
}

void TestPlanWindow::pdfKeepsTablesTogether() {
    QFETCH(bool, dated);
    QFETCH(int, paper);
    PlanInput in;
    // 320 000 in cents at 3,65 % with 2 % repayment, and 5 % of special repayment in each of the
    // months 12, 24 and so on up to 120. The exact figures matter: they give the 158 months whose
    // rows used to break badly across pages.
    in.principal = 32'000'000;
    in.interest = Rate{3'650'000};
    in.repayment = Rate{2'000'000};
    in.fixedYears = 15;
    SpecialRepayment yearly;
    yearly.kind = SpecialKind::Percent;
    yearly.percent = Rate{5'000'000};
    yearly.month = 12;
    yearly.every = 12;
    yearly.count = 10;
    in.specials = {yearly};
    if (dated)
        in.firstPayment = YearMonth{2027, 3};
    const PlanResult plan = ComputePlan(in);
    QCOMPARE(plan.months, 158);
    // Holds pointers to the input and the plan, so both must live until PaintPlan() is done. The
    // fixed date keeps the printed text the same on whatever day the test runs.
    const plan::PlanPrint print{&in, &plan, kGerman, QDate(2026, 12, 24)};
    QByteArray bytes;
    {
        // The writer and its buffer live in a block of their own, so both are finished before the
        // bytes are written to the file.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        plan::SetPlanPageLayout(&pdf);
        // Paper, margins and resolution have to be settled before the painting starts, because the
        // page breaks are worked out from them.
        pdf.setResolution(300);
        plan::PaintPlan(&pdf, print);
    }
    const QString file = Scratch(fx, QStringLiteral("rows.pdf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    QProcess text;
    // -layout keeps the cells of a table row on one text line, which the pattern for a row depends
    // on.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!text.waitForStarted())
        QSKIP("pdftotext not found (Debian: apt-get install poppler-utils)");
    QVERIFY(text.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so the split gives one empty piece after the last
    // page. It has no rows and passes the checks below.
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    // A table row: its first cell and four to six amounts.
    const QRegularExpression row(QStringLiteral("^\\s*\\S+(\\s+-?[0-9.]+,[0-9]{2}){4,6}\\s*$"));
    int total = 0;
    QStringList faults;
    QVERIFY(pages.size() > 2);
    for (int p = 0; p < pages.size(); ++p) {
        int rows = 0;
        for (const QString& line : pages[p].split(QLatin1Char('\n')))
            rows += row.match(line).hasMatch();
        // For the undated plan the total comes to 14 years, as 158 / 12 is a little over 13, then
        // the sum line and 158 months: 173 rows.
        total += rows;
        // A page without rows is fine, as no table need be on it; one or two rows are not. Faults
        // are collected over all pages, so a failure lists them together.
        if (rows > 0 && rows < 3)
            faults << QStringLiteral("page %1: %2 rows").arg(p + 1).arg(rows);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    // Every year, the sum line and every month, once.
    QCOMPARE(total, static_cast<int>(plan.years.size()) + 1 + plan.months);
    // The year table on one page: it fits one.
    for (int p = 0; p < pages.size(); ++p) {
        // Finds the page with the sum line and skips the others. If its rows are exactly the years
        // plus that line, no year was left on the page before and the month table starts on a
        // later page.
        if (!pages[p].contains(QRegularExpression(QStringLiteral("\\n\\s*Summe\\s+[0-9]"))))
            continue;
        int rows = 0;
        for (const QString& line : pages[p].split(QLatin1Char('\n')))
            rows += row.match(line).hasMatch();
        QCOMPARE(rows, static_cast<int>(plan.years.size()) + 1);
    }
}

// A chart moved on to the next page leaves the page before as it is: drawn there too, its
// lines (which set a clip of their own) ran over that page's foot. Page 1 has no red of the
// fixed period's mark.
void TestPlanWindow::pdfChartOnlyOnItsPage() {
    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w->Open(QStringLiteral(VALTRIN_PLAN_FIXTURES "/dated-lowered-payment.json")));
    const QString pdf = Scratch(fx, QStringLiteral("moved.pdf"));
    QVERIFY(w->ExportFile(pdf, valtrin::plan::ExportKind::Pdf));
    const QString png = Scratch(fx, QStringLiteral("moved"));
    // The page's pixels of the mark's red.
    auto red = [&pdf, &png](int page) {
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QString::number(page),
                      QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
        if (!raster.waitForStarted() || !raster.waitForFinished(30000))
            return -1;
        const QImage image(png + QStringLiteral(".png"));
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 150 && c.green() < 110 && c.blue() < 110;
            }
        return image.isNull() ? -1 : n;
    };
    const int first = red(1);
    if (first < 0)
        QSKIP("pdftoppm not found (Debian: apt-get install poppler-utils)");
    QCOMPARE(first, 0);
    QVERIFY(red(2) > 0);
}

// pdftotext finds the inputs, every key figure, every year's row and the page numbers.
void TestPlanWindow::pdfHoldsKeyFiguresAndEveryYear() {
    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    const QString pdf = Scratch(fx, QStringLiteral("plan.pdf"));
    QVERIFY(w->ExportFile(pdf, valtrin::plan::ExportKind::Pdf));
    QVERIFY(ReadAll(pdf).startsWith("%PDF-"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForStarted())
        QSKIP("pdftotext not found (Debian: apt-get install poppler-utils)");
    QVERIFY(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());

    QStringList missing;
    for (const char* wanted : {"Finanzierungsplan: Baufinanzierung Musterbank",
                               "Darlehensbetrag:",
                               "200.000,00 €",
                               "2,75 % p.a.",
                               "11/2027",
                               "Monatliche Rate:",
                               "791,67 €",
                               "Restschuld am Ende der",
                               "102.500,46 €",
                               "Zinsen in der Zinsbindung:",
                               "42.500,86 €",
                               "89.827,80 €",
                               "289.827,80 €",
                               "40.823,74 € Zinsen",
                               "Effektiver Jahreszins:",
                               "2,97 %",
                               "Bankübliche Rechnung",
                               "Jahresübersicht",
                               "Monatsplan",
                               "Seite 1 von ",
                               "erstellt am "})
        if (!out.contains(QString::fromUtf8(wanted)))
            missing << QString::fromUtf8(wanted);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    QVERIFY(out.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));

    // Each year as one line: year, interest, repayment, special, payments, debt.
    const PlanResult& plan = *w->Plan();
    for (const PlanYear& y : plan.years) {
        QStringList cells{QString::number(y.year)};
        for (Cents c : {y.interest, y.repayment, y.special, y.paid, y.balance})
            cells << QRegularExpression::escape(plan::AmountField(c, kGerman));
        const QRegularExpression line(QStringLiteral("(^|\\n)\\s*") + cells.join(QStringLiteral("\\s+")) +
                                      QStringLiteral("\\s*(\\n|$)"));
        QVERIFY2(out.contains(line), qPrintable(QStringLiteral("year %1").arg(y.year)));
    }
    // And the month table to its last month.
    QVERIFY(out.contains(QString::fromStdString(MonthLabel(plan, plan.months))));
}

void TestPlanWindow::printPreviewShowsTheDocument() {
    TPlanForm* w = OpenWithReferenceLoan();
    const auto run = DriveModal([w] { w->printPreviewAction->trigger(); },
                                [](QWidget* preview) {
                                    QCOMPARE(preview->objectName(), QStringLiteral("planPrintPreview"));
                                    auto* pages = preview->findChild<QPrintPreviewWidget*>();
                                    QVERIFY(pages);
                                    QVERIFY(pages->pageCount() > 5);
                                    preview->close();
                                });
    QVERIFY(run.shown);
}

// The year table's bold sum row and Ctrl+C: TAB between cells, CR LF after each row.
void TestPlanWindow::tablesAndCopy() {
    TPlanForm* w = OpenWithReferenceLoan();
    const PlanResult& plan = *w->Plan();
    QAbstractItemModel* years = w->planYearTable->model();
    // 431 months fill 35 years and 11 months, so 36 year rows, followed by the sum row at index
    // 36.
    QCOMPARE(years->rowCount(), 37);
    const int sum = 36;
    QCOMPARE(years->index(sum, 0).data().toString(), QStringLiteral("Summe"));
    QCOMPARE(years->index(sum, 1).data().toString(), QStringLiteral("115.459,16"));
    // The repayments add up to the whole loan, which shows that the last, smaller payment is
    // included.
    QCOMPARE(years->index(sum, 2).data().toString(), QStringLiteral("100.000,00"));
    QVERIFY(years->index(sum, 1).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!years->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(years->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Restschuld\nam Jahresende"));

    w->planTabs->setCurrentWidget(w->planYearTable);
    w->planYearTable->setFocus();
    // Two rows by three columns, so the copied text must contain the selected cells and not whole
    // rows.
    w->planYearTable->selectionModel()->select(QItemSelection(years->index(0, 0), years->index(1, 2)),
                                               QItemSelectionModel::ClearAndSelect);
    // Emptied first, so that a copy that does nothing cannot pass on text left over from before.
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(w->planYearTable, QKeySequence::Copy);
    const QString want = QStringLiteral("1\t%1\t%2\r\n2\t%3\t%4\r\n")
                             .arg(plan::AmountField(plan.years[0].interest, kGerman),
                                  plan::AmountField(plan.years[0].repayment, kGerman),
                                  plan::AmountField(plan.years[1].interest, kGerman),
                                  plan::AmountField(plan.years[1].repayment, kGerman));
    QCOMPARE(QGuiApplication::clipboard()->text(), want);

    QAbstractItemModel* months = w->planMonthTable->model();
    QCOMPARE(months->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Monat"));
    QCOMPARE(months->index(0, 1).data().toString(), QStringLiteral("100.000,00"));
    QCOMPARE(months->index(0, 3).data().toString(), QStringLiteral("416,67"));
    // Row 430 is month 431, the last one, and its closing debt must be exactly zero.
    QCOMPARE(months->index(430, 6).data().toString(), QStringLiteral("0,00"));
    w->planTabs->setCurrentWidget(w->planMonthTable);
    w->planMonthTable->setFocus();
    w->planMonthTable->selectAll();
    QTest::keySequence(w->planMonthTable, QKeySequence::Copy);
    const QString all = QGuiApplication::clipboard()->text();
    // One line end for each month and none for a header: the column titles are not copied. The
    // first row adds up: 500,00 − 416,67 = 83,33 repaid, leaving 99.916,67.
    QCOMPARE(all.count(QStringLiteral("\r\n")), 431);
    QVERIFY(all.startsWith(QStringLiteral("1\t100.000,00\t500,00\t416,67\t83,33\t0,00\t99.916,67\r\n")));

    // The first column fits its widest cell: the bold sum, the months once they have dates.
    QFont bold = w->planYearTable->font();
    bold.setBold(true);
    QVERIFY(w->planYearTable->horizontalHeader()->sectionSize(0) >
            QFontMetrics(bold).horizontalAdvance(QStringLiteral("Summe")));
    QHeaderView* head = w->planMonthTable->horizontalHeader();
    const int undated = head->sectionSize(0);
    // A first payment turns the month numbers into dates, which are wider, so the column has to
    // grow without the user's doing.
    w->InputEdit(PlanInputField::FirstPayment)->setText(QStringLiteral("11/2027"));
    QCOMPARE(months->index(430, 0).data().toString(), QStringLiteral("09/2063"));
    QVERIFY(head->sectionSize(0) > undated);
    const int fitted = head->sectionSize(0);
    // Fitting the column again must change nothing: the window had already given it the width its
    // contents need.
    w->planMonthTable->resizeColumnToContents(0);
    QCOMPARE(fitted, head->sectionSize(0));
}

namespace {

// The plan window's chart, made when its tab was first shown.
QChart* ShownChart(TPlanForm* w) {
    // Chart() gives null until the tab has been shown, and the cast passes that on, so callers get
    // null instead of a chart.
    auto* view = qobject_cast<QChartView*>(w->planChart->Chart());
    return view ? view->chart() : nullptr;
}

} // namespace

namespace {

// A dark palette as qt6ct's "darker" gives it: light text on near-black.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x22, 0x20, 0x20), base(0x1a, 0x1a, 0x1a), text(0xe6, 0xe6, 0xe6);
    for (const auto role :
         {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::ToolTipBase})
        p.setColor(role, window);
    p.setColor(QPalette::Base, base);
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        p.setColor(role, text);
    p.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return p;
}

// The contrast of what is drawn on a widget's pixels: its most frequent colour (the background)
// against the pixel that differs from it most (the text's core), inside a margin that leaves the
// frame out.
double DrawnContrast(QWidget* w, int margin) {
    const QImage image = w->grab().toImage();
    std::map<QRgb, int> count;
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x)
            ++count[image.pixel(x, y)];
    const QRgb background = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    double best = 1;
    for (const auto& [rgb, n] : count)
        best = std::max(best, valtrin::ContrastRatio(QColor(rgb), QColor(background)));
    return best;
}

} // namespace

// On a dark palette the colours of the window's own stay readable (4,5 : 1 measured on the
// pixels): a marked field with its text, the message under the figures; the chart takes the
// palette's background and text.
void TestPlanWindow::darkPaletteContrast() {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    QLineEdit* principal = Edit(w, "planPrincipal");
    Type(principal, QStringLiteral("10x"));
    QVERIFY(principal->property("planInvalid").toBool());
    principal->deselect();
    // Without the caret, which is drawn inverted.
    principal->clearFocus();
    const double field = DrawnContrast(principal, 4);
    QVERIFY2(field >= valtrin::kReadableContrast, qPrintable(QString::number(field)));
    auto* message = w->findChild<QLabel*>(QStringLiteral("planMessage"));
    QVERIFY(message && !message->text().isEmpty());
    const double note = DrawnContrast(message, 0);
    QVERIFY2(note >= valtrin::kReadableContrast, qPrintable(QString::number(note)));

    Type(principal, QStringLiteral("200000"));
    w->planTabs->setCurrentWidget(w->planChart);
    QChart* chart = ShownChart(w);
    QVERIFY(chart);
    const QColor background = chart->backgroundBrush().color();
    QCOMPARE(background, DarkPalette().color(QPalette::Base));
    for (QAbstractAxis* axis : chart->axes())
        QVERIFY(valtrin::ContrastRatio(axis->labelsColor(), background) >= valtrin::kReadableContrast);
    // What the view shows: mostly the dark background, not the light theme's white.
    const QImage shown = w->planChart->Chart()->grab().toImage();
    QVERIFY(valtrin::ContrastRatio(shown.pixelColor(shown.width() / 2, 2), background) < 1.2);
}

// Bars and line from the core's years, the fixed period's end marked, a year's figures on hover.
void TestPlanWindow::chartSeriesAndHover() {
    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    QVERIFY(!w->planChart->Chart());
    w->planTabs->setCurrentWidget(w->planChart);
    QChart* chart = ShownChart(w);
    QVERIFY(chart);
    QStringList names;
    QStackedBarSeries* bars = nullptr;
    for (QAbstractSeries* s : chart->series()) {
        if (auto* b = qobject_cast<QStackedBarSeries*>(s)) {
            bars = b;
            for (QBarSet* set : b->barSets())
                names << set->label();
        } else {
            names << s->name();
        }
    }
    QCOMPARE(names,
             QStringList({"Zinsen", "Tilgung", "Sondertilgung", "Restschuld", "Zinsbindung bis 10/2037"}));
    const PlanResult& plan = *w->Plan();
    const QList<QList<qreal>>& values = plan::BarsOf(chart)->Values();
    QCOMPARE(values.front().size(), static_cast<qsizetype>(plan.years.size()));
    QCOMPARE(values[2][1], 5000.0);

    emit bars->barSets()[1]->hovered(true, 3);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), plan::YearToolTip(plan, 3, kGerman));
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("2030\nZinsen: 4.918,43 €\nTilgung: 4.581,61 €")));
    emit bars->barSets()[1]->hovered(false, 3);

    // A bad input leaves the chart faint, a good one brings it back.
    Type(Edit(w, "planInterest"), QStringLiteral("x"));
    QVERIFY(ShownChart(w)->opacity() < 1);
    Type(Edit(w, "planInterest"), QStringLiteral("2,75"));
    QCOMPARE(ShownChart(w)->opacity(), 1.0);
}

namespace {

// The access key of a caption: the character after a single '&'.
QChar AccessKey(const QString& text) {
    // A "&&" is a literal ampersand and both characters are passed over: "A && &B" gives b. The
    // key comes back in lower case, so that B and b count as the same; a null character means the
    // caption has none.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

} // namespace

// Tab in reading order, unique access keys that reach their controls, Esc.
void TestPlanWindow::keyboard() {
    TPlanForm* w = OpenWithReferenceLoan();
    QMap<QChar, QString> keys;
    QStringList clashes;
    auto key = [&](const QString& caption, const QString& owner) {
        const QChar k = AccessKey(caption);
        if (k.isNull())
            return;
        if (keys.contains(k))
            clashes << QStringLiteral("%1: %2 and %3").arg(k, keys[k], owner);
        keys[k] = owner;
    };
    for (QLabel* l : w->findChildren<QLabel*>())
        key(l->text(), l->objectName());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        key(b->text(), b->objectName());
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        key(g->title(), g->objectName());
    for (int i = 0; i < w->planTabs->count(); ++i)
        key(w->planTabs->tabText(i), w->planTabs->widget(i)->objectName());
    for (QAction* a : w->menuBar()->actions())
        key(a->text(), a->text());
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    QVERIFY(keys.size() >= 20);

    // Tab from the first field to the tables, the field not chosen and figures the plan lacks left out.
    Edit(w, "planName")->setFocus();
    QStringList stops;
    for (int i = 0; i < 25; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        stops << (f->parentWidget() == w->planTabs ? w->planTabs->objectName() : f->objectName());
    }
    QCOMPARE(stops, QStringList({"planPrincipal",     "planInterest",       "planByRepayment",
                                 "planRepayment",     "planFirstPayment",   "planInterestOnly",
                                 "planFixedYears",    "planFollowInterest", "planFollowRepayment",
                                 "planFees",          "planDisagio",        "planGrantPercent",
                                 "planGrantMonth",    "planSpecials",       "planSpecialAdd",
                                 "planSpecialRemove", "planEffect",         "planTakeOver",
                                 "planPaymentResult", "planTermResult",     "planLastPayment",
                                 "planInterestTotal", "planPaidTotal",      "planEffectiveRate",
                                 "planTabs"}));

    // Access keys: to a field, to the table through its group's title, to a tab, to the choice.
    QTest::keyClick(w, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Edit(w, "planPrincipal"));
    QTest::keyClick(w, Qt::Key_L, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w->planSpecials);
    QTest::keyClick(w, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(w->planTabs->currentWidget(), w->planChart);
    // A button's access key clicks it after a short press animation.
    QTest::keyClick(w, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(w->planByPayment->isChecked());
    QVERIFY(Edit(w, "planPayment")->isEnabled() && !Edit(w, "planRepayment")->isEnabled());
    QCOMPARE(w->planMessage->text(), QStringLiteral("Rate fehlt."));
    QTest::keyClick(w, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(w->planByRepayment->isChecked());
    QVERIFY(w->Input());

    // Unchanged: Esc closes without a question.
    QTest::keyClick(Edit(w, "planPrincipal"), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Every control found by its name and announced by its caption, as in the other windows.
void TestPlanWindow::controlsAreNamed() {
    TPlanForm* w = OpenWithReferenceLoan();
    QCOMPARE(w->accessibleDescription(), QStringLiteral("PlanForm"));
    QStringList faults;
    QSet<QString> seen;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c) ||
                             qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractItemView*>(c) ||
                             qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c) ||
                             qobject_cast<QChartView*>(c);
        bool inner = false;
        for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
            inner = inner || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractScrollArea*>(p) ||
                    qobject_cast<QMenuBar*>(p) || qobject_cast<QTabBar*>(p) ||
                    (qobject_cast<QTabWidget*>(p) && !qobject_cast<QStackedWidget*>(c->parentWidget()));
        if (!control || inner)
            continue;
        const QString name = c->objectName();
        if (name.isEmpty() || c->accessibleDescription() != name || seen.contains(name))
            faults << QStringLiteral("%1 '%2' described as '%3'")
                          .arg(QLatin1String(c->metaObject()->className()), name, c->accessibleDescription());
        seen.insert(name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
        const QString spoken = iface ? iface->text(QAccessible::Name) : QString();
        if ((c->focusPolicy() & Qt::TabFocus) &&
            (spoken.trimmed().isEmpty() || spoken.contains(QLatin1Char('&'))))
            faults << name + QStringLiteral(": announced as '%1'").arg(spoken);
    }
    // A field is announced by its caption: its label's, or its choice's.
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        if (e->objectName().isEmpty() || e->parentWidget()->inherits("QAbstractItemView"))
            continue;
        QString caption;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == e)
                caption = l->text();
        if (e == Edit(w, "planRepayment"))
            caption = w->planByRepayment->text();
        if (e == Edit(w, "planPayment"))
            caption = w->planByPayment->text();
        if (e->accessibleName() != caption.remove(QLatin1Char('&')))
            faults << e->objectName() + QStringLiteral(": announced as '%1', caption '%2'")
                                            .arg(e->accessibleName(), caption);
    }
    for (QAction* a : w->fileMenu->actions())
        if (!a->isSeparator() && a->objectName().isEmpty())
            faults << QStringLiteral("menu item '%1' unnamed").arg(a->text());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The window's own section: read when it is made, written when it closes; every other line
// stays, and the main window's keys written at the end come beside it.
void TestPlanWindow::placeAndRecentFilesInTheSettingsFile() {
    // init() has already started the program with default settings, so it is stopped and started
    // again with this file. The comment line and the key "Fremd" are there to show that foreign
    // lines survive.
    fx.StopPlan();
    fx.StartPlan("; von Hand\n[Ansicht]\nSaveWindowPos=1\n[Finanzierungsplan]\nLeft=40\nTop=50\nWidth=1000\n"
                 "Height=720\nFremd=bleibt\n");
    TPlanForm* w = OpenWithReferenceLoan();
    // The width as saved, or less where the screen is narrower, never below the window's minimum.
    QVERIFY(w->width() <= 1000 && w->width() >= w->minimumSizeHint().width() - 1);
    QCOMPARE(w->height(), 720);
    QCOMPARE(w->pos(), QPoint(40, 50));
    // Size and position differ from those in the file, so the values found at the end can only
    // come from this session.
    w->resize(1010, 730);
    w->move(60, 70);
    QVERIFY(w->SaveFile(Scratch(fx, QStringLiteral("a.json"))));
    QVERIFY(w->close());

    // The path is taken while the fixture still owns its directory. The directory then belongs to
    // this function, so the settings file can be read after the program has ended.
    const QString ini = fx.IniFilePath();
    auto dir = std::move(fx.dir); // Stop() would remove it
    // Ending the program writes the main window's keys, the [Einstellungen] part of the expected
    // text; the plan window's section was written when it closed above.
    fx.StopPlan();
    const QString text = QString::fromUtf8(ReadAll(ini));
    // Each text must occur as one piece. For the section this means that the four values were
    // replaced in place, right under its heading and in their old order.
    for (const QString& line :
         {QStringLiteral("; von Hand\n"),
          QStringLiteral("[Finanzierungsplan]\nLeft=60\nTop=70\nWidth=1010\nHeight=730\n"),
          QStringLiteral("Fremd=bleibt\n"), QStringLiteral("Maximized=0\n"),
          QStringLiteral("Datei1=") + dir->filePath(QStringLiteral("a.json")) + QLatin1Char('\n'),
          QStringLiteral("[Einstellungen]\nMonate=0\nTrennzeichen=0\n"), QStringLiteral("SaveWindowPos=1\n")})
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
    fx.StartPlan(); // for cleanup()
}

void TestPlanWindow::screenshots() {
    const QString dir = qEnvironmentVariable("VALTRIN_PLAN_SHOTS");
    if (dir.isEmpty())
        QSKIP("VALTRIN_PLAN_SHOTS not set");
    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    for (int i = 0; i < w->planTabs->count(); ++i) {
        w->planTabs->setCurrentIndex(i);
        QTest::qWait(50);
        w->grab().save(dir + QStringLiteral("/plan-tab%1.png").arg(i));
    }
    QVERIFY(w->ExportFile(dir + QStringLiteral("/plan.pdf"), valtrin::plan::ExportKind::Pdf));
    // A bad input: marked, named, the last figures greyed.
    w->planTabs->setCurrentIndex(0);
    Paste(Edit(w, "planInterest"), QStringLiteral("2,7x"));
    QTest::qWait(50);
    w->grab().save(dir + QStringLiteral("/plan-bad-input.png"));
}

// A plan with payout dates, edited here and saved: its payouts stay as the file had them.
void TestPlanWindow::datedPlanSavedWhole() {
    TPlanForm* w = PlanFixture::Open();
    const QString dated = QStringLiteral(VALTRIN_CLI_FIXTURES "/dated-tranches.json");
    QVERIFY(w->Open(dated));
    // The construction phase among the results, its months first in the month table.
    using plan::PlanFigure;
    QCOMPARE(w->Result(PlanFigure::ConstructionInterest)->text(), QStringLiteral("5.818,75"));
    QCOMPARE(w->Result(PlanFigure::Commitment)->text(), QStringLiteral("1.127,50"));
    QCOMPARE(w->Result(PlanFigure::EffectiveRateWithConstruction)->text(), QStringLiteral("3,60 %"));
    QCOMPARE(
        w->ExitRight()->text(),
        QStringLiteral("Kündigung ab 20.12.2037, Ende frühestens 20.06.2038, Restschuld dann 225.434,57 €"));
    QVERIFY(!w->ExitRight()->isHidden());
    // Still on a 1024 x 768 screen with the four more rows, with room for a window frame: the
    // client itself, as the window may scroll it on a smaller test screen.
    const QSize least = w->findChild<QWidget*>(QStringLiteral("PlanClient"))->minimumSizeHint();
    QVERIFY2(least.height() <= 768 - 48 && least.width() <= 1024 - 16,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    const QAbstractItemModel* months = w->planMonthTable->model();
    QCOMPARE(months->columnCount(), 8);
    QCOMPARE(months->rowCount(), 11 + 348);
    QCOMPARE(months->index(0, 0).data().toString(), QStringLiteral("03/2027 (Bauphase)"));
    QCOMPARE(months->index(4, 4).data().toString(), QStringLiteral("168,00"));
    QCOMPARE(months->index(11, 0).data().toString(), QStringLiteral("02/2028"));
    // The year table holds them in the years they are paid: 2027 a row of its own, 01/2028 in 2028.
    const QAbstractItemModel* years = w->planYearTable->model();
    QCOMPARE(years->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Bereit-\nstellungs-\nzinsen"));
    QCOMPARE(years->index(0, 0).data().toString(), QStringLiteral("2027"));
    QCOMPARE(years->index(0, 1).data().toString(), QStringLiteral("4.943,75"));
    QCOMPARE(years->index(0, 2).data().toString(), QStringLiteral("1.127,50"));
    QCOMPARE(years->index(0, 6).data().toString(), QStringLiteral("300.000,00"));
    QCOMPARE(years->index(1, 0).data().toString(), QStringLiteral("2028"));
    QCOMPARE(years->index(years->rowCount() - 1, 2).data().toString(), QStringLiteral("1.127,50"));
    // The print's year table is the window's.
    const QString pdf = Scratch(fx, QStringLiteral("dated.pdf"));
    QVERIFY(w->ExportFile(pdf, valtrin::plan::ExportKind::Pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (text.waitForStarted() && text.waitForFinished(30000)) {
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        static const QRegularExpression first(
            QStringLiteral("2027 +4\\.943,75 +1\\.127,50 +0,00 +0,00 +6\\.071,25"));
        QVERIFY2(out.contains(first), qPrintable(out.left(3000)));
    }
    // Its payouts in the page's table and fields. A sum that is off marks the whole table, a bad
    // day its cell, each with the core's words, whether the reading or the plan finds it.
    QCOMPARE(PayoutRows(w),
             QStringLiteral("01.03.2027 90.000,00; 15.06.2027 84.000,00; 10.09.2027 60.000,00; "
                            "20.12.2027 66.000,00"));
    QCOMPARE(Field(w, "planContractDate"), QStringLiteral("15.01.2027"));
    QCOMPARE(Field(w, "planCommitmentRate"), QStringLiteral("0,25"));
    QCOMPARE(Field(w, "planCommitmentFree"), QStringLiteral("6"));
    plan::PlanTableView* table = w->planPayoutPage->planPayouts;
    QAbstractItemModel* payouts = table->model();
    QVERIFY(payouts->setData(payouts->index(3, 1), QStringLiteral("56.000")));
    QVERIFY(!w->Input());
    QVERIFY2(table->toolTip().startsWith(QStringLiteral("Die Auszahlungen ergeben 290.000,00 €")),
             qPrintable(table->toolTip()));
    QVERIFY(payouts->setData(payouts->index(3, 1), QStringLiteral("66.000,00")));
    QVERIFY(w->Input());
    QVERIFY(table->toolTip().isEmpty());
    const QModelIndex third = payouts->index(2, 0);
    for (const auto& [day, problem] :
         {std::pair{"14.06.2027", "Auszahlung 3: Das Datum liegt vor dem der vorigen Auszahlung"},
          std::pair{"31.02.2027", "Auszahlung 3, Datum: als TT.MM.JJJJ angeben"}}) {
        QVERIFY(payouts->setData(third, QString::fromUtf8(day)));
        QVERIFY(!w->Input());
        QVERIFY2(third.data(Qt::ToolTipRole).toString().startsWith(QString::fromUtf8(problem)),
                 qPrintable(third.data(Qt::ToolTipRole).toString()));
        QVERIFY(third.data(Qt::BackgroundRole).isValid());
        QVERIFY(!payouts->index(2, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(!payouts->index(1, 0).data(Qt::BackgroundRole).isValid());
    }
    QVERIFY(payouts->setData(third, QStringLiteral("10.09.2027")));
    QVERIFY(w->Input());
    QVERIFY(!third.data(Qt::BackgroundRole).isValid());
    Type(Edit(w, "planInterest"), QStringLiteral("3,6"));
    const QString path = Scratch(fx, QStringLiteral("dated.json"));
    QVERIFY(w->SaveFile(path));
    QCOMPARE(ReadAll(path), ReadAll(dated).replace("\"interest\": 3.5", "\"interest\": 3.6"));

    // A plan paid out at once: none of it.
    QVERIFY(w->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    QVERIFY(w->ExitRight()->isHidden());
    QVERIFY(w->Result(PlanFigure::ConstructionInterest)->isHidden());
    QCOMPARE(months->columnCount(), 7);
    QCOMPARE(months->index(0, 0).data().toString(), QStringLiteral("11/2027"));
}

QTEST_MAIN(TestPlanWindow)
#include "tst_planwindow.moc"
