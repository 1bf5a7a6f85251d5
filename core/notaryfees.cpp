/*
 * Works out what notary and land register charge for a purchase, in whole cents. ComputeNotaryFees
 * walks the rule table in order, drops omitted items and those without a land charge, and prices
 * the rest either flat or as a share of FeeTableB. Notary items and land register items are summed
 * apart because only the notary's share carries VAT. The rule table also serves lookups by enum
 * value and by text key.
 */
#include "core/notaryfees.h"

#include <algorithm>

namespace valtrin {

namespace {

struct Step {
    Cents upTo; // the value up to which this step's size holds
    Cents size; // of the value
    Cents adds; // to the fee, per started step
};

// In cents; above the last bound every started million adds 120 €.
constexpr Step kSteps[] = {
    {200'000, 50'000, 400},
    {1'000'000, 100'000, 600},
    {2'500'000, 300'000, 800},
    {5'000'000, 500'000, 1'000},
    {20'000'000, 1'500'000, 2'700},
    {50'000'000, 3'000'000, 5'000},
    {500'000'000, 5'000'000, 8'000},
    {1'000'000'000, 20'000'000, 13'000},
    {2'000'000'000, 25'000'000, 15'000},
    {3'000'000'000, 50'000'000, 28'000},
};
constexpr Cents kFirstBound = 50'000;
constexpr Cents kFirstFee = 1'500;
constexpr Cents kLastSize = 100'000'000, kLastAdds = 12'000;

// Division rounded up, so a step merely begun counts in full: with size 50'000, a span of 50'000
// gives 1 and 50'001 gives 2.
Cents StartedSteps(Cents span, Cents size) {
    return (span + size - 1) / size;
}

} // namespace

// Climbs the brackets, charging each only for the part of the value inside it. For 1'000'000
// cents: 1'500, plus 3 steps of 400, plus 8 steps of 600, makes 7'500. This relies on kSteps being
// sorted by upTo.
Cents FeeTableB(Cents value) {
    Cents fee = kFirstFee;
    Cents from = kFirstBound;
    for (const Step& s : kSteps) {
        // A value exactly on a bound stays in the lower bracket; returning here also keeps the
        // span below from going negative.
        if (value <= from)
            return fee;
        fee += StartedSteps(std::min(value, s.upTo) - from, s.size) * s.adds;
        from = s.upTo;
    }
    if (value > from)
        fee += StartedSteps(value - from, kLastSize) * kLastAdds;
    return fee;
}

// Entries must stand in the enum's order, since RuleOf uses the enum value as index.
const std::array<NotaryItemRule, kNotaryItems> kNotaryItemRules = {{
    {NotaryItem::Contract, "contract", "21100", "Beurkundung Kaufvertrag", false, 20, false, 12'000, 0, 0},
    {NotaryItem::Completion, "completion", "22110", "Vollzug", false, 5, false, 0, 0, 0},
    {NotaryItem::Supervision, "supervision", "22200", "Betreuung", false, 5, false, 0, 0, 0},
    {NotaryItem::Xml, "xml", "22114", "XML-Strukturdaten", false, 3, false, 0, 25'000, 0},
    {NotaryItem::ChargeDeed, "charge_deed", "21200", "Beurkundung Grundschuld", false, 10, true, 6'000, 0, 0},
    {NotaryItem::Notice, "notice", "14150", "Eintragung Auflassungsvormerkung", true, 5, false, 0, 0, 0},
    {NotaryItem::NoticeDeletion, "notice_deletion", "14152", "Löschung Auflassungsvormerkung", true, 0, false,
     0, 0, 2'500},
    {NotaryItem::Transfer, "transfer", "14110", "Eigentumsumschreibung", true, 10, false, 0, 0, 0},
    {NotaryItem::ChargeEntry, "charge_entry", "14121", "Eintragung Grundschuld", true, 10, true, 0, 0, 0},
}};

const NotaryItemRule& RuleOf(NotaryItem item) {
    return kNotaryItemRules[static_cast<std::size_t>(item)];
}

std::optional<NotaryItem> NotaryItemOf(std::string_view key) {
    for (const NotaryItemRule& r : kNotaryItemRules) {
        if (key == r.key)
            return r.item;
    }
    return std::nullopt;
}

bool NotaryItemRequired(NotaryItem item) {
    return item == NotaryItem::Contract || item == NotaryItem::Transfer;
}

NotaryDetail ComputeNotaryFees(Cents price, Cents landCharge, const NotaryFees& fees) {
    NotaryDetail d;
    d.landCharge = landCharge;
    // Without a price not even the flat expenses are charged; only landCharge is filled in.
    if (price <= 0)
        return d;
    for (const NotaryItemRule& r : kNotaryItemRules) {
        // Without a priority notice there is none to delete.
        const NotaryItem omitted = r.item == NotaryItem::NoticeDeletion ? NotaryItem::Notice : r.item;
        if (std::find(fees.omit.begin(), fees.omit.end(), r.item) != fees.omit.end() ||
            std::find(fees.omit.begin(), fees.omit.end(), omitted) != fees.omit.end())
            continue;
        if (r.onCharge && landCharge <= 0)
            continue;
        // Starts from the flat amount, which the branch below replaces for items with a rate.
        NotaryItemFee fee{r.item, 0, r.flat};
        if (r.tenths > 0) {
            fee.value = r.onCharge ? landCharge : price;
            // Tenths of the full fee: 7'500 at 5 tenths gives 3'750. The minimum and maximum apply
            // after this rounding.
            fee.amount = DivRound(static_cast<__int128>(FeeTableB(fee.value)) * r.tenths, 10);
            if (r.minimum > 0)
                fee.amount = std::max(fee.amount, r.minimum);
            if (r.maximum > 0)
                fee.amount = std::min(fee.amount, r.maximum);
        }
        (r.court ? d.court : d.notaryNet) += fee.amount;
        d.items.push_back(fee);
    }
    d.expenses = fees.expenses;
    d.notaryNet += d.expenses;
    // VAT is taken once on the sum, expenses included, so it is rounded once and not per item.
    d.vat = PercentOf(d.notaryNet, fees.vatPercent);
    d.notaryGross = d.notaryNet + d.vat;
    d.total = d.notaryGross + d.court;
    return d;
}

} // namespace valtrin
