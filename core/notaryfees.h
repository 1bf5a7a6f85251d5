// The notary's and the land register's fees of a standard purchase, by the fee table of the
// court and notary cost law (Table B), to the cent.
#pragma once

#include "core/decimal.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace valtrin {

// The full (1,0) fee for a value, both in cents: 15 € up to 500 €, then a sum for every started
// step of the value.
Cents FeeTableB(Cents value);

enum class NotaryItem {
    Contract,       // notary: the purchase contract
    Completion,     // notary: carrying it out
    Supervision,    // notary: paying out only when safe
    Xml,            // notary: structured data for the court
    ChargeDeed,     // notary: the land charge's deed
    Notice,         // land register: priority notice
    NoticeDeletion, // land register: its deletion
    Transfer,       // land register: the new owner
    ChargeEntry,    // land register: the land charge's entry
};
inline constexpr int kNotaryItems = 9;

struct NotaryItemRule {
    NotaryItem item;
    const char* key;  // in the file and in --json
    const char* kv;   // the number of the fee schedule
    const char* text; // shown
    bool court;       // the land register's, else the notary's
    int tenths;       // the rate: 20 is 2,0 × Table B; 0 for a flat fee
    bool onCharge;    // of the land charge, else of the price
    Cents minimum;    // 0: none
    Cents maximum;    // 0: none
    Cents flat;       // a fee without a value
};

extern const std::array<NotaryItemRule, kNotaryItems> kNotaryItemRules;

const NotaryItemRule& RuleOf(NotaryItem item);
std::optional<NotaryItem> NotaryItemOf(std::string_view key);
// Contract and transfer make the purchase: they cannot be left out.
bool NotaryItemRequired(NotaryItem item);

// How the fees are taken; every member has a default.
struct NotaryFees {
    std::optional<Cents> landCharge; // else the loans added up
    Cents expenses = 5'000;          // the notary's flat expenses, before VAT
    Rate vatPercent{19'000'000};
    std::vector<NotaryItem> omit;

    friend bool operator==(const NotaryFees&, const NotaryFees&) = default;
};

struct NotaryItemFee {
    NotaryItem item;
    Cents value = 0; // what the fee is taken of (0 for a flat fee)
    Cents amount = 0;
};

struct NotaryDetail {
    std::vector<NotaryItemFee> items; // those that apply, in the rules' order
    Cents expenses = 0;
    Cents notaryNet = 0; // the notary's items and expenses
    Cents vat = 0;
    Cents notaryGross = 0;
    Cents court = 0; // the land register's items, without VAT
    Cents landCharge = 0;
    Cents total = 0; // notaryGross + court
};

// The fees for a price and a land charge (the charge's items left out when it is 0); a price of
// 0 has none at all. The input's ranges are the financing's to check.
NotaryDetail ComputeNotaryFees(Cents price, Cents landCharge, const NotaryFees& fees);

} // namespace valtrin
