// The source of the year and month tables (core/plantables, core/plancsv renders them).
#pragma once

#include "core/plan.h"

#include <optional>
#include <span>
#include <string>

namespace valtrin {

struct CombinedMonths; // core/financing.h

// What the year and month tables are drawn from: a plan, or a financing's months added up. A view:
// what it was made of outlives it. Made implicitly, so that every table function takes either.
struct TableSource {
    TableSource() = default;
    TableSource(const PlanResult& plan);
    TableSource(const CombinedMonths& combined);

    std::optional<YearMonth> firstPayment;
    int months = 0;
    std::span<const PlanRow> rows;
    std::span<const PlanYear> years;
    Cents interestTotal = 0;
    Cents repaymentTotal = 0;
    Cents specialTotal = 0;
    const PlanGrant* grant = nullptr;
    const Construction* construction = nullptr; // the months before the first payment, if dated
};

// A row's month: "03/2027" when the first payment month is known, else the payment number.
inline std::string MonthLabel(const TableSource& table, int month) {
    return MonthLabel(table.firstPayment, month);
}

} // namespace valtrin
