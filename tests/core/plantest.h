// Plans for the tests, typed the way a bank's offer reads: Plan("200000", "2.75").Repayment("2").Fixed(10).
#pragma once

#include "core/decimal.h"
#include "core/plan.h"

#include <QMetaType>
#include <QString>

#include <stdexcept>
#include <string>

namespace plantest {

// Turns decimal text into scaled integers and gathers them in a PlanInput through chained setters.
// Euro() and Pct() both go through Scaled(), which throws on text that ParseScaled() rejects, so a
// mistyped number stops the test instead of becoming a wrong amount. The setters change the one
// Plan and return it by reference.
inline std::int64_t Scaled(const char* text, int decimals) {
    const valtrin::ScaledValue v = valtrin::ParseScaled(text, decimals);
    if (v.status != valtrin::DecimalStatus::Ok)
        throw std::invalid_argument(std::string("bad test number ") + text);
    return v.value;
}
// Two decimals make cents: "350" becomes 35000.
inline valtrin::Cents Euro(const char* text) {
    return Scaled(text, 2);
}
inline valtrin::Rate Pct(const char* text) {
    return valtrin::Rate{Scaled(text, valtrin::Rate::kDecimals)};
}

struct Plan {
    valtrin::PlanInput in;

    Plan(const char* principal, const char* interest) {
        in.principal = Euro(principal);
        in.interest = Pct(interest);
    }
    Plan& Payment(const char* euro) {
        in.payment = Euro(euro);
        return *this;
    }
    Plan& Repayment(const char* pct) {
        in.repayment = Pct(pct);
        return *this;
    }
    Plan& Term(int years) {
        in.termYears = years;
        return *this;
    }
    Plan& First(int year, int month) {
        in.firstPayment = valtrin::YearMonth{year, month};
        return *this;
    }
    Plan& Fixed(int years) {
        in.fixedYears = years;
        return *this;
    }
    Plan& FollowInterest(const char* pct) {
        in.followInterest = Pct(pct);
        return *this;
    }
    Plan& FollowRepayment(const char* pct) {
        in.followRepayment = Pct(pct);
        return *this;
    }
    Plan& InterestOnly(int months) {
        in.interestOnlyMonths = months;
        return *this;
    }
    // Appends, unlike the setters that overwrite, so repeated calls add up to several special
    // payments. The percentage stays zero for a fixed amount.
    Plan& Special(const char* euro, int month, int every = 0, int count = 1) {
        in.specials.push_back({valtrin::SpecialKind::Amount, Euro(euro), {}, month, every, count});
        return *this;
    }
    Plan& SpecialPercent(const char* pct, int month, int every = 0, int count = 1) {
        in.specials.push_back({valtrin::SpecialKind::Percent, 0, Pct(pct), month, every, count});
        return *this;
    }
    Plan& LowerPayment() {
        in.effect = valtrin::SpecialEffect::Payment;
        return *this;
    }
    Plan& Fees(const char* euro) {
        in.fees = Euro(euro);
        return *this;
    }
    Plan& Disagio(const char* pct) {
        in.disagio = Pct(pct);
        return *this;
    }
    // Lets a Plan stand where a PlanInput is expected. It hands out a copy, which later setters do
    // not change.
    operator valtrin::PlanInput() const { return in; }
};

inline QString Amount(valtrin::Cents c) {
    return QString::fromStdString(valtrin::AmountText(c, '.'));
}

} // namespace plantest

// Needed for PlanInput as a test data column; the macro has to stand outside the namespace.
Q_DECLARE_METATYPE(valtrin::PlanInput)
