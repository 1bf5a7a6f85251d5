// The repayment schedule at its longest: principal 179,99, no interest, repayment 0,1,
// which pays one cent a month for about 18 000 months.
//
//   bench_schedule                 the timings
//   bench_schedule --peak-rss      opens that schedule in the real windows and prints the
//                                  resident memory with the table open
#include "app/forms.h"
#include "app/mainunit.h"
#include "core/loan.h"
#include "platform/separators.h"
#include "schedule/tableunit.h"
#include "ui/handler.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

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

// Time per month as a counter, so a fill and its floor compare directly.
static void PerMonth(benchmark::State& state, int months) {
    state.counters["months"] = months;
    state.counters["per_month"] = benchmark::Counter(months, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

// The fill's arithmetic and texts alone.
static void BM_BuildSchedule(benchmark::State& state) {
    const ScheduleInputs in = LongestLoan();
    for (auto _ : state) {
        ScheduleTable t = BuildSchedule(in);
        benchmark::DoNotOptimize(t);
    }
    PerMonth(state, BuildSchedule(in).MonthCount());
}
BENCHMARK(BM_BuildSchedule)->Unit(benchmark::kMillisecond);

namespace {

// The rows of the longest loan as one pass of the fill's arithmetic would keep them: the
// same reading of the inputs, month steps and roundings to whole cents, each month stepped
// once. Room for `months` rows is taken at once, so the floor knows the count beforehand,
// which the fill does not: growing a vector through fresh pages costs more than the
// arithmetic and varies from run to run.
struct PassRow {
    std::int32_t month = 0;
    std::int32_t year = 0;
    std::int64_t cents[5] = {};
};

struct OnePass {
    std::string principalText;
    std::string paymentText;
    std::vector<PassRow> rows;
};

OnePass RunOnePass(const ScheduleInputs& in, int months) {
    const std::string_view dec = in.seps.decimal;
    const double principal = ParseNumber(StripDots(in.amount), dec);
    const double interest = ParseNumber(in.interest, dec);
    const double repayment = ParseNumber(in.repayment, dec);
    const double payment = CalcPayment(interest, repayment, principal);
    OnePass pass;
    pass.rows.reserve(static_cast<std::size_t>(months));
    pass.principalText = FormatAmount(principal, in.grouped, in.seps);
    pass.paymentText = FormatAmount(payment, in.grouped, in.seps);
    double balance = principal;
    double repaidSum = 0;
    std::int32_t month = 1, year = 0;
    for (std::int32_t r = 1;; ++r) {
        if (r > kMaxScheduleMonths)
            throw Error("too long");
        if (month > 12) {
            ++year;
            month = 1;
        }
        PassRow row;
        row.month = month;
        row.year = year;
        const MonthParts m = MonthStep(balance, interest, payment);
        if (r == 1 && !(m.repayment > 0) && !Repaid(balance))
            throw Error("not repaid");
        row.cents[0] = RoundInt64(Extended(m.interest) * 100);
        row.cents[1] = RoundInt64(Extended(m.repayment) * 100);
        repaidSum = StoreDouble(Extended(repaidSum) + m.repayment);
        row.cents[2] = RoundInt64((Extended(r) * payment - repaidSum) * 100);
        row.cents[3] = RoundInt64(Extended(repaidSum) * 100);
        row.cents[4] = RoundInt64(Extended(balance) * 100);
        pass.rows.push_back(row);
        ++month;
        if (Repaid(balance))
            break;
    }
    return pass;
}

} // namespace

// BuildSchedule's floor: one pass of the same arithmetic.
static void BM_BuildScheduleFloor(benchmark::State& state) {
    const ScheduleInputs in = LongestLoan();
    const int months = BuildSchedule(in).MonthCount();
    for (auto _ : state) {
        OnePass pass = RunOnePass(in, months);
        benchmark::DoNotOptimize(pass);
    }
    if (static_cast<int>(RunOnePass(in, months).rows.size()) != months)
        state.SkipWithError("the one pass found a different number of months");
    PerMonth(state, months);
}
BENCHMARK(BM_BuildScheduleFloor)->Unit(benchmark::kMillisecond);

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

// The copy text alone, the bytes without the conversion for the clipboard.
static void BM_ClipboardTextBytes(benchmark::State& state) {
    const ScheduleTable t = BuildSchedule(LongestLoan());
    for (auto _ : state) {
        std::string text = t.ClipboardText();
        benchmark::DoNotOptimize(text);
    }
    state.counters["rows"] = t.MonthCount();
    state.counters["per_row"] = benchmark::Counter(
        t.MonthCount(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClipboardTextBytes)->Unit(benchmark::kMillisecond);

namespace {

struct CentRow {
    std::int32_t month = 0;
    std::int32_t year = 0;
    std::int64_t cents[5] = {};
};

void AppendInt(std::string& out, std::int64_t value) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void AppendCents(std::string& out, std::int64_t cents, const Separators& seps, bool grouped) {
    if (cents < 0)
        out += '-';
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : cents;
    if (const std::uint64_t whole = magnitude / 100; whole != 0) {
        char buf[24];
        const int n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, whole).ptr - buf);
        if (!grouped || n <= 3) {
            out.append(buf, n);
        } else {
            int head = n % 3 == 0 ? 3 : n % 3;
            out.append(buf, head);
            for (; head < n; head += 3) {
                out += seps.thousands;
                out.append(buf + head, 3);
            }
        }
    }
    out += seps.decimal;
    const unsigned rest = static_cast<unsigned>(magnitude % 100);
    out += static_cast<char>('0' + rest / 10);
    out += static_cast<char>('0' + rest % 10);
}

// The copy text straight from whole cents: one buffer, no temporary per cell.
std::string CentsText(const std::vector<CentRow>& rows, const OnePass& pass, const ScheduleInputs& in) {
    std::string out;
    out.reserve((rows.size() + 2) * 96);
    for (const char* h :
         {"Mo - Jahr", "Betrag", "Rate", "Zins", "Tilgung", "Zinssumme", "Tilgungssum.", "Restschuld"}) {
        out += h;
        out += '\t';
    }
    out += "\r\n";
    for (const CentRow& row : rows) {
        if (row.month < 10)
            out += '0';
        AppendInt(out, row.month);
        out += " - ";
        AppendInt(out, row.year);
        out += '\t';
        out += pass.principalText;
        out += '\t';
        out += pass.paymentText;
        out += '\t';
        for (std::int64_t c : row.cents) {
            AppendCents(out, c, in.seps, in.grouped);
            out += '\t';
        }
        out += "\r\n";
    }
    out.append(ScheduleTable::kColumns, '\t');
    out += "\r\n";
    return out;
}

} // namespace

// The clipboard text's floor: the same bytes from the whole cents with std::to_chars.
static void BM_ClipboardTextFloor(benchmark::State& state) {
    const ScheduleInputs in = LongestLoan();
    const OnePass pass = RunOnePass(in, BuildSchedule(in).MonthCount());
    std::vector<CentRow> rows;
    for (const PassRow& r : pass.rows) {
        CentRow c{r.month, r.year, {}};
        for (int i = 0; i < 5; ++i)
            c.cents[i] = r.cents[i];
        rows.push_back(c);
    }
    for (auto _ : state) {
        std::string text = CentsText(rows, pass, in);
        benchmark::DoNotOptimize(text);
    }
    if (CentsText(rows, pass, in) != BuildSchedule(in).ClipboardText())
        state.SkipWithError("the floor text differs from the clipboard text");
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClipboardTextFloor)->Unit(benchmark::kMillisecond);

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

namespace {

// Watches one window from its opening: every event its widgets get, their paints, and its
// activation. The event loop announces each turn before it may wait (aboutToBlock): the
// turn after the last event of the window is when the window's work was done.
class OpeningWatch : public QObject {
public:
    explicit OpeningWatch(QWidget* window) : window_(window) {
        qApp->installEventFilter(this);
        clock_.start();
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (busy_)
                doneNs_ = clock_.nsecsElapsed();
            busy_ = false;
        });
    }
    ~OpeningWatch() override { qApp->removeEventFilter(this); }

    bool Shown() const { return window_->isVisible() && activated_ && paints_ > 0; }
    qint64 QuietNs() const { return clock_.nsecsElapsed() - doneNs_; }
    double DoneSeconds() const { return static_cast<double>(doneNs_) / 1e9; }
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != window_)
            return false;
        busy_ = true;
        if (e->type() == QEvent::Paint)
            ++paints_;
        else if (e->type() == QEvent::WindowActivate && w == window_)
            activated_ = true;
        return false;
    }

private:
    QWidget* window_;
    QElapsedTimer clock_;
    bool busy_ = true;
    bool activated_ = false;
    int paints_ = 0;
    qint64 doneNs_ = 0;
};

struct Opening {
    double seconds = 0;
    int paints = 0;
    bool settled = false;
};

// Runs `open`, which shows `dialog` modally, until the dialog is shown, active and painted
// and none of its widgets has had an event for a while; then closes it. The time is from
// the start to the end of the last event the window handled.
Opening OpenUntilSettled(QDialog* dialog, const std::function<void()>& open) {
    constexpr qint64 kQuietNs = 100'000'000;
    Opening result;
    OpeningWatch watch(dialog);
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
        const bool settled = watch.Shown() && watch.QuietNs() >= kQuietNs;
        // A window that never settles must not hang the run.
        if (!settled && ++polls < 1000)
            return;
        poll.stop();
        result = {watch.DoneSeconds(), watch.Paints(), settled};
        dialog->close();
    });
    poll.start(10);
    open();
    return result;
}

void ReportOpenings(benchmark::State& state, const Opening& last) {
    if (!last.settled)
        state.SkipWithError("the window did not settle");
    state.counters["paints"] = last.paints;
}

} // namespace

// "&Tabelle" with a calculated longest loan, from the click until the schedule window has
// filled, painted and settled; the second and later openings (the first one is not timed).
static void BM_TableButtonSecondOpening(benchmark::State& state) {
    Windows windows;
    MainForm->CalcButton->click();
    const auto click = [] { MainForm->TableButton->click(); };
    Opening last = OpenUntilSettled(TableForm, click);
    for (auto _ : state) {
        last = OpenUntilSettled(TableForm, click);
        state.SetIterationTime(last.seconds);
    }
    if (!windows.error.isEmpty())
        state.SkipWithError(windows.error.toStdString().c_str());
    state.counters["gridRows"] = TableForm->Schedule()->Table().GridRowCount();
    ReportOpenings(state, last);
}
// Each opening waits for a quiet tenth of a second, so few openings make a figure.
BENCHMARK(BM_TableButtonSecondOpening)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

namespace {

// The same table through a plain model that is reset once per fill.
class PlainModel : public QAbstractTableModel {
public:
    void Fill(ScheduleTable table) {
        beginResetModel();
        table_ = std::move(table);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : table_.GridRowCount() - 1;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : ScheduleTable::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return QString::fromStdString(table_.Cell(index.row() + 1, index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return QString::fromStdString(table_.Cell(0, section));
    }

private:
    ScheduleTable table_;
};

} // namespace

// The yardstick of the opening: a plain QDialog with one QTableView of the same size and
// cell size, its model filled from the same inputs before the dialog is shown.
static void BM_PlainDialogFilledBeforeShow(benchmark::State& state) {
    QDialog dialog;
    dialog.setFixedSize(627, 307);
    auto* view = new QTableView(&dialog);
    view->setGeometry(3, 8, 620, 250);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setDefaultSectionSize(74);
    PlainModel model;
    view->setModel(&model);
    const ScheduleInputs in = LongestLoan();
    const auto open = [&] {
        model.Fill(BuildSchedule(in));
        dialog.exec();
    };
    Opening last = OpenUntilSettled(&dialog, open);
    for (auto _ : state) {
        last = OpenUntilSettled(&dialog, open);
        state.SetIterationTime(last.seconds);
    }
    state.counters["gridRows"] = model.rowCount() + 1;
    ReportOpenings(state, last);
}
BENCHMARK(BM_PlainDialogFilledBeforeShow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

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
