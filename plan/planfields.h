// The plan window's field texts: read exactly (never through a binary fraction) with the
// program's separators, and written back the way the window shows them.
#pragma once

#include "core/decimal.h"
#include "core/numtext.h"
#include "core/plan.h"

#include <QString>

#include <optional>

namespace valtrin::plan {

enum class FieldStatus { Ok, Empty, Syntax, TooManyDecimals, TooLarge };

struct FieldValue {
    FieldStatus status = FieldStatus::Empty;
    std::int64_t value = 0; // scaled by the field's decimals
};

// An amount in euros: blanks around it ignored, thousands separators anywhere, up to two decimals.
FieldValue ReadAmountField(const QString& text, const Separators& seps);
// A rate in percent: up to six decimals, no thousands separators.
FieldValue ReadRateField(const QString& text, const Separators& seps);
// A whole number of months or years (a sign is read, the range is the plan's to judge).
FieldValue ReadWholeField(const QString& text);

// "11/2027"; also "11.2027", "11-2027" and the month table's "11 - 2027". Month 1–12.
std::optional<YearMonth> ReadMonthYear(const QString& text);
QString MonthYearText(YearMonth ym);

// With the thousands separator, always two decimals: "100.000,00".
QString AmountField(Cents cents, const Separators& seps);
// Whole euros with the thousands separator, for chart axes: "250.000".
QString WholeEuroField(std::int64_t euros, const Separators& seps);
// As few decimals as it needs: "2,75".
QString RateField(Rate rate, const Separators& seps);
// With the percent sign, for the results: "2,97 %".
QString EffectiveRateField(const PlanResult& plan, const Separators& seps);

// What is wrong with a field, as the window's one message line says it: "Sollzins: keine Zahl."
// TooLarge has no text of its own (the plan's range message says it).
QString FieldProblem(const QString& label, FieldStatus status, int decimals);

} // namespace valtrin::plan
