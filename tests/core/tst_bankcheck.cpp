// The bank-plan check: bank plans made under each convention, plans with one planted fault, hand-made
// pastes in the forms banks and spreadsheets give, and every bad paste.
#include "core/bankcheck.h"
#include "core/plancsv.h"
#include "core/textcode.h"
#include "plantest.h"

#include <QFile>
#include <QTest>

#include <chrono>
#include <map>

using namespace valtrin;
using plantest::Euro;
using plantest::Pct;
using plantest::Plan;

// QTest keeps test data as QVariant values, so Convention needs a metatype before conventions_data
// can use it as a column type and QFETCH can read it back.
Q_DECLARE_METATYPE(valtrin::Convention)

namespace {

// ---------------------------------------------------------------------------------------------
// A bank that makes its plan under a convention: the payment fixed, the last one short.

struct Month {
    // Each row is self-contained: before − repayment − special = balance and interest + repayment
    // = payment, all in whole cents. plantedFaults breaks one of these on purpose by changing a
    // single field after the rows are made.
    std::chrono::year_month_day due;
    Cents before = 0, interest = 0, repayment = 0, payment = 0, special = 0, balance = 0;
};

// The recipe that Make turns into rows. A default Convention and empty maps give a plain plan; the
// maps are keyed by month number counted from 1, not by calendar month.
struct Bank {
    Cents principal = 0;
    Rate rate;
    Cents payment = 0;
    Convention convention;
    std::chrono::year_month_day first{};
    std::map<int, Cents> specials; // month → amount
    // A slip changes the interest before the repayment is worked out, so it runs on into later
    // balances and the rows still add up. A figure altered after Make does not do that.
    std::map<int, Cents> slips;    // month → cents the bank adds to that month's interest
};

// Rounds num/den in whole numbers, so a half cent is found exactly and not through a
// floating-point approximation. It expects num ≥ 0 and den > 0. For 50000.5 cents q is 50000 and
// twice equals den: half up gives 50001, half to even keeps the even 50000, and truncate gives
// 50000. For 50001.5 half up and half to even both give 50002.
Cents Rounded(__int128 num, __int128 den, InterestRounding how) {
    const __int128 q = num / den, twice = 2 * (num % den);
    switch (how) {
    case InterestRounding::HalfUp:
        return static_cast<Cents>(q + (twice >= den));
    case InterestRounding::HalfEven:
        return static_cast<Cents>(q + (twice > den || (twice == den && q % 2 == 1)));
    case InterestRounding::Truncate:
        break;
    }
    return static_cast<Cents>(q);
}

// Moves a date by whole months and keeps it inside the target month. With monthEnd the last day is
// taken whatever d's day is: 28.02.2027 plus one month is 31.03.2027. Without it the day is kept
// and cut only where the month is shorter: 30.01.2027 plus one month is 28.02.2027. Months may be
// negative and the year carries over.
std::chrono::year_month_day Shift(std::chrono::year_month_day d, int months, bool monthEnd) {
    using namespace std::chrono;
    const year_month ym = year_month{d.year(), d.month()} + std::chrono::months{months};
    const day last = year_month_day_last{ym.year(), month_day_last{ym.month()}}.day();
    return {ym.year(), ym.month(), monthEnd ? last : std::min(d.day(), last)};
}

// Shifting by zero months with monthEnd gives the last day of d's own month, so equality means
// that d already is that day. 28.02.2027 is a month end, 28.01.2027 is not.
bool IsMonthEnd(std::chrono::year_month_day d) {
    return d == Shift(d, 0, true);
}

// Makes the plan month by month: interest on the debt, rounded by the convention, then repayment
// as the rest of the payment, then a special repayment. The balance left is the next month's debt.
// It stops when the debt is gone.
std::vector<Month> Make(const Bank& b) {
    using namespace std::chrono;
    const bool monthEnd = IsMonthEnd(b.first);
    std::vector<Month> rows;
    Cents balance = b.principal;
    // The first interest period starts one month before the first due date, by the same month-end
    // rule. A first due date of 31.01.2027 gives a start on 31.12.2026 and 31 days.
    sys_days previous = Shift(b.first, -1, monthEnd);
    // The limit of 1200 months ends the loop when the payment does not cover the interest; the
    // repayment is then zero or negative and the balance would never reach zero.
    for (int m = 1; balance > 0 && m <= 1200; ++m) {
        // Counted from the first date, not from the previous due date. Otherwise a plan due on the
        // 30th would drop to 28 in February and stay there.
        const year_month_day due = Shift(b.first, m - 1, monthEnd);
        const int days = (sys_days(due) - previous).count();
        previous = due;
        Month r;
        r.due = due;
        r.before = balance;
        const __int128 num = static_cast<__int128>(balance) * b.rate.millionths;
        switch (b.convention.dayCount) {
        case DayCount::Twelfth:
            // The rate is in percent times kScale, so the divisor is 100 for percent × 12 months ×
            // kScale. The day-count cases use 100 × 365 and 100 × 360 in the same way and multiply
            // by the days of the period. Dividing once at the end leaves a single rounding per
            // month.
            r.interest = Rounded(num, __int128(1200) * Rate::kScale, b.convention.rounding);
            break;
        case DayCount::Act365:
            r.interest = Rounded(num * days, __int128(36500) * Rate::kScale, b.convention.rounding);
            break;
        case DayCount::Act360:
            r.interest = Rounded(num * days, __int128(36000) * Rate::kScale, b.convention.rounding);
            break;
        }
        if (b.slips.count(m))
            r.interest += b.slips.at(m);
        // In the last month the remaining debt is smaller than the fixed payment's repayment part,
        // so the debt limits it and the payment comes out short. For FaultBase month 34 pays
        // 645.61 instead of 1500.00.
        r.repayment = std::min(b.payment - r.interest, balance);
        r.payment = r.interest + r.repayment;
        // Limited to what the regular repayment leaves, so the balance ends at zero and does not
        // go below it.
        r.special = b.specials.count(m) ? std::min(b.specials.at(m), balance - r.repayment) : 0;
        balance -= r.repayment + r.special;
        r.balance = balance;
        rows.push_back(r);
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// The bank's rows written out as a paste.

struct Layout {
    // V before, R payment, Z interest, T repayment, S special, B balance, U repayment with special
    std::string columns = "RZTSB";
    // Also decides about quoting: Amount puts a cell in quotes when the separator is a comma and
    // the text contains one.
    char separator = ';';
    bool english = false;
    bool number = false; // a month number before the date
    bool euro = false;
    bool groups = false; // thousands separators
};

std::string Amount(Cents c, const Layout& l) {
    std::string text = AmountText(c, l.english ? '.' : ',', l.groups ? (l.english ? "," : ".") : "");
    if (l.euro)
        text += " €";
    // Without the quotes a comma inside an amount would split it into two cells. With other
    // separators the comma does no harm, and the amount stays bare.
    if (l.separator == ',' && text.find(',') != std::string::npos)
        text = '"' + text + '"';
    return text;
}

// Gives ISO order for English layouts and day first with full stops otherwise. Both forms take 10
// characters for a four-digit year, so the buffer of 16 has room for the closing null.
std::string DateText(std::chrono::year_month_day d, bool english) {
    char text[16];
    if (english)
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()),
                      unsigned(d.day()));
    else
        std::snprintf(text, sizeof text, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()),
                      int(d.year()));
    return text;
}

// Writes one line per month: an optional number, the date, then the amounts in the order of the
// layout's letters. Nothing is recalculated here, so a figure changed in one row reaches the paste
// as it stands.
std::string Paste(const std::vector<Month>& rows, const Layout& l = {}) {
    const std::string sep(1, l.separator);
    std::string out = "Tilgungsplan\n";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Month& r = rows[k];
        std::string line = l.number ? std::to_string(k + 1) + sep : "";
        line += DateText(r.due, l.english);
        for (char c : l.columns) {
            // B is not asked for by name: a letter not listed here is written as the balance, so a
            // mistyped layout would give a second balance column rather than an error.
            const Cents v = c == 'V'   ? r.before
                            : c == 'R' ? r.payment
                            : c == 'Z' ? r.interest
                            : c == 'T' ? r.repayment
                            : c == 'S' ? r.special
                            : c == 'U' ? r.repayment + r.special
                                       : r.balance;
            line += sep + Amount(v, l);
        }
        out += line + "\n";
    }
    return out;
}

// Passes on principal, rate and payment only. No first payment month is set, so day counts need
// the dates in the paste. Specials are left out too, so the 2000.00 expected as the computed
// special in plantedFaults has to come from the bank's other figures.
PlanInput PlanOf(const Bank& b) {
    PlanInput in;
    in.principal = b.principal;
    in.interest = b.rate;
    in.payment = b.payment;
    return in;
}

std::chrono::year_month_day Date(int y, unsigned m, unsigned d) {
    return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// Short text such as "half-up act/365". Comparing keys instead of the structs makes a failed
// QCOMPARE print both conventions in readable form.
QString Key(Convention c) {
    return QString("%1 %2").arg(RoundingKey(c.rounding), DayCountKey(c.dayCount));
}

QString Keys(const std::vector<Convention>& cs) {
    QStringList keys;
    for (Convention c : cs)
        keys << Key(c);
    return keys.join(", ");
}

// "V R Z T S B" for the columns found.
QString Columns(const BankCheckReport& r) {
    QString s;
    for (BankColumn c : r.columns) {
        // Indexed by the enum's value, so the letters must stand in the order of BankColumn and
        // cover all its values. The letters are those of Layout::columns, which lets tests compare
        // the found columns directly with the layout they wrote.
        static const char kLetter[] = {'V', 'Z', 'T', 'R', 'S', 'B', 'U'};
        s += kLetter[static_cast<int>(c)];
    }
    return s;
}

// Puts the first difference on one line, such as "7 31.07.2027 interest 104.26 104.25": month,
// label, column, bank's figure, computed figure. Without a difference it gives "none", so the test
// tables need one text column for both cases.
QString DifferenceText(const BankCheckReport& r) {
    if (!r.firstDifference)
        return "none";
    const BankDifference& d = *r.firstDifference;
    // The four texts go into one arg call, which fills their places together. With separate calls
    // a percent sign and digit inside the label could be taken for a place still to be filled.
    return QString("%1 %2 %3 %4 %5")
        .arg(d.month)
        .arg(QString::fromStdString(d.label), BankColumnKey(d.column), plantest::Amount(d.bank),
             plantest::Amount(d.computed));
}

// The numbers of the months whose rows do not add up, such as "11,12", or an empty text when there
// are none.
QString Inconsistent(const BankCheckReport& r) {
    QStringList months;
    for (const BankInconsistency& i : r.inconsistent)
        months << QString::number(i.month);
    return months.join(",");
}

// Returns the file's bytes unchanged: it is opened without text mode and not decoded, so the
// Windows-1252 sample and its line ends reach the check as stored. A missing file throws with its
// name, so it can't pass for an empty paste.
std::string ReadFixture(const QString& name) {
    QFile f(QString(VALTRIN_FIXTURES) + "/bankplans/" + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing: " + name.toStdString());
    return f.readAll().toStdString();
}

// The plan every planted fault is put into: 50 000 at 3 %, 1 500 a month, 2 000 extra in month 10.
Bank FaultBase() {
    Bank b;
    b.principal = Euro("50000");
    b.rate = Pct("3");
    b.payment = Euro("1500");
    b.first = Date(2027, 1, 31);
    // Gives the S and U columns a figure other than zero in one month, so that a special repayment
    // can be told from an empty column.
    b.specials[10] = Euro("2000");
    return b;
}

} // namespace

// QTest runs the private slots in the order declared. A slot ending in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once for each row.
class TestBankCheck : public QObject {
    Q_OBJECT

private slots:
    void oracleIsThePlan();
    void conventions_data();
    void conventions();
    void bothRoundingsFit();
    void plantedFaults_data();
    void plantedFaults();
    void samples_data();
    void samples();
    void sampleReportText();
    void columnOrders_data();
    void columnOrders();
    void cellForms_data();
    void cellForms();
    void badPastes_data();
    void badPastes();
    void fiveColumnForm_data();
    void fiveColumnForm();
    void fittedRate();
    void dueDates();
    void windows1252_data();
    void windows1252();
};

// The test's bank, under half up and 1/12, is our own plan: the generator can be trusted for the
// other conventions too.
void TestBankCheck::oracleIsThePlan() {
    // The convention is left at its default, which this comparison expects to agree with
    // ComputePlan. The first month has 458.33 interest and 333.34 repayment, leaving 199,666.66.
    Bank b;
    b.principal = Euro("200000");
    b.rate = Pct("2.75");
    b.payment = Euro("791.67");
    b.first = Date(2027, 11, 30);
    const std::vector<Month> made = Make(b);
    const PlanResult p = ComputePlan(PlanOf(b));
    // Has to come before the loop: QCOMPARE leaves the test on failure, so p.rows[k] below is not
    // read past its end when the lengths differ.
    QCOMPARE(made.size(), p.rows.size());
    for (std::size_t k = 0; k < made.size(); ++k) {
        QCOMPARE(made[k].interest, p.rows[k].interest);
        QCOMPARE(made[k].balance, p.rows[k].balance);
    }
}

void TestBankCheck::conventions_data() {
    QTest::addColumn<Convention>("convention");
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("firstDay"); // of January 2027

    // Each principal makes the first month's interest exactly half a cent under its day count
    // (31 days in the first period), so half up and half to even part from the first row on.
    const struct {
        // For 1/12, 100,001 at 6 % gives 500.005 a month. For act/365, 100,150 at 3.65 % is 10.015
        // a day, times 31 days 310.465. At 3.6 % over 360 days the daily interest is again 10.015.
        // In cents these are 50000.5 and 31046.5, with an even whole part, so half to even goes
        // down where half up goes up.
        DayCount days;
        const char* principal;
        const char* rate;
    } kinds[] = {{DayCount::Twelfth, "100001", "6"},
                 {DayCount::Act365, "100150", "3.65"},
                 {DayCount::Act360, "100150", "3.6"}};
    for (const auto& k : kinds) {
        for (InterestRounding r :
             {InterestRounding::HalfUp, InterestRounding::HalfEven, InterestRounding::Truncate}) {
            const Convention c{r, k.days};
            QTest::addRow("%s %s", RoundingKey(r), DayCountKey(k.days)) << c << k.principal << k.rate << 31;
        }
    }
    // Due on the 15th: a first period of 31 days from 15 December, then 28, 31, 30, …
    QTest::newRow("truncate act/365, due mid-month")
        << Convention{InterestRounding::Truncate, DayCount::Act365} << "100150"
        << "3.65" << 15;
}

// A bank plan made under each convention: the check names that one, and no other reproduces it.
void TestBankCheck::conventions() {
    QFETCH(Convention, convention);
    QFETCH(QString, principal);
    QFETCH(QString, rate);
    QFETCH(int, firstDay);
    Bank b;
    b.principal = Euro(principal.toLatin1());
    b.rate = Pct(rate.toLatin1());
    b.payment = Euro("2000");
    b.first = Date(2027, 1, unsigned(firstDay));
    b.convention = convention;
    const std::vector<Month> made = Make(b);

    // The case is only strong when the other conventions give other plans.
    for (Convention other : kConventions) {
        Bank o = b;
        o.convention = other;
        const std::vector<Month> theirs = Make(o);
        const bool same =
            theirs.size() == made.size() &&
            std::equal(theirs.begin(), theirs.end(), made.begin(), [](const Month& x, const Month& y) {
                return x.interest == y.interest && x.balance == y.balance;
            });
        // The plan must equal the bank's for the convention itself and differ for the others.
        // Without this a principal with no half cents could let otherConventions fail for a reason
        // that has nothing to do with the check. The size test above must stay first, because
        // std::equal is given no end for the second range.
        QVERIFY2(same == (other == convention), qPrintable(Key(other)));
    }

    // The hardest form to split: blanks separate the cells and also stand before the euro signs,
    // and a month number precedes the date, as in "1 31.01.2027 2.000,00 € …".
    Layout layout;
    layout.number = true;
    layout.separator = ' ';
    layout.groups = true;
    layout.euro = true;
    const BankCheckReport r = CheckBankPlan(Paste(made, layout), PlanOf(b));
    QCOMPARE(r.rows, int(made.size()));
    QVERIFY(r.consistent);
    QVERIFY(r.convention.has_value());
    QCOMPARE(Key(*r.convention), Key(convention));
    // Together with the test above: since the other conventions give other plans, none may be
    // listed as fitting as well.
    QCOMPARE(Keys(r.otherConventions), "");
    QCOMPARE(r.matchingRows, r.rows);
    QCOMPARE(DifferenceText(r), "none");
    QCOMPARE(r.interestDifference, 0);
}

// Without a half cent anywhere, half up and half to even give the same plan: one is named, the
// other listed. The bank's plan here is our own month table, follow-up rate after the fixed period.
void TestBankCheck::bothRoundingsFit() {
    // 2 % repayment on 200,000 at 2.75 % makes a payment of 791.67. From month 13 the rate is 4.5
    // %, and about 734.81 of that payment is interest, so little is repaid and the plan runs to
    // 716 rows. The check has to change the rate at the same month to reproduce them.
    const PlanInput in = Plan("200000", "2.75").Repayment("2").First(2027, 11).Fixed(1).FollowInterest("4.5");
    const BankCheckReport r = CheckBankPlan(MonthTableCsv(ComputePlan(in)), in);
    QCOMPARE(r.rows, 716);
    // The one line skipped is the month table's own heading.
    QCOMPARE(r.skipped, 1);
    QCOMPARE(Columns(r), "VRZTSB");
    QCOMPARE(Key(*r.convention), "half-up 1/12");
    QCOMPARE(Keys(r.otherConventions), "half-even 1/12");
}

void TestBankCheck::plantedFaults_data() {
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("month");
    // The type here and the QChar('Z') in the rows must agree, as QTest compares the type of each
    // value with that of its column. A bare 'Z' would be a char and stop the run.
    QTest::addColumn<QChar>("cell"); // the figure changed, or 'X' for a slip the bank carried on
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("difference"); // month label column bank computed
    QTest::addColumn<QString>("inconsistent");

    // Only the printed interest changes: 104.26 + repayment no longer equals 1500.00, so row 7 is
    // also listed as inconsistent.
    QTest::newRow("interest") << "RZTSB" << 7 << QChar('Z') << 1 << "7 31.07.2027 interest 104.26 104.25"
                              << "7";
    QTest::newRow("repayment") << "RZTSB" << 8 << QChar('T') << -1 << "8 31.08.2027 repayment 1399.23 1399.24"
                               << "8";
    QTest::newRow("payment") << "RZTSB" << 9 << QChar('R') << 100 << "9 30.09.2027 payment 1501.00 1500.00"
                             << "9";
    QTest::newRow("special") << "RZTSB" << 10 << QChar('S') << 1 << "10 31.10.2027 special 2000.01 2000.00"
                             << "10";
    // A printed balance belongs to two sums: it closes row 11 and is the debt that row 12 starts
    // from. That is why both months are inconsistent although one figure was changed.
    QTest::newRow("balance") << "RZTSB" << 11 << QChar('B') << 1 << "11 30.11.2027 balance 32679.54 32679.53"
                             << "11,12";
    // The debt before is a printed copy of the previous balance. Month 4's own balance is right,
    // so only row 5 fails, and the expected difference names the figure as a balance.
    QTest::newRow("debt before") << "VRZTSB" << 5 << QChar('V') << 1
                                 << "5 31.05.2027 balance 44479.35 44479.34"
                                 << "5";
    // The last payment is not the fixed 1500.00 but what remains with its interest, so the
    // computed figure has to be 645.61.
    QTest::newRow("last payment") << "RZTSB" << 34 << QChar('R') << 1 << "34 31.10.2029 payment 645.62 645.61"
                                  << "34";
    // The bank's own slip, carried on consistently: only the cause is reported.
    QTest::newRow("slip carried on") << "RZTSB" << 12 << QChar('X') << 1
                                     << "12 31.12.2027 interest 81.71 81.70"
                                     << "";
    // With no payment column the payment has to be taken as interest + repayment. The slip lowers
    // one and raises the other by a cent, so the sum stays 1500.00 and the rows add up.
    QTest::newRow("slip, payment not given")
        << "ZTSB" << 12 << QChar('X') << -1 << "12 31.12.2027 interest 81.69 81.70"
        << "";
}

// One fault planted in a bank plan: the check names its month and column, with both figures.
void TestBankCheck::plantedFaults() {
    QFETCH(QString, columns);
    QFETCH(int, month);
    QFETCH(QChar, cell);
    QFETCH(int, delta);
    QFETCH(QString, difference);
    QFETCH(QString, inconsistent);

    Bank b = FaultBase();
    // A slip has to be set before Make so that it runs through the later rows. The other faults
    // are put into the finished rows below, and an X matches no case there.
    if (cell == 'X')
        b.slips[month] = delta;
    std::vector<Month> rows = Make(b);
    // Guards rows[month - 1] and pins the length on which the last-payment case with month 34
    // rests.
    QCOMPARE(rows.size(), std::size_t(34));
    Month& r = rows[month - 1];
    switch (cell.toLatin1()) {
    case 'V':
        r.before += delta;
        break;
    case 'R':
        r.payment += delta;
        break;
    case 'Z':
        r.interest += delta;
        break;
    case 'T':
        r.repayment += delta;
        break;
    case 'S':
        r.special += delta;
        break;
    case 'B':
        r.balance += delta;
        break;
    }
    Layout layout;
    layout.columns = columns.toStdString();
    const BankCheckReport report = CheckBankPlan(Paste(rows, layout), PlanOf(b));
    QCOMPARE(Columns(report), columns);
    // No convention gives all the rows once a figure is off. The report still measures against the
    // one that fits longest, here half-up 1/12, and the months before the fault count as matching.
    QCOMPARE(report.convention, std::nullopt);
    QCOMPARE(Key(report.measured), "half-up 1/12");
    QCOMPARE(DifferenceText(report), difference);
    QCOMPARE(report.matchingRows, month - 1);
    QCOMPARE(Inconsistent(report), inconsistent);
    QCOMPARE(report.consistent, inconsistent.isEmpty());
}

void TestBankCheck::samples_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<PlanInput>("plan");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("convention");
    QTest::addColumn<QString>("others");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("interestDifference");

    // Plan is a builder, and the cast turns it into the PlanInput that the column was declared
    // with. Streaming the builder itself would not match the column's type.
    QTest::newRow("PDF copy: blanks, euro signs, head and foot")
        << "pdf-de.txt" << PlanInput(Plan("12000", "4").Payment("1030").First(2027, 1)) << 12 << 5 << "RZTB"
        << "half-up 1/12"
        << "half-even 1/12"
        << "none"
        << "0.00";
    QTest::newRow("spreadsheet copy: TAB, month and year, an empty special cell")
        << "excel-de.tsv" << PlanInput(Plan("50000", "3.2").Payment("2500").First(2027, 2).Special("5000", 6))
        << 19 << 1 << "VZTSRB"
        << "half-up act/365"
        << "half-even act/365"
        << "none"
        << "0.00";
    QTest::newRow("English CSV: quoted amounts, month names, a total line")
        << "english.csv" << PlanInput(Plan("20000", "5.5").Payment("1500").First(2027, 1)) << 14 << 2
        << "RTZB"
        << "truncate 1/12"
        << ""
        << "none"
        << "0.00";
    QTest::newRow("savings bank CSV in Windows-1252: three amounts")
        << "sparkasse-1252.csv" << PlanInput(Plan("8000", "6").Payment("700").First(2027, 1)) << 12 << 1
        << "ZTB"
        << "half-up act/360"
        << "half-even act/360"
        << "none"
        << "0.00";
    // The first difference is a single cent, but the interest difference is summed over all rows:
    // 774.64 against 774.62. Later months work on the changed balance and add to it.
    QTest::newRow("PDF of a bank that slipped a cent")
        << "slip-pdf.txt" << PlanInput(Plan("30000", "3.75").Payment("2000").First(2027, 3)) << 16 << 2
        << "VZTRB"
        << "none"
        << ""
        << "5 31.07.2027 interest 69.82 69.81"
        << "0.02";
}

// Hand-made pastes in the forms banks and spreadsheets give.
void TestBankCheck::samples() {
    QFETCH(QString, file);
    QFETCH(PlanInput, plan);
    QFETCH(int, rows);
    QFETCH(int, skipped);
    QFETCH(QString, columns);
    QFETCH(QString, convention);
    QFETCH(QString, others);
    QFETCH(QString, difference);
    QFETCH(QString, interestDifference);
    const BankCheckReport r = CheckBankPlan(ReadFixture(file), plan);
    QCOMPARE(r.rows, rows);
    QCOMPARE(r.skipped, skipped);
    QCOMPARE(Columns(r), columns);
    // Holds for the sample with the slip too: the bank calculated on with its wrong cent, so its
    // rows still add up.
    QVERIFY(r.consistent);
    QCOMPARE(r.convention ? Key(*r.convention) : "none", convention);
    QCOMPARE(Keys(r.otherConventions), others);
    QCOMPARE(DifferenceText(r), difference);
    QCOMPARE(plantest::Amount(r.interestDifference), interestDifference);
    // The day-count line only for the convention that was found by days.
    const QString text = QString::fromStdString(BankCheckReportText(r));
    // Both sides must agree: the text names exact days when an act convention was found and leaves
    // them out for 1/12 and for "none".
    QCOMPARE(text.contains("Zinstage taggenau"), convention.contains("act/"));
}

// The report as the check dialog shows it.
void TestBankCheck::sampleReportText() {
    const BankCheckReport r =
        CheckBankPlan(ReadFixture("slip-pdf.txt"), Plan("30000", "3.75").Payment("2000").First(2027, 3));
    QCOMPARE(
        QString::fromStdString(BankCheckReportText(r)),
        "Gelesen: 16 Monatszeilen, 2 Zeilen übersprungen (Kopf-, Summen- und andere Zeilen ohne Monat): "
        "Zeile 1 „Zins- und Tilgungsplan“, Zeile 2 „Datum Restschuld vorher Zinsen Tilgung R…“.\n"
        "Spalten: Datum, Restschuld vorher, Zinsen, Tilgung, Rate, Restschuld.\n"
        "Gerechnet mit 30.000,00 € zu 3,75 % Sollzins (aus dem Plan) und der Rate der Bank in jeder Zeile.\n"
        "Jede Zeile geht in sich auf.\n"
        "Ergebnis: Keine der üblichen Rechenweisen ergibt alle Zeilen der Bank. Am längsten passt Zinsen "
        "kaufmännisch gerundet, je Monat 1/12 des Jahreszinses: die ersten 4 Zeilen.\n"
        "Erste Abweichung: 5. Monat (31.07.2027, Zeile 7), Zinsen: Bank 69,82 €, berechnet 69,81 € "
        "(Unterschied +0,01 €).\n"
        "Zinsen insgesamt: Bank 774,64 €, berechnet 774,62 €, Unterschied +0,02 €.\n");
}

void TestBankCheck::columnOrders_data() {
    QTest::addColumn<QString>("columns");
    // The letters are those of Layout::columns. The forms with fewer columns leave out the
    // payment, the repayment or the interest, which then has to follow from the others: in RZB the
    // repayment is R − Z. In ZURB and BRUZ the special is inside the repayment.
    for (const char* c : {"ZTB", "TZB", "RZB", "RTB", "RZTB", "BRTZ", "ZTSB", "RZTSB", "SBTZR", "VZTB",
                          "VRZTSB", "BSTZRV", "ZURB", "BRUZ"})
        QTest::newRow(c) << c;
}

// The columns are found by their arithmetic, in any order, three to six of them.
void TestBankCheck::columnOrders() {
    QFETCH(QString, columns);
    Bank b = FaultBase();
    // Without a column for it, a special repayment would be a fault.
    if (!columns.contains('S') && !columns.contains('U'))
        b.specials.clear();
    Layout layout;
    layout.columns = columns.toStdString();
    // A TAB can't occur in an amount, so this test depends on the order of the columns and not on
    // how cells are split.
    layout.separator = '\t';
    const BankCheckReport r = CheckBankPlan(Paste(Make(b), layout), PlanOf(b));
    QCOMPARE(Columns(r), columns);
    // Finding the columns is not enough: with two of them swapped the letters would differ, and
    // with a wrong reading of the figures no convention would fit.
    QVERIFY(r.convention.has_value());
}

void TestBankCheck::cellForms_data() {
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("amounts"); // of the first row

    // The second month of 12,000 at 4 % with 1,030 a month: 40.00 interest and 990.00 repayment
    // leave 11,010.00, which gives 36.70, 993.30 and 10,016.70. It is added because a paste needs
    // two rows; %1 takes the month in the form being tried.
    const QString second = "%1 1.030,00 36,70 993,30 10.016,70\n";
    // Both a month number and a date start the line. The date becomes the label, and neither may
    // be counted as an amount.
    QTest::newRow("month and date, blanks, euro signs")
        << "1 31.01.2027 1.030,00 € 40,00 € 990,00 € 11.010,00 €\n2 28.02.2027 " + second.arg("")
        << "31.01.2027"
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("month number with a full stop")
        << "1. 1.030,00 40,00 990,00 11.010,00\n" + second.arg("2.") << "1."
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("month name") << "Jan 2027 1.030,00 40,00 990,00 11.010,00\n" + second.arg("Feb 2027")
                                << "Jan 2027"
                                << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("Austrian month name with full stop")
        << "Jän. 2027;1030,00;40,00;990,00;11010,00\nFeb. 2027;1030,00;36,70;993,30;10016,70\n"
        << "Jän. 2027"
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("full English month name")
        << "January 2027,1030.00,40.00,990.00,11010.00\nFebruary 2027,1030.00,36.70,993.30,10016.70\n"
        << "January 2027"
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("our own month label")
        << "01 - 2027;1030,00;40,00;990,00;11010,00\n02 - 2027;1030,00;36,70;"
           "993,30;10016,70\n"
        << "01 - 2027"
        << "1030.00 40.00 990.00 11010.00";
    // With blanks as separators the dash stands alone between month and year. It belongs to the
    // label here, although a dash cell counts as zero among the amounts.
    QTest::newRow("our label in blanks")
        << "01 - 2027 1.030,00 40,00 990,00 11.010,00\n" + second.arg("02 - 2027") << "01 - 2027"
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("ISO dates, English CSV")
        << "2027-01-31,1030.00,40.00,990.00,11010.00\n2027-02-28,1030.00,36.70,993.30,10016.70\n"
        << "2027-01-31"
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("slashes")
        << "31/01/2027\t1030.00\t40.00\t990.00\t11010.00\n28/02/2027\t1030.00\t36.70\t993.30\t"
           "10016.70\n"
        << "31/01/2027"
        << "1030.00 40.00 990.00 11010.00";
    // A blank inside a TAB cell groups thousands, while in a line separated by blanks it ends the
    // cell. The same character is read by the separator in use.
    QTest::newRow("euro before, EUR after, blanks as thousands in a TAB cell")
        << "01.2027\t€ 1 030,00\t40,00 EUR\t990,00\t11 010,00\n02.2027\t1030,00\t36,70\t993,30\t10016,70\n"
        << "01.2027"
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("no-break and narrow spaces")
        << "01.2027\t1\u00A0030,00\t40,00\u202F€\t990,00\t11\u202F010,00\n"
           "02.2027\t1030,00\t36,70\t993,30\t10016,70\n"
        << "01.2027"
        << "1030.00 40.00 990.00 11010.00";
    // Dash and empty cell must each give an amount of zero and not be dropped, or the row would
    // have four amounts where the next row has six.
    QTest::newRow("dash and empty cell as zero, one decimal")
        << "01.2027;1030,00;40,0;990,00;-;;11010,00\n02.2027;1030,00;36,70;993,30;0,00;0;10016,70\n"
        << "01.2027"
        << "1030.00 40.00 990.00 0.00 0.00 11010.00";
    // The sign is the typographic minus U+2212 and not the ASCII hyphen. The amount keeps its
    // sign; whether the row makes sense is not the parser's concern.
    QTest::newRow("minus sign") << "1 1.030,00 −40,00 990,00 11.010,00\n" + second.arg("2") << "1"
                                << "1030.00 -40.00 990.00 11010.00";
    // The empty cell before the month is not an amount, while empty cells after it are. The second
    // row mixes quoted and bare cells, and only the quotes keep 1,030.00 in one piece.
    QTest::newRow("quoted CSV cells, leading empty cell")
        << ",\"1\",\"Jan 2027\",\"1,030.00\",\"40.00\",\"990.00\",\"11,010.00\"\n,2,Feb "
           "2027,\"1,030.00\",36.70,"
           "993.30,\"10,016.70\"\n"
        << "Jan 2027"
        << "1030.00 40.00 990.00 11010.00";
    // The byte order mark stands directly before the month number and would hide it if it were
    // kept. A lone CR has to end a line, or both months would run into one.
    QTest::newRow("byte order mark, CR line ends")
        << "\uFEFF1;1030,00;40,00;990,00;11010,00\r2;1030,00;36,70;993,30;10016,70\r"
        << "1"
        << "1030.00 40.00 990.00 11010.00";
    QTest::newRow("a sum line and a page foot between rows")
        << "1 1.030,00 40,00 990,00 11.010,00\nSumme 1.030,00\nSeite 1 von 2\n" + second.arg("2") << "1"
        << "1030.00 40.00 990.00 11010.00";
}

void TestBankCheck::cellForms() {
    QFETCH(QString, paste);
    QFETCH(QString, label);
    QFETCH(QString, amounts);
    const BankPaste p = ParseBankPaste(paste.toStdString());
    // Two rows are asked for in each case, so the second form in a paste has to be read as well,
    // and lines such as a sum or page foot must not be counted.
    QCOMPARE(p.rows.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(p.rows[0].label), label);
    QStringList a;
    for (Cents c : p.rows[0].amounts)
        a << plantest::Amount(c);
    QCOMPARE(a.join(' '), amounts);
}

void TestBankCheck::badPastes_data() {
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    const QString noNumbers =
        "Der Text enthält keine Zahlen; erwartet wird ein Tilgungsplan mit einer Zeile je Monat.";
    // Left without its full stop, because the cases below either end it or add a hint in brackets
    // about the nearest line that looked like a month.
    const QString noRows =
        "Keine Monatszeile gefunden: Eine Zeile des Plans beginnt mit dem Monat (Nummer oder "
        "Datum wie 01.2027) und hat drei bis sechs Beträge";
    QTest::newRow("empty") << "" << noNumbers << 0;
    QTest::newRow("words only") << "Tilgungsplan\nMonat Zinsen Tilgung Restschuld\n" << noNumbers << 0;
    QTest::newRow("numbers but no month") << "Darlehen 200.000,00\nSollzins 2,75 %\n" << noRows + "." << 0;
    QTest::newRow("months with two amounts") << "Monat Zinsen Tilgung\n1 458,33 333,34\n2 457,56 334,11\n"
                                             << noRows + " (Zeile 2 hat 2 Beträge)." << 2;
    QTest::newRow("a word among the amounts")
        << "1 791,67 458,33 Tilgung 199.666,66\n"
        << noRows + " (Zeile 1 beginnt mit einem Monat, aber „Tilgung“ ist "
                    "kein Betrag)."
        << 1;
    QTest::newRow("one row")
        << "Monat Rate Zinsen Tilgung Restschuld\n1 791,67 458,33 333,34 199.666,66\n"
        << "Nur eine Monatszeile gefunden (Zeile 2); zum Prüfen braucht es mindestens zwei." << 2;
    QTest::newRow("columns that fit no arithmetic")
        << "1 100,00 200,00 300,00 400,00\n2 150,00 250,00 50,00 10,00\n3 17,00 4,00 900,00 12,00\n"
        << "Die Spalten passen zu keiner Tilgungsrechnung: In keiner Zuordnung der Beträge gilt in den "
           "meisten "
           "Zeilen Restschuld vorher − Tilgung − Sondertilgung = Restschuld und Zinsen + Tilgung = Rate."
        << 0;
    QTest::newRow("a row with another number of amounts")
        << "1 791,67 458,33 333,34 199.666,66\n2 791,67 457,56 334,11 0,00 199.332,55\n"
        << "Zeile 2 hat 5 Beträge, die Monatszeilen davor haben 4; jede Monatszeile braucht dieselben "
           "Spalten."
        << 2;
    QTest::newRow("a month missing")
        << "1 791,67 458,33 333,34 199.666,66\n2 791,67 457,56 334,11 199.332,55\n4 791,67 456,80 334,87 "
           "198.997,68\n"
        << "Zeile 3: Auf Monat 2 (Zeile 2) folgt Monat 4; jede Monatszeile muss der nächste Monat sein." << 3;
    QTest::newRow("a month not read")
        << "01.2028;791,67;458,33;333,34;199666,66\n02.2028;791,67;457,56;334,11;x;199332,55\n03.2028;791,67;"
           "456,"
           "80;334,87;198997,68\n"
        << "Zeile 3: Auf 01/2028 (Zeile 1) folgt 03/2028; jede Monatszeile muss der nächste Monat sein "
           "(übersprungen: Zeile 2)."
        << 3;
    // The two amounts quoted contain both marks, so the last one shows which is the decimal sign:
    // 1.791,67 is German, 1,791.67 is English.
    QTest::newRow("German and English amounts")
        << "1 1.791,67 458,33 1.333,34 199.666,66\n2 1,791.67 457.56 1,334.11 198,332.55\n"
        << "Die Beträge sind gemischt in deutscher (Zeile 1: 1.791,67) und englischer Schreibweise (Zeile 2: "
           "1,791.67)."
        << 2;
    // Runs from 01.2000 to 01.2100, one month more than the limit of 1200. The months follow each
    // other without a gap, so the sequence check can't be the one that refuses it.
    QString long1201;
    for (int m = 0; m < 1201; ++m)
        long1201 += QString("%1.%2;100,00;0,00;100,00;1000,00\n")
                        .arg(m % 12 + 1, 2, 10, QChar('0'))
                        .arg(2000 + m / 12);
    QTest::newRow("more months than the longest plan")
        << long1201 << "Der Plan hat mehr als 1200 Monatszeilen." << 1201;
    // One byte over the limit. It consists of digits, so the message about a text without numbers
    // can't apply.
    QTest::newRow("too long") << QString(int(kBankPasteMaxBytes) + 1, QChar('1'))
                              << "Der Text ist zu lang (mehr als 4 MB)." << 0;
}

// Every bad paste gets a message that says what is wrong, and where.
void TestBankCheck::badPastes() {
    QFETCH(QString, paste);
    QFETCH(QString, message);
    QFETCH(int, line);
    try {
        CheckBankPlan(paste.toStdString(), Plan("200000", "2.75").Repayment("2"));
        // Reached only when the paste was accepted. Another type of exception is not caught below
        // and fails the test too.
        QFAIL("no error");
    } catch (const BankPasteError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        // A line of 0 in the table means that the message belongs to no single line, and the
        // number is then not compared.
        if (line > 0)
            QCOMPARE(e.Line(), line);
    }
}

// The bank's rate differs from the plan's: with the rate fitted from its first rows, the bank's plan
// is reproduced, and the report says where the rate came from.
void TestBankCheck::fiveColumnForm_data() {
    // The change goes into month 37, an ordinary month with no special repayment due: the specials
    // fall in months 12, 24, 36 and so on.
    QTest::addColumn<int>("interest"); // cents added to month 37's interest
    QTest::addColumn<bool>("carried"); // into its repayment and every balance after
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("inconsistent");
    QTest::addColumn<QString>("totals");
    QTest::newRow("clean") << 0 << false << "none"
                           << ""
                           << "Bank 77.333,81 €, berechnet 77.333,81 €, Unterschied 0,00 €";
    // Interest + repayment is now a cent below the payment, so the row fails in itself. The
    // balances are untouched, and the totals differ by exactly this cent.
    QTest::newRow("interest a cent low, balances unchanged")
        << -1 << false << "37 31.01.2030 interest 760.22 760.23"
        << "37"
        << "Bank 77.333,80 €, berechnet 77.333,81 €, Unterschied -0,01 €";
    // A cent more is a figure off, not a special repayment of a cent.
    QTest::newRow("interest a cent high, balances unchanged")
        << 1 << false << "37 31.01.2030 interest 760.24 760.23"
        << "37"
        << "Bank 77.333,82 €, berechnet 77.333,81 €, Unterschied +0,01 €";
    // The missing cent is repaid instead, so payment and balance sums still hold and no month is
    // inconsistent. The empty totals text leaves the sum of interest unchecked.
    QTest::newRow("interest a cent low, carried into the balances")
        << -1 << true << "37 31.01.2030 interest 760.22 760.23"
        << ""
        << "";
}

// "Datum; Zins; Tilgung; Rate; Restschuld" with the yearly special repayment inside "Tilgung":
// 320 000 at 3,65 %, 2 % repayment, 5 % of the principal from month 12, ten times.
void TestBankCheck::fiveColumnForm() {
    QFETCH(int, interest);
    QFETCH(bool, carried);
    QFETCH(QString, difference);
    QFETCH(QString, inconsistent);
    QFETCH(QString, totals);
    // The fixed period of 15 years is 180 months, longer than the 158 rows, so the rate does not
    // change within the plan. 5 % of the principal is 16,000 for each special repayment.
    const PlanInput plan =
        Plan("320000", "3.65").Repayment("2").Fixed(15).SpecialPercent("5", 12, 12, 10).First(2027, 1);
    QStringList lines = QString::fromStdString(ReadFixture("five-columns.csv")).split('\n');
    // Turns 1.506,67 into 1506.67 before reading it. The copy is needed because remove and replace
    // change the string they are called on.
    auto cents = [](const QString& cell) {
        return Euro(QString(cell).remove('.').replace(',', '.').toLatin1());
    };
    auto text = [](Cents c) { return QString::fromStdString(AmountText(c, ',', ".")); };
    // The cells are date, interest, repayment with special, payment and balance. A clean case
    // skips the loop, and one that is not carried stops after month 37. Otherwise it goes on to
    // the last row so that the changed balance is followed to the end.
    for (int m = 37; interest != 0 && m <= 158; ++m) {
        QStringList cells = lines[m].split(';');
        if (m == 37) {
            cells[1] = text(cents(cells[1]) + interest);
            if (carried)
                cells[2] = text(cents(cells[2]) - interest);
        }
        if (carried && m < 158) {
            cells[4] = text(cents(cells[4]) + interest);
        } else if (carried) { // the last payment pays off what is left
            cells[2] = text(cents(cells[2]) + interest);
            cells[3] = text(cents(cells[3]) + interest);
        }
        lines[m] = cells.join(';');
        if (!carried)
            break;
    }
    const BankCheckReport r = CheckBankPlan(lines.join('\n').toStdString(), plan);
    QCOMPARE(r.rows, 158);
    QCOMPARE(Columns(r), "ZURB");
    QCOMPARE(DifferenceText(r), difference);
    QCOMPARE(Inconsistent(r), inconsistent);
    const QString report = QString::fromStdString(BankCheckReportText(r));
    QVERIFY2(report.contains("Spalten: Datum, Zinsen, Tilgung mit Sondertilgung, Rate, Restschuld.\n"),
             qPrintable(report));
    QVERIFY2(!report.contains("taggenau"), qPrintable(report));
    if (difference == "none") {
        QCOMPARE(Key(*r.convention), "half-up 1/12");
        QVERIFY(report.contains("Jede Zeile geht in sich auf.\n"));
    } else {
        QVERIFY2(report.contains("Erste Abweichung: 37. Monat (31.01.2030, Zeile 38), Zinsen:"),
                 qPrintable(report));
    }
    if (!totals.isEmpty())
        QVERIFY2(report.contains("Zinsen insgesamt: " + totals + ".\n"), qPrintable(report));
}

void TestBankCheck::fittedRate() {
    // The bank uses 3.75 %, truncate and act/360, while the plan says 3.5 %. Month 1 has 96.87
    // interest at the bank; the plan's rate gives about 90.42 by act/360, so not even the first
    // row fits.
    Bank b;
    b.principal = Euro("30000");
    b.rate = Pct("3.75");
    b.payment = Euro("2000");
    b.first = Date(2027, 3, 31);
    b.convention = {InterestRounding::Truncate, DayCount::Act360};
    const std::string paste = Paste(Make(b));
    const PlanInput plan = Plan("30000", "3.5").Payment("2000");

    const BankCheckReport asPlanned = CheckBankPlan(paste, plan);
    QCOMPARE(asPlanned.convention, std::nullopt);
    QCOMPARE(asPlanned.matchingRows, 0);
    QCOMPARE(asPlanned.firstDifference->column, BankColumn::Interest);

    // The same paste as before, now with the rate worked out from the first 12 of its rows. The
    // rate must come out as exactly 3.75, since a near value would miss cents in later rows.
    const BankCheckReport fitted = CheckBankPlan(paste, plan, {.fitRate = true});
    QCOMPARE(QString::fromStdString(RateText(fitted.interest, '.')), "3.75");
    QVERIFY(fitted.interestFitted);
    QCOMPARE(fitted.fittedFromRows, 12);
    QCOMPARE(Key(*fitted.convention), "truncate act/360");
    QVERIFY(
        BankCheckReportText(fitted).find("3,75 % Sollzins (aus den ersten 12 Zeilen ermittelt, nicht aus dem "
                                         "Plan)") != std::string::npos);

    // Interest that no rate up to 100 % gives.
    std::vector<Month> wild = Make(b);
    // 30,000 interest on a debt of 30,000 in one month. Even 100 % a year would give only about
    // 2,583 for 31 days by act/360. The payment is raised with it so that the row still adds up
    // and the error comes from the rate.
    wild[0].interest = wild[0].before; // a month's interest as large as the debt
    wild[0].payment = wild[0].interest + wild[0].repayment;
    try {
        CheckBankPlan(Paste(wild), plan, {.fitRate = true});
        QFAIL("no error");
    } catch (const BankPasteError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 "Aus den ersten Zeilen lässt sich kein Sollzins zwischen 0 und 100 % ermitteln.");
    }
}

// Rows without dates: the days come from the plan's first payment month, months ending on their last
// day; without that only 1/12 is tried.
void TestBankCheck::dueDates() {
    Bank b;
    b.principal = Euro("100150");
    b.rate = Pct("3.65");
    b.payment = Euro("2000");
    // 28 days at 10.015 a day make 280.42 in the first month, where 1/12 would give 304.62. The
    // two day counts are apart from the first row.
    b.first = Date(2027, 2, 28); // the first period from 31 January: 28 days
    b.convention = {InterestRounding::HalfUp, DayCount::Act365};
    // Written by hand because Paste puts a date in each line. Here a row starts with its month
    // number alone and holds interest, repayment and balance.
    std::string paste;
    int m = 0;
    for (const Month& r : Make(b))
        paste +=
            QString("%1;%2;%3;%4\n")
                .arg(++m)
                .arg(plantest::Amount(r.interest), plantest::Amount(r.repayment), plantest::Amount(r.balance))
                .toStdString();

    PlanInput plan = PlanOf(b);
    // Only year and month are given. The check has to place the payment on 28 February and the
    // following one on 31 March, as Make does for a first date at a month end.
    plan.firstPayment = YearMonth{2027, 2};
    const BankCheckReport dated = CheckBankPlan(paste, plan);
    QVERIFY(dated.dayCountsTried);
    QVERIFY(!dated.dueDatesFromRows);
    QCOMPARE(Key(*dated.convention), "half-up act/365");

    plan.firstPayment.reset();
    const BankCheckReport undated = CheckBankPlan(paste, plan);
    QVERIFY(!undated.dayCountsTried);
    // Without days act/365 can't be tried and 1/12 does not fit, so no convention is named. The
    // measured one shows what was compared, and the report has to say that 1/12 was the only one
    // checked.
    QCOMPARE(undated.convention, std::nullopt);
    QCOMPARE(undated.measured.dayCount, DayCount::Twelfth);
    QVERIFY(BankCheckReportText(undated).find("nur 1/12 je Monat geprüft") != std::string::npos);
}

// The one decoder for files from spreadsheets: the check's paste and the dialog's text both use it.
void TestBankCheck::windows1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The euro sign's three bytes are valid UTF-8. Read as Windows-1252 they would become three
    // characters.
    QTest::newRow("UTF-8 stays") << QByteArray("1.234,56 \xE2\x82\xAC") << QString::fromUtf8("1.234,56 €");
    QTest::newRow("euro, quotes, dash") << QByteArray("\x80 \x84x\x93 \x96") << QString::fromUtf8("€ „x“ –");
    QTest::newRow("Latin-1 range") << QByteArray("Zins f\xFCr M\xE4rz, \xA0\xDF")
                                   << QString::fromUtf8("Zins für März, \u00A0ß");
    // These five byte values have no character in Windows-1252. Each gives one replacement
    // character, so the length is kept and nothing is lost unnoticed.
    QTest::newRow("undefined bytes") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                     << QString::fromUtf8("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    // C3 A4 alone would be a valid ä, but the last C3 has no byte after it. The text is decoded as
    // a whole, so the valid pair is also read as Windows-1252 and not partly as UTF-8.
    QTest::newRow("broken UTF-8 is read as 1252") << QByteArray("\xC3\xA4\xC3") << QString::fromUtf8("Ã¤Ã");
}

void TestBankCheck::windows1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(TextAsUtf8(bytes.toStdString())), text);
}

// Runs the tests without an application object, so code tested here can't rely on one or on an
// event loop. The .moc file below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestBankCheck)
#include "tst_bankcheck.moc"
