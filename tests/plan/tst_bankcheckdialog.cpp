// "Bankplan prüfen..." through its widgets: a plan the core made, pasted, names its convention;
// one planted fault is named by month and column; bad pastes give the core's message in the
// report, never a box; a CSV file is read as valtrin-plan --check reads it; the check follows the
// plan and changes nothing in it.
#include "plantest.h"
#include "windowcheck.h"

#include "core/bankcheck.h"
#include "core/plancsv.h"
#include "planwindow/checkwindow.h"
#include "platform/planfile.h"

#include <QClipboard>
#include <QProcess>
#include <QTextBlock>

#include <sys/stat.h>

using namespace valtrin;

namespace {

// 50 000 at 3 %, 1 500 a month from 01/2027, 2 000 extra in month 10: 34 months.
PlanInput FaultPlan() {
    PlanInput in;
    in.principal = 5000000;
    in.interest = Rate{3000000};
    in.payment = 150000;
    in.firstPayment = YearMonth{2027, 1};
    in.specials.push_back({SpecialKind::Amount, 200000, {}, 10, 0, 1});
    return in;
}

QString CorePaste(const PlanInput& in) {
    return QString::fromStdString(MonthTableCsv(ComputePlan(in)));
}

QString CoreReport(const QString& paste, const PlanInput& in, bool fit = false) {
    BankCheckOptions options;
    options.fitRate = fit;
    return QString::fromStdString(BankCheckReportText(CheckBankPlan(paste.toStdString(), in, options)));
}

// The CSV with one cell of one month moved by a cent.
QString Planted(const QString& csv, int month, int column) {
    QStringList lines = csv.split(QStringLiteral("\r\n"));
    QStringList cells = lines[month].split(QLatin1Char(';'));
    const ScaledValue v = ParseScaled(cells[column].toStdString(), 2, ',');
    cells[column] = QString::fromStdString(AmountText(v.value + 1, ','));
    lines[month] = cells.join(QLatin1Char(';'));
    return lines.join(QStringLiteral("\r\n"));
}

QString Report(const TBankCheckDialog* d) {
    return d->checkReport->toPlainText();
}

} // namespace

class TestBankCheckDialog : public QObject {
    Q_OBJECT
    PlanFixture fx;
    TPlanForm* plan = nullptr;

    // The plan window with `in` opened from a file, and its check dialog.
    TBankCheckDialog* Open(const PlanInput& in) {
        const QString path = Scratch(fx, QStringLiteral("plan.json"));
        WritePlanFile(path.toStdString(), in);
        plan = PlanFixture::Open();
        if (!plan || !plan->Open(path))
            return nullptr;
        plan->planCheck->trigger();
        TBankCheckDialog* d = plan->CheckDialog();
        if (d) {
            QApplication::setActiveWindow(d);
            if (!QTest::qWaitForWindowActive(d))
                qWarning("check dialog not active");
        }
        return d;
    }

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.StartPlan(); }
    void cleanup() {
        plan = nullptr;
        fx.StopPlan();
    }

    void corePlanNamesItsConvention();
    void plantedFault_data();
    void plantedFault();
    void badPastes_data();
    void badPastes();
    void csvFileAsTheCommandLineReadsIt();
    void followsThePlan();
    void keyboard();
    void screenshots();
};

// The core's own month table, pasted with "Einfügen": half up, 1/12, every row.
void TestBankCheckDialog::corePlanNamesItsConvention() {
    windowcheck::BoxCatcher boxes;
    const PlanInput in = FaultPlan();
    TBankCheckDialog* d = Open(in);
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("Valtrin - Bankplan prüfen"));
    QVERIFY(
        d->checkReport->toPlainText().startsWith(QStringLiteral("Den Tilgungsplan der Bank oben einfügen")));

    const QString paste = CorePaste(in);
    QGuiApplication::clipboard()->setText(paste);
    QTest::mouseClick(d->checkInsert, Qt::LeftButton);
    const QString report = Report(d);
    QCOMPARE(report, CoreReport(paste, in));
    QVERIFY2(report.contains(
                 QStringLiteral("Ergebnis: Die Bank rechnet Zinsen kaufmännisch gerundet, je Monat 1/12 des "
                                "Jahreszinses; alle 34 Zeilen stimmen auf den Cent.")),
             qPrintable(report));
    QVERIFY(d->checkPaste->extraSelections().isEmpty());
    // Nothing in the plan changed.
    QVERIFY(!plan->isWindowModified());
    QVERIFY(*plan->Input() == in);
    QCOMPARE(boxes.texts, QStringList());
}

void TestBankCheckDialog::plantedFault_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("column"); // of the CSV: 3 Zinsen, 4 Tilgung, 6 Restschuld
    QTest::addColumn<QString>("name");
    QTest::newRow("interest") << 7 << 3 << "Zinsen";
    QTest::newRow("repayment") << 8 << 4 << "Tilgung";
    QTest::newRow("balance") << 11 << 6 << "Restschuld";
}

// One cent off in one cell, pasted with Ctrl+V: the report names the month and the column, and
// the bank's line is marked in the paste.
void TestBankCheckDialog::plantedFault() {
    QFETCH(int, month);
    QFETCH(int, column);
    QFETCH(QString, name);
    const PlanInput in = FaultPlan();
    TBankCheckDialog* d = Open(in);
    QVERIFY(d);
    const QString paste = Planted(CorePaste(in), month, column);
    QGuiApplication::clipboard()->setText(paste);
    d->checkPaste->setFocus();
    QTest::keySequence(d->checkPaste, QKeySequence::Paste);
    const QString report = Report(d);
    QCOMPARE(report, CoreReport(paste, in));
    const QString label = paste.split(QStringLiteral("\r\n"))[month].section(QLatin1Char(';'), 0, 0);
    const QString expected = QStringLiteral("Erste Abweichung: %1. Monat (%2, Zeile %3), %4: Bank ")
                                 .arg(month)
                                 .arg(label)
                                 .arg(month + 1)
                                 .arg(name);
    QVERIFY2(report.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + report));
    const QList<QTextEdit::ExtraSelection> marks = d->checkPaste->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.front().cursor.block().blockNumber(), month);
    QVERIFY(*plan->Input() == in);
}

void TestBankCheckDialog::badPastes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line"); // marked in the paste, 0 for none
    QTest::newRow("nothing numeric") << "Tilgungsplan der Bank\nohne Zahlen" << 0;
    QTest::newRow("one month row")
        << "Monat;Rate;Zinsen;Tilgung;Restschuld\n1;1500,00;125,00;1375,00;48625,00" << 2;
    QTest::newRow("columns that fit no arithmetic") << "1;1500,00;125,00;1375,00;48625,00\n2;1500,00;200,00;"
                                                       "1000,00;40000,00\n3;1500,00;300,00;900,00;30000,00"
                                                    << 0;
}

// Typed key by key: every state on the way is checked, the report says what is wrong in the
// core's words, and no box comes up.
void TestBankCheckDialog::badPastes() {
    windowcheck::BoxCatcher boxes;
    QFETCH(QString, typed);
    QFETCH(int, line);
    const PlanInput in = FaultPlan();
    TBankCheckDialog* d = Open(in);
    QVERIFY(d);
    d->checkPaste->setFocus();
    for (const QString& part : typed.split(QLatin1Char('\n'))) {
        if (part != typed.section(QLatin1Char('\n'), 0, 0))
            QTest::keyClick(d->checkPaste, Qt::Key_Return);
        QTest::keyClicks(d->checkPaste, part);
    }
    QCOMPARE(d->checkPaste->toPlainText(), typed);
    QString message;
    try {
        CheckBankPlan(typed.toStdString(), in);
    } catch (const BankPasteError& e) {
        message = QString::fromStdString(e.what());
        QCOMPARE(e.Line(), line);
    }
    QVERIFY(!message.isEmpty());
    QCOMPARE(Report(d), message + QLatin1Char('\n'));
    QCOMPARE(d->checkPaste->extraSelections().size(), line > 0 ? 1 : 0);
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY(!plan->isWindowModified());
}

// A Windows-1252 CSV opened from its file: the report is valtrin-plan --check's for the same files,
// and the euro signs read as such on screen.
void TestBankCheckDialog::csvFileAsTheCommandLineReadsIt() {
    windowcheck::BoxCatcher boxes;
    const QString planFile = QStringLiteral(VALTRIN_CORE_FIXTURES "/bankplans/sparkasse.json");
    const QString csv = QStringLiteral(VALTRIN_CORE_FIXTURES "/bankplans/sparkasse-1252.csv");
    TBankCheckDialog* d = Open(ReadPlanFile(planFile.toStdString()));
    QVERIFY(d);
    QVERIFY(d->OpenCsv(csv));
    QProcess cli;
    cli.start(QStringLiteral(VALTRIN_PLAN_CLI), {QStringLiteral("--check"), planFile, csv});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    const QString expected = QString::fromUtf8(cli.readAllStandardOutput());
    QVERIFY(expected.contains(QStringLiteral("Ergebnis: Die Bank rechnet")));
    QCOMPARE(Report(d), expected);
    QVERIFY(d->checkPaste->toPlainText().contains(QStringLiteral("41,33 €")));
    // Typed over, the text on screen is what is checked: the same.
    d->checkPaste->moveCursor(QTextCursor::End);
    QTest::keyClick(d->checkPaste, Qt::Key_Return);
    QCOMPARE(Report(d), expected);

    QVERIFY(!d->OpenCsv(Scratch(fx, QStringLiteral("fehlt.csv"))));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.front().startsWith(QStringLiteral("fehlt.csv: ")), qPrintable(boxes.texts.front()));
    // A FIFO is refused at once: nothing waits for a writer.
    const QString fifo = Scratch(fx, QStringLiteral("plan.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!d->OpenCsv(fifo));
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.back(),
             QStringLiteral(
                 "plan.csv: kann nicht gelesen werden: eine benannte Pipe (FIFO), keine gewöhnliche Datei."));
}

// Changed in the plan window, the plan is checked anew; a plan that does not read is said so; the
// rate fitted from the first rows is shown as such.
void TestBankCheckDialog::followsThePlan() {
    windowcheck::BoxCatcher boxes;
    const PlanInput in = FaultPlan();
    TBankCheckDialog* d = Open(in);
    QVERIFY(d);
    const QString paste = CorePaste(in);
    QGuiApplication::clipboard()->setText(paste);
    QTest::mouseClick(d->checkInsert, Qt::LeftButton);

    plan->InputEdit(PlanInputField::Interest)->setText(QStringLiteral("3,1"));
    PlanInput other = in;
    other.interest = Rate{3100000};
    QCOMPARE(Report(d), CoreReport(paste, other));
    QVERIFY(Report(d).contains(QStringLiteral("Keine der üblichen Rechenweisen")));

    QTest::mouseClick(d->checkFitRate, Qt::LeftButton);
    QVERIFY(d->checkFitRate->isChecked());
    QCOMPARE(Report(d), CoreReport(paste, other, true));
    QVERIFY2(Report(d).contains(QStringLiteral("ermittelt, nicht aus dem Plan")), qPrintable(Report(d)));

    plan->InputEdit(PlanInputField::Principal)->setText(QStringLiteral("viel"));
    QVERIFY2(
        d->checkReport->toPlainText().startsWith(
            QStringLiteral("Nicht geprüft: Der Finanzierungsplan ist nicht vollständig. ") + plan->Problem()),
        qPrintable(d->checkReport->toPlainText()));
    QCOMPARE(boxes.texts, QStringList());
}

// Tab stops in reading order, each access key once, every control named; Esc closes.
void TestBankCheckDialog::keyboard() {
    TBankCheckDialog* d = Open(FaultPlan());
    QVERIFY(d);
    QCOMPARE(windowcheck::TabStops(d->checkPaste),
             (QStringList{"checkPaste", "checkInsert", "checkOpen", "checkClear", "checkFitRate",
                          "checkReport", "checkClose"}));
    QCOMPARE(windowcheck::AccessKeyClashes(d), QStringList());
    QCOMPARE(windowcheck::NameFaults(d), QStringList());
    // The plan window's own keys and its new menu.
    QCOMPARE(windowcheck::AccessKeyClashes(plan).join(QLatin1Char('\n')), QString());
    QCOMPARE(plan->planExtrasMenu->title(), QStringLiteral("E&xtras"));

    QTest::keyClick(d, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), d->checkReport);
    QTest::keyClick(d->checkReport, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
}

void TestBankCheckDialog::screenshots() {
    const QString dir = qEnvironmentVariable("VALTRIN_PLAN_SHOTS");
    if (dir.isEmpty())
        QSKIP("VALTRIN_PLAN_SHOTS not set");
    const PlanInput in = FaultPlan();
    TBankCheckDialog* d = Open(in);
    QVERIFY(d);
    QGuiApplication::clipboard()->setText(Planted(CorePaste(in), 7, 3));
    QTest::mouseClick(d->checkInsert, Qt::LeftButton);
    QTest::qWait(50);
    qInfo() << "minimum" << d->minimumSizeHint() << "size" << d->size();
    d->grab().save(dir + QStringLiteral("/check.png"));
}

QTEST_MAIN(TestBankCheckDialog)
#include "tst_bankcheckdialog.moc"
