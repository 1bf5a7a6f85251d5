// What valtrin-plan prints: the German summary and the whole plan as JSON.
#pragma once

#include "core/plan.h"
#include "core/tablesource.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace valtrin {

// The key figures as aligned "label: value" lines, amounts with the German separators.
std::string PlanSummaryText(const PlanInput& input, const PlanResult& plan);
// The same appended to `out`.
void AppendPlanSummary(std::string& out, const PlanInput& input, const PlanResult& plan);

// A dated plan's "Bauphase" block with the exit right's line, ended by a blank line; nothing for
// a plan paid out at once.
void AppendConstructionSummary(std::string& out, const PlanResult& plan);
// A dated plan's keys: construction, the totals and effective rate with it, exit_489.
void AddConstructionJson(nlohmann::ordered_json& j, const Construction& c);

// Key figures, years and every month; amounts as decimal strings ("154018.95"), the effective
// rate as "2.78" (null above 10 000 %). Keys that do not apply are left out.
std::string PlanJson(const PlanResult& plan);
nlohmann::ordered_json PlanJsonObject(const PlanResult& plan);
// Its "years" and "rows" arrays, of a plan or of a financing's combined months.
nlohmann::ordered_json YearsJson(const TableSource& table);
nlohmann::ordered_json RowsJson(const TableSource& table);

// "1.251,97 €", "3,6 %", and an amount as JSON writes it: "1251.97".
std::string Euro(Cents c);
std::string Percent(Rate r);
std::string Money(Cents c);

// A text's width on a terminal: characters, not bytes, so that "ä" lines up.
std::size_t Width(std::string_view s);

// "label: value" lines with the values in one column.
std::string AlignedLines(const std::vector<std::pair<std::string, std::string>>& lines);
void AppendAlignedLines(std::string& out, const std::vector<std::pair<std::string, std::string>>& lines);

// A name from a file goes to a terminal: shown escaped.
std::string Printable(const std::string& s);

} // namespace valtrin
