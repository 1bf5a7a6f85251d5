/*
 * Reads a financing from JSON text, checks it by computing it, and writes it back. Text goes first
 * to planreader::ReadFinancing; if that yields no input, it is parsed into a tree and interpreted
 * here key by key. Both ways end in the same check, which runs the core computation and turns its
 * errors into refusals that name the key in the file. Writing runs that check before any text is
 * made, then replaces the file as a whole. Parts count from 0 in memory and from 1 in key names.
 */
#include "platform/financingfile.h"

#include "platform/atomicfile.h"
#include "platform/planfile.h"
#include "platform/planobject.h"
#include "platform/planreader.h"

#include <type_traits>

namespace valtrin {

using namespace planobject;

namespace {

// Ends in a dot so that a key can be appended directly: index 1 gives "parts[2].", and with
// "interest" the name is "parts[2].interest". Reading and FinancingFileKey both use it, which
// keeps their names for a part alike.
std::string PartPrefix(std::size_t index) {
    return "parts[" + std::to_string(index + 1) + "].";
}

// Sets `out` from the member `key` when the object has it: a rate, a whole number or an amount.
template <class T> void Optional(const Members& m, std::string_view key, FinancingField field, T& out) {
    // An absent key leaves `out` untouched, so the default of the field stands. A key that must be
    // present needs its own m.Need call, as "net_income" has in BudgetOf.
    const Member* v = m.Find(key);
    if (!v)
        return;
    const std::string where = m.Where(key);
    const std::string range = FinancingRangeMessage(field);
    // The type of the target picks the reader at compile time. Whatever is not a rate or an int is
    // read as an amount, optional amounts such as the land charge included, so a field of a new
    // type needs its own branch here.
    if constexpr (std::is_same_v<T, Rate> || std::is_same_v<T, std::optional<Rate>>)
        out = RateOf(*v, where, range);
    else if constexpr (std::is_same_v<T, int>)
        out = Whole(*v, where, range);
    else
        out = Amount(*v, where, range);
}

FinancingPart PartOf(const Member& e, std::size_t index) {
    const std::string prefix = PartPrefix(index);
    // The prefix loses its dot to name the part itself: "parts[2]." becomes "parts[2]".
    if (e.kind != Kind::Object)
        Refuse(Quoted(prefix.substr(0, prefix.size() - 1)) + ": Objekt erwartet.");
    FinancingPart part;
    // "kind" is passed as an additional key because it belongs to the part, not to the plan. The
    // plan is read first, so a fault in it is reported before a missing or unknown kind.
    part.plan = PlanObjectOf(e.children, prefix, {"kind"});
    const std::string key = Quoted(prefix + "kind");
    // PlanObjectOf has checked the keys; this only finds "kind".
    for (const Member& member : e.children) {
        if (member.key != "kind")
            continue;
        const std::optional<PartKind> kind = PartKindOf(Text(member, key));
        if (!kind)
            Refuse(key + ": \"bank\", \"kfw\", \"bauspar\" oder \"other\" erwartet.");
        part.kind = *kind;
        return part;
    }
    // Reached only when no member is called "kind". Refuse does not return, which is why no return
    // follows.
    Refuse("Schlüssel " + key + " fehlt.");
}

// The budget, and whether it counts ("active", true when not given).
Budget BudgetOf(const Member& b, bool& active) {
    if (b.kind != Kind::Object)
        Refuse("\"budget\": Objekt erwartet.");
    const Members m(
        b.children, "",
        {"active", "net_income", "adults", "children", "living_costs", "obligations", "running_costs"},
        "budget.");
    // Set before the lookup, so the result does not depend on what the caller's variable held.
    active = true;
    if (const Member* a = m.Find("active")) {
        if (a->kind != Kind::Bool)
            Refuse(m.Where("active") + ": true oder false erwartet.");
        // The tree keeps a Bool as its literal text, hence the comparison with a string.
        active = a->text == "true";
    }
    Budget budget;
    // Called only for its refusal, the result is dropped: Optional alone would pass over a missing
    // income and leave the default.
    m.Need("net_income");
    Optional(m, "net_income", FinancingField::NetIncome, budget.netIncome);
    Optional(m, "adults", FinancingField::Adults, budget.adults);
    Optional(m, "children", FinancingField::Children, budget.children);
    Optional(m, "living_costs", FinancingField::LivingCosts, budget.livingCosts);
    Optional(m, "obligations", FinancingField::Obligations, budget.obligations);
    Optional(m, "running_costs", FinancingField::RunningCosts, budget.runningCosts);
    return budget;
}

NotaryFees NotaryFeesOf(const Member& n) {
    if (n.kind != Kind::Object)
        Refuse("\"notary_fees\": Objekt erwartet.");
    const Members m(n.children, "", {"land_charge", "expenses", "vat_percent", "omit"}, "notary_fees.");
    // Starts from the defaults, so an empty object is valid and means itemised fees with nothing
    // changed. FinancingFileText writes exactly that as "{}".
    NotaryFees fees;
    Optional(m, "land_charge", FinancingField::LandCharge, fees.landCharge);
    Optional(m, "expenses", FinancingField::NotaryExpenses, fees.expenses);
    Optional(m, "vat_percent", FinancingField::NotaryVat, fees.vatPercent);
    if (const Member* omit = m.Find("omit")) {
        if (omit->kind != Kind::Array)
            Refuse(m.Where("omit") + ": Liste erwartet.");
        for (const Member& e : omit->children) {
            // An entry that is not a string becomes "no item" here and shares the refusal below,
            // where it is shown as "(kein Text)".
            const std::optional<NotaryItem> item =
                e.kind == Kind::String ? NotaryItemOf(e.text) : std::nullopt;
            if (!item) {
                // The keys offered in the message come from the rule table, without the required
                // items, so the text follows the table when that changes.
                std::string keys;
                for (const NotaryItemRule& r : kNotaryItemRules)
                    if (!NotaryItemRequired(r.item))
                        keys += (keys.empty() ? "" : ", ") + JsonString(r.key);
                Refuse(m.Where("omit") + ": unbekannter Posten " +
                       (e.kind == Kind::String ? JsonString(e.text) : std::string("(kein Text)")) +
                       "; weglassen lassen sich " + keys + ".");
            }
            // The items keep the order of the file, and a repeated one is passed on as given.
            fees.omit.push_back(*item);
        }
    }
    return fees;
}

FinancingInput Interpret(const JsonTree& tree) {
    // Stands before the keys are looked at, so that a file of another format is refused for its
    // format and not for a key it happens to have.
    CheckFormat(tree, kFinancingFormat, "Finanzierungsdatei");
    // A new key needs a place in this list, a read below and a line in FinancingFileText; without
    // the last it would be lost on the next write.
    const Members m(tree.top, "",
                    {"format", "version", "name", "price", "state", "transfer_tax_percent", "notary_percent",
                     "notary_fees", "agent_percent", "other_costs", "equity", "first_payment", "parts",
                     "budget"});
    FinancingInput in;
    Purchase& p = in.purchase;
    if (const Member* na = m.Find("name"))
        in.name = Text(*na, m.Where("name"));
    Optional(m, "price", FinancingField::Price, p.price);
    if (const Member* st = m.Find("state"))
        p.state = Text(*st, m.Where("state"));
    Optional(m, "transfer_tax_percent", FinancingField::TransferTax, p.transferTax);
    Optional(m, "notary_percent", FinancingField::Notary, p.notary);
    if (const Member* nf = m.Find("notary_fees")) {
        // The percentage has already been read into `p.notary` at this point; refusing the pair
        // ensures that itemised fees never come with a percentage from the same file. The writer
        // likewise emits just one of the two.
        if (m.Find("notary_percent"))
            Refuse("Nur einen der Schlüssel \"notary_percent\" und \"notary_fees\" angeben.");
        p.notaryFees = NotaryFeesOf(*nf);
    }
    Optional(m, "agent_percent", FinancingField::Agent, p.agent);
    if (const Member* fp = m.Find("first_payment"))
        in.firstPayment = FirstPaymentOf(*fp, m.Where("first_payment"));
    Optional(m, "other_costs", FinancingField::OtherCosts, p.otherCosts);
    Optional(m, "equity", FinancingField::Equity, p.equity);
    if (const Member* parts = m.Find("parts")) {
        if (parts->kind != Kind::Array)
            Refuse(m.Where("parts") + ": Liste erwartet.");
        // The count is tested before any part is interpreted, so an overlong list is refused as a
        // whole and not for a fault in one of its parts.
        if (parts->children.size() > std::size_t(kFinancingMaxParts))
            Refuse(m.Where("parts") + ": " + FinancingRangeMessage(FinancingField::Parts));
        for (std::size_t k = 0; k < parts->children.size(); ++k)
            in.parts.push_back(PartOf(parts->children[k], k));
    }
    if (const Member* b = m.Find("budget")) {
        bool active = true;
        // The flag decides where the figures go: an active budget into `in.budget`, one with
        // "active": false into `in.keptBudget`. The figures of a switched-off budget thus survive
        // reading and writing, and reading sets at most one of the two.
        Budget budget = BudgetOf(*b, active);
        (active ? in.budget : in.keptBudget) = budget;
    }
    return in;
}

// The checks of the core, with the key in front of their messages.
Financing CheckFinancing(const FinancingInput& in, PlanTables tables = PlanTables::All) {
    // The computation itself is the check: what it returns is handed on, and a FinancingError
    // becomes a refusal. Other exceptions pass through unchanged.
    try {
        return tables == PlanTables::All ? ComputeFinancing(in) : ComputeFinancingSummary(in);
    } catch (const FinancingError& e) {
        // An error inside a loan names the key within the part and adds the title of the part in
        // brackets, followed by the message of the plan. The other errors have just their key in
        // front.
        if (e.Field() == FinancingField::Part)
            Refuse(FinancingFileKey(e) + " (" + PartTitle(in, e.Part()) + "): " + e.PlanMessage());
        Refuse(FinancingFileKey(e) + ": " + e.what());
    }
}

} // namespace

std::string FinancingFileKey(const FinancingError& e) {
    // The way back from the keys read in Interpret, BudgetOf and NotaryFeesOf: the names here are
    // literals, so renaming a key there or in FinancingFileText means renaming it here too.
    switch (e.Field()) {
    case FinancingField::Price:
        return Quoted("price");
    case FinancingField::State:
        return Quoted("state");
    case FinancingField::TransferTax:
        return Quoted("transfer_tax_percent");
    case FinancingField::Notary:
        return Quoted("notary_percent");
    case FinancingField::Agent:
        return Quoted("agent_percent");
    case FinancingField::OtherCosts:
        return Quoted("other_costs");
    case FinancingField::Equity:
        return Quoted("equity");
    case FinancingField::FirstPayment:
        return Quoted("first_payment");
    case FinancingField::Parts:
        return Quoted("parts");
    case FinancingField::Part:
        // Part() counts from 0 and must not be negative here, as it is cast to an unsigned index;
        // 1 gives the prefix "parts[2].". The rest of the name, with the index of an entry inside
        // the plan, is left to PlanFileKey.
        return PlanFileKey(e.PartField(), e.SpecialIndex(), PartPrefix(static_cast<std::size_t>(e.Part())));
    case FinancingField::NetIncome:
        return Quoted("budget.net_income");
    case FinancingField::Adults:
        return Quoted("budget.adults");
    case FinancingField::Children:
        return Quoted("budget.children");
    case FinancingField::LivingCosts:
        return Quoted("budget.living_costs");
    case FinancingField::Obligations:
        return Quoted("budget.obligations");
    case FinancingField::RunningCosts:
        return Quoted("budget.running_costs");
    case FinancingField::LandCharge:
        return Quoted("notary_fees.land_charge");
    case FinancingField::NotaryExpenses:
        return Quoted("notary_fees.expenses");
    case FinancingField::NotaryVat:
        return Quoted("notary_fees.vat_percent");
    case FinancingField::NotaryOmit:
        return Quoted("notary_fees.omit");
    }
    // Reached by a field that has no case above. As the switch has no default, compilers that warn
    // about unhandled enumerators can point to a new field.
    return Quoted("parts");
}

std::string FileFormatOf(std::string_view text) {
    // Only a PlanFileError is swallowed and answered with the empty text; other exceptions leave
    // the function. The whole text is parsed for this one value, so a caller that needs the tree
    // anyway should use the overload below.
    try {
        return FileFormatOf(ParseTree(text));
    } catch (const PlanFileError&) {
    }
    return {};
}

std::string FileFormatOf(const JsonTree& tree) {
    // Looks at the top level only, so a "format" inside a nested object does not count. One that
    // is not a string is skipped and the search goes on.
    for (const Member& m : tree.top) {
        if (m.key == "format" && m.kind == Kind::String)
            return m.text;
    }
    return {};
}

ComputedFinancingFile ParseAndComputeFinancingText(std::string_view text, PlanTables tables) {
    // No input is not yet a refusal: the text is then read again from its start by the tree
    // reader, whose result or error is the one that counts.
    std::optional<FinancingInput> input = planreader::ReadFinancing(text);
    if (!input)
        return ComputeFinancingFile(ParseTree(text), tables);
    // The tree reader would take the same input: its check is this one.
    ComputedFinancingFile file;
    // The check has to come before the move, since afterwards `*input` no longer holds the data to
    // compute.
    file.financing = CheckFinancing(*input, tables);
    file.input = std::move(*input);
    return file;
}

ComputedFinancingFile ComputeFinancingFile(const JsonTree& tree, PlanTables tables) {
    ComputedFinancingFile file;
    // Interpret throws on wrong types or keys, so the computation starts only from a complete
    // input.
    file.input = Interpret(tree);
    file.financing = CheckFinancing(file.input, tables);
    return file;
}

FinancingInput ParseFinancingText(std::string_view text) {
    // Uses the default tables, so the full financing is computed for the check and then dropped. A
    // caller that wants both should take the pair from ParseAndComputeFinancingText.
    return ParseAndComputeFinancingText(text).input;
}

FinancingInput ReadFinancingFile(const std::string& path) {
    return ParseFinancingText(ReadFileText(path));
}

std::string FinancingFileText(const FinancingInput& in) {
    // The values are finished JSON text, strings already quoted, and the pairs are written in the
    // order they are added.
    std::vector<std::pair<std::string, std::string>> top = {{"format", JsonString(kFinancingFormat)},
                                                            {"version", std::to_string(kPlanFileVersion)}};
    auto add = [&top](std::string key, std::string value) {
        top.emplace_back(std::move(key), std::move(value));
    };
    const Purchase& p = in.purchase;
    if (!in.name.empty())
        add("name", JsonString(in.name));
    add("price", NumberText(p.price, 2));
    if (!p.state.empty())
        add("state", JsonString(p.state));
    if (p.transferTax)
        add("transfer_tax_percent", NumberText(p.transferTax->millionths, Rate::kDecimals));
    if (p.notaryFees) {
        const NotaryFees& nf = *p.notaryFees;
        // A default object is the yardstick: only values that differ from it are written, and
        // NotaryFeesOf starts from the same defaults when reading. Changing a default therefore
        // changes the meaning of files that leave the key out.
        const NotaryFees defaults;
        std::vector<std::pair<std::string, std::string>> members;
        if (nf.landCharge)
            members.emplace_back("land_charge", NumberText(*nf.landCharge, 2));
        if (nf.expenses != defaults.expenses)
            members.emplace_back("expenses", NumberText(nf.expenses, 2));
        if (nf.vatPercent != defaults.vatPercent)
            members.emplace_back("vat_percent", NumberText(nf.vatPercent.millionths, Rate::kDecimals));
        if (!nf.omit.empty()) {
            std::string list = "[";
            for (std::size_t k = 0; k < nf.omit.size(); ++k)
                list += (k == 0 ? "" : ", ") + JsonString(RuleOf(nf.omit[k]).key);
            members.emplace_back("omit", list + "]");
        }
        // "{}" is written even when nothing differs, because the presence of the key is what
        // selects itemised fees. Without it the file would read back as one with a percentage.
        add("notary_fees", members.empty() ? std::string("{}") : ObjectText(members, "    "));
    } else {
        add("notary_percent", NumberText(p.notary.millionths, Rate::kDecimals));
    }
    // Zero values of the agent's fee, other costs and equity are left out; this reads back
    // unchanged as long as Purchase starts them at zero.
    if (p.agent.millionths > 0)
        add("agent_percent", NumberText(p.agent.millionths, Rate::kDecimals));
    if (p.otherCosts > 0)
        add("other_costs", NumberText(p.otherCosts, 2));
    if (p.equity > 0)
        add("equity", NumberText(p.equity, 2));
    if (in.firstPayment)
        add("first_payment", JsonString(MonthText(*in.firstPayment)));
    std::string parts = "[";
    for (std::size_t k = 0; k < in.parts.size(); ++k) {
        // "kind" comes first, then the members of the plan. The objects stand at four spaces and
        // their members at six, which is why the deeper indent is passed on.
        std::vector<std::pair<std::string, std::string>> members = {
            {"kind", JsonString(PartKindKey(in.parts[k].kind))}};
        for (auto& m : PlanMembers(in.parts[k].plan, "      "))
            members.push_back(std::move(m));
        parts += (k == 0 ? "\n    " : ",\n    ") + ObjectText(members, "      ");
    }
    // Without parts the list closes at once as "[]"; otherwise the bracket gets its own line.
    parts += in.parts.empty() ? "]" : "\n  ]";
    add("parts", parts);
    if (in.budget || in.keptBudget) {
        // If both are set, the active budget is written and the kept one is not. "active" appears
        // only as false, since BudgetOf takes a missing key as true.
        const Budget& b = in.budget ? *in.budget : *in.keptBudget;
        std::vector<std::pair<std::string, std::string>> members;
        if (!in.budget)
            members.emplace_back("active", "false");
        // These three are written even at zero; "net_income" in particular must be there, because
        // BudgetOf refuses a budget without it.
        members.insert(members.end(), {{"net_income", NumberText(b.netIncome, 2)},
                                       {"adults", std::to_string(b.adults)},
                                       {"children", std::to_string(b.children)}});
        if (b.livingCosts)
            members.emplace_back("living_costs", NumberText(*b.livingCosts, 2));
        if (b.obligations > 0)
            members.emplace_back("obligations", NumberText(b.obligations, 2));
        if (b.runningCosts > 0)
            members.emplace_back("running_costs", NumberText(b.runningCosts, 2));
        add("budget", ObjectText(members, "    "));
    }
    return ObjectText(top, "  ") + "\n";
}

void WriteFinancingFile(const std::string& path, const FinancingInput& input) {
    // Called for its exception alone: a financing that cannot be computed is refused before the
    // target or a temporary file is touched.
    CheckFinancing(input);
    WriteFileAtomically(path, FinancingFileText(input));
}

} // namespace valtrin
