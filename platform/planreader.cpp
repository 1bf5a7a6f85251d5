/*
 * Turns the text of a plan or financing file into its input struct in a single pass, without
 * building a tree of members. Control runs from ReadPlan or ReadFinancing through Whole into one
 * function per object, and all of these pull tokens from one Reader whose position only moves
 * forward. ObjectOf hands each value to a callback and returns the set of keys it saw, from which
 * required and conflicting keys are judged once the object is closed. Whatever is not taken throws
 * NotTaken, which Whole turns into an empty result without a message. A result shows that the
 * shape was accepted, not that the plan can be computed.
 */
#include "platform/planreader.h"

#include "core/construction.h"
#include "core/notaryfees.h"
#include "platform/datedfile.h"
#include "platform/financingfile.h"
#include "platform/planfile.h"
#include "platform/planobject.h"

#include <array>
#include <climits>
#include <cstdint>

namespace valtrin::planreader {

namespace {

// Thrown where the file is not one this reader takes; the tree reader then reads it.
struct NotTaken {};

// Being noreturn, it can close a function that has to return a value, as in Reader::Bool.
[[noreturn]] void Leave() {
    throw NotTaken{};
}

// The length of the UTF-8 sequence that starts with a byte of 0x80 or above, as JSON takes it (no
// overlong forms, no surrogates, nothing past U+10FFFF); 0 where there is none.
std::size_t Utf8Length(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    // These bounds apply to the second byte only; later bytes always range over 0x80 to 0xBF. The
    // lead byte alone cannot rule out every bad sequence, so some lead bytes narrow them.
    unsigned char low = 0x80, high = 0xBF;
    std::size_t n = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        // E0 9F BF would spell U+07FF, which fits in two bytes, so after E0 the second byte starts
        // at A0. ED A0 80 would be the surrogate U+D800, so after ED it ends at 9F.
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        // After F0 a second byte below 90 would give a value under U+10000, an overlong form;
        // after F4 one above 8F would pass U+10FFFF.
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    }
    // The order matters: p[1] is read only once the length is known to fit into what is left, so a
    // sequence cut off at the end of the text is not read past.
    if (n == 0 || left < n || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    }
    return n;
}

// The JSON text's tokens, read where the file's shape expects them.
class Reader {
public:
    // The reader keeps pointers into the text, and the views it returns point there too, so the
    // text must outlive both. The bytes are unsigned so that those from 0x80 up compare as large
    // values, not negative ones.
    explicit Reader(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    // Whether the next token is the character c, taken if so.
    bool Next(char c) {
        // Blanks stay skipped even when the character is not there; nothing else is consumed then,
        // so another character can be tried.
        Blanks();
        if (p_ == end_ || *p_ != static_cast<unsigned char>(c))
            return false;
        ++p_;
        return true;
    }
    void Need(char c) {
        if (!Next(c))
            Leave();
    }
    bool AtEnd() {
        Blanks();
        return p_ == end_;
    }

    // A string without escapes; false where there is none.
    bool TryString(std::string_view& out) {
        // After the opening quote a failure leaves the position inside the string, so the caller
        // must give up rather than try another token.
        if (!Next('"'))
            return false;
        const unsigned char* start = p_;
        while (p_ != end_) {
            const unsigned char ch = *p_;
            if (ch == '"') {
                out = {reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start)};
                ++p_;
                return true;
            }
            // The result is a view of the raw bytes, so an escape, which would need decoding,
            // cannot be returned. Raw control characters are not allowed in a JSON string.
            if (ch < 0x20 || ch == '\\')
                return false;
            if (ch < 0x80) {
                ++p_;
                continue;
            }
            const std::size_t n = Utf8Length(p_, static_cast<std::size_t>(end_ - p_));
            if (n == 0)
                return false;
            p_ += n;
        }
        return false;
    }
    std::string_view String() {
        std::string_view s;
        if (!TryString(s))
            Leave();
        return s;
    }

    // A number as digits with an optional fraction; a sign or an exponent is left to the tree reader.
    std::string_view Number() {
        Blanks();
        const unsigned char* start = p_;
        // A leading zero stands alone: for 012 this returns 0, and the 12 left over then fails
        // where a comma or closing bracket is expected. An exponent fails in the same way, while a
        // minus sign fails at once because Digits finds nothing.
        if (p_ != end_ && *p_ == '0')
            ++p_;
        else if (!Digits())
            Leave();
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!Digits())
                Leave();
        }
        return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start)};
    }

    bool Bool() {
        Blanks();
        for (const std::string_view word : {std::string_view("true"), std::string_view("false")}) {
            // The length is compared first so that the view never reaches past the end. Letters
            // after the word are not looked at here; they fail at the next expected comma or
            // brace.
            if (static_cast<std::size_t>(end_ - p_) >= word.size() &&
                std::string_view(reinterpret_cast<const char*>(p_), word.size()) == word) {
                p_ += word.size();
                return word.size() == 4;
            }
        }
        Leave();
    }

private:
    void Blanks() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    // Tells whether at least one digit was taken, so that "1." and ".5" are not accepted as
    // numbers.
    bool Digits() {
        const unsigned char* start = p_;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
        return p_ != start;
    }

    const unsigned char* p_;
    const unsigned char* end_;
};

// The members given, one bit per key of the object's list.
using Seen = std::uint64_t;

bool Has(Seen seen, int key) {
    return (seen >> key & 1) != 0;
}

// An object's members: value(k) reads the value of the key keys[k]. A key not in the list, or
// one given twice, is left to the tree reader.
template <std::size_t N, class Value>
Seen ObjectOf(Reader& r, const std::array<std::string_view, N>& keys, const Value& value) {
    // Seen has 64 bits, and a shift by 64 or more would be undefined.
    static_assert(N <= 64);
    r.Need('{');
    Seen seen = 0;
    // An empty object is accepted here with no bit set; the caller decides whether a key was
    // required.
    if (r.Next('}'))
        return seen;
    // After a comma another key must follow, so a trailing comma leaves when String meets the
    // closing brace.
    do {
        const std::string_view key = r.String();
        std::size_t k = 0;
        while (k < N && keys[k] != key)
            ++k;
        if (k == N || Has(seen, static_cast<int>(k)))
            Leave();
        seen |= Seen{1} << k;
        r.Need(':');
        // The callback must consume exactly one value, since the next token is taken to be a comma
        // or the closing brace.
        value(static_cast<int>(k));
    } while (r.Next(','));
    r.Need('}');
    return seen;
}

// A list of at most `most` entries, entry() reading each.
template <class Entry> void ListOf(Reader& r, int most, const Entry& entry) {
    r.Need('[');
    // An empty list is accepted without a call to entry(); a caller that needs an entry checks for
    // that itself, as DatedMember does for payouts.
    if (r.Next(']'))
        return;
    int n = 0;
    do {
        // Counted before the entry is read: with a limit of 3, the fourth entry leaves unread and
        // is not stored.
        if (++n > most)
            Leave();
        entry();
    } while (r.Next(','));
    r.Need(']');
}

// Gives the number as a whole count of its smallest unit: with two decimals, 1251.56 becomes
// 125156.
std::int64_t Scaled(Reader& r, int decimals) {
    const ScaledValue v = ParseScaled(r.Number(), decimals, '.', true);
    if (v.status != DecimalStatus::Ok)
        Leave();
    return v.value;
}

Cents AmountOf(Reader& r) {
    return Scaled(r, 2);
}

Rate RateOf(Reader& r) {
    return Rate{Scaled(r, Rate::kDecimals)};
}

int WholeOf(Reader& r) {
    const std::int64_t v = Scaled(r, 0);
    // Checked before the cast, which would otherwise change the value silently: 4294967297 would
    // turn into 1.
    if (v < INT_MIN || v > INT_MAX)
        Leave();
    return static_cast<int>(v);
}

YearMonth MonthOf(Reader& r) {
    const std::optional<YearMonth> ym = planobject::MonthOfText(r.String());
    // MonthOfText leaves the month unchecked, so "2027-13" gets through it and is stopped here.
    if (!ym || ym->month < 1 || ym->month > 12)
        Leave();
    return *ym;
}

CalendarDay DayOf(Reader& r) {
    const std::optional<CalendarDay> d = planobject::DateOfText(r.String());
    if (!d || !IsValidDate(*d))
        Leave();
    return *d;
}

// "format" and "version" of a file of `format`, wherever they stand.
void FormatMember(Reader& r, bool version, std::string_view format) {
    // Only the value asked for is read. The version is compared as text, so 1.0 is not taken
    // although it is the same number.
    if (version ? r.Number() != "1" : r.String() != format)
        Leave();
}

// The members of a special repayment and of a payout.
enum { kAmount, kPercent, kMonth, kEvery, kCount };
constexpr std::array<std::string_view, 5> kSpecialKeys = {"amount", "percent", "month", "every", "count"};
// A payout's third key has the index that "month" has in a special repayment. The first two
// indexes agree as well, which lets IsAmount serve both lists.
enum { kDate = kMonth };
constexpr std::array<std::string_view, 3> kPayoutKeys = {"amount", "percent", "date"};

// Exactly one of "amount" and "percent".
bool IsAmount(Seen seen) {
    // Equal bits mean that both keys or neither were given.
    if (Has(seen, kAmount) == Has(seen, kPercent))
        Leave();
    return Has(seen, kAmount);
}

SpecialRepayment SpecialOf(Reader& r) {
    SpecialRepayment sp;
    const Seen seen = ObjectOf(r, kSpecialKeys, [&](int k) {
        // In the order of the keys from kMonth on: "every" is index 3, so 3 - kMonth picks the
        // second pointer.
        static constexpr int SpecialRepayment::*kWholes[] = {
            &SpecialRepayment::month, &SpecialRepayment::every, &SpecialRepayment::count};
        if (k == kAmount)
            sp.amount = AmountOf(r);
        else if (k == kPercent)
            sp.percent = RateOf(r);
        else
            sp.*kWholes[k - kMonth] = WholeOf(r);
    });
    // Set only after the object is closed, because its keys may come in any order.
    sp.kind = IsAmount(seen) ? SpecialKind::Amount : SpecialKind::Percent;
    // "every" and "count" come together or not at all, and the interval must be at least 1.
    // Without them only "month" is required.
    if (!Has(seen, kMonth) || Has(seen, kEvery) != Has(seen, kCount) || (Has(seen, kEvery) && sp.every < 1))
        Leave();
    return sp;
}

Payout PayoutOf(Reader& r) {
    Payout p;
    const Seen seen = ObjectOf(r, kPayoutKeys, [&](int k) {
        if (k == kAmount)
            p.amount = AmountOf(r);
        else if (k == kPercent)
            p.percent = RateOf(r);
        else
            p.date = DayOf(r);
    });
    p.kind = IsAmount(seen) ? PayoutKind::Amount : PayoutKind::Percent;
    if (!Has(seen, kDate))
        Leave();
    return p;
}

// A plan object's keys; the last two are the caller's ("format" and "version", or "kind").
enum PlanKey {
    // The values are positions in the key array: 17 plan keys, 5 dated keys, then the caller's two
    // at 22 and 23. PlanMember switches on them, so a new key needs its enumerator at the same
    // place as in its list.
    kName,
    kPrincipal,
    kInterest,
    kRepayment,
    kPayment,
    kTermYears,
    kFirstPayment,
    kFixedYears,
    kFollowInterest,
    kFollowRepayment,
    kInterestOnlyMonths,
    kSpecials,
    kEffect,
    kFees,
    kDisagio,
    kGrantPercent,
    kGrantMonth,
    kPayouts,
    kPayoutDate,
    kContractDate,
    kCommitment,
    kCommitmentFree,
    kExtra,
    kExtra2,
};
using PlanKeys = std::array<std::string_view, kExtra2 + 1>;
constexpr PlanKeys PlanKeysWith(std::string_view extra, std::string_view extra2) {
    PlanKeys keys{};
    std::size_t k = 0;
    for (const char* key : planobject::kPlanObjectKeys)
        keys[k++] = key;
    for (const char* key : planobject::kDatedKeys)
        keys[k++] = key;
    keys[kExtra] = extra;
    keys[kExtra2] = extra2;
    return keys;
}
// A part's second key is none a file can hold: a key's text never holds a NUL.
constexpr PlanKeys kPlanKeys = PlanKeysWith("format", "version");
// Pins the places where the lists join and the total of 22, but not each position in between, so
// the enum and the lists must be changed together.
static_assert(kPlanKeys[kGrantMonth] == "grant_month" && kPlanKeys[kPayouts] == "payouts" &&
              kPlanKeys[kCommitmentFree] == "commitment_free_months" &&
              kExtra == std::size(planobject::kPlanObjectKeys) + std::size(planobject::kDatedKeys));
// The length is given because a view built from the literal alone would stop at the NUL. TryString
// refuses bytes below 0x20, so this entry never matches and kExtra2 is never seen in a part.
constexpr PlanKeys kPartKeys = PlanKeysWith("kind", std::string_view("\0", 1));

// The dated members.
void DatedMember(Reader& r, int key, PayoutInput& d) {
    if (key == kPayouts) {
        ListOf(r, kMaxPayouts, [&] { d.payouts.push_back(PayoutOf(r)); });
        // ListOf accepts an empty list, but payouts need at least one entry.
        if (d.payouts.empty())
            Leave();
    } else if (key == kPayoutDate || key == kContractDate) {
        d.*(key == kPayoutDate ? &PayoutInput::payoutDate : &PayoutInput::contractDate) = DayOf(r);
    } else if (key == kCommitment) {
        d.commitment = RateOf(r);
    } else {
        d.commitmentFreeMonths = WholeOf(r);
    }
}

void PlanMember(Reader& r, int key, bool part, PlanInput& in) {
    switch (key) {
    case kName:
        in.name = r.String();
        break;
    case kPrincipal:
        in.principal = AmountOf(r);
        break;
    case kInterest:
        in.interest = RateOf(r);
        break;
    case kRepayment:
        in.repayment = RateOf(r);
        break;
    case kPayment:
        in.payment = AmountOf(r);
        break;
    case kTermYears:
        in.termYears = WholeOf(r);
        break;
    case kFirstPayment:
        // A part has no first payment of its own; the financing object holds one for the whole
        // file.
        if (part)
            Leave();
        in.firstPayment = MonthOf(r);
        break;
    case kFixedYears:
        in.fixedYears = WholeOf(r);
        if (in.fixedYears < 1)
            Leave();
        break;
    case kFollowInterest:
        in.followInterest = RateOf(r);
        break;
    case kFollowRepayment:
        in.followRepayment = RateOf(r);
        break;
    case kInterestOnlyMonths:
        in.interestOnlyMonths = WholeOf(r);
        break;
    case kSpecials:
        // Unlike payouts, an empty list of special repayments is accepted.
        ListOf(r, kPlanMaxMonths, [&] { in.specials.push_back(SpecialOf(r)); });
        break;
    case kEffect: {
        const std::string_view effect = r.String();
        if (effect != "term" && effect != "payment")
            Leave();
        in.effect = effect == "term" ? SpecialEffect::Term : SpecialEffect::Payment;
        break;
    }
    case kFees:
        in.fees = AmountOf(r);
        break;
    case kDisagio:
        in.disagio = RateOf(r);
        break;
    case kGrantPercent:
        in.grantPercent = RateOf(r);
        break;
    case kGrantMonth:
        in.grantMonth = WholeOf(r);
        break;
    default:
        // Only the dated keys arrive here, since PlanObjectOf sends kExtra and kExtra2 to its
        // callback.
        DatedMember(r, key, in.dated);
        break;
    }
}

// A plan object; extra(key) reads the members kExtra and kExtra2, which must both be given.
template <class Extra>
PlanInput PlanObjectOf(Reader& r, const PlanKeys& keys, bool part, const Extra& extra) {
    PlanInput in;
    const Seen seen = ObjectOf(r, keys, [&](int k) {
        if (k >= kExtra)
            extra(k);
        else
            PlanMember(r, k, part, in);
    });
    // Counts how many of the three ways to set the payment were given. Exactly one is allowed, so
    // "repayment" together with "term_years" gives 2 and leaves.
    const int terms = Has(seen, kRepayment) + Has(seen, kPayment) + Has(seen, kTermYears);
    // A part needs only its "kind", as its second extra key cannot occur; a plan file needs both
    // "format" and "version".
    const bool extras = Has(seen, kExtra) && (part || Has(seen, kExtra2));
    if (!Has(seen, kPrincipal) || !Has(seen, kInterest) || terms != 1 || !extras ||
        (Has(seen, kPayouts) && Has(seen, kPayoutDate)))
        Leave();
    return in;
}

FinancingPart PartOf(Reader& r) {
    FinancingPart part;
    // The callback ignores the index because "kind" is the only extra key that can reach it.
    part.plan = PlanObjectOf(r, kPartKeys, true, [&](int) {
        const std::optional<PartKind> kind = PartKindOf(r.String());
        if (!kind)
            Leave();
        part.kind = *kind;
    });
    return part;
}

Budget BudgetOf(Reader& r, bool& active) {
    enum { kActive, kNetIncome, kAdults, kChildren, kLivingCosts, kObligations, kRunningCosts };
    static constexpr std::array<std::string_view, 7> kKeys = {
        "active", "net_income", "adults", "children", "living_costs", "obligations", "running_costs"};
    Budget b;
    const Seen seen = ObjectOf(r, kKeys, [&](int k) {
        switch (k) {
        case kActive:
            // Written only when the key is present, so the caller must set the default beforehand.
            active = r.Bool();
            break;
        case kNetIncome:
            b.netIncome = AmountOf(r);
            break;
        case kAdults:
            b.adults = WholeOf(r);
            break;
        case kChildren:
            b.children = WholeOf(r);
            break;
        case kLivingCosts:
            b.livingCosts = AmountOf(r);
            break;
        case kObligations:
            b.obligations = AmountOf(r);
            break;
        default:
            b.runningCosts = AmountOf(r);
            break;
        }
    });
    if (!Has(seen, kNetIncome))
        Leave();
    return b;
}

NotaryFees NotaryFeesOf(Reader& r) {
    static constexpr std::array<std::string_view, 4> kKeys = {"land_charge", "expenses", "vat_percent",
                                                              "omit"};
    NotaryFees fees;
    // The set of keys seen is dropped because each of these members is optional; one left out
    // keeps its initial value.
    ObjectOf(r, kKeys, [&](int k) {
        if (k == 0) {
            fees.landCharge = AmountOf(r);
        } else if (k == 1) {
            fees.expenses = AmountOf(r);
        } else if (k == 2) {
            fees.vatPercent = RateOf(r);
        } else {
            ListOf(r, kPlanMaxMonths, [&] {
                const std::optional<NotaryItem> item = NotaryItemOf(r.String());
                if (!item)
                    Leave();
                fees.omit.push_back(*item);
            });
        }
    });
    return fees;
}

FinancingInput FinancingOf(Reader& r) {
    enum {
        // These names hide the PlanKey ones inside this function: kName is 2 here, not 0. Their
        // order must match kKeys.
        kFormat,
        kVersion,
        kName,
        kPrice,
        kState,
        kTransferTax,
        kNotary,
        kNotaryFees,
        kAgent,
        kOtherCosts,
        kEquity,
        kFirst,
        kParts,
        kBudget
    };
    static constexpr std::array<std::string_view, 14> kKeys = {
        "format",         "version",     "name",          "price",       "state",  "transfer_tax_percent",
        "notary_percent", "notary_fees", "agent_percent", "other_costs", "equity", "first_payment",
        "parts",          "budget"};
    FinancingInput in;
    Purchase& p = in.purchase;
    const Seen seen = ObjectOf(r, kKeys, [&](int k) {
        switch (k) {
        case kFormat:
        case kVersion:
            FormatMember(r, k == kVersion, kFinancingFormat);
            break;
        case kName:
        case kState:
            (k == kName ? in.name : p.state) = r.String();
            break;
        case kPrice:
        case kOtherCosts:
        case kEquity:
            p.*(k == kPrice    ? &Purchase::price
                : k == kEquity ? &Purchase::equity
                               : &Purchase::otherCosts) = AmountOf(r);
            break;
        case kNotary:
        case kAgent:
            p.*(k == kNotary ? &Purchase::notary : &Purchase::agent) = RateOf(r);
            break;
        case kTransferTax:
            p.transferTax = RateOf(r);
            break;
        case kNotaryFees:
            p.notaryFees = NotaryFeesOf(r);
            break;
        case kFirst:
            in.firstPayment = MonthOf(r);
            break;
        case kParts:
            ListOf(r, kFinancingMaxParts, [&] { in.parts.push_back(PartOf(r)); });
            break;
        default: {
            // A budget without "active" counts as active. The destination is chosen only after the
            // whole object is read, because "active" may come last; with false the figures go to
            // keptBudget.
            bool active = true;
            Budget budget = BudgetOf(r, active);
            (active ? in.budget : in.keptBudget) = std::move(budget);
            break;
        }
        }
    });
    // "notary_percent" and "notary_fees" exclude each other. Keys not tested here, "parts" among
    // them, may be absent and leave the input's initial values.
    if (!Has(seen, kFormat) || !Has(seen, kVersion) || (Has(seen, kNotary) && Has(seen, kNotaryFees)))
        Leave();
    return in;
}

// The whole text as one object of `format`, read by read(); none where it is not taken.
template <class Read>
auto Whole(std::string_view text, std::string_view format, const Read& read)
    -> std::optional<decltype(read(std::declval<Reader&>()))> {
    // An observer is told of keys by the tree reader's checks, which this path would bypass, so
    // nothing is read here while one is set. The format test also means that "format" must be the
    // first key for a file to be taken.
    if (planobject::KnownKeysObserved() || LeadingFormat(text) != format)
        return std::nullopt;
    try {
        Reader r(text);
        auto in = read(r);
        // Only blanks may follow the closing brace; otherwise the finished input is dropped.
        if (!r.AtEnd())
            return std::nullopt;
        return in;
    } catch (const NotTaken&) {
        // Whatever was read up to the throw is discarded, so a caller never sees a half-filled
        // input. Other exceptions pass through.
        return std::nullopt;
    }
}

} // namespace

// Looks only at the first member and checks nothing after it. It uses a Reader of its own, so
// Whole still starts at the beginning, and the view returned points into the text.
std::string_view LeadingFormat(std::string_view text) {
    Reader r(text);
    std::string_view key, format;
    if (r.Next('{') && r.TryString(key) && key == "format" && r.Next(':') && r.TryString(format))
        return format;
    return {};
}

std::optional<PlanInput> ReadPlan(std::string_view text) {
    return Whole(text, kPlanFormat, [](Reader& r) {
        // In kPlanKeys the second extra key is "version", so kExtra2 selects the number and kExtra
        // the format string.
        return PlanObjectOf(r, kPlanKeys, false, [&](int k) { FormatMember(r, k == kExtra2, kPlanFormat); });
    });
}

std::optional<FinancingInput> ReadFinancing(std::string_view text) {
    return Whole(text, kFinancingFormat, FinancingOf);
}

} // namespace valtrin::planreader
