// The financing plan window through its widgets: taking over the main window's fields, live
// results, bad inputs, special repayments, plan files, the unsaved-changes question, exports,
// the tables, the chart, the keyboard and the window's place in valtrin.ini.
#include "plantest.h"

#include "core/plan.h"
#include "plan/planchart.h"
#include "plan/planfields.h"
#include "platform/planfile.h"

#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QStackedBarSeries>
#include <QToolTip>

using namespace valtrin;

namespace {

const Separators kGerman{",", "."};

QString Field(TPlanForm* w, const char* name) {
    auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
    return e ? e->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

void Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

PlanInput Input(Cents principal, std::int64_t interestMillionths, std::int64_t repaymentMillionths) {
    PlanInput in;
    in.principal = principal;
    in.interest = Rate{interestMillionths};
    in.repayment = Rate{repaymentMillionths};
    return in;
}

} // namespace

class TestPlanWindow : public QObject {
    Q_OBJECT
    PlanFixture fx;

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.StartPlan(); }
    void cleanup() { fx.StopPlan(); }

    void takesOverTheMainWindow_data();
    void takesOverTheMainWindow();
    void screenshots();
};

void TestPlanWindow::takesOverTheMainWindow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fourth"); // Edit4 in modes 1 to 3
    QTest::addColumn<bool>("start");     // a start of repayment 11/2027 given
    QTest::addColumn<bool>("byPayment");
    QTest::addColumn<QString>("taken"); // the repayment or payment field after the take-over
    QTest::addColumn<QString>("term");
    QTest::newRow("mode 0: the repayment") << 0 << QString() << false << false << "1"
                                           << "35 Jahre, 11 Monate (431 Raten)";
    QTest::newRow("mode 0 with a start") << 0 << QString() << true << false << "1"
                                         << "35 Jahre, 11 Monate (431 Raten), bis 09/2063";
    QTest::newRow("mode 2: the payment typed") << 2 << "500" << false << true << "500,00"
                                               << "35 Jahre, 11 Monate (431 Raten)";
    QTest::newRow("mode 3: the repayment") << 3 << "10" << false << false << "1"
                                           << "35 Jahre, 11 Monate (431 Raten)";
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
    if (mode != 2)
        TypeKeys(MainForm->Edit3, QStringLiteral("1"));
    if (!fourth.isEmpty())
        TypeKeys(MainForm->Edit4, fourth);
    ClickCalc();
    if (start) {
        MainForm->Menu1mTbeginn->setChecked(true);
        MainForm->Menu1oTbeginn->setChecked(false);
        DatForm->ComboBox1->setEditText(QStringLiteral("11"));
        DatForm->ComboBox2->setEditText(QStringLiteral("2027"));
    }

    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Finanzierungsplan[*]"));
    QVERIFY(!w->isWindowModified());
    QCOMPARE(Field(w, "planPrincipal"), QStringLiteral("100.000,00"));
    QCOMPARE(Field(w, "planInterest"), QStringLiteral("5"));
    QCOMPARE(w->planByPayment->isChecked(), byPayment);
    QCOMPARE(Field(w, byPayment ? "planPayment" : "planRepayment"), taken);
    QCOMPARE(Field(w, "planFirstPayment"), start ? QStringLiteral("11/2027") : QString());
    QCOMPARE(Field(w, "planPaymentResult"), QStringLiteral("500,00"));
    QCOMPARE(Field(w, "planTermResult"), term);
    QCOMPARE(Field(w, "planInterestTotal"), QStringLiteral("115.459,16"));
    QCOMPARE(Field(w, "planPaidTotal"), QStringLiteral("215.459,16"));
    QCOMPARE(w->planMonthTable->model()->rowCount(), 431);
    QVERIFY(w->Problem().isEmpty());

    const PlanResult core = ComputePlan(*w->Input());
    QCOMPARE(core.months, 431);
    QCOMPARE(core.interestTotal, Cents{11545916});
}

void TestPlanWindow::screenshots() {
    const QString dir = qEnvironmentVariable("VALTRIN_PLAN_SHOTS");
    if (dir.isEmpty())
        QSKIP("VALTRIN_PLAN_SHOTS not set");
    TPlanForm* w = PlanFixture::Open();
    QVERIFY(w->OpenFile(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    qInfo() << "minimum" << w->minimumSizeHint() << "size" << w->size();
    for (int i = 0; i < w->planTabs->count(); ++i) {
        w->planTabs->setCurrentIndex(i);
        QTest::qWait(50);
        w->grab().save(dir + QStringLiteral("/plan-tab%1.png").arg(i));
    }
    QVERIFY(w->ExportFile(dir + QStringLiteral("/plan.pdf"), QStringLiteral("pdf")));
}

QTEST_MAIN(TestPlanWindow)
#include "tst_planwindow.moc"
