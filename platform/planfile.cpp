#include "platform/planfile.h"

#include "platform/atomicfile.h"
#include "platform/inputfile.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace valtrin {

namespace {

using Json = nlohmann::json;

// A key as messages show it: control characters escaped, so that neither a NUL cuts the message
// nor an escape sequence reaches the terminal.
std::string Quoted(std::string_view key) {
    return "\"" + EscapedForMessage(key) + "\"";
}

// What the file holds, as read: the plan's keys and scalars with the numbers' own text. Nothing
// deeper than a list of objects of scalars is kept; deeper values are only known by their kind.
enum class Kind { Null, Bool, Number, String, Array, Object };

struct Element;

struct Member {
    std::string key;
    Kind kind = Kind::Null;
    std::string text;              // a number's text or a string
    std::vector<Element> elements; // a list at the top level
};

struct Element {
    Kind kind = Kind::Null;
    std::vector<Member> members; // an object in a list at the top level
};

// Builds the members from nlohmann-json's SAX events. The parser itself keeps no tree and
// needs no recursion, so deep nesting costs neither stack nor a copy.
class Collector {
public:
    bool topIsObject = false;
    std::vector<Member> top;
    bool failed = false;
    std::size_t errorPosition = 0;
    // Where a number too large for the parser stood, and the list that had too many entries.
    std::optional<std::string> tooLargeAt;
    std::string tooLargeKey;
    bool tooLargeInElement = false;
    std::optional<std::string> tooManyIn;

    bool null() { return Scalar(Kind::Null, {}); }
    bool boolean(bool) { return Scalar(Kind::Bool, {}); }
    bool number_integer(Json::number_integer_t v) { return Scalar(Kind::Number, std::to_string(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Kind::Number, std::to_string(v)); }
    bool number_float(Json::number_float_t, const Json::string_t& text) { return Scalar(Kind::Number, text); }
    bool string(Json::string_t& s) { return Scalar(Kind::String, std::move(s)); }
    bool binary(Json::binary_t&) { return Scalar(Kind::Null, {}); }

    bool start_object(std::size_t) {
        Frame next = Frame::Skip;
        if (stack_.empty()) {
            topIsObject = true;
            next = Frame::Top;
        } else if (stack_.back() == Frame::TopList) {
            if (!RoomInList())
                return false;
            top.back().elements.push_back({Kind::Object, {}});
            next = Frame::Element;
        } else {
            Place(Kind::Object, {});
        }
        stack_.push_back(next);
        return true;
    }
    bool start_array(std::size_t) {
        const bool topList = !stack_.empty() && stack_.back() == Frame::Top;
        Place(Kind::Array, {});
        stack_.push_back(topList ? Frame::TopList : Frame::Skip);
        return true;
    }
    bool end_object() { return Pop(); }
    bool end_array() { return Pop(); }
    bool key(Json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failed = true;
        errorPosition = position;
        // 406: a number beyond a double's range, which the parser cannot hand over.
        if (e.id == 406) {
            tooLargeAt = Where();
            tooLargeKey = key_;
            tooLargeInElement = !stack_.empty() && stack_.back() == Frame::Element;
        }
        return false;
    }

private:
    enum class Frame { Top, TopList, Element, Skip };

    bool Scalar(Kind kind, std::string text) {
        if (!stack_.empty() && stack_.back() == Frame::TopList && !RoomInList())
            return false;
        Place(kind, std::move(text));
        return true;
    }
    // No plan has more months than kPlanMaxMonths, so no list of its needs more entries; the parse
    // stops there rather than collect a million of them.
    bool RoomInList() {
        if (top.back().elements.size() < static_cast<std::size_t>(kPlanMaxMonths))
            return true;
        tooManyIn = top.back().key;
        return false;
    }
    // The key of the value being read, for messages.
    std::string Where() const {
        if (stack_.empty())
            return {};
        switch (stack_.back()) {
        case Frame::Top:
            return Quoted(key_);
        case Frame::TopList:
            return Quoted(top.back().key) + ", Eintrag " + std::to_string(top.back().elements.size() + 1);
        case Frame::Element:
            return Quoted(top.back().key) + ", Eintrag " + std::to_string(top.back().elements.size()) + ", " +
                   Quoted(key_);
        case Frame::Skip:
            break;
        }
        return top.empty() ? Quoted(key_) : Quoted(top.back().key);
    }
    bool Pop() {
        stack_.pop_back();
        return true;
    }
    // A value where the parser stands: a member of the plan, an element of a list, a member of an
    // element, or something deeper that only matters as a wrong type.
    void Place(Kind kind, std::string text) {
        if (stack_.empty())
            return;
        switch (stack_.back()) {
        case Frame::Top:
            top.push_back({key_, kind, std::move(text), {}});
            break;
        case Frame::TopList:
            top.back().elements.push_back({kind, {}});
            break;
        case Frame::Element:
            top.back().elements.back().members.push_back({key_, kind, std::move(text), {}});
            break;
        case Frame::Skip:
            break;
        }
    }

    std::vector<Frame> stack_;
    std::string key_;
};

[[noreturn]] void Refuse(const std::string& message) {
    throw PlanFileError(message);
}

std::string ElementWhere(std::size_t index) {
    return Quoted("special_repayments") + ", Eintrag " + std::to_string(index + 1);
}

// Reads the members of one object: each known key at most once, no other key.
class Members {
public:
    Members(const std::vector<Member>& members, std::string where, std::initializer_list<const char*> known)
        : members_(members), where_(std::move(where)) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (members[j].key == members[i].key)
                    Refuse(Prefix() + "Schlüssel " + Quoted(members[i].key) + " steht doppelt.");
            }
            bool isKnown = false;
            for (const char* k : known)
                isKnown = isKnown || members[i].key == k;
            if (!isKnown)
                Refuse(Prefix() + (where_.empty() ? "Unbekannter" : "unbekannter") + " Schlüssel " +
                       Quoted(members[i].key) + ".");
        }
    }

    const Member* Find(std::string_view key) const {
        for (const Member& m : members_) {
            if (m.key == key)
                return &m;
        }
        return nullptr;
    }

    const Member& Need(std::string_view key) const {
        const Member* m = Find(key);
        if (!m)
            Refuse(Prefix() + "Schlüssel " + Quoted(key) + " fehlt.");
        return *m;
    }

    // Where a member stands, for messages.
    std::string Where(std::string_view key) const {
        return where_.empty() ? Quoted(key) : where_ + ", " + Quoted(key);
    }

private:
    std::string Prefix() const { return where_.empty() ? "" : where_ + ": "; }

    const std::vector<Member>& members_;
    std::string where_;
};

// A number with at most `decimals` decimals, × 10^decimals.
std::int64_t Scaled(const Member& m, const std::string& where, int decimals, PlanField field) {
    if (m.kind != Kind::Number)
        Refuse(where + ": " + (decimals == 0 ? "ganze Zahl erwartet." : "Zahl erwartet."));
    const ScaledValue v = ParseScaled(m.text, decimals, '.', true);
    switch (v.status) {
    case DecimalStatus::Ok:
        return v.value;
    case DecimalStatus::TooManyDecimals:
        if (decimals == 0)
            Refuse(where + ": ganze Zahl erwartet.");
        Refuse(where + ": höchstens " + std::to_string(decimals) + " Nachkommastellen.");
    case DecimalStatus::TooLarge:
        Refuse(where + ": " + PlanRangeMessage(field));
    case DecimalStatus::Syntax:
        break;
    }
    Refuse(where + ": Zahl erwartet.");
}

Cents Amount(const Member& m, const std::string& where, PlanField field) {
    return Scaled(m, where, 2, field);
}

Rate RateOf(const Member& m, const std::string& where, PlanField field) {
    return Rate{Scaled(m, where, Rate::kDecimals, field)};
}

int Whole(const Member& m, const std::string& where, PlanField field) {
    const std::int64_t v = Scaled(m, where, 0, field);
    if (v < INT_MIN || v > INT_MAX)
        Refuse(where + ": " + PlanRangeMessage(field));
    return static_cast<int>(v);
}

const std::string& Text(const Member& m, const std::string& where) {
    if (m.kind != Kind::String)
        Refuse(where + ": Text erwartet.");
    return m.text;
}

std::optional<YearMonth> MonthOf(const std::string& text) {
    if (text.size() != 7 || text[4] != '-')
        return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    return YearMonth{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2))};
}

std::string Position(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < position; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // nlohmann-json counts the offending character itself as read.
    const std::size_t column = position > lineStart ? position - lineStart : 1;
    return "Zeile " + std::to_string(line) + ", Zeichen " + std::to_string(column);
}

SpecialRepayment SpecialOf(const Element& e, std::size_t index) {
    const std::string where = ElementWhere(index);
    if (e.kind != Kind::Object)
        Refuse(where + ": Objekt erwartet.");
    const Members m(e.members, where, {"amount", "percent", "month", "every", "count"});
    SpecialRepayment sp;
    const Member* amount = m.Find("amount");
    const Member* percent = m.Find("percent");
    if (amount && percent)
        Refuse(where + ": nur einen der Schlüssel \"amount\" und \"percent\" angeben.");
    if (!amount && !percent)
        Refuse(where + ": Schlüssel \"amount\" oder \"percent\" fehlt.");
    if (amount) {
        sp.kind = SpecialKind::Amount;
        sp.amount = Amount(*amount, m.Where("amount"), PlanField::SpecialAmount);
    } else {
        sp.kind = SpecialKind::Percent;
        sp.percent = RateOf(*percent, m.Where("percent"), PlanField::SpecialPercent);
    }
    sp.month = Whole(m.Need("month"), m.Where("month"), PlanField::SpecialMonth);
    const Member* every = m.Find("every");
    const Member* count = m.Find("count");
    if (every && !count)
        Refuse(where + ": \"every\" ohne \"count\"; eine Wiederholung braucht beide.");
    if (count && !every)
        Refuse(where + ": \"count\" ohne \"every\"; eine Wiederholung braucht beide.");
    if (every) {
        sp.every = Whole(*every, m.Where("every"), PlanField::SpecialEvery);
        sp.count = Whole(*count, m.Where("count"), PlanField::SpecialCount);
        // Both at least 1 in the file; the core takes every = 0 for "once".
        if (sp.every < 1)
            Refuse(m.Where("every") + ": " + PlanRangeMessage(PlanField::SpecialEvery));
    }
    return sp;
}

PlanInput Interpret(const Collector& c) {
    if (!c.topIsObject)
        Refuse("Die Plandatei muss ein JSON-Objekt sein.");

    // Format and version first: a later version may well have keys this one does not know.
    auto first = [&](std::string_view key) -> const Member* {
        for (const Member& m : c.top) {
            if (m.key == key)
                return &m;
        }
        return nullptr;
    };
    const Member* format = first("format");
    if (!format)
        Refuse("Schlüssel \"format\" fehlt; das ist keine Valtrin-Plandatei.");
    if (format->kind != Kind::String || format->text != kPlanFormat)
        Refuse("\"format\": \"valtrin-plan\" erwartet; das ist keine Valtrin-Plandatei.");
    const Member* version = first("version");
    if (!version)
        Refuse("Schlüssel \"version\" fehlt.");
    const ScaledValue v =
        version->kind == Kind::Number ? ParseScaled(version->text, 0, '.', true) : ScaledValue{};
    if (v.status == DecimalStatus::Syntax || v.status == DecimalStatus::TooManyDecimals)
        Refuse("\"version\": ganze Zahl erwartet.");
    if (v.status != DecimalStatus::Ok || v.value != kPlanFileVersion)
        Refuse("\"version\": Version " + version->text + " wird nicht unterstützt; lesbar ist Version 1.");

    const Members m(c.top, "",
                    {"format", "version", "name", "principal", "interest", "repayment", "payment",
                     "first_payment", "fixed_years", "follow_interest", "follow_repayment",
                     "interest_only_months", "special_repayments", "effect", "fees", "disagio_percent"});
    PlanInput in;
    in.principal = Amount(m.Need("principal"), m.Where("principal"), PlanField::Principal);
    in.interest = RateOf(m.Need("interest"), m.Where("interest"), PlanField::Interest);
    const Member* repayment = m.Find("repayment");
    const Member* payment = m.Find("payment");
    if (repayment && payment)
        Refuse("Nur einen der Schlüssel \"repayment\" und \"payment\" angeben.");
    if (!repayment && !payment)
        Refuse("Schlüssel \"repayment\" oder \"payment\" fehlt.");
    if (repayment)
        in.repayment = RateOf(*repayment, m.Where("repayment"), PlanField::Repayment);
    else
        in.payment = Amount(*payment, m.Where("payment"), PlanField::Payment);
    if (const Member* fp = m.Find("first_payment")) {
        in.firstPayment = MonthOf(Text(*fp, m.Where("first_payment")));
        if (!in.firstPayment || in.firstPayment->month < 1 || in.firstPayment->month > 12)
            Refuse(m.Where("first_payment") + ": Monat als \"JJJJ-MM\" erwartet, etwa \"2027-11\".");
    }
    if (const Member* fy = m.Find("fixed_years")) {
        in.fixedYears = Whole(*fy, m.Where("fixed_years"), PlanField::FixedYears);
        // 0 would mean "none" to the core; the file says so by leaving the key out.
        if (in.fixedYears < 1)
            Refuse(m.Where("fixed_years") + ": " + PlanRangeMessage(PlanField::FixedYears));
    }
    if (const Member* fi = m.Find("follow_interest"))
        in.followInterest = RateOf(*fi, m.Where("follow_interest"), PlanField::FollowInterest);
    if (const Member* fr = m.Find("follow_repayment"))
        in.followRepayment = RateOf(*fr, m.Where("follow_repayment"), PlanField::FollowRepayment);
    if (const Member* io = m.Find("interest_only_months"))
        in.interestOnlyMonths = Whole(*io, m.Where("interest_only_months"), PlanField::InterestOnlyMonths);
    if (const Member* sr = m.Find("special_repayments")) {
        if (sr->kind != Kind::Array)
            Refuse(m.Where("special_repayments") + ": Liste erwartet.");
        for (std::size_t k = 0; k < sr->elements.size(); ++k)
            in.specials.push_back(SpecialOf(sr->elements[k], k));
    }
    if (const Member* ef = m.Find("effect")) {
        const std::string& text = Text(*ef, m.Where("effect"));
        if (text == "term")
            in.effect = SpecialEffect::Term;
        else if (text == "payment")
            in.effect = SpecialEffect::Payment;
        else
            Refuse(m.Where("effect") + ": \"term\" oder \"payment\" erwartet.");
    }
    if (const Member* fe = m.Find("fees"))
        in.fees = Amount(*fe, m.Where("fees"), PlanField::Fees);
    if (const Member* di = m.Find("disagio_percent"))
        in.disagio = RateOf(*di, m.Where("disagio_percent"), PlanField::Disagio);
    if (const Member* na = m.Find("name"))
        in.name = Text(*na, m.Where("name"));
    return in;
}

// The checks of the core, with the key in front of their messages.
PlanResult CheckPlan(const PlanInput& in) {
    try {
        return ComputePlan(in);
    } catch (const PlanError& e) {
        Refuse(PlanFileKey(e.Field(), e.SpecialIndex()) + ": " + e.what());
    }
}

// Numbers in the file as a person would write them: 200000, 1251.56, 2.75.
std::string NumberText(std::int64_t value, int decimals) {
    std::string text = ScaledText(value, decimals, '.');
    if (decimals > 0) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// The range of the field a too large number was given for, after "zu groß".
std::string RangeNote(const std::string& key, bool inElement) {
    static constexpr PlanField kFields[] = {
        PlanField::Principal,       PlanField::Interest,           PlanField::Repayment,
        PlanField::Payment,         PlanField::FixedYears,         PlanField::FollowInterest,
        PlanField::FollowRepayment, PlanField::InterestOnlyMonths, PlanField::Fees,
        PlanField::Disagio,         PlanField::SpecialAmount,      PlanField::SpecialPercent,
        PlanField::SpecialMonth,    PlanField::SpecialEvery,       PlanField::SpecialCount};
    for (PlanField f : kFields) {
        const std::string name = inElement ? PlanFileKey(f, 0) : PlanFileKey(f);
        if (inElement ? name.ends_with(", " + Quoted(key)) : name == Quoted(key))
            return " " + PlanRangeMessage(f);
    }
    return {};
}

} // namespace

std::string PlanFileKey(PlanField field, int specialIndex) {
    const char* key = "";
    switch (field) {
    case PlanField::Principal:
        return Quoted("principal");
    case PlanField::Interest:
        return Quoted("interest");
    case PlanField::Repayment:
        return Quoted("repayment");
    case PlanField::Payment:
        return Quoted("payment");
    case PlanField::FirstPayment:
        return Quoted("first_payment");
    case PlanField::FixedYears:
        return Quoted("fixed_years");
    case PlanField::FollowInterest:
        return Quoted("follow_interest");
    case PlanField::FollowRepayment:
        return Quoted("follow_repayment");
    case PlanField::InterestOnlyMonths:
        return Quoted("interest_only_months");
    case PlanField::Effect:
        return Quoted("effect");
    case PlanField::Fees:
        return Quoted("fees");
    case PlanField::Disagio:
        return Quoted("disagio_percent");
    case PlanField::SpecialAmount:
        key = "amount";
        break;
    case PlanField::SpecialPercent:
        key = "percent";
        break;
    case PlanField::SpecialMonth:
        key = "month";
        break;
    case PlanField::SpecialEvery:
        key = "every";
        break;
    case PlanField::SpecialCount:
        key = "count";
        break;
    }
    if (specialIndex < 0)
        return Quoted("special_repayments");
    return ElementWhere(static_cast<std::size_t>(specialIndex)) + ", " + Quoted(key);
}

ComputedPlanFile ParseAndComputePlanText(std::string_view text) {
    // The parser takes a NUL byte for the end of its input and would ignore what follows; in JSON
    // text a NUL byte has no place at all.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        Refuse("Kein gültiges JSON (" + Position(text, nul + 1) + "): ein Nullbyte.");
    Collector c;
    Json::sax_parse(text.begin(), text.end(), &c, Json::input_format_t::json, true, false);
    if (c.tooManyIn)
        Refuse(Quoted(*c.tooManyIn) + ": höchstens " + std::to_string(kPlanMaxMonths) +
               " Einträge; kein Plan hat mehr als " + std::to_string(kPlanMaxMonths) + " Monate.");
    if (c.tooLargeAt)
        Refuse(*c.tooLargeAt + ": Die Zahl ist zu groß." + RangeNote(c.tooLargeKey, c.tooLargeInElement));
    if (c.failed)
        Refuse("Kein gültiges JSON (" + Position(text, c.errorPosition) + ").");
    ComputedPlanFile file;
    file.input = Interpret(c);
    file.plan = CheckPlan(file.input);
    return file;
}

PlanInput ParsePlanText(std::string_view text) {
    return ParseAndComputePlanText(text).input;
}

ComputedPlanFile ReadAndComputePlanFile(const std::string& path) {
    std::string text;
    try {
        text = ReadInputFile(path, PlanFileMaxBytes());
    } catch (const InputFileError& e) {
        Refuse(Quoted(path) + " " + e.what() + ".");
    }
    return ParseAndComputePlanText(text);
}

PlanInput ReadPlanFile(const std::string& path) {
    return ReadAndComputePlanFile(path).input;
}

std::string PlanFileText(const PlanInput& in) {
    std::string out = "{\n";
    auto line = [&out](std::string_view key, const std::string& value) {
        out += "  \"";
        out += key;
        out += "\": ";
        out += value;
        out += ",\n";
    };
    auto quoted = [](const std::string& s) {
        return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    line("format", quoted(kPlanFormat));
    line("version", std::to_string(kPlanFileVersion));
    if (!in.name.empty())
        line("name", quoted(in.name));
    line("principal", NumberText(in.principal, 2));
    line("interest", NumberText(in.interest.millionths, Rate::kDecimals));
    if (in.repayment)
        line("repayment", NumberText(in.repayment->millionths, Rate::kDecimals));
    if (in.payment)
        line("payment", NumberText(*in.payment, 2));
    if (in.firstPayment) {
        char ym[16];
        std::snprintf(ym, sizeof ym, "%04d-%02d", in.firstPayment->year, in.firstPayment->month);
        line("first_payment", quoted(ym));
    }
    if (in.fixedYears > 0)
        line("fixed_years", std::to_string(in.fixedYears));
    if (in.followInterest)
        line("follow_interest", NumberText(in.followInterest->millionths, Rate::kDecimals));
    if (in.followRepayment)
        line("follow_repayment", NumberText(in.followRepayment->millionths, Rate::kDecimals));
    if (in.interestOnlyMonths > 0)
        line("interest_only_months", std::to_string(in.interestOnlyMonths));
    if (!in.specials.empty()) {
        std::string list = "[";
        for (std::size_t k = 0; k < in.specials.size(); ++k) {
            const SpecialRepayment& sp = in.specials[k];
            list += k == 0 ? "\n    {" : ",\n    {";
            if (sp.kind == SpecialKind::Amount)
                list += "\"amount\": " + NumberText(sp.amount, 2);
            else
                list += "\"percent\": " + NumberText(sp.percent.millionths, Rate::kDecimals);
            list += ", \"month\": " + std::to_string(sp.month);
            if (sp.every > 0)
                list +=
                    ", \"every\": " + std::to_string(sp.every) + ", \"count\": " + std::to_string(sp.count);
            list += "}";
        }
        list += "\n  ]";
        line("special_repayments", list);
    }
    if (in.effect == SpecialEffect::Payment)
        line("effect", quoted("payment"));
    if (in.fees > 0)
        line("fees", NumberText(in.fees, 2));
    if (in.disagio.millionths > 0)
        line("disagio_percent", NumberText(in.disagio.millionths, Rate::kDecimals));
    out.erase(out.size() - 2, 1); // the last comma
    out += "}\n";
    return out;
}

void WritePlanFile(const std::string& path, const PlanInput& input) {
    CheckPlan(input);
    WriteFileAtomically(path, PlanFileText(input));
}

} // namespace valtrin
