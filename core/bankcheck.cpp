#include "core/bankcheck.h"

#include <algorithm>
#include <cstdint>

namespace valtrin {

namespace {

// ---------------------------------------------------------------------------------------------
// Columns by their arithmetic.

enum Role { kBefore, kBalance, kInterest, kRepayment, kPayment, kSpecial, kRoles };

// Indexed by Role, so the entries must stay in the order of that enumeration.
constexpr BankColumn kRoleColumn[kRoles] = {BankColumn::BalanceBefore, BankColumn::Balance,
                                            BankColumn::Interest,      BankColumn::Repayment,
                                            BankColumn::Payment,       BankColumn::Special};

// Says which amount belongs to which role, the same for all rows of a plan. A role may have no
// column, and no column has two roles.
struct Assignment {
    int column[kRoles]; // amount column of each role, −1 when not given
    // The repayment column holds the special repayment too (no column of its own).
    bool withSpecial = false;
    bool Given(Role r) const { return column[r] >= 0; }
};

// In a repayment column with the special repayment, an excess below this is a figure off by a
// few cents (an interest slip, a typing error), not a special repayment.
constexpr Cents kLeastSpecial = 1000;

// A row's figures under an assignment, the missing ones derived.
struct Figures {
    Cents before = 0; // only when given
    Cents interest = 0, repayment = 0, payment = 0, special = 0, balance = 0;
};

// Assignments lets at most one of interest, repayment and payment be missing, so a single sum or
// difference supplies it: payment 1000.00 and interest 300.00 give repayment 700.00.
Figures FiguresOf(const BankRow& row, const Assignment& a) {
    auto get = [&](Role r) { return a.Given(r) ? row.amounts[a.column[r]] : 0; };
    Figures f;
    f.before = get(kBefore);
    f.balance = get(kBalance);
    f.special = get(kSpecial);
    f.interest = get(kInterest);
    f.repayment = get(kRepayment);
    f.payment = get(kPayment);
    if (!a.Given(kInterest))
        f.interest = f.payment - f.repayment;
    else if (!a.Given(kRepayment))
        f.repayment = f.payment - f.interest;
    else if (!a.Given(kPayment))
        f.payment = f.interest + f.repayment;
    // Interest 300.00, repayment 5700.00 and payment 1000.00 leave an excess of 5000.00, which
    // moves to special and leaves a repayment of 700.00. An excess of 0.03 stays in the repayment,
    // and the row is then reported as not adding up.
    if (a.withSpecial && f.interest + f.repayment - f.payment >= kLeastSpecial) {
        f.special = f.interest + f.repayment - f.payment;
        f.repayment -= f.special;
    }
    return f;
}

// What does not add up in a row; empty when it does.
std::string RowProblem(const std::vector<Figures>& f, std::size_t k, const Assignment& a) {
    // Names all that is wrong in the row, for the report. RowAddsUp tests the same conditions as a
    // plain yes or no; a change to one belongs in the other too, or the choice of columns and the
    // list of problems would follow different rules.
    const Figures& r = f[k];
    std::string problem;
    auto add = [&problem](const char* what) {
        problem += problem.empty() ? "" : "; ";
        problem += what;
    };
    if (r.interest < 0 || r.repayment < 0 || r.payment < 0 || r.special < 0 || r.balance < 0 || r.before < 0)
        add("negativer Betrag");
    if (a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment) &&
        r.interest + r.repayment != r.payment)
        add("Zinsen + Tilgung ≠ Rate");
    // With a column for the debt before, the row is checked in itself and against the row above.
    // Without one, the balance of the row above takes its place, and the first row has nothing to
    // be held against.
    if (a.Given(kBefore)) {
        if (r.before - r.repayment - r.special != r.balance)
            add("Restschuld vorher − Tilgung − Sondertilgung ≠ Restschuld");
        if (k > 0 && r.before != f[k - 1].balance)
            add("Restschuld vorher ≠ Restschuld der Vorzeile");
    } else if (k > 0 && f[k - 1].balance - r.repayment - r.special != r.balance) {
        add("Restschuld der Vorzeile − Tilgung − Sondertilgung ≠ Restschuld");
    }
    return problem;
}

bool RowAddsUp(const std::vector<BankRow>& rows, const Assignment& a, std::size_t k, Figures& cur,
               const Figures* prev) {
    // Filled before any test, since the next row is checked against this row's balance even when
    // this row fails.
    cur = FiguresOf(rows[k], a);
    const Figures& r = cur;
    if (r.interest < 0 || r.repayment < 0 || r.payment < 0 || r.special < 0 || r.balance < 0 || r.before < 0)
        return false;
    if (a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment) &&
        r.interest + r.repayment != r.payment)
        return false;
    if (a.Given(kBefore))
        return r.before - r.repayment - r.special == r.balance && (!prev || r.before == prev->balance);
    return !prev || prev->balance - r.repayment - r.special == r.balance;
}

// Every assignment of roles to the k amount columns that can describe a plan: the debt after the
// month, and at least two of interest, repayment and payment (the third follows).
std::vector<Assignment> Assignments(int k) {
    std::vector<Assignment> out;
    int roleOf[kBankPasteMaxAmounts];
    bool used[kRoles] = {};
    auto recurse = [&](auto&& self, int col) -> void {
        if (col == k) {
            if (!used[kBalance] || used[kInterest] + used[kRepayment] + used[kPayment] < 2)
                return;
            Assignment a;
            std::fill(std::begin(a.column), std::end(a.column), -1);
            for (int c = 0; c < k; ++c)
                a.column[roleOf[c]] = c;
            out.push_back(a);
            // The same columns read with the special repayment inside the repayment; after the
            // plain reading, which wins a tie.
            if (used[kInterest] && used[kRepayment] && used[kPayment] && !used[kSpecial]) {
                a.withSpecial = true;
                out.push_back(a);
            }
            return;
        }
        for (int r = 0; r < kRoles; ++r) {
            if (used[r])
                continue;
            used[r] = true;
            roleOf[col] = r;
            self(self, col + 1);
            used[r] = false;
        }
    };
    recurse(recurse, 0);
    return out;
}

// The assignments under which the most rows add up; of those, the ones that check the most (all of
// interest, repayment and payment given; the debt before given). At most `limit`.
std::vector<Assignment> BestAssignments(const std::vector<BankRow>& rows, std::size_t limit) {
    // CheckRows has made sure that there are rows and that all have as many amounts as the first.
    const int k = static_cast<int>(rows[0].amounts.size());
    const std::size_t n = rows.size();
    std::vector<Assignment> best;
    std::size_t bestRows = 0;
    int bestStrength = -1;
    // Shared by all assignments: in each pass row r is written before row r + 1 reads it, so
    // nothing left by an earlier assignment is used.
    std::vector<Figures> figures(n);
    for (const Assignment& a : Assignments(k)) {
        const int strength =
            (a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment)) + a.Given(kBefore);
        std::size_t ok = 0, failed = 0;
        // An assignment that cannot reach the best count any more is given up.
        const std::size_t allowed = bestRows > 0 ? n - bestRows : n;
        // With 24 rows and a best count of 22, two failures still allow a tie and the third ends
        // the test. A count cut short this way lies below the best, so it cannot win.
        for (std::size_t r = 0; r < n; ++r) {
            if (RowAddsUp(rows, a, r, figures[r], r > 0 ? &figures[r - 1] : nullptr))
                ++ok;
            else if (++failed > allowed)
                break;
        }
        // A higher count, or the same count with more checks, discards what was collected. Equals
        // are then added in the order in which Assignments made them, up to the limit.
        if (ok > bestRows || (ok == bestRows && strength > bestStrength)) {
            best.clear();
            bestRows = ok;
            bestStrength = strength;
        }
        if (ok == bestRows && strength == bestStrength && best.size() < limit)
            best.push_back(a);
    }
    // Most rows must add up, or the columns are no plan at all.
    if (bestRows * 2 <= n)
        return {};
    return best;
}

// ---------------------------------------------------------------------------------------------
// Recomputation.

// Our own balance stays below this, however odd the bank's payments: no product can overflow.
constexpr Cents kBalanceLimit = 10'000'000'000'000'000;

// Interest for one period in whole cents. The rate is in millionths of a percent, so the product
// is divided by 100 * Rate::kScale and then by 12, or multiplied by the days and divided by 365 or
// 360. 100000.00 at 3.6 % for a twelfth is 10 000 000 * 3 600 000 / 1 200 000 000 = 30 000 cents.
// All is exact up to the one rounding at the end.
Cents Interest(Cents balance, Rate rate, Convention c, int days) {
    // 64 bits would not hold the product: 10^16 cents at 100 % give 10^24, even before the days.
    __int128 num = static_cast<__int128>(balance) * rate.millionths;
    std::int64_t den = 100 * Rate::kScale;
    if (c.dayCount == DayCount::Twelfth) {
        den *= 12;
    } else {
        num *= days;
        den *= c.dayCount == DayCount::Act365 ? 365 : 360;
    }
    const bool negative = num < 0;
    // The magnitude is rounded and the sign put back at the end, so a negative amount rounds like
    // its positive counterpart.
    const unsigned __int128 mag = negative ? -static_cast<unsigned __int128>(num) : num;
    unsigned __int128 q = mag / den;
    const unsigned __int128 r = mag % den;
    switch (c.rounding) {
    case InterestRounding::HalfUp:
        // Twice the remainder against the divisor tests for half a cent without any fraction.
        q += r * 2 >= static_cast<unsigned __int128>(den);
        break;
    case InterestRounding::HalfEven:
        // At exactly half a cent an odd q goes up and an even one stays: 2.5 becomes 2, 3.5
        // becomes 4.
        q += r * 2 > static_cast<unsigned __int128>(den) ||
             (r * 2 == static_cast<unsigned __int128>(den) && (q & 1));
        break;
    case InterestRounding::Truncate:
        break;
    }
    const auto v = static_cast<Cents>(q);
    return negative ? -v : v;
}

// What a run needs besides the bank's rows and the convention. rates has one entry per row; days
// has one per row or is empty, and then only conventions that count a twelfth are tried.
struct Setup {
    Cents principal = 0;
    std::vector<Rate> rates; // per row
    std::vector<int> days;   // per row, when dates are known
};

// What our plan takes from the bank's row: its payment and its special repayment. In a row that does
// not add up, the figure the rest of the row contradicts is not taken, so that the difference shows
// in the column that is wrong, not in the ones it would throw off:
// - interest + repayment ≠ payment while the balances confirm the repayment: the payment is
//   interest + repayment;
// - the balances do not follow from the repayment and special repayment, while interest +
//   repayment = payment and the next row follows from this row's balance: the special repayment is
//   what the balances say.
struct Taken {
    Cents payment = 0;
    Cents special = 0;
};

std::vector<Taken> TakenFromBank(const std::vector<Figures>& f, const Assignment& a, Cents principal) {
    std::vector<Taken> taken(f.size());
    const bool allThree = a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment);
    for (std::size_t k = 0; k < f.size(); ++k) {
        const Figures& r = f[k];
        // The debt the row starts from: the balance of the row above, or in the first row its own
        // column for it, else the plan's principal.
        const Cents before = k > 0 ? f[k - 1].balance : a.Given(kBefore) ? r.before : principal;
        const bool sums = !allThree || r.interest + r.repayment == r.payment;
        const bool balances = before - r.repayment - r.special == r.balance;
        taken[k] = {r.payment, r.special};
        // Interest 300.00, repayment 700.00 and payment 1100.00, while the balance falls by
        // 700.00: the payment is taken as 1000.00.
        if (!sums && balances) {
            taken[k].payment = r.interest + r.repayment;
        } else if (sums && !balances && a.Given(kSpecial) && k + 1 < f.size()) {
            const Figures& next = f[k + 1];
            const bool nextFollows = r.balance - next.repayment - next.special == next.balance &&
                                     (!a.Given(kBefore) || next.before == r.balance);
            // From 100000.00 with a repayment of 700.00 and a balance of 94300.00 the special
            // repayment is 5000.00, whatever its column says. The last row has no next one to
            // confirm its balance, so it keeps its own figure.
            const Cents special = before - r.repayment - r.balance;
            if (nextFollows && special >= 0)
                taken[k].special = special;
        }
    }
    return taken;
}

// matching counts the rows before the first difference, not all rows that agree. interestComputed
// covers the rows that were run, so it falls short of the plan's total when the run stopped early.
struct RunResult {
    int matching = 0;
    std::optional<BankDifference> first;
    Cents interestComputed = 0;
};

// Our plan with the bank's payment and special repayment in each row, compared row by row. Stops at
// the first difference unless `full`.
RunResult Recompute(const std::vector<BankRow>& rows, const std::vector<Figures>& f,
                    const std::vector<Taken>& taken, const Assignment& a, const Setup& s, Convention c,
                    bool full) {
    RunResult out;
    out.matching = static_cast<int>(rows.size());
    // Starts from the plan's principal, not from the bank's first row, and is carried on with our
    // own results. A difference in one row therefore affects the rows after it.
    Cents balance = s.principal;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Figures& bank = f[k];
        Figures ours;
        ours.before = balance;
        // days is empty only when no convention by actual days is tried, so the 0 has no effect.
        ours.interest = Interest(balance, s.rates[k], c, s.days.empty() ? 0 : s.days[k]);
        // A row whose payment was not taken because it is not interest + repayment: where our
        // interest and the bank's repayment make the bank's payment, the bank's interest is the
        // figure off and its payment is right.
        Cents payment = taken[k].payment;
        // Say the bank shows interest 300.00, repayment 700.00 and payment 1100.00, so that
        // 1000.00 was taken. If our interest is 400.00, it makes 1100.00 with the repayment, and
        // the bank's payment is used after all.
        if (a.Given(kPayment) && payment != bank.payment && ours.interest + bank.repayment == bank.payment)
            payment = bank.payment;
        // The repayment is what the payment leaves after our interest. It is negative when the
        // payment does not cover the interest, and the debt then grows.
        ours.repayment = payment - ours.interest;
        if (ours.repayment > balance)
            ours.repayment = balance; // the plan ends here
        // Added up again, because the cap above can make the last payment smaller than the one
        // taken from the bank.
        ours.payment = ours.interest + ours.repayment;
        // Limited to the debt still left after the repayment, so a special repayment cannot push
        // the balance below zero.
        ours.special = std::min(taken[k].special, balance - ours.repayment);
        ours.balance = std::clamp(balance - ours.repayment - ours.special, -kBalanceLimit, kBalanceLimit);
        out.interestComputed += ours.interest;

        // Once a difference is found, a full run goes on for the sake of the interest total, but
        // later differences are not recorded.
        if (!out.first) {
            // Tested in this order, and the first entry that differs names the column. Interest
            // comes before repayment and balance, since an error in it throws those off as well.
            // When the bank's repayment includes the special one, the two are compared as one sum.
            struct {
                BankColumn column;
                bool compare;
                Cents bank, ours;
            } const order[] = {
                {BankColumn::BalanceBefore, a.Given(kBefore), bank.before, ours.before},
                {BankColumn::Interest, true, bank.interest, ours.interest},
                {BankColumn::Repayment, !a.withSpecial, bank.repayment, ours.repayment},
                {BankColumn::RepaymentWithSpecial, a.withSpecial, bank.repayment + bank.special,
                 ours.repayment + ours.special},
                {BankColumn::Payment, true, bank.payment, ours.payment},
                {BankColumn::Special, !a.withSpecial, bank.special, ours.special},
                {BankColumn::Balance, true, bank.balance, ours.balance},
            };
            for (const auto& o : order) {
                if (o.compare && o.bank != o.ours) {
                    out.first = BankDifference{
                        static_cast<int>(k) + 1, rows[k].label, rows[k].line, o.column, o.bank, o.ours};
                    out.matching = static_cast<int>(k);
                    break;
                }
            }
            // Comparing conventions needs only the length of the match, so that kind of run can
            // end here.
            if (out.first && !full)
                return out;
        }
        balance = ours.balance;
    }
    return out;
}

// rows is how many of the bank's first rows the rate reproduces; 0 means that no rate was found.
struct Fit {
    int rows = 0;
    Rate rate;
    int decimals = Rate::kDecimals;
};

// The rate with the fewest decimals within [lo, hi] (millionths of a percent).
Fit PlainestRate(int rows, std::int64_t lo, std::int64_t hi) {
    // Goes from steps of 100 percent to finer ones and takes the first multiple not below lo that
    // does not exceed hi. For 3 749 200 to 3 750 900, whole percents give 4 000 000 and tenths 3
    // 800 000, both too high; hundredths give 3 750 000, which is 3.75 % with 2 decimals.
    std::int64_t step = Rate::kScale * 100;
    for (int decimals = -2; decimals < Rate::kDecimals; ++decimals, step /= 10) {
        const std::int64_t c = (lo + step - 1) / step * step;
        // Steps of 100 and 10 percent have negative decimals here and count as none.
        if (c <= hi)
            return {rows, Rate{c}, std::max(decimals, 0)};
    }
    // No rounder rate lies in the range, so its lower end is taken with full precision.
    return {rows, Rate{lo}, Rate::kDecimals};
}

// The rate that reproduces the most of the bank's first interest amounts from the bank's own
// balances, under the convention that reproduces the most of them. Where several do, the one that
// allows the plainest rate: a bank lends at 3,75 %, not at the 3,80206 % that 1/12 would need for
// the same interest by actual days.
Fit FitRate(const std::vector<Figures>& f, const Assignment& a, const Setup& s,
            const std::vector<Convention>& conventions) {
    // With a fixed-rate period of a year or more, the first twelve rows lie before the follow-up
    // rate, so one rate can explain them all.
    constexpr std::size_t kFitRows = 12;
    Fit best;
    for (Convention c : conventions) {
        // The rates still possible; a row can narrow the range but not widen it. Interest of
        // 300.00 on 100000.00 by twelfths, rounded half up, allows 3 599 940 to 3 600 059, in
        // which PlainestRate finds 3.6 %.
        std::int64_t lo = 0, hi = kPlanMaxRate.millionths;
        int rows = 0;
        for (std::size_t k = 0; k < std::min(kFitRows, f.size()); ++k) {
            // The bank's own debt before the row, not one that we carried forward, so a rounding
            // difference does not add up over the rows.
            const Cents before = a.Given(kBefore) ? f[k].before : k == 0 ? s.principal : f[k - 1].balance;
            const int days = s.days.empty() ? 0 : s.days[k];
            const Cents want = f[k].interest;
            auto at = [&](std::int64_t r) { return Interest(before, Rate{r}, c, days); };
            // The interest grows with the rate: the rates that give `want` are one interval. Its
            // lowest rate first, then its highest.
            std::int64_t x = lo, y = hi + 1;
            // Binary search for the lowest rate whose interest reaches want. y starts one past hi,
            // so ending with x > hi means that even the highest rate left gives too little.
            while (x < y) {
                const std::int64_t mid = x + (y - x) / 2;
                if (at(mid) >= want)
                    y = mid;
                else
                    x = mid + 1;
            }
            // x > hi is tested first, since that rate lies outside the range. The first row that
            // no remaining rate explains ends the count; lo and hi still hold the range from the
            // rows before it.
            if (x > hi || at(x) != want)
                break;
            std::int64_t u = x, v = hi;
            while (u < v) {
                // Rounded up on purpose: with v = u + 1 a midpoint rounded down would be u again,
                // and the loop would not end.
                const std::int64_t mid = u + (v - u + 1) / 2;
                if (at(mid) <= want)
                    u = mid;
                else
                    v = mid - 1;
            }
            lo = x;
            hi = u;
            ++rows;
        }
        if (rows == 0)
            continue;
        const Fit fit = PlainestRate(rows, lo, hi);
        // More rows reproduced comes first, then fewer decimals. On a full tie the convention
        // tried earlier stays.
        if (fit.rows > best.rows || (fit.rows == best.rows && fit.decimals < best.decimals))
            best = fit;
    }
    return best;
}

// One reading of the columns with all that was worked out for it, so the winner can be moved out
// and used for the report without computing it again. bestMatching is its longest match under any
// of the conventions tried.
struct Evaluated {
    Assignment assignment;
    std::vector<Figures> figures;
    std::vector<Taken> taken;
    Setup setup;
    int fittedRows = 0;
    int bestMatching = -1;
};

} // namespace

// The switch has no default, so a compiler can warn about an enumerator without a case. The return
// after it serves a value outside the enumeration. The other switches over enumerators below are
// built the same way.
const char* RoundingKey(InterestRounding rounding) {
    switch (rounding) {
    case InterestRounding::HalfUp:
        return "half-up";
    case InterestRounding::HalfEven:
        return "half-even";
    case InterestRounding::Truncate:
        return "truncate";
    }
    return "";
}

const char* DayCountKey(DayCount dayCount) {
    switch (dayCount) {
    case DayCount::Twelfth:
        return "1/12";
    case DayCount::Act365:
        return "act/365";
    case DayCount::Act360:
        return "act/360";
    }
    return "";
}

// Joins the phrase for the rounding and the one for the days. The result is set into the middle of
// the report's sentences, so it ends without a full stop.
std::string ConventionText(Convention c) {
    std::string text;
    switch (c.rounding) {
    case InterestRounding::HalfUp:
        text = "Zinsen kaufmännisch gerundet";
        break;
    case InterestRounding::HalfEven:
        text = "Zinsen bei halben Cent zur geraden Zahl gerundet";
        break;
    case InterestRounding::Truncate:
        text = "Zinsen auf den Cent abgeschnitten";
        break;
    }
    switch (c.dayCount) {
    case DayCount::Twelfth:
        return text + ", je Monat 1/12 des Jahreszinses";
    case DayCount::Act365:
        return text + ", taggenau (act/365)";
    case DayCount::Act360:
        return text + ", taggenau (act/360)";
    }
    return text;
}

const char* BankColumnKey(BankColumn column) {
    switch (column) {
    case BankColumn::Interest:
        return "interest";
    case BankColumn::Repayment:
        return "repayment";
    case BankColumn::Payment:
        return "payment";
    case BankColumn::Special:
        return "special";
    // The balance before and after the month share one key; BankColumnName keeps them apart.
    case BankColumn::BalanceBefore:
    case BankColumn::Balance:
        return "balance";
    case BankColumn::RepaymentWithSpecial:
        return "repayment_with_special";
    }
    return "";
}

const char* BankColumnName(BankColumn column) {
    switch (column) {
    case BankColumn::BalanceBefore:
        return "Restschuld vorher";
    case BankColumn::Interest:
        return "Zinsen";
    case BankColumn::Repayment:
        return "Tilgung";
    case BankColumn::Payment:
        return "Rate";
    case BankColumn::Special:
        return "Sondertilgung";
    case BankColumn::Balance:
        return "Restschuld";
    case BankColumn::RepaymentWithSpecial:
        return "Tilgung mit Sondertilgung";
    }
    return "";
}

BankCheckReport CheckBankPlan(std::string_view text, const PlanInput& plan, const BankCheckOptions& options) {
    ValidatePlan(plan);
    const BankPaste paste = ParseBankPaste(text);
    const std::vector<BankRow>& rows = paste.rows;
    const std::size_t n = rows.size();

    BankCheckReport report;
    report.rows = static_cast<int>(n);
    report.skipped = static_cast<int>(paste.skipped.size());
    report.skippedLines = paste.skipped;
    report.hasNumbers =
        std::all_of(rows.begin(), rows.end(), [](const BankRow& r) { return r.number.has_value(); });
    report.hasDates =
        std::all_of(rows.begin(), rows.end(), [](const BankRow& r) { return r.month.has_value(); });
    report.principal = plan.principal;

    constexpr std::size_t kTies = 16;
    const std::vector<Assignment> candidates = BestAssignments(rows, kTies);
    if (candidates.empty())
        throw BankPasteError(
            "Die Spalten passen zu keiner Tilgungsrechnung: In keiner Zuordnung der Beträge gilt in "
            "den meisten Zeilen Restschuld vorher − Tilgung − Sondertilgung = Restschuld und "
            "Zinsen + Tilgung = Rate.");

    // Due dates: the rows' own, else the last days of the plan's months; without either no days.
    Setup base;
    base.principal = plan.principal;
    std::vector<CivilDate> due;
    if (report.hasDates) {
        report.dueDatesFromRows = true;
        for (const BankRow& r : rows) {
            const int last = DaysInMonth(r.month->year, r.month->month);
            due.push_back({r.month->year, r.month->month, r.day > 0 ? r.day : last});
        }
    } else if (plan.firstPayment) {
        for (std::size_t k = 0; k < n; ++k) {
            const YearMonth m = PaymentMonth(*plan.firstPayment, static_cast<int>(k) + 1);
            due.push_back({m.year, m.month, DaysInMonth(m.year, m.month)});
        }
    }
    if (!due.empty()) {
        report.dayCountsTried = true;
        std::int64_t previous = DayNumber(MonthBefore(due[0]));
        for (const CivilDate& d : due) {
            const std::int64_t day = DayNumber(d);
            base.days.push_back(static_cast<int>(day - previous));
            previous = day;
        }
    }
    std::vector<Convention> conventions;
    for (Convention c : kConventions) {
        if (c.dayCount == DayCount::Twelfth || report.dayCountsTried)
            conventions.push_back(c);
    }

    // The rate of each row: the follow-up rate after the fixed-rate period.
    auto ratesWith = [&](Rate interest) {
        std::vector<Rate> rates(n, interest);
        if (plan.fixedYears > 0 && plan.followInterest) {
            for (std::size_t k = static_cast<std::size_t>(12 * plan.fixedYears); k < n; ++k)
                rates[k] = *plan.followInterest;
        }
        return rates;
    };

    // Where the arithmetic leaves several readings of the columns, the one our plan reproduces
    // furthest wins.
    std::optional<Evaluated> chosen;
    for (const Assignment& a : candidates) {
        Evaluated e;
        e.assignment = a;
        for (const BankRow& r : rows)
            e.figures.push_back(FiguresOf(r, a));
        e.taken = TakenFromBank(e.figures, a, plan.principal);
        e.setup = base;
        Rate interest = plan.interest;
        if (options.fitRate) {
            const Fit fit = FitRate(e.figures, a, base, conventions);
            if (fit.rows == 0)
                continue;
            interest = fit.rate;
            e.fittedRows = fit.rows;
        }
        e.setup.rates = ratesWith(interest);
        for (Convention c : conventions)
            e.bestMatching =
                std::max(e.bestMatching, Recompute(rows, e.figures, e.taken, a, e.setup, c, false).matching);
        if (!chosen || e.bestMatching > chosen->bestMatching)
            chosen = std::move(e);
    }
    if (!chosen)
        throw BankPasteError("Aus den ersten Zeilen lässt sich kein Sollzins zwischen 0 und " +
                             RateText(kPlanMaxRate, ',') + " % ermitteln.");

    const Assignment& a = chosen->assignment;
    for (int c = 0; c < static_cast<int>(rows[0].amounts.size()); ++c) {
        for (int r = 0; r < kRoles; ++r) {
            if (a.column[r] == c)
                report.columns.push_back(r == kRepayment && a.withSpecial ? BankColumn::RepaymentWithSpecial
                                                                          : kRoleColumn[r]);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        std::string problem = RowProblem(chosen->figures, k, a);
        if (!problem.empty())
            report.inconsistent.push_back(
                {static_cast<int>(k) + 1, rows[k].label, rows[k].line, std::move(problem)});
    }
    report.consistent = report.inconsistent.empty();
    report.interest = chosen->setup.rates[0];
    report.interestFitted = options.fitRate;
    report.fittedFromRows = chosen->fittedRows;

    int bestRun = -1;
    for (Convention c : conventions) {
        const int matching =
            Recompute(rows, chosen->figures, chosen->taken, a, chosen->setup, c, false).matching;
        if (matching == static_cast<int>(n)) {
            if (!report.convention)
                report.convention = c;
            else
                report.otherConventions.push_back(c);
        }
        if (matching > bestRun) {
            bestRun = matching;
            report.measured = c;
        }
    }
    if (report.convention)
        report.measured = *report.convention;
    const RunResult run =
        Recompute(rows, chosen->figures, chosen->taken, a, chosen->setup, report.measured, true);
    report.matchingRows = run.matching;
    report.firstDifference = run.first;
    for (const Figures& f : chosen->figures)
        report.interestBank += f.interest;
    report.interestComputed = run.interestComputed;
    report.interestDifference = report.interestBank - report.interestComputed;
    return report;
}

namespace {

// The unnamed namespace keeps this from clashing at link time with the function of the same name
// in cli/planreport.cpp. Including that header here would make the calls below ambiguous.
std::string Euro(Cents c) {
    return AmountText(c, ',', ".") + " €";
}

// Adds a plus above zero, so that the direction of a difference can be seen; zero gets no plus.
std::string SignedEuro(Cents c) {
    return (c > 0 ? "+" : "") + Euro(c);
}

// "14. Monat (02.2028, Zeile 15)"
std::string RowRef(int month, const std::string& label, int line) {
    // month is the row's position. The label is left out when it is that same number, so a plan
    // without dates gives "14. Monat (Zeile 15)".
    std::string text = std::to_string(month) + ". Monat (";
    if (label != std::to_string(month))
        text += label + ", ";
    return text + "Zeile " + std::to_string(line) + ")";
}

std::string Rows(int n) {
    return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen");
}

} // namespace

std::string BankCheckReportText(const BankCheckReport& r) {
    constexpr std::size_t kListed = 10;
    std::string out;

    out += "Gelesen: " + std::to_string(r.rows) + " Monatszeilen";
    if (r.skipped == 0) {
        out += ", keine Zeile übersprungen.\n";
    } else {
        out += ", " + Rows(r.skipped) + " übersprungen (Kopf-, Summen- und andere Zeilen ohne Monat): ";
        for (std::size_t k = 0; k < std::min(kListed, r.skippedLines.size()); ++k)
            out += (k ? ", " : "") + std::string("Zeile ") + std::to_string(r.skippedLines[k].line) + " " +
                   PasteQuote(r.skippedLines[k].text);
        if (r.skippedLines.size() > kListed)
            out += " und " + std::to_string(r.skippedLines.size() - kListed) + " weitere";
        out += ".\n";
    }

    out += "Spalten: ";
    if (r.hasNumbers)
        out += "Monat, ";
    if (r.hasDates)
        out += "Datum, ";
    for (std::size_t k = 0; k < r.columns.size(); ++k)
        out += (k ? ", " : "") + std::string(BankColumnName(r.columns[k]));
    out += ".\n";

    out += "Gerechnet mit " + Euro(r.principal) + " zu " + RateText(r.interest, ',') + " % Sollzins";
    if (r.interestFitted)
        out += " (aus den ersten " + Rows(r.fittedFromRows) + " ermittelt, nicht aus dem Plan)";
    else
        out += " (aus dem Plan)";
    out += " und der Rate der Bank in jeder Zeile.\n";
    if (!r.dayCountsTried)
        out +=
            "Ohne Daten in den Zeilen und ohne ersten Zahlungsmonat im Plan ist nur 1/12 je Monat geprüft, "
            "nicht taggenau.\n";
    else if (r.measured.dayCount != DayCount::Twelfth) // with 1/12, where days came from does not matter
        out += r.dueDatesFromRows
                   ? "Zinstage taggenau zwischen den Daten der Zeilen.\n"
                   : "Zinstage taggenau zwischen den Monatsletzten ab der ersten Rate des Plans.\n";

    if (r.consistent) {
        out += "Jede Zeile geht in sich auf.\n";
    } else {
        out += "Nicht in sich stimmig: " + Rows(static_cast<int>(r.inconsistent.size())) + " – ";
        for (std::size_t k = 0; k < std::min(kListed, r.inconsistent.size()); ++k) {
            const BankInconsistency& i = r.inconsistent[k];
            out += (k ? "; " : "") + RowRef(i.month, i.label, i.line) + ": " + i.problem;
        }
        if (r.inconsistent.size() > kListed)
            out += " und " + std::to_string(r.inconsistent.size() - kListed) + " weitere";
        out += ".\n";
    }

    if (r.convention) {
        out += "Ergebnis: Die Bank rechnet " + ConventionText(*r.convention) + "; alle " +
               std::to_string(r.rows) + " Zeilen stimmen auf den Cent.\n";
        if (!r.otherConventions.empty()) {
            out += "Ebenso passend: ";
            for (std::size_t k = 0; k < r.otherConventions.size(); ++k)
                out += (k ? "; " : "") + ConventionText(r.otherConventions[k]);
            out += ".\n";
        }
    } else {
        out += "Ergebnis: Keine der üblichen Rechenweisen ergibt alle Zeilen der Bank. Am längsten passt " +
               ConventionText(r.measured) + ": ";
        out += r.matchingRows == 0 ? "schon die erste Zeile weicht ab.\n"
                                   : "die ersten " + Rows(r.matchingRows) + ".\n";
        if (r.firstDifference) {
            const BankDifference& d = *r.firstDifference;
            out += "Erste Abweichung: " + RowRef(d.month, d.label, d.line) + ", " + BankColumnName(d.column) +
                   ": Bank " + Euro(d.bank) + ", berechnet " + Euro(d.computed) + " (Unterschied " +
                   SignedEuro(d.bank - d.computed) + ").\n";
        }
    }
    out += "Zinsen insgesamt: Bank " + Euro(r.interestBank) + ", berechnet " + Euro(r.interestComputed) +
           ", Unterschied " + SignedEuro(r.interestDifference) + ".\n";
    return out;
}

} // namespace valtrin
