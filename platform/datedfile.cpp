/*
 * Converts the dated part of a plan between JSON members and `in.dated`, in both directions. On
 * reading, each payout entry is turned into a Payout, its date checked first for its form and then
 * for existence, and the first problem ends the read with a refusal. On writing, the set values
 * come back as pairs of key and finished JSON text. The place names in refusals and those built
 * from a PlanField share one helper for list entries, so both count entries from 1.
 */
#include "platform/datedfile.h"

#include "core/construction.h"

#include <cstdio>

namespace valtrin::planobject {

namespace {

// The index counts from 0, the text from 1: index 1 with the prefix "parts[2]." gives
// "parts[2].payouts", Eintrag 2.
std::string EntryWhere(std::size_t index, const std::string& prefix) {
    return Quoted(prefix + "payouts") + ", Eintrag " + std::to_string(index + 1);
}

// "YYYY-MM-DD", a day that exists.
CalendarDay DateOf(const Member& m, const std::string& where) {
    const std::string& t = Text(m, where);
    const std::optional<CalendarDay> form = DateOfText(t);
    // Form and existence are refused apart: "2027-3-15" fails here, "2027-02-30" passes and fails
    // at IsValidDate. Refuse does not return, so `*form` below holds a value.
    if (!form)
        Refuse(where + ": Datum als \"JJJJ-MM-TT\" erwartet, etwa \"2027-03-15\".");
    const CalendarDay d = *form;
    // The substrings rely on the ten characters DateOfText has accepted; "2027-02-30" is shown as
    // 30.02.2027.
    if (!IsValidDate(d))
        Refuse(where + ": Den " + t.substr(8, 2) + "." + t.substr(5, 2) + "." + t.substr(0, 4) +
               " gibt es nicht; ein gültiges Datum angeben.");
    return d;
}

Payout PayoutOf(const Member& e, std::size_t index, const std::string& prefix) {
    const std::string where = EntryWhere(index, prefix);
    if (e.kind != Kind::Object)
        Refuse(where + ": Objekt erwartet.");
    const Members m(e.children, where, {"date", "amount", "percent"});
    Payout p;
    p.date = DateOf(m.Need("date"), m.Where("date"));
    // The else branch reads `*percent` without a test, so it needs AmountOrPercentOf to yield one
    // of the two or to refuse.
    const auto [amount, percent] = AmountOrPercentOf(m, where);
    if (amount) {
        p.kind = PayoutKind::Amount;
        p.amount = Amount(*amount, m.Where("amount"), DatedRangeMessage(PlanField::PayoutAmount));
    } else {
        p.kind = PayoutKind::Percent;
        p.percent = RateOf(*percent, m.Where("percent"), DatedRangeMessage(PlanField::PayoutPercent));
    }
    return p;
}

} // namespace

std::optional<CalendarDay> DateOfText(std::string_view t) {
    // The length is tested before any index, and `form` stays false once it is, so shorter text is
    // never read past its end.
    bool form = t.size() == 10 && t[4] == '-' && t[7] == '-';
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        form = form && t.size() == 10 && t[i] >= '0' && t[i] <= '9';
    if (!form)
        return std::nullopt;
    // Reads the digits in [from, to); the check above leaves only digits there, at most four, so
    // `n` cannot overflow. For "2027-03-15", number(5, 7) is 10 * 0 + 3 = 3.
    auto number = [t](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from; i < to; ++i)
            n = 10 * n + (t[i] - '0');
        return n;
    };
    return CalendarDay{number(0, 4), number(5, 7), number(8, 10)};
}

std::string DateFileText(CalendarDay d) {
    char text[24];
    // The zero padding is what lets DateOfText read the result back: 5 March 2027 must become
    // "2027-03-05". A year above 9999 would give eleven characters, which DateOfText does not
    // take.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

void ReadDatedMembers(const Members& m, const std::string& prefix, PlanInput& in) {
    // Entries are appended to `d.payouts`, so the caller passes it empty; an absent key leaves its
    // field as it was.
    PayoutInput& d = in.dated;
    if (const Member* list = m.Find("payouts")) {
        if (list->kind != Kind::Array)
            Refuse(m.Where("payouts") + ": Liste erwartet.");
        // Tested before the loop, so an overlong list is refused without converting an entry.
        if (list->children.size() > static_cast<std::size_t>(kMaxPayouts))
            Refuse(m.Where("payouts") + ": " + DatedRangeMessage(PlanField::Payouts));
        for (std::size_t k = 0; k < list->children.size(); ++k)
            d.payouts.push_back(PayoutOf(list->children[k], k, prefix));
        if (d.payouts.empty())
            Refuse(m.Where("payouts") +
                   ": mindestens eine Auszahlung angeben, oder den Schlüssel weglassen.");
    }
    if (const Member* pd = m.Find("payout_date")) {
        // A non-empty list stands for "the key payouts was given", because an empty one has been
        // refused above. This test therefore has to follow the reading of the list.
        if (!d.payouts.empty())
            Refuse("Nur einen der Schlüssel " + m.Key("payouts") + " und " + m.Key("payout_date") +
                   " angeben.");
        d.payoutDate = DateOf(*pd, m.Where("payout_date"));
    }
    if (const Member* cd = m.Find("contract_date"))
        d.contractDate = DateOf(*cd, m.Where("contract_date"));
    if (const Member* c = m.Find("commitment_percent_month"))
        d.commitment =
            RateOf(*c, m.Where("commitment_percent_month"), DatedRangeMessage(PlanField::CommitmentPercent));
    if (const Member* f = m.Find("commitment_free_months"))
        d.commitmentFreeMonths =
            Whole(*f, m.Where("commitment_free_months"), DatedRangeMessage(PlanField::CommitmentFreeMonths));
}

void AppendDatedMembers(const PlanInput& in, const std::string& indent,
                        std::vector<std::pair<std::string, std::string>>& out) {
    const PayoutInput& d = in.dated;
    if (!d.payouts.empty()) {
        std::string list = "[";
        for (std::size_t k = 0; k < d.payouts.size(); ++k) {
            // Only the value chosen by `kind` is written; whatever the other field holds does not
            // reach the file.
            const Payout& p = d.payouts[k];
            list += (k == 0 ? "\n" : ",\n") + indent + "  {\"date\": " + JsonString(DateFileText(p.date));
            if (p.kind == PayoutKind::Amount)
                list += ", \"amount\": " + NumberText(p.amount, 2);
            else
                list += ", \"percent\": " + NumberText(p.percent.millionths, Rate::kDecimals);
            list += "}";
        }
        list += "\n" + indent + "]";
        out.emplace_back("payouts", list);
    }
    if (d.payoutDate)
        out.emplace_back("payout_date", JsonString(DateFileText(*d.payoutDate)));
    if (d.contractDate)
        out.emplace_back("contract_date", JsonString(DateFileText(*d.contractDate)));
    if (d.commitment)
        out.emplace_back("commitment_percent_month", NumberText(d.commitment->millionths, Rate::kDecimals));
    // Zero is left out, so a file that gives 0 loses the key when it is written again.
    if (d.commitmentFreeMonths != 0)
        out.emplace_back("commitment_free_months", std::to_string(d.commitmentFreeMonths));
}

std::string DatedFileKey(PlanField field, int index, const std::string& prefix) {
    const char* entryKey = nullptr;
    switch (field) {
    case PlanField::PayoutDate:
        // PayoutDate serves two keys: a negative index means the single "payout_date", any other
        // the "date" of that list entry.
        if (index < 0)
            return Quoted(prefix + "payout_date");
        entryKey = "date";
        break;
    case PlanField::PayoutAmount:
        entryKey = "amount";
        break;
    case PlanField::PayoutPercent:
        entryKey = "percent";
        break;
    case PlanField::ContractDate:
        return Quoted(prefix + "contract_date");
    case PlanField::CommitmentPercent:
        return Quoted(prefix + "commitment_percent_month");
    case PlanField::CommitmentFreeMonths:
        return Quoted(prefix + "commitment_free_months");
    default:
        break;
    }
    // A field without a case, or an amount or percent without an entry, is placed at the list as a
    // whole. The test also keeps a negative index from being cast to a huge unsigned one.
    if (!entryKey || index < 0)
        return Quoted(prefix + "payouts");
    return EntryWhere(static_cast<std::size_t>(index), prefix) + ", " + Quoted(entryKey);
}

} // namespace valtrin::planobject
