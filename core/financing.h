// A whole home financing: the purchase and its costs, up to six loans that start together, the
// household budget and the risk at each fixed-rate period's end. Exact, in cents, as the plan is.
#pragma once

#include "core/notaryfees.h"
#include "core/plan.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace valtrin {

inline constexpr int kFinancingMaxParts = 6;

// The land transfer tax of each state, in force since the date below. Update both together.
inline constexpr const char* kTransferTaxSince = "2025-07-01";

struct StateTax {
    const char* code;
    const char* name;
    Rate percent;
};

inline constexpr std::array<StateTax, 16> kStateTaxes = {{
    {"BW", "Baden-Württemberg", Rate{5'000'000}},
    {"BY", "Bayern", Rate{3'500'000}},
    {"BE", "Berlin", Rate{6'000'000}},
    {"BB", "Brandenburg", Rate{6'500'000}},
    {"HB", "Bremen", Rate{5'500'000}},
    {"HH", "Hamburg", Rate{5'500'000}},
    {"HE", "Hessen", Rate{6'000'000}},
    {"MV", "Mecklenburg-Vorpommern", Rate{6'000'000}},
    {"NI", "Niedersachsen", Rate{5'000'000}},
    {"NW", "Nordrhein-Westfalen", Rate{6'500'000}},
    {"RP", "Rheinland-Pfalz", Rate{5'000'000}},
    {"SL", "Saarland", Rate{6'500'000}},
    {"SN", "Sachsen", Rate{5'500'000}},
    {"ST", "Sachsen-Anhalt", Rate{5'000'000}},
    {"SH", "Schleswig-Holstein", Rate{6'500'000}},
    {"TH", "Thüringen", Rate{5'000'000}},
}};

// The entry of a state code ("NW"), or none.
const StateTax* FindState(std::string_view code);

enum class PartKind { Bank, Kfw, Bauspar, Other };

// "bank", "kfw", "bauspar", "other" (the file's words) and the words shown.
const char* PartKindKey(PartKind kind);
const char* PartKindText(PartKind kind);
std::optional<PartKind> PartKindOf(std::string_view key);

struct Purchase {
    Cents price = 0;                      // 0: no purchase (a refinancing): no costs, no loan-to-value
    std::string state;                    // a code of kStateTaxes, or empty
    std::optional<Rate> transferTax;      // wins over the state's rate
    Rate notary{2'000'000};               // percent of the price, without notaryFees
    std::optional<NotaryFees> notaryFees; // by the fee table instead of a percentage
    Rate agent{0};
    Cents otherCosts = 0;
    Cents equity = 0;

    friend bool operator==(const Purchase&, const Purchase&) = default;
};

// One loan: a plan without its own first payment (the financing's holds for all). Its name is
// the plan's name.
struct FinancingPart {
    PartKind kind = PartKind::Bank;
    PlanInput plan;

    friend bool operator==(const FinancingPart&, const FinancingPart&) = default;
};

struct Budget {
    Cents netIncome = 0; // monthly
    int adults = 1;
    int children = 0;
    std::optional<Cents> livingCosts; // else the flat rate
    Cents obligations = 0;
    Cents runningCosts = 0;

    friend bool operator==(const Budget&, const Budget&) = default;
};

struct FinancingInput {
    std::string name;
    Purchase purchase;
    std::optional<YearMonth> firstPayment;
    std::vector<FinancingPart> parts;
    std::optional<Budget> budget;
    // A budget switched off: kept (in the file too) so that it comes back, counted nowhere.
    // Never beside `budget`.
    std::optional<Budget> keptBudget;

    friend bool operator==(const FinancingInput&, const FinancingInput&) = default;
};

enum class FinancingField {
    Price,
    State,
    TransferTax,
    Notary,
    Agent,
    OtherCosts,
    Equity,
    FirstPayment,
    Parts, // their number
    Part,  // one part's plan: FinancingError::Part() and PlanField() say where
    NetIncome,
    Adults,
    Children,
    LivingCosts,
    Obligations,
    RunningCosts,
    LandCharge, // of the notary's fees
    NotaryExpenses,
    NotaryVat,
    NotaryOmit,
};

// A financing that cannot be computed; the message is German and meant for the user. For a
// part, it begins with the part's number and name.
class FinancingError : public std::runtime_error {
public:
    FinancingError(FinancingField field, const std::string& message)
        : std::runtime_error(message), field_(field) {}
    FinancingError(int part, const PlanError& e, const std::string& message)
        : std::runtime_error(message), field_(FinancingField::Part), part_(part), planField_(e.Field()),
          planReason_(e.Reason()), specialIndex_(e.SpecialIndex()), planMessage_(e.what()) {}
    FinancingField Field() const { return field_; }
    int Part() const { return part_; } // index into parts, or −1
    valtrin::PlanField PartField() const { return planField_; }
    PlanReason PartReason() const { return planReason_; }
    int SpecialIndex() const { return specialIndex_; }
    // The plan's own message, without the part in front.
    const std::string& PlanMessage() const { return planMessage_; }

private:
    FinancingField field_;
    int part_ = -1;
    valtrin::PlanField planField_ = valtrin::PlanField::Principal;
    PlanReason planReason_ = PlanReason::OutOfRange;
    int specialIndex_ = -1;
    std::string planMessage_;
};

// The message for a value of the field outside its range, as ValidateFinancing gives it.
std::string FinancingRangeMessage(FinancingField field);

// "Darlehen 2 „KfW 124“", or "Darlehen 2" without a name; index from 0.
std::string PartTitle(int index, const std::string& name);
std::string PartTitle(const FinancingInput& input, int index);
// The loan's name, or "Darlehen 2" without one: for a column head or a chart's legend.
std::string PartName(const FinancingInput& input, int index);

// The flat rate of a bank for living costs, by the members of the household.
struct FlatLivingRates {
    Cents firstAdult;
    Cents furtherAdult; // each
    Cents child;        // each
};
inline constexpr FlatLivingRates kFlatLivingRates{70'000, 30'000, 20'000};

Cents FlatLivingCosts(int adults, int children);
// The rates in words: "700 € für den ersten Erwachsenen, 300 € für jeden weiteren, 200 € je Kind".
std::string FlatLivingCostsText();

struct FinancingCosts {
    Rate transferTaxRate;
    Cents transferTax = 0;
    Cents notary = 0; // notary and land register
    Cents agent = 0;
    Cents total = 0;
    std::optional<NotaryDetail> notaryDetail; // with the fee table
};

// Months from..to (payment numbers) in which the parts' payments add up to `payment`.
struct BurdenSegment {
    int from = 0;
    int to = 0;
    Cents payment = 0;

    friend bool operator==(const BurdenSegment&, const BurdenSegment&) = default;
};

struct BudgetResult {
    Cents livingCosts = 0;
    Cents available = 0;
    Cents limit = 0;
    Cents reserve = 0;
    // The reserve holds, the loans cover the need, and the price is no more than the largest.
    bool affordable = false;
};

struct StressScenario {
    Rate interest;
    Cents payment = 0;      // the part's from the month after its fixed-rate period
    Cents totalPayment = 0; // the financing's in that month
};

struct StressPart {
    int part = 0; // index into parts
    int fixedEndMonth = 0;
    Cents balance = 0;
    std::array<StressScenario, 3> scenarios; // the assumed rate, + 2 and + 4 points
};

// The loans added up month by month: a table, not a plan (it has no fixed-rate end and no saving
// of its own). A part that has ended adds 0.
struct CombinedMonths {
    std::optional<YearMonth> firstPayment;
    int months = 0; // of the longest loan
    Cents interestTotal = 0;
    Cents repaymentTotal = 0;
    Cents specialTotal = 0;
    Cents paidTotal = 0;
    // All parts' grants in one column; the month is the first granting part's.
    std::optional<PlanGrant> grant;
    // Of the whole financing, in hundredths of a percent; empty when it lies above 10 000 %.
    std::optional<std::int64_t> effectiveRate;
    double effectiveRateRoot = 0;
    std::vector<PlanRow> rows;
    std::vector<PlanYear> years;
    // When a part is paid out in tranches: the parts' construction months summed by calendar month,
    // with the effective rate of the real cash flows (financingconstruction.h).
    std::optional<Construction> construction;
};

// The share of the net income a bank lets the loans take at most.
inline constexpr Rate kBudgetIncomeShare{35'000'000};

struct Financing {
    FinancingCosts costs;
    Cents need = 0;
    Cents partsTotal = 0;
    Cents gap = 0;                   // positive: a financing gap; negative: more borrowed than needed
    std::optional<std::int64_t> ltv; // hundredths of a percent; none without a price
    std::vector<PlanResult> parts;
    CombinedMonths combined;
    Cents firstPaymentTotal = 0;
    Cents maxPayment = 0;
    std::vector<BurdenSegment> burden;
    std::optional<BudgetResult> budget;
    // With a budget: the largest whole-euro loan the limit carries with the loans scaled in their
    // mix (0 without loans or with a limit below 0), and the largest whole-euro price whose need
    // it covers (none without a price, or when not even a price of 0 is covered).
    std::optional<Cents> maxLoan;
    std::optional<Cents> maxPrice;
    Cents grantTotal = 0; // the parts' repayment grants
    std::vector<StressPart> stress;
};

// Throws FinancingError for an input out of its range.
void ValidateFinancing(const FinancingInput& input);

// ValidateFinancing, then every part's plan and the whole; throws FinancingError.
Financing ComputeFinancing(const FinancingInput& input);
// The same without the year tables of the parts and the whole and without the whole's month rows
// (left empty), for the printed summary, which shows none.
Financing ComputeFinancingSummary(const FinancingInput& input);

// What the loans must cover at `price`: the price, its costs (the fee table's land charge the
// loans, unless the file gives one) and the other costs, less the equity.
Cents PurchaseNeed(const Purchase& purchase, Cents price, Cents loans);
// The largest whole-euro price whose need `loans` cover, none when not even a price of 0 is.
std::optional<Cents> LargestPrice(const Purchase& purchase, Cents loans);

// The smallest whole-cent amount of part `part` for which the loans cover the need (gap 0 or
// less), the other parts as they are; with the fee table the need grows with the land charge.
// May be 0 or less when the others cover it already. With part −1, the amount of a further loan
// beside all of them.
Cents FillingPrincipal(const FinancingInput& input, int part);

} // namespace valtrin
