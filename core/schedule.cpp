#include "core/schedule.h"

#include "core/loan.h"

namespace valtrin {

namespace {

constexpr const char* kNotRepaidMessage = "Die Tilgung reicht nicht aus, um das Darlehen zurückzuzahlen";
constexpr const char* kTooLongMessage = "Der Tilgungsverlauf hätte mehr als 100.000 Monate";

// Counters are 32-bit and wrap like the platform's integers; a start year typed as
// 2147483647 must not make the next year undefined behaviour.
std::int32_t Next(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

} // namespace

ScheduleTable BuildSchedule(const ScheduleInputs& in) {
    std::int32_t scheduleMonth = 1;
    std::int32_t scheduleYear = 0;
    if (in.startGiven) {
        scheduleMonth = ParseInteger(in.startMonth);
        scheduleYear = ParseInteger(in.startYear);
    }
    const std::string_view dec = in.seps.decimal;
    const double principal = ParseNumber(StripDots(in.amount), dec);
    const double interest = ParseNumber(in.interest, dec);
    const double repayment = ParseNumber(in.repayment, dec);
    double payment = CalcPayment(interest, repayment, principal);

    // Counting pass. The inputs may have been edited since the calculation checked them,
    // so a loan that never ends is possible here. Refused with a message instead of
    // listed: a first month that repays nothing while debt remains (the debt then never
    // shrinks), and anything longer than kMaxScheduleMonths.
    std::int32_t monthCount = 0;
    double balance = principal;
    do {
        if (monthCount == kMaxScheduleMonths)
            throw Error(kTooLongMessage);
        ++monthCount;
        const MonthParts month = MonthStep(balance, interest, payment);
        if (monthCount == 1 && !(month.repayment > 0) && !Repaid(balance))
            throw Error(kNotRepaidMessage);
    } while (!Repaid(balance));

    ScheduleTable t;
    t.runningMonths_ = in.runningMonths;
    t.grouped_ = in.grouped;
    t.seps_ = in.seps;
    t.header_ = {in.runningMonths ? "Monat" : "Mo - Jahr",
                 "Betrag",
                 "Rate",
                 "Zins",
                 "Tilgung",
                 "Zinssumme",
                 "Tilgungssum.",
                 "Restschuld"};

    // Filling pass: the same steps again; only the shown values are rounded.
    payment = CalcPayment(interest, repayment, principal);
    t.principalText_ = FormatAmount(principal, in.grouped, in.seps);
    t.paymentText_ = FormatAmount(payment, in.grouped, in.seps);
    t.rows_.reserve(static_cast<std::size_t>(monthCount));
    balance = principal;
    double repaidSum = 0;
    for (std::int32_t r = 1; r <= monthCount; ++r) {
        ScheduleTable::Row row;
        if (!in.runningMonths && scheduleMonth > 12) {
            scheduleYear = Next(scheduleYear);
            scheduleMonth = 1;
        }
        row.month = scheduleMonth;
        row.year = scheduleYear;
        const MonthParts m = MonthStep(balance, interest, payment);
        row.cents[0] = CentRound(m.interest);
        row.cents[1] = CentRound(m.repayment);
        repaidSum = StoreDouble(Extended(repaidSum) + m.repayment);
        row.cents[2] = CentRound(Extended(r) * payment - repaidSum);
        row.cents[3] = CentRound(repaidSum);
        row.cents[4] = CentRound(balance);
        scheduleMonth = Next(scheduleMonth);
        t.rows_.push_back(row);
    }
    return t;
}

void ScheduleTable::AppendLabel(std::string& out, const Row& row) const {
    if (runningMonths_) {
        out += IntegerText(row.month);
        return;
    }
    if (row.month < 10)
        out += '0';
    out += IntegerText(row.month);
    out += " - ";
    out += IntegerText(row.year);
}

void ScheduleTable::AppendCell(std::string& out, const Row& row, int column) const {
    switch (column) {
    case 0:
        AppendLabel(out, row);
        break;
    case 1:
        out += principalText_;
        break;
    case 2:
        out += paymentText_;
        break;
    default:
        out += FormatAmount(row.cents[column - 3], grouped_, seps_);
        break;
    }
}

std::string ScheduleTable::Cell(int row, int column) const {
    if (column < 0 || column >= kColumns || row < 0)
        return {};
    if (row == 0)
        return header_[static_cast<std::size_t>(column)];
    if (row > MonthCount())
        return {};
    std::string out;
    AppendCell(out, rows_[static_cast<std::size_t>(row - 1)], column);
    return out;
}

std::string ScheduleTable::ClipboardText() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(GridRowCount()) * 96);
    for (const std::string& h : header_) {
        out += h;
        out += '\t';
    }
    out += "\r\n";
    if (rows_.empty())
        return out;
    for (const Row& row : rows_) {
        for (int c = 0; c < kColumns; ++c) {
            AppendCell(out, row, c);
            out += '\t';
        }
        out += "\r\n";
    }
    out.append(kColumns, '\t');
    out += "\r\n";
    return out;
}

} // namespace valtrin
