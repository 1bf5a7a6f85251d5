/*
 * Turns the text of a plan file into a PlanInput with its computed plan, and a PlanInput back into
 * such a text. ParseAndComputePlanText first asks planreader::ReadPlan; when that gives no input,
 * the text goes through ParseTree, whose Collector builds a tree of Member values, then
 * CheckFormat, then PlanObjectOf. On both ways the input ends in CheckPlan, where the core
 * computes the plan and its objections get the file's key in front. Refusals leave as
 * PlanFileError, thrown by Refuse. Writing runs the other way: CheckPlan, PlanMembers for the key
 * and value pairs, ObjectText for the layout, then an atomic write.
 */
#include "platform/planfile.h"

#include "core/shown.h"
#include "platform/atomicfile.h"
#include "platform/datedfile.h"
#include "platform/inputfile.h"
#include "platform/planobject.h"
#include "platform/planreader.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace valtrin {

using Json = nlohmann::json;
using namespace planobject;

namespace {

// Deep enough for a financing: its parts, a part's special repayments, their members.
constexpr std::size_t kKeptDepth = 5;

// Builds the tree from nlohmann-json's SAX events. The parser itself keeps no tree and needs no
// recursion, and nothing below kKeptDepth is kept, so deep nesting costs neither stack nor memory.
class Collector {
public:
    // Stays false for a text whose outermost value is a list or a scalar; top is then empty, and
    // CheckFormat refuses the file.
    bool topIsObject = false;
    std::vector<Member> top;
    bool failed = false;
    std::size_t errorPosition = 0;
    // Where a number too large for the parser stood (its key last), and a list with more entries
    // than any plan needs.
    std::optional<std::string> tooLargeAt;
    // Empty when the number stood in a list, since an entry has no key by which RangeNote could
    // find a field.
    std::string tooLargeKey;
    std::optional<std::string> tooManyIn;

    // Scalars are kept as text, not as values. A number with a fraction or exponent keeps the
    // characters of the file, so it reaches ParseScaled without the rounding a double would bring:
    // 0.1 stays "0.1".
    bool null() { return Scalar(Kind::Null, {}); }
    bool boolean(bool b) { return Scalar(Kind::Bool, b ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v) { return Scalar(Kind::Number, std::to_string(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Kind::Number, std::to_string(v)); }
    bool number_float(Json::number_float_t, const Json::string_t& text) { return Scalar(Kind::Number, text); }
    bool string(Json::string_t& s) { return Scalar(Kind::String, std::move(s)); }
    // JSON text has no binary values, so this is here because the parser's SAX interface asks for
    // it.
    bool binary(Json::binary_t&) { return Scalar(Kind::Null, {}); }

    bool start_object(std::size_t) { return Open(Kind::Object); }
    bool start_array(std::size_t) { return Open(Kind::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // The key comes before its value. It waits in key_ until Place moves it into the new member,
    // and ItemName uses it meanwhile for messages.
    bool key(Json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    // The parser reports an error here in place of the value, so that value has not been counted
    // or placed yet. Returning false ends the parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failed = true;
        errorPosition = position;
        // 406: a number beyond a double's range, which the parser cannot hand over.
        if (e.id == 406) {
            // frames_ still holds the open containers at this moment, so the path has to be put
            // into words now and not after the parse.
            tooLargeAt = Where(ItemName());
            tooLargeKey = frames_.empty() || frames_.back().isList ? std::string() : key_;
        }
        return false;
    }

private:
    // The open containers; null where the value is not kept. The pointers stay valid: only the
    // innermost open container grows.
    std::vector<std::vector<Member>*> stack_;
    std::string key_;
    // Beside each open container, for messages: what names it and how many entries it has had.
    // The name is put into words only for a message.
    struct Frame {
        // Points into the kept Member, so it holds only while that member stays where it is.
        const std::string* key = nullptr; // in an object: its member's key
        std::size_t entry = 0;            // in a list: its number, from 1
        bool isList = false;
        std::size_t entries = 0;
    };
    std::vector<Frame> frames_;
    // Containers inside one that is not kept: only counted, so that deep nesting costs no memory.
    std::size_t deep_ = 0;

    // The name of the value being read in its container.
    std::string ItemName() const {
        // In a list the value is not counted yet, hence the + 1: with two entries read, the
        // offending one is "Eintrag 3".
        if (frames_.empty())
            return {};
        return frames_.back().isList ? "Eintrag " + std::to_string(frames_.back().entries + 1) : Quoted(key_);
    }
    // "\"special_repayments\"" or "Eintrag 2"; empty for the top.
    static std::string NameOf(const Frame& f) {
        if (f.key)
            return Quoted(*f.key);
        return f.entry > 0 ? "Eintrag " + std::to_string(f.entry) : std::string();
    }
    // The path to a value, as the plan's messages name it: "special_repayments", Eintrag 1, "month".
    std::string Where(const std::string& item) const {
        std::string where;
        for (const Frame& f : frames_) {
            const std::string name = NameOf(f);
            if (!name.empty())
                where += (where.empty() ? "" : ", ") + name;
        }
        if (!item.empty())
            where += (where.empty() ? "" : ", ") + item;
        return where;
    }
    // No plan has more months than kPlanMaxMonths, so no list of the file needs more entries; the
    // parse stops there rather than collect a million of them.
    bool Count() {
        // Runs before a value is placed. A list may hold exactly kPlanMaxMonths entries, and the
        // next one stops the parse with tooManyIn set. Members of an object are counted too, but
        // without a limit.
        if (frames_.empty())
            return true;
        Frame& f = frames_.back();
        if (f.isList && f.entries >= static_cast<std::size_t>(kPlanMaxMonths)) {
            tooManyIn = Where({});
            return false;
        }
        ++f.entries;
        return true;
    }

    // Takes a container in one of three ways. The outermost object becomes top itself; a container
    // inside one that is not kept only raises deep_; any other gets an entry in both stack_ and
    // frames_. Those two must grow and shrink together, because Close pops one from each.
    bool Open(Kind kind) {
        if (stack_.empty() && !topIsObject && kind == Kind::Object && top.empty()) {
            topIsObject = true;
            // Room for a plan's members: growing would move them a few times.
            top.reserve(24);
            stack_.push_back(&top);
            frames_.push_back({});
            return true;
        }
        // A null on top of stack_ means the enclosing container is not kept. From here until the
        // matching ends, deep_ alone tracks the nesting, and stack_ and frames_ stand still.
        if (deep_ > 0 || (!stack_.empty() && !stack_.back())) {
            ++deep_;
            return true;
        }
        // Must come before the frame is filled: frame.entry below reads the parent's count as this
        // container's own number, from 1.
        if (!Count())
            return false;
        Frame frame;
        frame.isList = kind == Kind::Array;
        if (!frames_.empty() && frames_.back().isList)
            frame.entry = frames_.back().entries;
        Member* m = Place(kind, {});
        // In an object the member is kept (its container is, or this would be a deep one), and its
        // key stays where it is while it is open: only the innermost open container grows.
        if (m && frame.entry == 0)
            frame.key = &m->key;
        // The top object makes stack_ one deep. In a financing the list of parts is then opened at
        // size 1, a part at 2, its special repayments at 3 and one of those at 4, all below 5 and
        // so kept. A container opened at size 5 is still recorded as a member with its kind, but
        // gets null here, and its contents are dropped.
        stack_.push_back(m && stack_.size() < kKeptDepth ? &m->children : nullptr);
        frames_.push_back(frame);
        return true;
    }
    bool Close() {
        // Ends must be matched in reverse order of opening, so the containers that were only
        // counted go first.
        if (deep_ > 0) {
            --deep_;
            return true;
        }
        if (!stack_.empty())
            stack_.pop_back();
        if (!frames_.empty())
            frames_.pop_back();
        return true;
    }
    bool Scalar(Kind kind, std::string text) {
        // A scalar below a container that is only counted is neither counted nor stored: deep_ is
        // above 0, and Place finds null on top of stack_.
        if (deep_ == 0 && !Count())
            return false;
        Place(kind, std::move(text));
        return true;
    }
    // The pointer returned holds until the next value is added to the same container. It is null
    // when the value is not kept, which is also so for a scalar or list as the outermost value.
    Member* Place(Kind kind, std::string text) {
        if (stack_.empty() || !stack_.back())
            return nullptr;
        stack_.back()->push_back(Member{std::move(key_), kind, std::move(text), {}});
        // A moved-from string has no certain content. Clearing it makes sure that list entries,
        // which get no key event, carry an empty key.
        key_.clear();
        return &stack_.back()->back();
    }
};

// The index counts from 0, the message from 1: index 0 gives "special_repayments", Eintrag 1. The
// prefix goes inside the quotes of the list's name.
std::string ElementWhere(std::size_t index, const std::string& prefix = {}) {
    return Quoted(prefix + "special_repayments") + ", Eintrag " + std::to_string(index + 1);
}

} // namespace

namespace planobject {

// Callers count on this not returning: Need, for one, dereferences its pointer right after the
// check.
void Refuse(const std::string& message) {
    throw PlanFileError(message);
}

// Control characters escaped, so that neither a NUL cuts a message nor an escape sequence reaches
// the terminal; a long key cut, so that no message is megabytes long.
std::string Quoted(std::string_view key) {
    return QuotedShown(key);
}

// Both constructors check the keys at once, so a Members object that exists has no unknown and no
// repeated key.
Members::Members(const std::vector<Member>& members, std::string where,
                 std::initializer_list<const char*> known, std::string prefix)
    : members_(members), where_(std::move(where)), prefix_(std::move(prefix)) {
    Check(std::vector<const char*>(known));
}

Members::Members(const std::vector<Member>& members, std::string where, const std::vector<const char*>& known,
                 std::string prefix)
    : members_(members), where_(std::move(where)), prefix_(std::move(prefix)) {
    Check(known);
}

namespace {

// Whether `key` is the name `k`, told apart at the first byte that differs (no strlen, no call); a
// key from a file may hold a NUL byte, a name does not.
bool IsName(const std::string& key, const char* k) {
    // The test for the name's end stands first. It stops a key that is longer than the name before
    // anything is read past the name's NUL.
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (k[i] == '\0' || key[i] != k[i])
            return false;
    }
    // All bytes of the key matched, so this index is still within the name or at its end. A key
    // that is only the beginning of a name, such as "pay" for "payment", fails here.
    return k[key.size()] == '\0';
}

} // namespace

namespace {
// One observer for the whole program: a new one replaces the last, and null switches observing
// off.
KnownKeysObserver knownKeysObserver = nullptr;
} // namespace

void ObserveKnownKeys(KnownKeysObserver observer) {
    knownKeysObserver = observer;
}

bool KnownKeysObserved() {
    return knownKeysObserver != nullptr;
}

void Members::Check(const std::vector<const char*>& known) const {
    // Called before the checks, so the observer learns the known keys even when the object is
    // refused right after.
    if (knownKeysObserver)
        knownKeysObserver(prefix_ + where_, known);
    // Goes through the members in file order and stops at the first fault. An unknown key that
    // stands twice is thus reported as unknown, because its first occurrence is reached before the
    // repeat. The comparison of pairs is quadratic in the number of members.
    for (std::size_t i = 0; i < members_.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (members_[j].key == members_[i].key)
                Refuse(Prefix() + "Schlüssel " + Key(members_[i].key) + " steht doppelt.");
        }
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || IsName(members_[i].key, k);
        if (!isKnown)
            Refuse(Prefix() + (where_.empty() ? "Unbekannter" : "unbekannter") + " Schlüssel " +
                   Key(members_[i].key) + ".");
    }
}

// Null means the key is absent. Check has ruled out repeats, so the first match is the one match.
const Member* Members::Find(std::string_view key) const {
    for (const Member& m : members_) {
        if (m.key == key)
            return &m;
    }
    return nullptr;
}

// Exactly one of the two pointers is set in what is returned, so a caller that finds amount null
// may dereference percent.
AmountOrPercent AmountOrPercentOf(const Members& m, const std::string& where) {
    const AmountOrPercent given{m.Find("amount"), m.Find("percent")};
    if (given.amount && given.percent)
        Refuse(where + ": nur einen der Schlüssel \"amount\" und \"percent\" angeben.");
    if (!given.amount && !given.percent)
        Refuse(where + ": Schlüssel \"amount\" oder \"percent\" fehlt.");
    return given;
}

const Member& Members::Need(std::string_view key) const {
    const Member* m = Find(key);
    if (!m)
        Refuse(Prefix() + "Schlüssel " + Key(key) + " fehlt.");
    return *m;
}

// The full place of a key. With an empty where_ it is the key with prefix_ inside the quotes;
// otherwise where_ comes first and the key stands bare, as in "special_repayments", Eintrag 2,
// "month".
std::string Members::Where(std::string_view key) const {
    return where_.empty() ? Key(key) : where_ + ", " + Quoted(key);
}

// For messages that already begin with the place: it adds where_ nowhere, and prefix_ only when
// where_ is empty.
std::string Members::Key(std::string_view key) const {
    return where_.empty() ? Quoted(prefix_ + std::string(key)) : Quoted(key);
}

// What a message begins with, taken from where_ and not from prefix_; Key is what brings prefix_
// in.
std::string Members::Prefix() const {
    return where_.empty() ? "" : where_ + ": ";
}

// A message's words: a text at hand, or one made only when a message is given (where a value
// stands, a range), so that a good file builds none.
std::string Say(const std::string& words) {
    return words;
}
// A std::string takes the plain overload above, a lambda this one. A string literal would also
// land here and not compile, since it cannot be called.
template <class Make> std::string Say(const Make& make) {
    return make();
}

// A number with at most `decimals` decimals, × 10^decimals.
template <class Where, class Range>
std::int64_t Scaled(const Member& m, const Where& where, int decimals, const Range& range) {
    // The kind is tested before the text is parsed, so a number in quotes is refused even if its
    // digits are fine.
    if (m.kind != Kind::Number)
        Refuse(Say(where) + ": " + (decimals == 0 ? "ganze Zahl erwartet." : "Zahl erwartet."));
    // With two decimals, 1234.56 becomes 123456. A value that comes back as Ok has not been held
    // against the field's range: range only supplies the words for a number that is too large
    // here, and the limits themselves are left to the core in CheckPlan.
    const ScaledValue v = ParseScaled(m.text, decimals, '.', true);
    switch (v.status) {
    case DecimalStatus::Ok:
        return v.value;
    case DecimalStatus::TooManyDecimals:
        // Without decimals allowed, the message asks for a whole number rather than for "höchstens
        // 0 Nachkommastellen".
        if (decimals == 0)
            Refuse(Say(where) + ": ganze Zahl erwartet.");
        Refuse(Say(where) + ": höchstens " + std::to_string(decimals) + " Nachkommastellen.");
    case DecimalStatus::TooLarge:
        Refuse(Say(where) + ": " + Say(range));
    case DecimalStatus::Syntax:
        break;
    }
    Refuse(Say(where) + ": Zahl erwartet.");
}

template <class Where, class Range> int WholeAt(const Member& m, const Where& where, const Range& range) {
    // Scaled gives 64 bits, so the limits of int are tested before the cast. Without that,
    // 4294967297 would quietly turn into 1.
    const std::int64_t v = Scaled(m, where, 0, range);
    if (v < INT_MIN || v > INT_MAX)
        Refuse(Say(where) + ": " + Say(range));
    return static_cast<int>(v);
}

template <class Where> const std::string& TextAt(const Member& m, const Where& where) {
    if (m.kind != Kind::String)
        Refuse(Say(where) + ": Text erwartet.");
    return m.text;
}

// The overloads with plain strings are for callers that have their words ready; those further down
// take a PlanField and make its range message only when a value is refused.
Cents Amount(const Member& m, const std::string& where, const std::string& range) {
    return Scaled(m, where, 2, range);
}

Rate RateOf(const Member& m, const std::string& where, const std::string& range) {
    return Rate{Scaled(m, where, Rate::kDecimals, range)};
}

int Whole(const Member& m, const std::string& where, const std::string& range) {
    return WholeAt(m, where, range);
}

const std::string& Text(const Member& m, const std::string& where) {
    return TextAt(m, where);
}

} // namespace planobject

namespace planobject {

// The plan's own fields, with their range messages.
template <class Where> Cents Amount(const Member& m, const Where& where, PlanField field) {
    return Scaled(m, where, 2, [field] { return PlanRangeMessage(field); });
}

template <class Where> Rate RateOf(const Member& m, const Where& where, PlanField field) {
    return Rate{Scaled(m, where, Rate::kDecimals, [field] { return PlanRangeMessage(field); })};
}

template <class Where> int Whole(const Member& m, const Where& where, PlanField field) {
    return WholeAt(m, where, [field] { return PlanRangeMessage(field); });
}

// Where a member of `m` stands, in words only for a message.
auto At(const Members& m, std::string_view key) {
    // The lambda refers to the Members object and to the characters of the key without copying
    // either, so it must not outlive them. Here it is handed straight to a reading function, with
    // a literal as key.
    return [&m, key] { return m.Where(key); };
}

} // namespace planobject

namespace {

// Turns the number of bytes read into a line and a column, both from 1. For an error at the x of
// "{", a line end, two blanks and x, position is 5 and the second line starts at 2, which gives
// "Zeile 2, Zeichen 3". Columns count bytes, so an umlaut in UTF-8 counts as two.
std::string Position(std::string_view text, std::size_t position) {
    // At an unexpected end of the text the reported position can lie one past it.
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

// The range of the plan field a too large number was given for, after "zu groß"; the key alone
// names it (a plan's or a special repayment's), so it holds for a financing's parts too.
std::string RangeNote(const std::string& key) {
    // The order matters where a key could fit several fields: the first match wins. A key that
    // none of these fields has gets no note.
    static constexpr PlanField kFields[] = {
        PlanField::Principal,       PlanField::Interest,           PlanField::Repayment,
        PlanField::Payment,         PlanField::FixedYears,         PlanField::FollowInterest,
        PlanField::FollowRepayment, PlanField::InterestOnlyMonths, PlanField::Fees,
        PlanField::Disagio,         PlanField::SpecialAmount,      PlanField::SpecialPercent,
        PlanField::SpecialMonth,    PlanField::SpecialEvery,       PlanField::SpecialCount,
        PlanField::GrantPercent,    PlanField::GrantMonth};
    if (key.empty())
        return {};
    // The first comparison finds the plan's own keys. The second asks for the name within the
    // first special repayment, such as "special_repayments", Eintrag 1, "month", and compares its
    // end; the comma and blank in front keep it from matching a bare key.
    for (PlanField f : kFields) {
        if (PlanFileKey(f) == Quoted(key) || PlanFileKey(f, 0).ends_with(", " + Quoted(key)))
            return " " + PlanRangeMessage(f);
    }
    return {};
}

// Reads one entry of the list; index counts from 0 and serves the messages only. The prefix is
// already part of where, so Members gets none of its own.
SpecialRepayment SpecialOf(const Member& e, std::size_t index, const std::string& prefix) {
    const std::string where = ElementWhere(index, prefix);
    if (e.kind != Kind::Object)
        Refuse(where + ": Objekt erwartet.");
    const Members m(e.children, where, {"amount", "percent", "month", "every", "count"});
    SpecialRepayment sp;
    const auto [amount, percent] = AmountOrPercentOf(m, where);
    if (amount) {
        sp.kind = SpecialKind::Amount;
        sp.amount = Amount(*amount, At(m, "amount"), PlanField::SpecialAmount);
    } else {
        sp.kind = SpecialKind::Percent;
        sp.percent = RateOf(*percent, At(m, "percent"), PlanField::SpecialPercent);
    }
    sp.month = Whole(m.Need("month"), At(m, "month"), PlanField::SpecialMonth);
    const Member* every = m.Find("every");
    const Member* count = m.Find("count");
    // "every" and "count" come together or not at all. After these two tests a set every means
    // that count may be dereferenced as well.
    if (every && !count)
        Refuse(where + ": \"every\" ohne \"count\"; eine Wiederholung braucht beide.");
    if (count && !every)
        Refuse(where + ": \"count\" ohne \"every\"; eine Wiederholung braucht beide.");
    // Without a repetition both fields keep the values SpecialRepayment starts with.
    if (every) {
        sp.every = Whole(*every, At(m, "every"), PlanField::SpecialEvery);
        sp.count = Whole(*count, At(m, "count"), PlanField::SpecialCount);
        // Both at least 1 in the file; the core takes every = 0 for "once".
        if (sp.every < 1)
            Refuse(m.Where("every") + ": " + PlanRangeMessage(PlanField::SpecialEvery));
    }
    return sp;
}

} // namespace

namespace planobject {

// Gives the tree or throws; whether the tree is a plan is for CheckFormat and the readers to find
// out. An outermost value that is not an object passes here with topIsObject false.
JsonTree ParseTree(std::string_view text) {
    // The parser takes a NUL byte for the end of its input and would ignore what follows; in JSON
    // text a NUL byte has no place at all.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        Refuse("Kein gültiges JSON (" + Position(text, nul + 1) + "): ein Nullbyte.");
    Collector c;
    // The flags after the format make the parser insist on the end of the text after the value,
    // and refuse comments. Its result is not needed: a handler that returns false has set
    // tooManyIn or failed first.
    Json::sax_parse(text.begin(), text.end(), &c, Json::input_format_t::json, true, false);
    if (c.tooManyIn)
        Refuse(*c.tooManyIn + ": höchstens " + std::to_string(kPlanMaxMonths) +
               " Einträge; kein Plan hat mehr als " + std::to_string(kPlanMaxMonths) + " Monate.");
    // Asked before failed, because a number that is too large sets both, and the general message
    // would hide where it stands.
    if (c.tooLargeAt)
        Refuse(*c.tooLargeAt + ": Die Zahl ist zu groß." + RangeNote(c.tooLargeKey));
    if (c.failed)
        Refuse("Kein gültiges JSON (" + Position(text, c.errorPosition) + ").");
    return {c.topIsObject, std::move(c.top)};
}

void CheckFormat(const JsonTree& tree, const char* format, const char* fileKind) {
    const std::string notOurs = std::string("; das ist keine Valtrin-") + fileKind + ".";
    if (!tree.topIsObject)
        Refuse(std::string("Die ") + fileKind + " muss ein JSON-Objekt sein.");

    // Format and version first: a later version may well have keys this one does not know.
    auto first = [&](std::string_view key) -> const Member* {
        for (const Member& m : tree.top) {
            if (m.key == key)
                return &m;
        }
        return nullptr;
    };
    const Member* fmt = first("format");
    if (!fmt)
        Refuse("Schlüssel \"format\" fehlt" + notOurs);
    if (fmt->kind != Kind::String || fmt->text != format)
        Refuse("\"format\": \"" + std::string(format) + "\" erwartet" + notOurs);
    const Member* version = first("version");
    if (!version)
        Refuse("Schlüssel \"version\" fehlt.");
    const ScaledValue v =
        version->kind == Kind::Number ? ParseScaled(version->text, 0, '.', true) : ScaledValue{};
    if (v.status == DecimalStatus::Syntax || v.status == DecimalStatus::TooManyDecimals)
        Refuse("\"version\": ganze Zahl erwartet.");
    // A whole number too large for ParseScaled also ends up here, as a version that is not
    // supported. The message spells out the readable version, so it has to change together with
    // kPlanFileVersion.
    if (v.status != DecimalStatus::Ok || v.value != kPlanFileVersion)
        Refuse("\"version\": Version " + QuotedShown(version->text, "", "") +
               " wird nicht unterstützt; lesbar ist Version 1.");
}

// Checks the form alone: "2027-11" gives year 2027 and month 11, but "2027-13" gives month 13 as
// well. The caller has to check the month. Signs and blanks fail the digit test.
std::optional<YearMonth> MonthOfText(std::string_view text) {
    if (text.size() != 7 || text[4] != '-')
        return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    // Reads the digits from `from` up to but not including `to`; four at most, so an int holds
    // them.
    auto number = [&text](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from; i < to; ++i)
            n = 10 * n + (text[i] - '0');
        return n;
    };
    return YearMonth{number(0, 4), number(5, 7)};
}

// The optional it returns has a value in every case; a bad form or a month outside 1 to 12 has
// thrown before.
template <class Where> std::optional<YearMonth> FirstPaymentAt(const Member& fp, const Where& where) {
    const std::optional<YearMonth> ym = MonthOfText(TextAt(fp, where));
    if (!ym || ym->month < 1 || ym->month > 12)
        Refuse(Say(where) + ": Monat als \"JJJJ-MM\" erwartet, etwa \"2027-11\".");
    return ym;
}

std::optional<YearMonth> FirstPaymentOf(const Member& fp, const std::string& where) {
    return FirstPaymentAt(fp, where);
}

// Reads a whole plan, or one loan of a financing when a prefix is given. Keys that are left out
// leave the defaults of PlanInput in place. extraKeys names what the caller's object may hold
// besides, such as "format" and "version", which would otherwise be refused as unknown.
PlanInput PlanObjectOf(const std::vector<Member>& members, const std::string& prefix,
                       std::initializer_list<const char*> extraKeys) {
    const bool part = !prefix.empty();
    std::vector<const char*> known(std::begin(kPlanObjectKeys), std::end(kPlanObjectKeys));
    known.insert(known.end(), extraKeys.begin(), extraKeys.end());
    known.insert(known.end(), std::begin(kDatedKeys), std::end(kDatedKeys));
    const Members m(members, "", known, prefix);
    PlanInput in;
    in.principal = Amount(m.Need("principal"), At(m, "principal"), PlanField::Principal);
    in.interest = RateOf(m.Need("interest"), At(m, "interest"), PlanField::Interest);
    const Member* repayment = m.Find("repayment");
    const Member* payment = m.Find("payment");
    const Member* term = m.Find("term_years");
    // Each comparison counts as 0 or 1, so "repayment" together with "term_years" makes 2 and is
    // refused. With the next test, exactly one of the three remains.
    if ((repayment != nullptr) + (payment != nullptr) + (term != nullptr) > 1)
        Refuse("Nur einen der Schlüssel " + m.Key("repayment") + ", " + m.Key("payment") + " und " +
               m.Key("term_years") + " angeben.");
    if (!repayment && !payment && !term)
        Refuse("Schlüssel " + m.Key("repayment") + ", " + m.Key("payment") + " oder " + m.Key("term_years") +
               " fehlt.");
    // The last branch may dereference term without asking: the tests above leave it as the one
    // that is set.
    if (repayment)
        in.repayment = RateOf(*repayment, At(m, "repayment"), PlanField::Repayment);
    else if (payment)
        in.payment = Amount(*payment, At(m, "payment"), PlanField::Payment);
    else
        in.termYears = Whole(*term, At(m, "term_years"), PlanField::TermYears);
    if (const Member* fp = m.Find("first_payment")) {
        if (part)
            Refuse(m.Where("first_payment") + ": die erste Rate gilt für die ganze Finanzierung, nicht für "
                                              "ein einzelnes Darlehen.");
        in.firstPayment = FirstPaymentAt(*fp, At(m, "first_payment"));
    }
    if (const Member* fy = m.Find("fixed_years")) {
        in.fixedYears = Whole(*fy, At(m, "fixed_years"), PlanField::FixedYears);
        // 0 would mean "none" to the core; the file says so by leaving the key out.
        if (in.fixedYears < 1)
            Refuse(m.Where("fixed_years") + ": " + PlanRangeMessage(PlanField::FixedYears));
    }
    if (const Member* fi = m.Find("follow_interest"))
        in.followInterest = RateOf(*fi, At(m, "follow_interest"), PlanField::FollowInterest);
    if (const Member* fr = m.Find("follow_repayment"))
        in.followRepayment = RateOf(*fr, At(m, "follow_repayment"), PlanField::FollowRepayment);
    if (const Member* io = m.Find("interest_only_months"))
        in.interestOnlyMonths = Whole(*io, At(m, "interest_only_months"), PlanField::InterestOnlyMonths);
    // An empty list is accepted and means the same as no list. The prefix is handed on so that
    // messages name the loan too.
    if (const Member* sr = m.Find("special_repayments")) {
        if (sr->kind != Kind::Array)
            Refuse(m.Where("special_repayments") + ": Liste erwartet.");
        for (std::size_t k = 0; k < sr->children.size(); ++k)
            in.specials.push_back(SpecialOf(sr->children[k], k, prefix));
    }
    if (const Member* ef = m.Find("effect")) {
        const std::string& text = TextAt(*ef, At(m, "effect"));
        if (text == "term")
            in.effect = SpecialEffect::Term;
        else if (text == "payment")
            in.effect = SpecialEffect::Payment;
        else
            Refuse(m.Where("effect") + ": \"term\" oder \"payment\" erwartet.");
    }
    if (const Member* fe = m.Find("fees"))
        in.fees = Amount(*fe, At(m, "fees"), PlanField::Fees);
    if (const Member* di = m.Find("disagio_percent"))
        in.disagio = RateOf(*di, At(m, "disagio_percent"), PlanField::Disagio);
    if (const Member* gp = m.Find("grant_percent"))
        in.grantPercent = RateOf(*gp, At(m, "grant_percent"), PlanField::GrantPercent);
    if (const Member* gm = m.Find("grant_month"))
        in.grantMonth = Whole(*gm, At(m, "grant_month"), PlanField::GrantMonth);
    if (const Member* na = m.Find("name"))
        in.name = TextAt(*na, At(m, "name"));
    // Comes last, so the dated members are read into an input whose other fields are already
    // filled.
    ReadDatedMembers(m, prefix, in);
    return in;
}

} // namespace planobject

namespace {

// The checks of the core, with the key in front of their messages.
PlanResult CheckPlan(const PlanInput& in, PlanTables tables = PlanTables::All) {
    try {
        return tables == PlanTables::All ? ComputePlan(in) : ComputePlanFigures(in);
    } catch (const PlanError& e) {
        Refuse(PlanFileKey(e.Field(), e.SpecialIndex()) + ": " + e.what());
    }
}

} // namespace

std::string planobject::NumberText(std::int64_t value, int decimals) {
    std::string text = ScaledText(value, decimals, '.');
    // Shortens "1234.50" to "1234.5", and "1000.00" to "1000." and then "1000". A text without a
    // decimal point must not come in here, or "100" would be cut to "1".
    if (decimals > 0) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// Names the key under which a field stands in the file. For the fields of a special repayment,
// specialIndex counts from 0, and a negative one names the list as a whole.
std::string PlanFileKey(PlanField field, int specialIndex, const std::string& prefix) {
    const auto Quoted = [&prefix](std::string_view key) {
        return planobject::Quoted(prefix + std::string(key));
    };
    const char* key = "";
    // The cases that return are keys of the plan itself; those that break leave a key within a
    // special repayment to be completed below. There is no default, so a compiler that warns about
    // switches will point out a new PlanField that has no case.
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
    case PlanField::TermYears:
        return Quoted("term_years");
    case PlanField::GrantPercent:
        return Quoted("grant_percent");
    case PlanField::GrantMonth:
        return Quoted("grant_month");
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
    case PlanField::Payouts:
    case PlanField::PayoutDate:
    case PlanField::PayoutAmount:
    case PlanField::PayoutPercent:
    case PlanField::ContractDate:
    case PlanField::CommitmentPercent:
    case PlanField::CommitmentFreeMonths:
        return DatedFileKey(field, specialIndex, prefix);
    }
    if (specialIndex < 0)
        return Quoted("special_repayments");
    // The prefix belongs to the name of the list, so the inner key is quoted without it, by the
    // function and not by the local lambda.
    return ElementWhere(static_cast<std::size_t>(specialIndex), prefix) + ", " + planobject::Quoted(key);
}

// When ReadPlan gives no input, the same text is parsed again as a tree, and the checks on that
// way decide and word the refusal.
ComputedPlanFile ParseAndComputePlanText(std::string_view text, PlanTables tables) {
    std::optional<PlanInput> input = planreader::ReadPlan(text);
    if (!input)
        return ComputePlanFile(ParseTree(text), tables);
    // The tree reader would take the same input: its check is this one.
    ComputedPlanFile file;
    // Must stand before the next line, which moves the input away.
    file.plan = CheckPlan(*input, tables);
    file.input = std::move(*input);
    return file;
}

ComputedPlanFile ComputePlanFile(const JsonTree& tree, PlanTables tables) {
    CheckFormat(tree, kPlanFormat, "Plandatei");
    ComputedPlanFile file;
    file.input = PlanObjectOf(tree.top, "", {"format", "version"});
    file.plan = CheckPlan(file.input, tables);
    return file;
}

// Runs the computation as well, so the input it returns has passed the core's checks.
PlanInput ParsePlanText(std::string_view text) {
    return ParseAndComputePlanText(text).input;
}

std::string planobject::ReadFileText(const std::string& path) {
    try {
        // A file of exactly PlanFileMaxBytes() is still read; one byte more is refused.
        return ReadInputFile(path, PlanFileMaxBytes());
    } catch (const InputFileError& e) {
        // Turns the reading error into a PlanFileError, so callers have one type to catch, and
        // adds the full stop that its message lacks.
        Refuse(std::string(e.what()) + ".");
    }
}

ComputedPlanFile ReadAndComputePlanFile(const std::string& path) {
    return ParseAndComputePlanText(ReadFileText(path));
}

PlanInput ReadPlanFile(const std::string& path) {
    return ReadAndComputePlanFile(path).input;
}

std::string planobject::JsonString(const std::string& s) {
    // Written on one line, with umlauts left as UTF-8. Bytes that are not valid UTF-8 are replaced
    // by U+FFFD; with the library's default handler they would throw.
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Keys are put between quotes without escaping, so they must be plain names; values must already
// be JSON text. No members give an object with nothing but a line break in it.
std::string planobject::ObjectText(const std::vector<std::pair<std::string, std::string>>& members,
                                   const std::string& indent) {
    std::string out = "{\n";
    for (std::size_t k = 0; k < members.size(); ++k) {
        out += indent + "\"" + members[k].first + "\": " + members[k].second;
        out += k + 1 < members.size() ? ",\n" : "\n";
    }
    // The closing brace stands two blanks further left than the members. Without the test, size()
    // - 2 would wrap round for a short indent, and substr would return the whole indent.
    out += indent.substr(0, indent.size() >= 2 ? indent.size() - 2 : 0) + "}";
    return out;
}

// Gives "2027-11" for year 2027 and month 11, the form MonthOfText reads back.
std::string planobject::MonthText(YearMonth ym) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", ym.year, ym.month);
    return text;
}

// The counterpart of PlanObjectOf. What equals "not given" is left out, and partly has to be: the
// reader refuses a "fixed_years" of 0, for instance. Values are finished JSON text, and the order
// here is the order in the file.
std::vector<std::pair<std::string, std::string>> planobject::PlanMembers(const PlanInput& in,
                                                                         const std::string& indent) {
    std::vector<std::pair<std::string, std::string>> out;
    auto line = [&out](std::string key, std::string value) {
        out.emplace_back(std::move(key), std::move(value));
    };
    if (!in.name.empty())
        line("name", JsonString(in.name));
    line("principal", NumberText(in.principal, 2));
    line("interest", NumberText(in.interest.millionths, Rate::kDecimals));
    if (in.repayment)
        line("repayment", NumberText(in.repayment->millionths, Rate::kDecimals));
    if (in.payment)
        line("payment", NumberText(*in.payment, 2));
    if (in.termYears)
        line("term_years", std::to_string(*in.termYears));
    if (in.firstPayment)
        line("first_payment", JsonString(MonthText(*in.firstPayment)));
    if (in.fixedYears > 0)
        line("fixed_years", std::to_string(in.fixedYears));
    if (in.followInterest)
        line("follow_interest", NumberText(in.followInterest->millionths, Rate::kDecimals));
    if (in.followRepayment)
        line("follow_repayment", NumberText(in.followRepayment->millionths, Rate::kDecimals));
    if (in.interestOnlyMonths > 0)
        line("interest_only_months", std::to_string(in.interestOnlyMonths));
    if (!in.specials.empty()) {
        // Each special repayment takes one line, two blanks further in than the list's key; the
        // closing bracket goes back to the key's indent.
        std::string list = "[";
        for (std::size_t k = 0; k < in.specials.size(); ++k) {
            const SpecialRepayment& sp = in.specials[k];
            list += (k == 0 ? "\n" : ",\n") + indent + "  {";
            if (sp.kind == SpecialKind::Amount)
                list += "\"amount\": " + NumberText(sp.amount, 2);
            else
                list += "\"percent\": " + NumberText(sp.percent.millionths, Rate::kDecimals);
            list += ", \"month\": " + std::to_string(sp.month);
            // 0 means once. The reader would refuse it as a value and wants both keys or neither,
            // so both are left out.
            if (sp.every > 0)
                list +=
                    ", \"every\": " + std::to_string(sp.every) + ", \"count\": " + std::to_string(sp.count);
            list += "}";
        }
        list += "\n" + indent + "]";
        line("special_repayments", list);
    }
    if (in.effect == SpecialEffect::Payment)
        line("effect", JsonString("payment"));
    if (in.fees > 0)
        line("fees", NumberText(in.fees, 2));
    if (in.disagio.millionths > 0)
        line("disagio_percent", NumberText(in.disagio.millionths, Rate::kDecimals));
    if (in.grantPercent)
        line("grant_percent", NumberText(in.grantPercent->millionths, Rate::kDecimals));
    if (in.grantMonth)
        line("grant_month", std::to_string(*in.grantMonth));
    AppendDatedMembers(in, indent, out);
    return out;
}

std::string PlanFileText(const PlanInput& in) {
    std::vector<std::pair<std::string, std::string>> members = {
        {"format", JsonString(kPlanFormat)}, {"version", std::to_string(kPlanFileVersion)}};
    for (auto& m : PlanMembers(in, "  "))
        members.push_back(std::move(m));
    return ObjectText(members, "  ") + "\n";
}

// The check comes first and its plan is dropped: an input that the core refuses throws before
// anything is written, so a file already at path stays as it was.
void WritePlanFile(const std::string& path, const PlanInput& input) {
    CheckPlan(input);
    WriteFileAtomically(path, PlanFileText(input));
}

} // namespace valtrin
