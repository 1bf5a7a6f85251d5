// The plan file's keys of a dated plan: the payouts, the contract date and the commitment
// interest. Read and written beside the plan's own keys (planfile.cpp).
#pragma once

#include "platform/planobject.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace valtrin::planobject {

inline constexpr const char* kDatedKeys[] = {"payouts", "payout_date", "contract_date",
                                             "commitment_percent_month", "commitment_free_months"};

// The dated keys of one plan object into `in.dated`; PlanFileError.
void ReadDatedMembers(const Members& m, const std::string& prefix, PlanInput& in);

// The dated keys that are set, in their fixed order, nested lists at `indent`.
void AppendDatedMembers(const PlanInput& in, const std::string& indent,
                        std::vector<std::pair<std::string, std::string>>& out);

// Where a dated field stands: "payouts", Eintrag 2, "date"; "payout_date"; "contract_date".
std::string DatedFileKey(PlanField field, int index, const std::string& prefix);

// "2027-03-15".
std::string DateFileText(CalendarDay date);
// "2027-03-15" as its day, not yet checked to exist; none for another form.
std::optional<CalendarDay> DateOfText(std::string_view text);

} // namespace valtrin::planobject
