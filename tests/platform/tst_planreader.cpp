// The one-pass reader against the tree reader: on every plan and financing file of the project and
// on many damaged copies of them, both take the file with the same input or refuse it with the same
// message; and the one-pass reader takes what the program writes.
#include "platform/financingfile.h"
#include "platform/planfile.h"
#include "platform/planobject.h"
#include "platform/planreader.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <random>

using namespace valtrin;

namespace {

// What a reader made of a text: the input as the plan file writes it, or the refusal.
struct Outcome {
    // True only when the text was both read and computed without a refusal; `text` then holds the
    // written-back input, otherwise the refusal's message.
    bool accepted = false;
    std::string text;
    // Compares both fields, so two refusals are equal only when their messages match word for
    // word.
    bool operator==(const Outcome&) const = default;
};

// Only PlanFileError counts as a refusal. An exception of another type passes through and ends the
// test instead of being compared.
template <class Read> Outcome OutcomeOf(const Read& read) {
    try {
        return {true, read()};
    } catch (const PlanFileError& e) {
        return {false, e.what()};
    }
}

// Through the program's entry points (the one-pass reader first) and through the tree alone.
Outcome PlanNow(const std::string& text) {
    return OutcomeOf([&] { return PlanFileText(ParseAndComputePlanText(text).input); });
}
Outcome PlanByTree(const std::string& text) {
    // ParseTree runs inside the lambda, so a refusal thrown while building the tree becomes an
    // Outcome just like one thrown while computing.
    return OutcomeOf([&] { return PlanFileText(ComputePlanFile(planobject::ParseTree(text)).input); });
}
Outcome FinancingNow(const std::string& text) {
    return OutcomeOf([&] { return FinancingFileText(ParseAndComputeFinancingText(text).input); });
}
Outcome FinancingByTree(const std::string& text) {
    return OutcomeOf(
        [&] { return FinancingFileText(ComputeFinancingFile(planobject::ParseTree(text)).input); });
}

// Both readers agree on the text; an input the one-pass reader took is the tree's, also in what
// the plan file does not write.
void Agree(const std::string& text) {
    // Each text goes through the plan and the financing entry points whatever its kind, so the
    // refusal of a file of the wrong kind is compared too.
    const Outcome plan = PlanNow(text), planTree = PlanByTree(text);
    QVERIFY2(plan == planTree, (text + "\n-> " + plan.text + "\nby the tree: " + planTree.text).c_str());
    // The tree must have accepted the text before it is computed again here: the one-pass reader
    // can take a form that the computation then refuses, and that exception would leave Agree
    // uncaught.
    if (const auto quick = planreader::ReadPlan(text); quick && planTree.accepted)
        QVERIFY2(*quick == ComputePlanFile(planobject::ParseTree(text)).input, text.c_str());
    const Outcome fin = FinancingNow(text), finTree = FinancingByTree(text);
    QVERIFY2(fin == finTree, (text + "\n-> " + fin.text + "\nby the tree: " + finTree.text).c_str());
    if (const auto quick = planreader::ReadFinancing(text); quick && finTree.accepted)
        QVERIFY2(*quick == ComputeFinancingFile(planobject::ParseTree(text)).input, text.c_str());
}

// A file that can't be opened is left out silently; the minimum counts in the tests catch a run
// that finds too few. QDirIterator promises no sorted order, so callers must not rely on one.
std::vector<std::string> ProjectFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"examples", "tests"}) {
        QDirIterator it(QStringLiteral(VALTRIN_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                files.push_back(f.readAll().toStdString());
        }
    }
    return files;
}

// NAME and EXTRA are placeholders for PlanWith. EXTRA follows the last value directly, so whatever
// replaces it must start with its own comma.
const std::string kPlan = R"({"format": "valtrin-plan", "version": 1, "name": "NAME", "principal": 200000,
 "interest": 2.75, "repayment": 2, "first_payment": "2027-11"EXTRA})";

// Both strings go in raw, without escaping, which lets the rows insert broken UTF-8 or bad JSON.
// The name is replaced first, so it must not contain "EXTRA" itself.
std::string PlanWith(const std::string& name, const std::string& extra = {}) {
    std::string text = kPlan;
    text.replace(text.find("NAME"), 4, name);
    text.replace(text.find("EXTRA"), 5, extra);
    return text;
}

const std::string kBank =
    R"({"kind": "bank", "principal": 300000, "interest": 3.5, "repayment": 2, "fixed_years": 10})";
const std::string kKfw =
    R"({"kind": "kfw", "principal": 50000, "interest": 2.1, "term_years": 25, "interest_only_months": 12})";

// The bank part always comes first and `part` follows it. As `part` is inserted as text, it may
// hold several objects joined by commas. `extra` lands after the parts array and needs a leading
// comma.
std::string FinancingWith(const std::string& extra, const std::string& part = kKfw) {
    return R"({"format": "valtrin-financing", "version": 1, "price": 400000, "state": "NW", "equity": 80000,
 "first_payment": "2027-11", "parts": [)" +
           kBank + ", " + part + "]" + extra + "}";
}

} // namespace

class TestPlanReader : public QObject {
    Q_OBJECT
private slots:
    void takesWhatTheProgramWrites();
    void formsItLeavesToTheTree_data();
    void formsItLeavesToTheTree();
    void damagedFilesAgree();
};

// Every file the project has, and each accepted one as the program writes it back: the same
// outcome both ways, and what the program writes is read in one pass (unless a name needs escapes).
void TestPlanReader::takesWhatTheProgramWrites() {
    int taken = 0;
    for (const std::string& file : ProjectFiles()) {
        Agree(file);
        // The kind of a file isn't known here, so both entry points are tried and the refusals
        // skipped.
        for (const Outcome& o : {PlanNow(file), FinancingNow(file)}) {
            if (!o.accepted)
                continue;
            Agree(o.text);
            const bool taken1 = planreader::ReadPlan(o.text) || planreader::ReadFinancing(o.text);
            // A backslash in the written text means an escape, the one case where the program's
            // own output may be left to the tree.
            QVERIFY2(taken1 || o.text.find('\\') != std::string::npos, o.text.c_str());
            taken += taken1;
        }
    }
    // Without a minimum the test would pass with nothing checked if the folders were empty or not
    // found.
    QVERIFY2(taken >= 10, "the project's files no longer reach the one-pass reader");
}

// `taken` says whether one of the one-pass readers returns an input, not whether the plan can be
// computed.
void TestPlanReader::formsItLeavesToTheTree_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("taken");
    // Taken: what the program writes, keys in any order after "format", UTF-8 names.
    QTest::newRow("plain") << PlanWith("Angebot") << true;
    QTest::newRow("umlaut") << PlanWith("Sparkasse Köln €") << true;
    QTest::newRow("keys in any order")
        << std::string(R"({"format": "valtrin-plan", "repayment": 2, "principal": 1000,
        "version": 1, "interest": 1})")
        << true;
    QTest::newRow("specials") << PlanWith("A", R"(, "special_repayments": [{"percent": 5, "month": 12,
        "every": 12, "count": 3}, {"amount": 1000.5, "month": 7}], "effect": "payment")")
                              << true;
    // The two amounts add up to the principal in kPlan: 90000 + 110000 = 200000.
    QTest::newRow("payouts") << PlanWith("A", R"(, "payouts": [{"date": "2027-03-01", "amount": 90000},
        {"date": "2027-06-15", "amount": 110000}], "contract_date": "2027-01-10", "commitment_percent_month": 0.25,
        "commitment_free_months": 3)")
                             << true;
    QTest::newRow("budget kept") << FinancingWith(R"(, "budget": {"active": false, "net_income": 4000})")
                                 << true;
    QTest::newRow("notary fees")
        << FinancingWith(
               R"(, "notary_fees": {"land_charge": 300000, "vat_percent": 19, "omit": ["xml", "supervision"]})")
        << true;
    // Left to the tree: escapes, other number forms, another order or shape, and every refusal.
    QTest::newRow("escape") << PlanWith(R"(A\"B)") << false;
    // The literal is split because a hex escape takes in every hex digit that follows; unsplit,
    // the B would become part of the escape.
    QTest::newRow("control") << PlanWith("A\x1f"
                                         "B")
                             << false;
    // C0 AF spells "/" (2F) in two bytes where UTF-8 allows only one.
    QTest::newRow("overlong UTF-8") << PlanWith("\xC0\xAF") << false;
    // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 may not encode.
    QTest::newRow("surrogate") << PlanWith("\xED\xA0\x80") << false;
    // The first two bytes of the euro sign, E2 82 AC, with the closing quote where the third
    // belongs.
    QTest::newRow("cut UTF-8") << PlanWith("\xE2\x82") << false;
    QTest::newRow("minus zero") << PlanWith("A", R"(, "fees": -0)") << false;
    QTest::newRow("exponent") << PlanWith("A", R"(, "fees": 1e2)") << false;
    QTest::newRow("leading zero") << PlanWith("A", R"(, "fees": 01)") << false;
    QTest::newRow("bare point") << PlanWith("A", R"(, "fees": 1.)") << false;
    QTest::newRow("version 1.0") << std::string(
                                        R"({"format": "valtrin-plan", "version": 1.0, "principal": 1000,
        "interest": 1, "repayment": 2})")
                                 << false;
    QTest::newRow("format later") << std::string(
                                         R"({"version": 1, "format": "valtrin-plan", "principal": 1000,
        "interest": 1, "repayment": 2})")
                                  << false;
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + PlanWith("A") << false;
    QTest::newRow("after the end") << PlanWith("A") + " x" << false;
    QTest::newRow("twice") << PlanWith("A", R"(, "principal": 1000)") << false;
    QTest::newRow("unknown key") << PlanWith("A", R"(, "color": "red")") << false;
    // kPlan already gives "repayment", so "payment" is a second way of setting the same thing.
    QTest::newRow("two terms") << PlanWith("A", R"(, "payment": 900)") << false;
    // The limit on decimals depends on the key: the repayment of 0.001 further down is taken.
    QTest::newRow("three decimals") << PlanWith("A", R"(, "fees": 1.005)") << false;
    QTest::newRow("no month") << PlanWith("A", R"(, "special_repayments": [{"amount": 5}])") << false;
    QTest::newRow("every without count")
        << PlanWith("A", R"(, "special_repayments": [{"amount": 5, "month": 3, "every": 12}])") << false;
    QTest::newRow("every 0") << PlanWith("A",
                                         R"(, "special_repayments": [{"amount": 5, "month": 3, "every": 0,
        "count": 2}])") << false;
    QTest::newRow("fixed 0") << PlanWith("A", R"(, "fixed_years": 0)") << false;
    // Written out in full because kPlan already has "first_payment"; adding it through `extra`
    // would test a repeated key instead of the month.
    QTest::newRow("month 13")
        << std::string(R"({"format": "valtrin-plan", "version": 1, "principal": 1000, "interest": 1,
        "repayment": 2, "first_payment": "2027-13"})")
        << false;
    QTest::newRow("30 February") << PlanWith("A", R"(, "payout_date": "2027-02-30")") << false;
    QTest::newRow("no payouts") << PlanWith("A", R"(, "payouts": [])") << false;
    QTest::newRow("payouts and a date")
        << PlanWith("A",
                    R"(, "payouts": [{"date": "2027-03-01", "percent": 100}], "payout_date": "2027-03-01")")
        << false;
    QTest::newRow("effect other") << PlanWith("A", R"(, "effect": "rate")") << false;
    // The form is fine, so the reader takes it, and the refusal comes from the computation: 0.001
    // percent of 200000 repays only about 2 in the first year.
    QTest::newRow("too long for the core")
        << std::string(R"({"format": "valtrin-plan", "version": 1, "principal": 200000,
        "interest": 2.75, "repayment": 0.001})")
        << true;
    QTest::newRow("part with a first payment")
        << FinancingWith("", R"({"kind": "other", "principal": 5000, "interest": 1, "repayment": 5,
        "first_payment": "2027-01"})")
        << false;
    QTest::newRow("part without kind")
        << FinancingWith("", R"({"principal": 5000, "interest": 1, "repayment": 5})") << false;
    QTest::newRow("kind other") << FinancingWith("", R"({"kind": "loan", "principal": 5000, "interest": 1,
        "repayment": 5})") << false;
    // One part here, five from the loop and the bank part from FinancingWith make seven.
    std::string seven = kKfw;
    for (int k = 0; k < 5; ++k)
        seven += ", " + kKfw;
    QTest::newRow("seven parts") << FinancingWith("", seven) << false;
    // Even an empty "notary_fees" object clashes with "notary_percent".
    QTest::newRow("notary twice") << FinancingWith(R"(, "notary_percent": 2, "notary_fees": {})") << false;
    QTest::newRow("budget active null")
        << FinancingWith(R"(, "budget": {"active": null, "net_income": 4000})") << false;
    QTest::newRow("budget without income") << FinancingWith(R"(, "budget": {"adults": 2})") << false;
}

// Each form read both ways alike; the one-pass reader takes those it is meant to take (the core's
// refusals among them).
void TestPlanReader::formsItLeavesToTheTree() {
    QFETCH(std::string, text);
    QFETCH(bool, taken);
    Agree(text);
    QCOMPARE(planreader::ReadPlan(text) || planreader::ReadFinancing(text), taken);
}

// Damaged copies of every file: a byte taken out, put in or changed (from the characters that
// matter to the syntax and the values), a value replaced by another; the same outcome both ways.
void TestPlanReader::damagedFilesAgree() {
    static const std::string kBytes = "\"\\{}[]:,.-+eE0159 \t\n\x00\xC3\xA4\x80x";
    // Each is valid JSON by itself, so a swap mostly tests types, ranges and number forms rather
    // than syntax. The row of nines is beyond 64 bits.
    static const char* kValues[] = {"0",
                                    "-0",
                                    "1",
                                    "1.0",
                                    "1e2",
                                    "2.5",
                                    "0.001",
                                    "1.0000001",
                                    "99999999999999999999",
                                    "\"x\"",
                                    "true",
                                    "false",
                                    "null",
                                    "[]",
                                    "{}",
                                    "\"2027-01\"",
                                    "\"2027-13\"",
                                    "\"2027-02-28\"",
                                    "\"2027-02-30\"",
                                    "\"bank\"",
                                    "\"payment\"",
                                    "[{}]"};
    // A fixed seed, with plain remainders instead of library distributions, repeats the same
    // damage on each run as long as the files and their order stay the same.
    std::mt19937 random(33);
    int checked = 0;
    for (const std::string& file : ProjectFiles()) {
        if (file.size() > 8000)
            continue;
        for (int k = 0; k < 600; ++k) {
            // Each round starts from the intact file, so damage never adds up.
            std::string text = file;
            // The position may equal the size, so that a byte can also be appended. Erasing and
            // changing check for that and then leave the copy as it is.
            const std::size_t at = random() % (text.size() + 1);
            const char byte = kBytes[random() % kBytes.size()];
            switch (random() % 4) {
            case 0:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            case 1:
                text.insert(at, 1, byte);
                break;
            case 2:
                if (at < text.size())
                    text[at] = byte;
                break;
            default: {
                const std::size_t colon = text.find(':', at);
                if (colon == std::string::npos)
                    break;
                // The value is taken to end at the next comma or closing bracket: in `"interest":
                // 3.5, ` just ` 3.5` is replaced. An array or object is cut at its first inner
                // comma, which also damages the structure.
                const std::size_t end = text.find_first_of(",}]", colon);
                // With no end found, nothing is removed and the new value is put in right after
                // the colon.
                text.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1,
                             std::string(" ") + kValues[random() % std::size(kValues)]);
                break;
            }
            }
            Agree(text);
            // A failed check inside Agree returns only from Agree, so the loop has to stop itself
            // or it would go on through the remaining copies.
            if (QTest::currentTestFailed())
                return;
            ++checked;
        }
    }
    // At 600 copies a file this needs at least nine files within the size limit: eight give 4800,
    // nine give 5400.
    QVERIFY(checked > 5000);
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlanReader)
#include "tst_planreader.moc"
