#include "core/schedule.h"

#include "core/loan.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>

namespace valtrin {

namespace {

constexpr const char* kNotRepaidMessage = "Die Tilgung reicht nicht aus, um das Darlehen zurückzuzahlen";
constexpr const char* kTooLongMessage = "Der Tilgungsverlauf hätte mehr als 100.000 Monate";

// Counters are 32-bit and wrap like the platform's integers; a start year typed as
// 2147483647 must not make the next year undefined behaviour.
std::int32_t Next(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

// Room for the rows of a loan of this many months by the annuity formula, a little more than it
// takes: cheaper than a month step, and a wrong guess only costs the rows a larger copy.
std::size_t ExpectedMonths(double principal, double interest, double payment) {
    if (!(payment > 0) || !(principal > 0))
        return 1;
    const Extended rate = Extended(interest) / 1200;
    const Extended months = rate == 0
                                ? Extended(principal) / payment
                                : -std::log(1 - Extended(principal) * rate / payment) / std::log1p(rate);
    // Beyond the longest schedule, or no end at all: the loan is refused, or the guess was wrong.
    if (!(months >= 0 && months < kMaxScheduleMonths))
        return 1;
    return static_cast<std::size_t>(months) + 2;
}

// The whole cents CentRound rounds to.
std::int64_t Cents(Extended x) {
    return RoundInt64(x * 100);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of `value` ending at `end`; returns where they begin.
char* DigitsBefore(char* end, std::uint64_t value) {
    while (value >= 100) {
        const auto pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        end -= 2;
        end[0] = kDigitPairs[pair];
        end[1] = kDigitPairs[pair + 1];
    }
    if (value >= 10) {
        end -= 2;
        end[0] = kDigitPairs[value * 2];
        end[1] = kDigitPairs[value * 2 + 1];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

char* Put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Below this many cents the 18-digit expansion of cents / 100 holds at least four decimals,
// so the text is exactly that of the whole cents; from here on FormatAmount decides.
constexpr std::uint64_t kExactCents = 10'000'000'000'000'000;

// The longest text of one amount cell: sign, 17 digits with 5 separators, decimals.
std::size_t CentsTextBound(const Separators& seps) {
    return 1 + 17 + 5 * seps.thousands.size() + seps.decimal.size() + 2;
}

char* WriteCents(char* p, std::int64_t cents, bool grouped, const Separators& seps) {
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : cents;
    if (magnitude >= kExactCents) [[unlikely]]
        return Put(p, FormatAmount(static_cast<Extended>(cents) / 100, grouped, seps));
    if (cents < 0)
        *p++ = '-';
    if (const std::uint64_t whole = magnitude / 100; whole != 0) {
        char buf[20];
        char* const end = buf + sizeof buf;
        const char* digits = DigitsBefore(end, whole);
        const auto count = static_cast<std::size_t>(end - digits);
        if (!grouped || count <= 3) {
            std::memcpy(p, digits, count);
            p += count;
        } else {
            std::size_t head = count % 3 == 0 ? 3 : count % 3;
            std::memcpy(p, digits, head);
            p += head;
            for (; head < count; head += 3) {
                p = Put(p, seps.thousands);
                std::memcpy(p, digits + head, 3);
                p += 3;
            }
        }
    }
    p = Put(p, seps.decimal);
    const auto pair = static_cast<unsigned>(magnitude % 100) * 2;
    *p++ = kDigitPairs[pair];
    *p++ = kDigitPairs[pair + 1];
    return p;
}

char* WriteInt(char* p, std::int32_t value) {
    return std::to_chars(p, p + 11, value).ptr;
}

} // namespace

void AppendCentsText(std::string& out, std::int64_t cents, bool grouped, const Separators& seps) {
    const std::size_t at = out.size();
    out.resize(at + CentsTextBound(seps));
    out.resize(static_cast<std::size_t>(WriteCents(out.data() + at, cents, grouped, seps) - out.data()));
}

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
    const double payment = CalcPayment(interest, repayment, principal);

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
    t.rows_.reserve(ExpectedMonths(principal, interest, payment));

    // Each month is stepped once: counted and, unless a row has failed, made into its row. The
    // inputs may have been edited since the calculation checked them, so a loan that never ends
    // is possible here. Refused with a message instead of listed: a first month that repays
    // nothing while debt remains (the debt then never shrinks), and anything longer than
    // kMaxScheduleMonths. Those errors come first; an error of a row's figures (a rounding out of
    // range) counts only once the loan has been counted to its end, and then the first one does.
    // Only the shown values are rounded.
    std::int32_t monthCount = 0;
    double balance = principal;
    double repaidSum = 0;
    std::exception_ptr rowError;
    do {
        if (monthCount == kMaxScheduleMonths)
            throw Error(kTooLongMessage);
        ++monthCount;
        const MonthParts m = MonthStep(balance, interest, payment);
        if (monthCount == 1 && !(m.repayment > 0) && !Repaid(balance))
            throw Error(kNotRepaidMessage);
        if (rowError)
            continue;
        try {
            ScheduleTable::Row row;
            if (!in.runningMonths && scheduleMonth > 12) {
                scheduleYear = Next(scheduleYear);
                scheduleMonth = 1;
            }
            row.month = scheduleMonth;
            row.year = scheduleYear;
            row.cents[0] = Cents(m.interest);
            row.cents[1] = Cents(m.repayment);
            repaidSum = StoreDouble(Extended(repaidSum) + m.repayment);
            row.cents[2] = Cents(Extended(monthCount) * payment - repaidSum);
            row.cents[3] = Cents(repaidSum);
            row.cents[4] = Cents(balance);
            scheduleMonth = Next(scheduleMonth);
            t.rows_.push_back(row);
        } catch (...) {
            rowError = std::current_exception();
        }
    } while (!Repaid(balance));

    t.principalText_ = FormatAmount(principal, in.grouped, in.seps);
    t.paymentText_ = FormatAmount(payment, in.grouped, in.seps);
    if (rowError)
        std::rethrow_exception(rowError);
    return t;
}

bool ScheduleTable::operator==(const ScheduleTable& other) const {
    return runningMonths_ == other.runningMonths_ && grouped_ == other.grouped_ &&
           seps_.decimal == other.seps_.decimal && seps_.thousands == other.seps_.thousands &&
           header_ == other.header_ && principalText_ == other.principalText_ &&
           paymentText_ == other.paymentText_ && rows_.size() == other.rows_.size() &&
           (rows_.empty() || std::memcmp(rows_.data(), other.rows_.data(), rows_.size() * sizeof(Row)) == 0);
}

char* ScheduleTable::WriteLabel(char* p, const Row& row) const {
    if (runningMonths_)
        return WriteInt(p, row.month);
    if (row.month < 10)
        *p++ = '0';
    p = WriteInt(p, row.month);
    p = Put(p, " - ");
    return WriteInt(p, row.year);
}

char* ScheduleTable::WriteCell(char* p, const Row& row, int column) const {
    switch (column) {
    case 0:
        return WriteLabel(p, row);
    case 1:
        return Put(p, principalText_);
    case 2:
        return Put(p, paymentText_);
    default:
        return WriteCents(p, row.cents[column - 3], grouped_, seps_);
    }
}

std::size_t ScheduleTable::RowTextBound() const {
    // Label "0-2147483648 - -2147483648", the two texts, five amounts, a TAB each, CR LF.
    return 26 + principalText_.size() + paymentText_.size() + 5 * CentsTextBound(seps_) + kColumns + 2;
}

std::string ScheduleTable::Cell(int row, int column) const {
    if (column < 0 || column >= kColumns || row < 0)
        return {};
    if (row == 0)
        return header_[static_cast<std::size_t>(column)];
    if (row > MonthCount())
        return {};
    if (column == 1)
        return principalText_;
    if (column == 2)
        return paymentText_;
    const Row& r = rows_[static_cast<std::size_t>(row - 1)];
    char buf[64];
    if (CentsTextBound(seps_) > sizeof buf) {
        std::string out(RowTextBound(), '\0');
        out.resize(static_cast<std::size_t>(WriteCell(out.data(), r, column) - out.data()));
        return out;
    }
    return std::string(buf, WriteCell(buf, r, column));
}

std::string ScheduleTable::ClipboardText() const {
    std::string out;
    const std::size_t rowBound = RowTextBound();
    // One buffer for the whole text, and one for a row while it is written.
    out.reserve(static_cast<std::size_t>(GridRowCount() + 1) * rowBound);
    for (const std::string& h : header_) {
        out += h;
        out += '\t';
    }
    out += "\r\n";
    if (rows_.empty())
        return out;
    std::string line(rowBound, '\0');
    for (const Row& row : rows_) {
        char* p = line.data();
        for (int c = 0; c < kColumns; ++c) {
            p = WriteCell(p, row, c);
            *p++ = '\t';
        }
        *p++ = '\r';
        *p++ = '\n';
        out.append(line.data(), static_cast<std::size_t>(p - line.data()));
    }
    out.append(kColumns, '\t');
    out += "\r\n";
    return out;
}

} // namespace valtrin
