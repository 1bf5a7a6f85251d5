/*
 * Converts between the texts of a plan's input fields and PlanInput, in both directions. ReadPlan
 * runs a Reader that parses one field after another, notes each problem with the place it belongs
 * to and goes on, and hands out an input only when nothing was noted. TextsOf writes an input back
 * as texts. ProblemOf maps a PlanError onto the same fields and cells, so problems found while
 * reading and while computing reach a front end in one form. The single-value parsers strip blanks
 * first and answer with a status or an empty optional.
 */
#include "core/planinput.h"

#include "core/construction.h"

#include "core/plantables.h"

#include <limits>

namespace valtrin {

namespace {

constexpr std::string_view kEuro = "\xE2\x82\xAC";
// Blanks a typed or pasted amount may hold besides ' ': no-break and narrow no-break space.
constexpr std::string_view kWideBlanks[] = {"\xC2\xA0", "\xE2\x80\xAF"};

// The length of the blank `s` starts with, 0 when none.
std::size_t BlankAt(std::string_view s) {
    if (s.empty())
        return 0;
    if (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))
        return 1;
    // These blanks are two and three bytes long in UTF-8, which is why a length is returned and
    // not a bool.
    for (std::string_view b : kWideBlanks)
        if (s.starts_with(b))
            return b.size();
    return 0;
}

// The counterpart of BlankAt for the end of `s`. The whole byte sequence is compared, so a last
// byte that merely equals the end of a wide blank is not cut off another character.
std::size_t BlankBefore(std::string_view s) {
    if (s.empty())
        return 0;
    if (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r'))
        return 1;
    for (std::string_view b : kWideBlanks)
        if (s.ends_with(b))
            return b.size();
    return 0;
}

// Each loop stops when its helper returns 0. A text of blanks alone becomes empty, which the
// parsers report as Empty. The result is a view into the caller's text and lives no longer than
// that.
std::string_view Trim(std::string_view s) {
    while (std::size_t n = BlankAt(s))
        s.remove_prefix(n);
    while (std::size_t n = BlankBefore(s))
        s.remove_suffix(n);
    return s;
}

// A plain range test: the bytes of multi-byte characters, negative where char is signed, are
// simply no digits, and the locale plays no part.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

PlanNumber FromScaled(const ScaledValue& v) {
    switch (v.status) {
    case DecimalStatus::Ok:
        return {PlanTextStatus::Ok, v.value};
    case DecimalStatus::TooManyDecimals:
        return {PlanTextStatus::TooManyDecimals, 0};
    case DecimalStatus::TooLarge:
        return {PlanTextStatus::TooLarge, 0};
    case DecimalStatus::Syntax:
        break;
    }
    return {PlanTextStatus::Syntax, 0};
}

// The thousands separator `s` starts with (the regional one or a blank), 0 when none.
std::size_t GroupAt(std::string_view s, const Separators& seps) {
    // A thousands separator equal to the decimal one is ignored, since the two could not be told
    // apart. Blanks group digits whatever the region's separator is.
    if (!seps.thousands.empty() && seps.thousands != seps.decimal && s.starts_with(seps.thousands))
        return seps.thousands.size();
    return BlankAt(s);
}

// The digits before the decimal point without their separators: one kind of separator, and
// only between groups of three digits ("3.65" is no amount of 365 euros). Empty when malformed.
std::string UngroupedDigits(std::string_view s, const Separators& seps) {
    std::string digits;
    std::string_view separator;
    std::size_t group = 0; // digits since the last separator
    while (!s.empty()) {
        if (IsDigit(s.front())) {
            digits += s.front();
            ++group;
            s.remove_prefix(1);
            continue;
        }
        const std::size_t n = GroupAt(s, seps);
        const bool first = separator.empty();
        // Refuses a character that is no separator, a second kind of separator, and a group of the
        // wrong size. The first group may have one to three digits, later ones need exactly three:
        // with '.' as separator "1.234.567" gives "1234567", while "1234.567", "1..234" and "1.234
        // 567" give nothing.
        if (n == 0 || (!first && s.substr(0, n) != separator) || group == 0 || group > 3 ||
            (!first && group != 3))
            return {};
        separator = s.substr(0, n);
        group = 0;
        s.remove_prefix(n);
    }
    // The loop checks a group only when a separator follows it, so the last one is checked here:
    // "3.65" ends with a group of two. Without any separator the number of digits is free.
    if (!separator.empty() && group != 3)
        return {};
    return digits;
}

// The text with its decimal separator as '.', or empty when a '.' would mean something else.
std::string WithPoint(std::string_view s, const Separators& seps) {
    std::string out;
    while (!s.empty()) {
        // The decimal separator is tested before the plain '.', so where it is '.' itself "2.5"
        // passes unchanged. With ',' as separator "2,5" becomes "2.5" and a typed "2.5" is
        // refused.
        if (!seps.decimal.empty() && s.starts_with(seps.decimal)) {
            out += '.';
            s.remove_prefix(seps.decimal.size());
        } else if (s.front() == '.') {
            return {};
        } else {
            out += s.front();
            s.remove_prefix(1);
        }
    }
    return out;
}

PlanNumber ReadNumberText(std::string_view text, const Separators& seps, int decimals) {
    const std::string normal = WithPoint(text, seps);
    // Both callers have ruled out an empty text, so an empty result here means a '.' that is not
    // the decimal separator.
    if (normal.empty())
        return {PlanTextStatus::Syntax, 0};
    return FromScaled(ParseScaled(normal, decimals, '.'));
}

// Gives an empty text for TooLarge: the callers handle that status themselves, with the range
// message of the field. Where no decimals are allowed, a fraction and a text that is no number
// read the same to the user.
std::string FieldProblem(const std::string& label, PlanTextStatus status, int decimals) {
    switch (status) {
    case PlanTextStatus::Empty:
        return label + " fehlt.";
    case PlanTextStatus::Syntax:
        return label + (decimals == 0 ? ": keine ganze Zahl." : ": keine Zahl.");
    case PlanTextStatus::TooManyDecimals:
        return decimals == 0 ? label + ": keine ganze Zahl."
                             : label + ": höchstens " + std::to_string(decimals) + " Nachkommastellen.";
    case PlanTextStatus::Ok:
    case PlanTextStatus::TooLarge:
        break;
    }
    return {};
}

struct FieldRow {
    PlanTextRule rule;
    PlanField range; // whose range message a too large value gets
};

// Indexed by the value of PlanInputField, so the rows must stand in the order of that enum. The
// range entry is read only by Reader::Number; for the name, the first payment and the contract
// date, which are not read there, it has no effect.
constexpr FieldRow kFields[kPlanTextFields] = {
    {{PlanTextKind::Text, "Bezeichnung", false}, PlanField::Principal},
    {{PlanTextKind::Amount, "Darlehensbetrag", true}, PlanField::Principal},
    {{PlanTextKind::Rate, "Sollzins", true}, PlanField::Interest},
    {{PlanTextKind::Rate, "Anfängliche Tilgung", true}, PlanField::Repayment},
    {{PlanTextKind::Amount, "Rate", true}, PlanField::Payment},
    {{PlanTextKind::Month, "Erste Rate", false}, PlanField::FirstPayment},
    {{PlanTextKind::Whole, "Tilgungsfreie Monate", false}, PlanField::InterestOnlyMonths},
    {{PlanTextKind::Whole, "Zinsbindung", false}, PlanField::FixedYears},
    {{PlanTextKind::Rate, "Anschlusszins", false}, PlanField::FollowInterest},
    {{PlanTextKind::Rate, "Anschlusstilgung", false}, PlanField::FollowRepayment},
    {{PlanTextKind::Amount, "Bearbeitungsgebühr", false}, PlanField::Fees},
    {{PlanTextKind::Rate, "Disagio", false}, PlanField::Disagio},
    {{PlanTextKind::Rate, "Tilgungszuschuss", false}, PlanField::GrantPercent},
    {{PlanTextKind::Whole, "Monat des Tilgungszuschusses", false}, PlanField::GrantMonth},
    {{PlanTextKind::Day, "Vertragsabschluss", false}, PlanField::ContractDate},
    {{PlanTextKind::Rate, "Bereitstellungszins", false}, PlanField::CommitmentPercent},
    {{PlanTextKind::Whole, "Bereitstellungsfreie Monate", false}, PlanField::CommitmentFreeMonths},
};

// Must agree with the number of decimals ReadPlanAmount and ReadPlanRate accept, because the
// problem message names it.
int DecimalsOf(PlanTextKind kind) {
    return kind == PlanTextKind::Amount ? 2 : kind == PlanTextKind::Rate ? Rate::kDecimals : 0;
}

// The default is meant for Whole. Text, Month and Day would land there too, so fields of these
// kinds must not be read through Number.
PlanNumber ReadKind(PlanTextKind kind, std::string_view text, const Separators& seps) {
    switch (kind) {
    case PlanTextKind::Amount:
        return ReadPlanAmount(text, seps);
    case PlanTextKind::Rate:
        return ReadPlanRate(text, seps);
    default:
        return ReadPlanWhole(text);
    }
}

// Collects the problems while the texts are read.
class Reader {
public:
    // Keeps references, so the texts and separators must outlive the reader. Read moves the result
    // out, which makes a reader good for one call.
    Reader(const PlanTexts& texts, const Separators& seps) : texts_(texts), seps_(seps) {}

    PlanReading Read();

private:
    // A number field's value; none when it is empty or has a problem.
    std::optional<std::int64_t> Number(PlanInputField field, bool required);
    std::optional<Rate> RateOf(PlanInputField field, bool required) {
        const auto v = Number(field, required);
        return v ? std::optional<Rate>(Rate{*v}) : std::nullopt;
    }
    void Payouts(PayoutInput& d);
    void Special(int index, const SpecialTexts& t, const std::optional<YearMonth>& first,
                 SpecialRepayment& s);
    int SpecialMonth(const std::string& entry, const SpecialTexts& t, const std::optional<YearMonth>& first,
                     int index);
    // Index −1 marks a problem of a single field, not of a list entry.
    void Problem(PlanInputField field, std::string message) {
        out_.problems.push_back({field, -1, SpecialCell::Value, std::move(message)});
    }
    void CellProblem(int index, SpecialCell cell, std::string message) {
        out_.problems.push_back({PlanInputField::Specials, index, cell, std::move(message)});
    }
    // The index uses the same slot as that of a special repayment; the field tells which of the
    // two lists is meant. SpecialCell::Value only fills its place here.
    void PayoutProblem(int index, PayoutCell cell, std::string message) {
        out_.problems.push_back(
            {PlanInputField::Payouts, index, SpecialCell::Value, std::move(message), cell});
    }
    static std::string Entry(int index) { return "Sondertilgung " + std::to_string(index + 1); }

    const PlanTexts& texts_;
    const Separators& seps_;
    PlanReading out_;
};

// An empty result has two meanings: an optional field left empty, or a problem that has been
// noted. Callers need not tell them apart, because one noted problem withholds the whole input.
std::optional<std::int64_t> Reader::Number(PlanInputField field, bool required) {
    const FieldRow& row = kFields[static_cast<int>(field)];
    const PlanNumber v = ReadKind(row.rule.kind, texts_[field], seps_);
    if (v.status == PlanTextStatus::Ok)
        return v.value;
    if (v.status == PlanTextStatus::Empty && !required)
        return std::nullopt;
    Problem(field, v.status == PlanTextStatus::TooLarge
                       ? PlanRangeMessage(row.range)
                       : WithDecimalHint(FieldProblem(row.rule.label, v.status, DecimalsOf(row.rule.kind)),
                                         texts_[field], seps_));
    return std::nullopt;
}

PlanReading Reader::Read() {
    using F = PlanInputField;
    PlanInput in;
    in.name = texts_[F::Name];
    // The fallback 0 of a required field never leaves the reader: a missing value has added a
    // problem, and then the input is not handed out at the end.
    in.principal = Number(F::Principal, true).value_or(0);
    in.interest = RateOf(F::Interest, true).value_or(Rate{});
    // Only the field in use is read, so leftovers in the other one raise no problem. Exactly one
    // of payment and repayment gets set, as PlanInput demands; a term never comes from the texts.
    if (texts_.byPayment)
        in.payment = Number(F::Payment, true).value_or(0);
    else
        in.repayment = RateOf(F::Repayment, true).value_or(Rate{});
    // The blank text is tested first because ReadPlanMonth returns the same empty optional for no
    // text and for a malformed one, and only the latter is a problem.
    if (!Trim(texts_[F::FirstPayment]).empty()) {
        in.firstPayment = ReadPlanMonth(texts_[F::FirstPayment]);
        if (!in.firstPayment)
            Problem(F::FirstPayment, "Erste Rate: Monat und Jahr als MM/JJJJ angeben, z. B. 11/2027.");
    }
    // The cast loses nothing, since ReadPlanWhole reports numbers beyond int as TooLarge.
    in.interestOnlyMonths = static_cast<int>(Number(F::InterestOnlyMonths, false).value_or(0));
    in.fixedYears = static_cast<int>(Number(F::FixedYears, false).value_or(0));
    in.followInterest = RateOf(F::FollowInterest, false);
    in.followRepayment = RateOf(F::FollowRepayment, false);
    in.fees = Number(F::Fees, false).value_or(0);
    in.disagio = RateOf(F::Disagio, false).value_or(Rate{});
    in.grantPercent = RateOf(F::GrantPercent, false);
    if (const auto month = Number(F::GrantMonth, false))
        in.grantMonth = static_cast<int>(*month);
    Payouts(in.dated);
    if (!Trim(texts_[F::ContractDate]).empty()) {
        in.dated.contractDate = ReadPlanDay(texts_[F::ContractDate]);
        if (!in.dated.contractDate)
            Problem(F::ContractDate,
                    "Vertragsabschluss: ein Datum als TT.MM.JJJJ angeben, z. B. 15.01.2027.");
    }
    in.dated.commitment = RateOf(F::Commitment, false);
    in.dated.commitmentFreeMonths = static_cast<int>(Number(F::CommitmentFreeMonths, false).value_or(0));
    in.effect = texts_.effect;
    // Sized beforehand so that each entry is filled in place, under the same index as its texts.
    // The first payment must have been read by now, because a special repayment's month given as a
    // date is counted from it.
    in.specials.resize(texts_.specials.size());
    for (std::size_t i = 0; i < texts_.specials.size(); ++i)
        Special(static_cast<int>(i), texts_.specials[i], in.firstPayment, in.specials[i]);
    if (out_.problems.empty())
        out_.input = std::move(in);
    return std::move(out_);
}

// A row a payout; one row with a day alone is the whole loan paid out then.
void Reader::Payouts(PayoutInput& d) {
    const std::vector<PayoutTexts>& rows = texts_.payouts;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int index = static_cast<int>(k);
        const std::string entry = "Auszahlung " + std::to_string(k + 1) + ", ";
        // A bad date does not end the row: its value is still read, so the problems of both cells
        // show up together.
        const std::optional<CalendarDay> day = ReadPlanDay(rows[k].date);
        if (!day)
            PayoutProblem(index, PayoutCell::Date,
                          entry + "Datum: als TT.MM.JJJJ angeben, z. B. 01.03.2027.");
        std::string_view value = Trim(rows[k].value);
        // Only a single row may lack its value. With two or more rows an empty value goes on to
        // the parser and is reported as missing.
        if (value.empty() && rows.size() == 1) {
            d.payoutDate = day;
            continue;
        }
        // Its own sign overrides the list's kind.
        const bool sign = value.ends_with('%');
        // In a list of percents "30" is a percent and "30000 €" an amount; in a list of amounts
        // "30 %" is a percent. The '%' is cut off below, while ReadPlanAmount removes the euro
        // sign itself.
        const bool percent = sign || (texts_.payoutKind == PayoutKind::Percent && !value.ends_with(kEuro));
        if (sign)
            value = Trim(value.substr(0, value.size() - 1));
        const PlanNumber v = percent ? ReadPlanRate(value, seps_) : ReadPlanAmount(value, seps_);
        if (v.status == PlanTextStatus::TooLarge)
            PayoutProblem(
                index, PayoutCell::Value,
                "Auszahlung " + std::to_string(k + 1) + ": " +
                    DatedRangeMessage(percent ? PlanField::PayoutPercent : PlanField::PayoutAmount));
        else if (v.status != PlanTextStatus::Ok)
            PayoutProblem(index, PayoutCell::Value,
                          WithDecimalHint(FieldProblem(entry + (percent ? "Prozent" : "Betrag"), v.status,
                                                       percent ? Rate::kDecimals : 2),
                                          value, seps_));
        // Half-read rows are left out, so the list may be shorter than the rows. That has no
        // effect outside, as the problem just noted withholds the input.
        if (!day || v.status != PlanTextStatus::Ok)
            continue;
        Payout p;
        p.date = *day;
        p.kind = percent ? PayoutKind::Percent : PayoutKind::Amount;
        if (percent)
            p.percent = Rate{v.value};
        else
            p.amount = v.value;
        d.payouts.push_back(p);
    }
}

void Reader::Special(int index, const SpecialTexts& t, const std::optional<YearMonth>& first,
                     SpecialRepayment& s) {
    const std::string entry = Entry(index) + ", ";
    const bool amount = t.kind == SpecialKind::Amount;
    s.kind = t.kind;
    const PlanNumber v = amount ? ReadPlanAmount(t.value, seps_) : ReadPlanRate(t.value, seps_);
    if (v.status == PlanTextStatus::Ok) {
        if (amount)
            s.amount = v.value;
        else
            s.percent = Rate{v.value};
    } else if (v.status == PlanTextStatus::TooLarge) {
        CellProblem(index, SpecialCell::Value,
                    Entry(index) + ": " +
                        PlanRangeMessage(amount ? PlanField::SpecialAmount : PlanField::SpecialPercent));
    } else {
        CellProblem(
            index, SpecialCell::Value,
            FieldProblem(entry + (amount ? "Betrag" : "Prozent"), v.status, amount ? 2 : Rate::kDecimals));
    }
    s.month = SpecialMonth(entry, t, first, index);
    s.every = t.every;
    // The count is read only for a repeated entry. For a single one the default count of 1 stays,
    // and whatever its text holds is neither used nor reported.
    if (t.every > 0) {
        const PlanNumber c = ReadPlanWhole(t.count);
        if (c.status == PlanTextStatus::Ok)
            s.count = static_cast<int>(c.value);
        else if (c.status == PlanTextStatus::TooLarge)
            CellProblem(index, SpecialCell::Count,
                        Entry(index) + ": " + PlanRangeMessage(PlanField::SpecialCount));
        else
            CellProblem(index, SpecialCell::Count, FieldProblem(entry + "Anzahl", c.status, 0));
    }
}

// The first month: a payment number, or a month and year counted from the first payment.
int Reader::SpecialMonth(const std::string& entry, const SpecialTexts& t,
                         const std::optional<YearMonth>& first, int index) {
    // The date is tried first. It needs a separator and a four-digit year, so a bare payment
    // number such as "12" cannot be taken for one.
    if (const auto date = ReadPlanMonth(t.month)) {
        // Also reached when the first payment was typed but malformed; then both places get their
        // problem. The 1 returned is a filler that goes no further.
        if (!first) {
            CellProblem(
                index, SpecialCell::Month,
                entry + "Erster Monat: ein Datum braucht die erste Rate; sonst die Nummer der Rate angeben.");
            return 1;
        }
        const int month = PaymentNumberAt(*first, *date);
        if (month < 1)
            CellProblem(index, SpecialCell::Month, entry + "Erster Monat: liegt vor der ersten Rate.");
        return month;
    }
    const PlanNumber m = ReadPlanWhole(t.month);
    // Only the limits of int have been checked at this point. Unlike the date above, a number is
    // not tested here for being at least 1.
    if (m.status == PlanTextStatus::Ok)
        return static_cast<int>(m.value);
    if (m.status == PlanTextStatus::TooLarge)
        CellProblem(index, SpecialCell::Month,
                    Entry(index) + ": " + PlanRangeMessage(PlanField::SpecialMonth));
    else
        CellProblem(index, SpecialCell::Month,
                    entry + "Erster Monat: die Nummer der Rate oder MM/JJJJ angeben.");
    return 1;
}

} // namespace

// The reference points into a constant table and stays valid for the whole run.
const PlanTextRule& PlanTextRuleOf(PlanInputField field) {
    return kFields[static_cast<int>(field)].rule;
}

PlanReading ReadPlan(const PlanTexts& texts, const Separators& seps) {
    return Reader(texts, seps).Read();
}

PlanTexts TextsOf(const PlanInput& in, const Separators& seps) {
    using F = PlanInputField;
    PlanTexts t;
    auto amount = [&seps](Cents c) { return FormatCell(c, CellUnit::Amount, seps); };
    // RateText is asked for a '.', which is then replaced by the regional separator. That one is a
    // string and may be longer than one char, and ReadPlanRate refuses a '.' where the separator
    // is another.
    auto rate = [&seps](Rate r) {
        std::string text;
        for (char c : RateText(r, '.'))
            text += c == '.' ? seps.decimal : std::string(1, c);
        return text;
    };
    auto optionalRate = [&](F field, const std::optional<Rate>& r) {
        if (r)
            t[field] = rate(*r);
    };
    // A 0 leaves the field empty, and Read turns an empty field back into 0.
    auto whole = [&t](F field, int v) {
        if (v)
            t[field] = std::to_string(v);
    };
    t[F::Name] = in.name;
    t[F::Principal] = amount(in.principal);
    t[F::Interest] = rate(in.interest);
    optionalRate(F::Repayment, in.repayment);
    // The texts have no field for a term, so a plan given by its term is written with the payment
    // that follows from it. Read back, it is a plan by payment. TermPayment needs an input
    // ValidatePlan accepts, so that holds here too whenever a term is set.
    const std::optional<Cents> payment = in.termYears ? TermPayment(in) : in.payment;
    if (payment)
        t[F::Payment] = amount(*payment);
    if (in.firstPayment) {
        const YearMonth m = *in.firstPayment;
        // The month always gets two digits, 3 becoming "03/". This relies on a month from 1 to 12,
        // since each char is computed from '0'.
        t[F::FirstPayment] = {static_cast<char>('0' + m.month / 10), static_cast<char>('0' + m.month % 10),
                              '/'};
        t[F::FirstPayment] += std::to_string(m.year);
    }
    whole(F::InterestOnlyMonths, in.interestOnlyMonths);
    whole(F::FixedYears, in.fixedYears);
    optionalRate(F::FollowInterest, in.followInterest);
    optionalRate(F::FollowRepayment, in.followRepayment);
    if (in.fees)
        t[F::Fees] = amount(in.fees);
    if (in.disagio.millionths)
        t[F::Disagio] = rate(in.disagio);
    optionalRate(F::GrantPercent, in.grantPercent);
    if (in.grantMonth)
        t[F::GrantMonth] = std::to_string(*in.grantMonth);
    const PayoutInput& d = in.dated;
    // A row without a value is how Payouts recognizes a single payout date, provided it stays the
    // only row.
    if (d.payoutDate)
        t.payouts.push_back({DateText(*d.payoutDate), ""});
    // The texts hold one kind for the whole list, so the first payout decides it.
    if (!d.payouts.empty())
        t.payoutKind = d.payouts.front().kind;
    for (const Payout& p : d.payouts) {
        // A payout of the other kind than the first keeps its kind by its sign.
        const bool sign = p.kind != t.payoutKind;
        t.payouts.push_back({DateText(p.date), p.kind == PayoutKind::Amount
                                                   ? amount(p.amount) + (sign ? " €" : "")
                                                   : rate(p.percent) + (sign ? " %" : "")});
    }
    if (d.contractDate)
        t[F::ContractDate] = DateText(*d.contractDate);
    optionalRate(F::Commitment, d.commitment);
    whole(F::CommitmentFreeMonths, d.commitmentFreeMonths);
    t.byPayment = payment.has_value();
    t.effect = in.effect;
    for (const SpecialRepayment& s : in.specials) {
        SpecialTexts row;
        row.kind = s.kind;
        row.value = s.kind == SpecialKind::Amount ? amount(s.amount) : rate(s.percent);
        row.month = std::to_string(s.month);
        // An interval of 0 stands for a single repayment, and the reader then ignores the count's
        // text.
        row.every = s.count > 1 || s.every > 0 ? s.every : 0;
        row.count = std::to_string(s.count);
        t.specials.push_back(row);
    }
    return t;
}

PlanProblem ProblemOf(const PlanError& error, const PlanInput& input) {
    PlanProblem p;
    p.message = error.what();
    // Payout errors must be sorted out first. They use SpecialIndex for the number of the payout,
    // so the test for an index further down would take them for special repayments and put
    // "Sondertilgung" in front of the message.
    switch (error.Field()) {
    case PlanField::Payouts:
    case PlanField::PayoutDate:
    case PlanField::PayoutAmount:
    case PlanField::PayoutPercent:
        p.field = PlanInputField::Payouts;
        p.special = error.SpecialIndex();
        p.payoutCell = error.Field() == PlanField::PayoutDate ? PayoutCell::Date : PayoutCell::Value;
        return p;
    case PlanField::ContractDate:
        p.field = PlanInputField::ContractDate;
        return p;
    case PlanField::CommitmentPercent:
        p.field = PlanInputField::Commitment;
        return p;
    case PlanField::CommitmentFreeMonths:
        p.field = PlanInputField::CommitmentFreeMonths;
        return p;
    default:
        break;
    }
    if (error.SpecialIndex() >= 0) {
        p.field = PlanInputField::Specials;
        p.special = error.SpecialIndex();
        p.cell = error.Field() == PlanField::SpecialMonth   ? SpecialCell::Month
                 : error.Field() == PlanField::SpecialEvery ? SpecialCell::Every
                 : error.Field() == PlanField::SpecialCount ? SpecialCell::Count
                                                            : SpecialCell::Value;
        // Entries count from 1 for the user: index 0 becomes "Sondertilgung 1: ".
        p.message = "Sondertilgung " + std::to_string(p.special + 1) + ": " + p.message;
        return p;
    }
    switch (error.Field()) {
    case PlanField::Repayment:
    case PlanField::Payment:
        // The one of the two that is in use.
        p.field = input.payment ? PlanInputField::Payment : PlanInputField::Repayment;
        break;
    case PlanField::Principal:
        p.field = PlanInputField::Principal;
        break;
    case PlanField::Interest:
        p.field = PlanInputField::Interest;
        break;
    case PlanField::FirstPayment:
        p.field = PlanInputField::FirstPayment;
        break;
    case PlanField::FixedYears:
        p.field = PlanInputField::FixedYears;
        break;
    case PlanField::FollowInterest:
        p.field = PlanInputField::FollowInterest;
        break;
    case PlanField::FollowRepayment:
        p.field = PlanInputField::FollowRepayment;
        break;
    case PlanField::InterestOnlyMonths:
        p.field = PlanInputField::InterestOnlyMonths;
        break;
    case PlanField::Fees:
        p.field = PlanInputField::Fees;
        break;
    case PlanField::Disagio:
        p.field = PlanInputField::Disagio;
        break;
    case PlanField::GrantPercent:
        p.field = PlanInputField::GrantPercent;
        break;
    case PlanField::GrantMonth:
        p.field = PlanInputField::GrantMonth;
        break;
    case PlanField::Effect:
        p.field = PlanInputField::Effect;
        break;
    default:
        // A special repayment's error without its entry: the table as a whole.
        p.field = PlanInputField::Specials;
        break;
    }
    return p;
}

// With ',' and '.' as separators "-1.234,50 €" loses the euro sign, then the minus, and splits at
// the comma. The part before it becomes "1234", and the pieces are joined to "-1234,50" and read
// as -123450 cents.
PlanNumber ReadPlanAmount(std::string_view text, const Separators& seps) {
    std::string_view s = Trim(text);
    if (s.empty())
        return {PlanTextStatus::Empty, 0};
    if (s.starts_with(kEuro))
        s = Trim(s.substr(kEuro.size()));
    else if (s.ends_with(kEuro))
        s = Trim(s.substr(0, s.size() - kEuro.size()));
    std::string sign;
    // The minus is set aside because UngroupedDigits takes nothing but digits and separators.
    if (s.starts_with('-')) {
        sign = "-";
        s.remove_prefix(1);
    }
    // Split before the groups are checked, so thousands separators count only in front of the
    // decimal one. An amount needs a digit there: ",50" is a syntax problem.
    const std::size_t point = seps.decimal.empty() ? std::string_view::npos : s.find(seps.decimal);
    const std::string_view whole = s.substr(0, point);
    const std::string digits = UngroupedDigits(whole, seps);
    if (digits.empty())
        return {PlanTextStatus::Syntax, 0};
    const std::string_view rest = point == std::string_view::npos ? std::string_view{} : s.substr(point);
    return ReadNumberText(sign + digits + std::string(rest), seps, 2);
}

PlanNumber ReadPlanRate(std::string_view text, const Separators& seps) {
    const std::string_view s = Trim(text);
    if (s.empty())
        return {PlanTextStatus::Empty, 0};
    return ReadNumberText(s, seps, Rate::kDecimals);
}

PlanNumber ReadPlanWhole(std::string_view text) {
    const std::string_view s = Trim(text);
    if (s.empty())
        return {PlanTextStatus::Empty, 0};
    // The value read can be wider than an int, and callers cast it to one, so 3000000000 counts as
    // TooLarge. Every other failure, decimals included, is reported as Syntax.
    const ScaledValue v = ParseScaled(s, 0, '\0');
    if (v.status == DecimalStatus::TooLarge ||
        (v.status == DecimalStatus::Ok &&
         (v.value > std::numeric_limits<int>::max() || v.value < std::numeric_limits<int>::min())))
        return {PlanTextStatus::TooLarge, 0};
    if (v.status != DecimalStatus::Ok)
        return {PlanTextStatus::Syntax, 0};
    return {PlanTextStatus::Ok, v.value};
}

std::optional<YearMonth> ReadPlanMonth(std::string_view text) {
    std::string_view s = Trim(text);
    std::size_t n = 0;
    // Counts up to three digits, one more than allowed, so that "123/2027" is refused for its
    // length and not read as month 12.
    while (n < s.size() && n < 3 && IsDigit(s[n]))
        ++n;
    if (n < 1 || n > 2)
        return std::nullopt;
    const int month = n == 1 ? s[0] - '0' : (s[0] - '0') * 10 + (s[1] - '0');
    s = Trim(s.substr(n));
    if (s.empty() || (s.front() != '/' && s.front() != '.' && s.front() != '-'))
        return std::nullopt;
    s = Trim(s.substr(1));
    // Exactly four digits, so std::stoi below can neither fail nor overflow. Blanks around the
    // separator are fine: "3 / 2027" is read like "03.2027".
    if (s.size() != 4 || !IsDigit(s[0]) || !IsDigit(s[1]) || !IsDigit(s[2]) || !IsDigit(s[3]))
        return std::nullopt;
    if (month < 1 || month > 12)
        return std::nullopt;
    return YearMonth{std::stoi(std::string(s)), month};
}

std::optional<CalendarDay> ReadPlanDay(std::string_view text) {
    const std::string_view s = Trim(text);
    int parts[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
    int part = 0;
    for (char c : s) {
        // A third '.' matches neither branch and ends the reading. The limit of four digits a part
        // keeps the sums small, whatever the length of the text.
        if (c == '.' && part < 2) {
            ++part;
        } else if (IsDigit(c) && digits[part] < 4) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits[part];
        } else {
            return std::nullopt;
        }
    }
    // Day and month take one or two digits, the year exactly four: "1.3.2027" passes, "01.03.27"
    // does not. Unlike ReadPlanMonth, no blanks are accepted between the parts.
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return std::nullopt;
    const CalendarDay d{parts[2], parts[1], parts[0]};
    if (!IsValidDate(d))
        return std::nullopt;
    return d;
}

int PaymentNumberAt(YearMonth first, YearMonth date) {
    // The first payment's own month gives 1 and an earlier one 0 or less. From 11/2027 to 03/2028
    // it is 12 − 8 + 1 = 5.
    return (date.year - first.year) * 12 + (date.month - first.month) + 1;
}

std::string WithDecimalHint(std::string message, std::string_view text, const Separators& seps) {
    // The hint goes in front of the message's final period, so a message without one is returned
    // unchanged, as is every message where the decimal separator is not a comma.
    if (seps.decimal != "," || message.empty() || message.back() != '.')
        return message;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    const std::size_t point = text.find('.');
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Needs plain digits on both sides of a single point: "3.65" gets the hint "(Dezimalkomma:
    // 3,65)", while "1.234.5" has a second point in its rest and gets none. The limit of 20 digits
    // a side keeps the message short.
    if (point == std::string_view::npos || !digits(text.substr(0, point)) || !digits(text.substr(point + 1)))
        return message;
    std::string comma(text);
    comma[point] = ',';
    message.insert(message.size() - 1, " (Dezimalkomma: " + comma + ")");
    return message;
}

} // namespace valtrin
