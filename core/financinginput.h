// The financing window's inputs as typed, read into a financing: the purchase, the budget and
// each loan's texts (read as a plan is), every problem with its place and a German message.
#pragma once

#include "core/financing.h"
#include "core/planinput.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace valtrin {

// The text fields in reading order; State is the choice of the state, Parts the loans' table.
enum class FinancingInputField {
    Name,
    Price,
    TransferTax, // only when no state is chosen: the user's own rate
    Notary,
    Agent,
    OtherCosts,
    Equity,
    FirstPayment,
    NetIncome,
    Adults,
    Children,
    LivingCosts,
    Obligations,
    RunningCosts,
    State,
    Parts,
};
inline constexpr int kFinancingTextFields = static_cast<int>(FinancingInputField::State);

// How a loan's payment is given.
enum class PartWay { Repayment, Payment, Term };

struct PartTexts {
    PartKind kind = PartKind::Bank;
    // The plan's texts; its first payment is the financing's, its repayment or payment is read
    // as `way` says, and `termYears` stands for both with PartWay::Term.
    PlanTexts plan;
    PartWay way = PartWay::Repayment;
    std::string termYears;

    friend bool operator==(const PartTexts&, const PartTexts&) = default;
};

struct FinancingTexts {
    std::array<std::string, kFinancingTextFields> fields; // at FinancingInputField
    std::string state;                                    // a code, or empty for the own rate
    bool budget = false;                                  // the budget's fields count
    // The notary's field empty: its fees by the fee table, with these options (a file's land
    // charge, expenses, VAT and items left out, kept as they were); else the percentage typed.
    NotaryFees notaryOptions;
    std::vector<PartTexts> parts;

    const std::string& operator[](FinancingInputField f) const { return fields[static_cast<int>(f)]; }
    std::string& operator[](FinancingInputField f) { return fields[static_cast<int>(f)]; }
    friend bool operator==(const FinancingTexts&, const FinancingTexts&) = default;
};

struct FinancingProblem {
    FinancingInputField field = FinancingInputField::Price;
    // Field Parts: the loan (−1: the table as a whole), and where in it: the plan's field, or
    // its term.
    int part = -1;
    PlanProblem plan;
    bool termYears = false;
    std::string message;
};

struct FinancingReading {
    std::optional<FinancingInput> input; // when there is no problem
    std::vector<FinancingProblem> problems;
};

// Every field read; the ranges and the financing itself are ComputeFinancing's.
FinancingReading ReadFinancing(const FinancingTexts& texts, const Separators& seps);

// The texts a window shows for a financing: ReadFinancing's inverse, computing nothing.
FinancingTexts FinancingTextsOf(const FinancingInput& input, const Separators& seps);

// Where a financing that cannot be computed is wrong.
FinancingProblem ProblemOf(const FinancingError& error, const FinancingInput& input);

} // namespace valtrin
