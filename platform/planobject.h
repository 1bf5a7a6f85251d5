// The pieces of the plan file's reader and writer that the financing file shares: the JSON as a
// tree of members with the numbers' own text, the key rules, and one plan object read or written
// under a key prefix ("parts[2].interest").
#pragma once

#include "core/plan.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace valtrin::planobject {

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Member {
    std::string key; // in an object; empty in a list
    Kind kind = Kind::Null;
    std::string text;             // a number's text or a string
    std::vector<Member> children; // an object's members or a list's elements
};

struct JsonTree {
    bool topIsObject = false;
    std::vector<Member> top;
};

// Throws PlanFileError.
[[noreturn]] void Refuse(const std::string& message);
std::string Quoted(std::string_view key);

// The file's bytes; a file that cannot be read is refused.
std::string ReadFileText(const std::string& path);
JsonTree ParseTree(std::string_view text);
// The "format" and "version" keys, before anything else; fileKind names the file in messages.
void CheckFormat(const JsonTree& tree, const char* format, const char* fileKind);

// Reads the members of one object: each known key at most once, no other key. Keys are named
// with the prefix in messages; `where` names an entry of a list instead.
// Told the keys an object may hold each time a reader checks one (prefix and place as in the
// messages), so that a test can hold them against the manual; none is told by default.
using KnownKeysObserver = void (*)(const std::string& where, const std::vector<const char*>& known);
void ObserveKnownKeys(KnownKeysObserver observer);
bool KnownKeysObserved();

class Members {
public:
    Members(const std::vector<Member>& members, std::string where, std::initializer_list<const char*> known,
            std::string prefix = {});
    Members(const std::vector<Member>& members, std::string where, const std::vector<const char*>& known,
            std::string prefix = {});
    const Member* Find(std::string_view key) const;
    const Member& Need(std::string_view key) const;
    // Where a member stands, for messages.
    std::string Where(std::string_view key) const;
    std::string Key(std::string_view key) const;

private:
    void Check(const std::vector<const char*>& known) const;
    std::string Prefix() const;

    const std::vector<Member>& members_;
    std::string where_;
    std::string prefix_;
};

// An entry's "amount" or its "percent": exactly one of them is given (`where` names the entry).
struct AmountOrPercent {
    const Member* amount;
    const Member* percent;
};
AmountOrPercent AmountOrPercentOf(const Members& m, const std::string& where);

// A number with at most two decimals, six, none; `range` is the message for a value too large.
Cents Amount(const Member& m, const std::string& where, const std::string& range);
Rate RateOf(const Member& m, const std::string& where, const std::string& range);
int Whole(const Member& m, const std::string& where, const std::string& range);
const std::string& Text(const Member& m, const std::string& where);
std::optional<YearMonth> FirstPaymentOf(const Member& m, const std::string& where);
// "2027-11" as year and month, the month not yet checked; none for another form.
std::optional<YearMonth> MonthOfText(std::string_view text);

// A plan object's own keys; a dated plan's follow (kDatedKeys).
inline constexpr const char* kPlanObjectKeys[] = {"name",
                                                  "principal",
                                                  "interest",
                                                  "repayment",
                                                  "payment",
                                                  "term_years",
                                                  "first_payment",
                                                  "fixed_years",
                                                  "follow_interest",
                                                  "follow_repayment",
                                                  "interest_only_months",
                                                  "special_repayments",
                                                  "effect",
                                                  "fees",
                                                  "disagio_percent",
                                                  "grant_percent",
                                                  "grant_month"};

// One plan's members; with a prefix (a part of a financing) a first payment is refused.
// extraKeys are the object's other keys, read by the caller.
PlanInput PlanObjectOf(const std::vector<Member>& members, const std::string& prefix,
                       std::initializer_list<const char*> extraKeys);

// Writing: numbers as a person would write them (200000, 1251.56, 2.75), strings as JSON.
std::string NumberText(std::int64_t value, int decimals);
std::string JsonString(const std::string& s);
std::string MonthText(YearMonth ym);
// An object with its members at `indent`, its closing brace two blanks less.
std::string ObjectText(const std::vector<std::pair<std::string, std::string>>& members,
                       const std::string& indent);
// A plan's members without format and version, nested lists at `indent`.
std::vector<std::pair<std::string, std::string>> PlanMembers(const PlanInput& in, const std::string& indent);

} // namespace valtrin::planobject
