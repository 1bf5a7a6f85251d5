// The reference financing of the tests: the example file holds the same.
#pragma once

#include "core/financing.h"
#include "core/plantest.h"

namespace plantest {

// A house in NRW with a bank loan and a KfW loan with three interest-only years.
inline valtrin::FinancingInput Reference() {
    using namespace valtrin;
    FinancingInput in;
    in.purchase.price = Euro("400000");
    in.purchase.state = "NW";
    in.purchase.agent = Pct("3.57");
    in.purchase.equity = Euro("80000");
    in.firstPayment = YearMonth{2027, 3};
    Plan bank = Plan("268280", "3.6").Repayment("2").Fixed(15);
    bank.in.name = "Hausbank";
    Plan kfw = Plan("100000", "2.9").Term(30).InterestOnly(36).Fixed(10);
    kfw.in.name = "KfW 124";
    in.parts = {{PartKind::Bank, bank.in}, {PartKind::Kfw, kfw.in}};
    Budget b;
    b.netIncome = Euro("5200");
    b.adults = 2;
    b.children = 1;
    b.runningCosts = Euro("350");
    in.budget = b;
    return in;
}

} // namespace plantest

Q_DECLARE_METATYPE(valtrin::FinancingInput)
