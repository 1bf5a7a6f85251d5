// The plan window with a 40-year plan (300 000 at 3,5 %, 0,8 % repayment, 10 years fixed then 4,5 %,
// 5 000 a year for ten years), loaded from its module as the program loads it.
//
//   bench_planwindow               the timings
//   bench_planwindow --peak-rss    the resident memory of the main window alone, then with the
//                                  plan window open on that plan and its chart on screen
#include "app/forms.h"
#include "app/mainunit.h"
#include "app/planmenu.h"
#include "platform/separators.h"
#include "ui/handler.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <clocale>
#include <cstdio>
#include <cstring>

using namespace valtrin;

namespace {

const char* const kPlan = R"({"format": "valtrin-plan", "version": 1, "principal": 300000, "interest": 3.5,
  "repayment": 0.8, "first_payment": "2027-01", "fixed_years": 10, "follow_interest": 4.5,
  "special_repayments": [{"amount": 5000, "month": 12, "every": 12, "count": 10}]})";

// bench/plan_window.sh's plans: 30 years (its term stays when the interest rate changes by 0,01),
// and 40 years with 20 special repayments.
const char* const kThirty = R"({"format": "valtrin-plan", "version": 1, "principal": 300000, "interest": 3.5,
  "repayment": 1.89, "first_payment": "2027-01"})";
QByteArray Forty() {
    QByteArray text = R"({"format": "valtrin-plan", "version": 1, "principal": 300000, "interest": 3.5,
  "repayment": 1, "first_payment": "2027-01", "fixed_years": 10, "follow_interest": 4.5,
  "special_repayments": [)";
    for (int k = 0; k < 20; ++k)
        text += QStringLiteral("%1{\"amount\": %2, \"month\": %3}")
                    .arg(k ? "," : "")
                    .arg(2000 + 250 * (k % 5))
                    .arg(18 * k + 12)
                    .toUtf8();
    return text + "]}";
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The program's windows in a scratch directory; the plan window opened from the menu.
class Windows {
public:
    Windows() {
        old_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        SetSeparators({",", "."});
        SetErrorPresenter([this](const QString& text) { error = text; });
        CreateForms(QDir::currentPath());
        MainForm->show();
        Settle();
    }
    ~Windows() {
        DestroyForms();
        SetErrorPresenter({});
        QDir::setCurrent(old_);
    }

    QMainWindow* OpenPlan(const QByteArray& plan = kPlan) {
        QFile f(dir_.filePath(QStringLiteral("plan.json")));
        f.open(QIODevice::WriteOnly);
        f.write(plan);
        f.close();
        PlanWindowFactory* factory = LoadPlanModule(QStringLiteral(VALTRIN_PLAN_MODULE));
        SetPlanWindowMaker([factory](const PlanHost& host) { return factory->CreatePlanWindow(host); });
        MainForm->findChild<QAction*>(QStringLiteral("Menu1Finanzplan"))->trigger();
        DocumentWindow* w = PlanWindow();
        if (!w->Open(f.fileName()))
            error = QStringLiteral("plan file not opened");
        return w;
    }

    // The reference financing (two loans, budget) in the financing window, from the menu.
    QMainWindow* OpenFinancing() {
        PlanWindowFactory* factory = LoadPlanModule(QStringLiteral(VALTRIN_PLAN_MODULE));
        SetFinancingWindowMaker(
            [factory](const PlanHost& host) { return factory->CreateFinancingWindow(host); });
        MainForm->findChild<QAction*>(QStringLiteral("Menu1Gesamtfinanzierung"))->trigger();
        DocumentWindow* w = FinancingWindow();
        if (!w->Open(QStringLiteral(VALTRIN_EXAMPLES "/finanzierung.json")))
            error = QStringLiteral("financing file not opened");
        return w;
    }

    QString error;

private:
    QTemporaryDir dir_;
    QString old_;
};

QLineEdit* Field(QMainWindow* w, const char* name) {
    return w->findChild<QLineEdit*>(QLatin1String(name));
}

// The plan window's tab `index`, the chart's by its page where the index is 2 (other pages may
// come before it).
void ShowTab(QMainWindow* w, int index) {
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("planTabs"));
    tabs->setCurrentIndex(index == 2 ? tabs->indexOf(w->findChild<QWidget*>(QStringLiteral("planChart")))
                                     : index);
}

} // namespace

// One keystroke in the repayment field: read, compute, show figures, tables and the chart, paint.
static void BM_KeystrokeWithChart(benchmark::State& state) {
    Windows windows;
    QMainWindow* w = windows.OpenPlan();
    ShowTab(w, static_cast<int>(state.range(0)));
    Settle();
    QLineEdit* repayment = Field(w, "planRepayment");
    bool flip = false;
    for (auto _ : state) {
        repayment->setText(flip ? QStringLiteral("0,8") : QStringLiteral("0,81"));
        flip = !flip;
        QApplication::processEvents();
    }
    if (!windows.error.isEmpty())
        state.SkipWithError(windows.error.toStdString().c_str());
}
BENCHMARK(BM_KeystrokeWithChart)->Arg(0)->Arg(1)->Arg(2)->ArgName("tab")->Unit(benchmark::kMillisecond);

// bench/plan_window.sh's keystrokes: "1" after the interest rate and taken back, the 30-year plan
// on the year table (0) and the chart (2), the 40-year plan with 20 special repayments on the
// chart (3); and the 40-year plan on the payouts' page (4), where no table or chart is drawn: the
// window's own share of a keystroke, which the chart's floor does not have.
static void BM_InterestKeystroke(benchmark::State& state) {
    Windows windows;
    const bool forty = state.range(0) >= 3;
    QMainWindow* w = windows.OpenPlan(forty ? Forty() : QByteArray(kThirty));
    w->resize(1180, 800);
    if (state.range(0) == 4) {
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("planTabs"));
        tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("planPayoutPage")));
    } else {
        ShowTab(w, forty ? 2 : static_cast<int>(state.range(0)));
    }
    Settle();
    QLineEdit* interest = Field(w, "planInterest");
    bool flip = false;
    for (auto _ : state) {
        interest->setText(flip ? QStringLiteral("3,5") : QStringLiteral("3,51"));
        flip = !flip;
        QApplication::processEvents();
    }
    if (!windows.error.isEmpty())
        state.SkipWithError(windows.error.toStdString().c_str());
}
BENCHMARK(BM_InterestKeystroke)
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->ArgName("case")
    ->Unit(benchmark::kMillisecond);

// One keystroke in the financing's price: read, compute the whole, show figures, loans, tables and
// the burden chart (tab 0), paint.
static void BM_FinancingKeystroke(benchmark::State& state) {
    Windows windows;
    QMainWindow* w = windows.OpenFinancing();
    w->findChild<QTabWidget*>(QStringLiteral("finTabs"))->setCurrentIndex(static_cast<int>(state.range(0)));
    Settle();
    QLineEdit* price = Field(w, "finPrice");
    bool flip = false;
    for (auto _ : state) {
        price->setText(flip ? QStringLiteral("400.000,00") : QStringLiteral("400.001,00"));
        flip = !flip;
        QApplication::processEvents();
    }
    if (!windows.error.isEmpty())
        state.SkipWithError(windows.error.toStdString().c_str());
}
BENCHMARK(BM_FinancingKeystroke)->Arg(0)->Arg(1)->Arg(2)->ArgName("tab")->Unit(benchmark::kMillisecond);

// bench/plan_window.sh's financing case: the first loan's interest (3,6) entered as 3,61 and back in
// its cell, on the burden chart (tab 0) or the year table (1).
static void BM_FinancingLoanInterest(benchmark::State& state) {
    Windows windows;
    QMainWindow* w = windows.OpenFinancing();
    w->findChild<QTabWidget*>(QStringLiteral("finTabs"))->setCurrentIndex(static_cast<int>(state.range(0)));
    Settle();
    QAbstractItemModel* loans = w->findChild<QTableView*>(QStringLiteral("finParts"))->model();
    const QModelIndex interest = loans->index(0, 3);
    bool flip = false;
    for (auto _ : state) {
        loans->setData(interest, flip ? QStringLiteral("3,6") : QStringLiteral("3,61"), Qt::EditRole);
        flip = !flip;
        QApplication::processEvents();
    }
    if (!windows.error.isEmpty() || !interest.data().toString().startsWith(QStringLiteral("3,6")))
        state.SkipWithError("the loan's interest was not taken");
}
BENCHMARK(BM_FinancingLoanInterest)->Arg(0)->Arg(1)->ArgName("tab")->Unit(benchmark::kMillisecond);

// The first opening: the module loaded, the window built and filled, the chart drawn.
static int PeakRss() {
    Windows windows;
    const long mainOnly = PeakKiB();
    QElapsedTimer clock;
    clock.start();
    QMainWindow* w = windows.OpenPlan();
    ShowTab(w, 2);
    Settle();
    const qint64 ms = clock.elapsed();
    std::printf("plan: %s, %s\n", Field(w, "planTermResult")->text().toUtf8().constData(),
                Field(w, "planInterestTotal")->text().toUtf8().constData());
    std::printf("first opening with the chart on screen: %lld ms\n", static_cast<long long>(ms));
    std::printf("peak resident KiB: main window alone %ld, plan window and chart open %ld\n", mainOnly,
                PeakKiB());
    if (!windows.error.isEmpty())
        std::printf("error: %s\n", windows.error.toUtf8().constData());
    return windows.error.isEmpty() ? 0 : 1;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--peak-rss") == 0)
            return PeakRss();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
