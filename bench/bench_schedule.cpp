// The repayment schedule at its longest: principal 179,99, no interest, repayment 0,1,
// which pays one cent a month for about 18 000 months.
//
//   bench_schedule                 the timings
//   bench_schedule --peak-rss      opens that schedule in the real windows and prints the
//                                  resident memory with the table open
#include "app/forms.h"
#include "app/mainunit.h"
#include "platform/separators.h"
#include "schedule/tableunit.h"
#include "ui/handler.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

using namespace valtrin;

namespace {

const Separators kGerman{",", "."};

ScheduleInputs LongestLoan() {
    ScheduleInputs in;
    in.amount = "179,99";
    in.interest = "0";
    in.repayment = "0,1";
    in.seps = kGerman;
    in.grouped = true;
    return in;
}

// All windows in a scratch working directory (destroying them writes the settings file).
class Windows {
public:
    Windows() {
        old_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        SetSeparators(kGerman);
        SetErrorPresenter([this](const QString& text) { error = text; });
        CreateForms(QDir::currentPath());
        MainForm->show();
        // The first activation selects mode 0, which empties the inputs.
        for (int i = 0; i < 100 && FirstActivation; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        MainForm->Edit1->setText("179,99");
        MainForm->Edit2->setText("0");
        MainForm->Edit3->setText("0,1");
    }
    ~Windows() {
        DestroyForms();
        SetErrorPresenter({});
        QDir::setCurrent(old_);
    }
    QString error;

private:
    QTemporaryDir dir_;
    QString old_;
};

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// The fill's arithmetic and texts alone.
static void BM_BuildSchedule(benchmark::State& state) {
    const ScheduleInputs in = LongestLoan();
    for (auto _ : state) {
        ScheduleTable t = BuildSchedule(in);
        benchmark::DoNotOptimize(t);
    }
    state.counters["months"] = BuildSchedule(in).MonthCount();
}
BENCHMARK(BM_BuildSchedule)->Unit(benchmark::kMillisecond);

// First fill: the model goes from no rows to 18 000, with a view attached.
static void BM_FillEmptyModel(benchmark::State& state) {
    const ScheduleInputs in = LongestLoan();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<ScheduleModel>();
        ScheduleGrid grid;
        grid.setModel(model.get());
        grid.resize(620, 250);
        state.ResumeTiming();
        model->SetTable(BuildSchedule(in));
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        grid.setModel(nullptr);
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillEmptyModel)->Unit(benchmark::kMillisecond);

// The fill as the window runs it on every activation: read the main window, build,
// swap into the open grid.
static void BM_FillOpenWindow(benchmark::State& state) {
    Windows windows;
    TableForm->show();
    TableForm->FormCreate();
    for (auto _ : state)
        TableForm->FormCreate();
    if (!windows.error.isEmpty())
        state.SkipWithError(windows.error.toStdString().c_str());
    state.counters["gridRows"] = TableForm->Schedule()->Table().GridRowCount();
    TableForm->hide();
}
BENCHMARK(BM_FillOpenWindow)->Unit(benchmark::kMillisecond);

// The copy text of the whole table, as "&Kopieren" builds it.
static void BM_ClipboardText(benchmark::State& state) {
    const ScheduleTable t = BuildSchedule(LongestLoan());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QString text = QString::fromStdString(t.ClipboardText());
        bytes = static_cast<std::size_t>(text.size());
        benchmark::DoNotOptimize(text);
    }
    state.counters["chars"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ClipboardText)->Unit(benchmark::kMillisecond);

// "&Kopieren" without its confirmation box: text and clipboard.
static void BM_CopyButton(benchmark::State& state) {
    Windows windows;
    SetInfoPresenter([](const QString&) {});
    TableForm->show();
    TableForm->FormCreate();
    for (auto _ : state)
        TableForm->CopyButtonClick();
    SetInfoPresenter({});
    TableForm->hide();
}
BENCHMARK(BM_CopyButton)->Unit(benchmark::kMillisecond);

// Calculates through the main window, opens the schedule with "&Tabelle" and reports the
// memory once the table is filled.
static int PeakRss() {
    const long start = ResidentKiB();
    Windows windows;
    QApplication::processEvents();
    const long mainOnly = ResidentKiB();
    MainForm->CalcButton->click();
    long open = 0;
    int rows = 0;
    QTimer::singleShot(200, [&] {
        QApplication::processEvents();
        open = ResidentKiB();
        rows = TableForm->Schedule()->Table().GridRowCount();
        TableForm->CloseButton->click();
    });
    MainForm->TableButton->click();
    std::printf("grid rows with the table open: %d\n", rows);
    std::printf("resident KiB: at start %ld, main window %ld, table open %ld; peak %ld\n", start, mainOnly,
                open, PeakKiB());
    if (!windows.error.isEmpty())
        std::printf("error: %s\n", windows.error.toUtf8().constData());
    return rows > 18000 ? 0 : 1;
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
