// The financing file: the example is the reference case, refusals name their key, writing is whole.
#include "platform/atomicfile.h"
#include "platform/financingfile.h"
#include "platform/planfile.h"

#include "core/financingtest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

using namespace valtrin;
using namespace plantest;

namespace {

// Puts the format and version members in front, so a test passes just what follows them. The text
// lands after a comma and has to hold at least one member: an empty argument would leave a
// trailing comma, which is not valid JSON.
QByteArray File(const QByteArray& members) {
    return R"({"format": "valtrin-financing", "version": 1, )" + members + "}";
}

// One loan with the keys a part needs: a kind, a principal, an interest rate and one way to fix
// the payment. Rows reuse it as a valid neighbour, so that a fault in the next part has to be
// reported with the right position.
const QByteArray kPart = R"({"kind": "bank", "principal": 100000, "interest": 3, "repayment": 2})";
// Built from kPart while the file's globals are initialized in order, so it has to stay below it.
// It ends without a comma, which is why additions in the tests begin with one.
const QByteArray kBase = R"("price": 200000, "state": "BY", "parts": [)" + kPart + "]";

// Turns the outcome of a parse into text that a test can compare: the message of the
// PlanFileError, or "accepted" if nothing was thrown. Other exception types are not caught here
// and so cannot pass for a refusal.
QString Refusal(const QByteArray& text) {
    try {
        ParseFinancingText(text.toStdString());
    } catch (const PlanFileError& e) {
        // The messages contain umlauts and typographic quotes, so the bytes are decoded as UTF-8
        // before they are compared.
        return QString::fromUtf8(e.what());
    }
    return "accepted";
}

} // namespace

// Qt Test runs the private slots in the order they are declared. It treats refuses_data() as the
// table for refuses(), which then runs once per row; the pairing rests on the name with its _data
// suffix.
class TestFinancingFile : public QObject {
    Q_OBJECT
private slots:
    void exampleIsTheReference();
    void defaults();
    void feesAndGrant();
    void roundTrip();
    void refuses_data();
    void refuses();
    void formatOf();
    void writes();
};

// Reads the shipped example from disk and compares it as a whole with Reference(). A change to
// either one has to be made in both, or this test fails.
void TestFinancingFile::exampleIsTheReference() {
    FinancingInput expected = Reference();
    // The name takes part in the comparison, so the expected input gets the one written in the
    // example.
    expected.name = "Reihenhaus Musterstraße";
    try {
        QVERIFY(ReadFinancingFile(VALTRIN_FIXTURES "/../../../examples/finanzierung.json") == expected);
    } catch (const PlanFileError& e) {
        QFAIL(e.what());
    }
}

// Checks what a file means when it leaves keys out. A changed default would silently change the
// result of files already saved, so the values are pinned here.
void TestFinancingFile::defaults() {
    const FinancingInput in = ParseFinancingText(File(kBase).toStdString());
    QCOMPARE(in.purchase.notary, Pct("2"));
    QCOMPARE(in.purchase.agent, Rate{});
    QCOMPARE(in.purchase.equity, 0);
    // A missing budget and a missing first payment stay empty optionals; they are not filled with
    // a zero or a made-up month.
    QVERIFY(!in.budget && !in.firstPayment);
    // A budget with just its required key. The number of adults falls back to 1, while the living
    // costs stay unset, which keeps "not given" apart from an amount of 0.
    const FinancingInput budget =
        ParseFinancingText(File(kBase + R"(, "budget": {"net_income": 4000.5})").toStdString());
    QCOMPARE(budget.budget->netIncome, Euro("4000.5"));
    QCOMPARE(budget.budget->adults, 1);
    QVERIFY(!budget.budget->livingCosts);
    // A refinancing: no price, no state, no parts.
    QVERIFY(ParseFinancingText(File(R"("parts": [])").toStdString()).parts.empty());
}

// Every key of the fees and the grant, as a user writes them.
void TestFinancingFile::feesAndGrant() {
    try {
        // Parses and computes in one call. The result carries both the input as read and the
        // computed financing, so the test can check the keys first and then the amounts that
        // follow from them.
        const ComputedFinancingFile file =
            ParseAndComputeFinancingText(planobject::ReadFileText(VALTRIN_FIXTURES "/fees-and-grant.json"));
        const NotaryFees& fees = *file.input.purchase.notaryFees;
        // Amounts in a file cannot be negative, so -1 stands for "missing" and makes the
        // comparison fail instead of reading an empty optional.
        QCOMPARE(fees.landCharge.value_or(-1), Euro("320000"));
        QVERIFY(fees.omit == std::vector<NotaryItem>{NotaryItem::Xml});
        const NotaryDetail& d = *file.financing.costs.notaryDetail;
        // Compared as formatted text with two decimals, so a difference of a single cent shows up
        // in readable form.
        QCOMPARE(Amount(d.notaryGross), "3617.60");
        QCOMPARE(Amount(d.court), "1837.50");
        // The vector counts from 0, so this is the second loan. The error messages count from 1
        // and would call the same loan parts[2].
        QCOMPARE(file.input.parts[1].plan.grantMonth.value_or(-1), 13);
        QCOMPARE(Amount(file.financing.grantTotal), "22500.00");
    } catch (const PlanFileError& e) {
        QFAIL(e.what());
    }
}

// Sends several inputs through the writer and back through the parser. The odd values are there
// because a writer that drops a key or rounds a number would still pass with plain ones.
void TestFinancingFile::roundTrip() {
    FinancingInput all = Reference();
    // The line break and the quotes have to be escaped in JSON, and the dash and the umlaut have
    // to survive as UTF-8.
    all.name = "Zeile 1\n\"zitiert\" – ü";
    all.purchase.transferTax = Pct("6.25");
    all.purchase.otherCosts = Euro("15000.01");
    all.parts[1].kind = PartKind::Bauspar;
    // The first special repayment is 50 in month 3, repeated every 12 months, 2 times in all, so
    // it falls in months 3 and 15. The second is 1 percent, once, in month 5.
    Plan other = Plan("5000", "0").Payment("100").Special("50", 3, 12, 2).SpecialPercent("1", 5);
    all.parts.push_back({PartKind::Other, other.in});
    all.budget->livingCosts = Euro("1500");
    all.budget->obligations = Euro("99.99");
    all.parts[0].plan.grantPercent = Pct("12.5");
    all.parts[0].plan.grantMonth = 7;
    // A budget switched off stays in the file.
    FinancingInput off = all;
    // Moves the budget into keptBudget and empties budget in one step. The change is made on a
    // copy, so the first input keeps its active budget and both forms are tested.
    off.keptBudget = std::exchange(off.budget, std::nullopt);
    FinancingInput fees = Reference();
    // An empty set of fees differs from no set at all. The text has to record that it is there,
    // even with nothing in it.
    fees.purchase.notaryFees = NotaryFees{};
    FinancingInput ownFees = fees;
    // Here the members carry values of their own, among them an amount of 0, which has to come
    // back as set.
    ownFees.purchase.notaryFees = NotaryFees{Euro("320000"), Euro("0"), Pct("16"), {NotaryItem::Xml}};
    // The entirely default input is in the list too: a financing without price, loans or budget
    // has to give a text that can be read again.
    for (const FinancingInput& in : {all, off, FinancingInput{}, fees, ownFees}) {
        const std::string text = FinancingFileText(in);
        try {
            QVERIFY(ParseFinancingText(text) == in);
            // Writing what was just read has to give the same text, so opening and saving a file
            // does not alter it.
            QCOMPARE(FinancingFileText(ParseFinancingText(text)), text);
        } catch (const PlanFileError& e) {
            // The text is added to the message because the loop has no row names; it shows which
            // input failed.
            QFAIL((std::string(e.what()) + "\n" + text).c_str());
        }
    }
}

// Each row pairs a file text with the complete message expected for it. The messages name the key
// by its path, so a row also fails if the right rule is reported at the wrong place.
void TestFinancingFile::refuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QString states =
        "Unbekanntes Bundesland; erlaubt sind BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH.";

    QTest::newRow("a plan file") << QByteArray(R"({"format": "valtrin-plan", "version": 1})")
                                 << "\"format\": \"valtrin-financing\" erwartet; das ist keine "
                                    "Valtrin-Finanzierungsdatei.";
    QTest::newRow("unknown key") << File(kBase + R"(, "preis": 1)") << "Unbekannter Schlüssel \"preis\".";
    QTest::newRow("unknown state") << File(R"("price": 1, "state": "XY")") << "\"state\": " + states;
    // A tax rate given by hand does not make the state irrelevant: an unknown state is refused all
    // the same.
    QTest::newRow("unknown state beside a rate")
        << File(R"("price": 1, "state": "XY", "transfer_tax_percent": 5)") << "\"state\": " + states;
    QTest::newRow("state as number") << File(R"("price": 1, "state": 5)") << "\"state\": Text erwartet.";
    QTest::newRow("tax 21 %")
        << File(R"("price": 1, "transfer_tax_percent": 21)")
        << "\"transfer_tax_percent\": Die Grunderwerbsteuer muss zwischen 0 und 20 % liegen.";
    QTest::newRow("notary 11 %")
        << File(kBase + R"(, "notary_percent": 11)")
        << "\"notary_percent\": Notar und Grundbuch müssen zwischen 0 und 10 % liegen.";
    // 3.5700001 has seven decimals and one too many. The value itself would be in range, so the
    // message has to speak of decimals and not of limits.
    QTest::newRow("agent a tenth of a millionth") << File(kBase + R"(, "agent_percent": 3.5700001)")
                                                  << "\"agent_percent\": höchstens 6 Nachkommastellen.";
    QTest::newRow("negative equity")
        << File(kBase + R"(, "equity": -1)")
        << "\"equity\": Das Eigenkapital muss zwischen 0 und 10.000.000.000 liegen.";
    // One cent below the lower limit; 0 itself lies within the stated range.
    QTest::newRow("negative price") << File(R"("price": -0.01)")
                                    << "\"price\": Der Kaufpreis muss zwischen 0 und 10.000.000.000 liegen.";
    // 1e40 is far beyond what a 64-bit integer can hold. It has to end in the ordinary range
    // message and not in an overflowed amount.
    QTest::newRow("huge other costs")
        << File(kBase + R"(, "other_costs": 1e40)")
        << "\"other_costs\": Die weiteren Kosten müssen zwischen 0 und 10.000.000.000 liegen.";
    QTest::newRow("parts not a list") << File(R"("parts": {})") << "\"parts\": Liste erwartet.";
    // Seven valid loans, one above the limit of 6, so nothing but their number can be the reason.
    QTest::newRow("seven parts") << File(R"("parts": [)" + kPart + "," + kPart + "," + kPart + "," + kPart +
                                         "," + kPart + "," + kPart + "," + kPart + "]")
                                 << "\"parts\": Höchstens 6 Darlehen.";
    // The first entry is valid, so the message has to say parts[2]: entries are counted from 1 for
    // the user.
    QTest::newRow("part not an object")
        << File(R"("parts": [)" + kPart + ", 5]") << "\"parts[2]\": Objekt erwartet.";
    QTest::newRow("part without kind")
        << File(R"("parts": [{"principal": 1000, "interest": 1, "payment": 100}])")
        << "Schlüssel \"parts[1].kind\" fehlt.";
    // The kinds are matched exactly, including case: "Bank" is refused although "bank" is allowed.
    QTest::newRow("unknown kind")
        << File(R"("parts": [{"kind": "Bank", "principal": 1000, "interest": 1, "payment": 100}])")
        << "\"parts[1].kind\": \"bank\", \"kfw\", \"bauspar\" oder \"other\" erwartet.";
    // A part takes the keys of a plan but is not a plan file. The format belongs to the financing
    // as a whole, so inside a part it is an unknown key.
    QTest::newRow("part with a format")
        << File(
               R"("parts": [{"format": "valtrin-plan", "kind": "bank", "principal": 1, "interest": 1, "payment": 1}])")
        << "Unbekannter Schlüssel \"parts[1].format\".";
    QTest::newRow("part with its own first payment")
        << File(
               R"("parts": [{"kind": "kfw", "principal": 1000, "interest": 1, "payment": 100, "first_payment": "2027-01"}])")
        << "\"parts[1].first_payment\": die erste Rate gilt für die ganze Finanzierung, nicht für ein "
           "einzelnes "
           "Darlehen.";
    QTest::newRow("part interest as text")
        << File(R"("parts": [)" + kPart + R"(, {"kind": "kfw", "principal": 1000,
        "interest": "1", "payment": 100}])")
        << "\"parts[2].interest\": Zahl erwartet.";
    QTest::newRow("part's special repayment")
        << File(R"("parts": [{"kind": "bank", "principal": 1000, "interest": 1, "payment": 100,
        "special_repayments": [{"amount": 1, "monat": 1}]}])")
        << "\"parts[1].special_repayments\", Eintrag 1: unbekannter Schlüssel \"monat\".";
    // 1000 at 5 % costs about 4.17 interest in the first month, more than the payment of 4. A
    // fault found by the plan's own rules gets the loan's number and name added to the key.
    QTest::newRow("part that fails as a plan")
        << File(R"("parts": [)" + kPart + R"(, {"kind": "kfw", "name": "KfW 124", "principal": 1000,
        "interest": 5, "payment": 4}])")
        << "\"parts[2].payment\" (Darlehen 2 „KfW 124“): Die Rate deckt die Zinsen nicht.";
    // Month 1201 is one past the limit. The loan has no name, so the message gives its number
    // alone.
    QTest::newRow("part's special month out of range")
        << File(R"("parts": [{"kind": "bank", "principal": 1000, "interest": 1, "payment": 100,
        "special_repayments": [{"amount": 1, "month": 1201}]}])")
        << "\"parts[1].special_repayments\", Eintrag 1, \"month\" (Darlehen 1): Der Monat einer "
           "Sondertilgung "
           "muss zwischen 1 und 1200 liegen.";
    QTest::newRow("budget not an object")
        << File(kBase + R"(, "budget": 5000)") << "\"budget\": Objekt erwartet.";
    QTest::newRow("budget without net income")
        << File(kBase + R"(, "budget": {"adults": 2})") << "Schlüssel \"budget.net_income\" fehlt.";
    QTest::newRow("budget with 0 adults")
        << File(kBase + R"(, "budget": {"net_income": 3000, "adults": 0})")
        << "\"budget.adults\": Die Zahl der Erwachsenen muss zwischen 1 und 10 liegen.";
    QTest::newRow("budget with 1.5 children")
        << File(kBase + R"(, "budget": {"net_income": 3000, "children": 1.5})")
        << "\"budget.children\": ganze Zahl erwartet.";
    QTest::newRow("budget active not a boolean")
        << File(kBase + R"(, "budget": {"active": "nein", "net_income": 3000})")
        << "\"budget.active\": true oder false erwartet.";
    QTest::newRow("budget unknown key") << File(kBase + R"(, "budget": {"net_income": 3000, "kids": 1})")
                                        << "Unbekannter Schlüssel \"budget.kids\".";
    // The presence of both keys is refused, even though the fees are an empty object.
    QTest::newRow("notary fees and percent")
        << File(kBase + R"(, "notary_percent": 2, "notary_fees": {})")
        << "Nur einen der Schlüssel \"notary_percent\" und \"notary_fees\" angeben.";
    QTest::newRow("notary fees not an object")
        << File(kBase + R"(, "notary_fees": 1.5)") << "\"notary_fees\": Objekt erwartet.";
    QTest::newRow("notary fees unknown key")
        << File(kBase + R"(, "notary_fees": {"vat": 19})") << "Unbekannter Schlüssel \"notary_fees.vat\".";
    // Shared ending of the message for an unknown item. It lists the items that may be left out,
    // so contract and transfer do not appear in it.
    const QString omittable = "; weglassen lassen sich \"completion\", \"supervision\", \"xml\", "
                              "\"charge_deed\", \"notice\", \"notice_deletion\", \"charge_entry\".";
    // The first item is valid, so the check has to go through the list and name the second.
    QTest::newRow("unknown item omitted")
        << File(kBase + R"(, "notary_fees": {"omit": ["xml", "Vollzug"]})")
        << "\"notary_fees.omit\": unbekannter Posten \"Vollzug\"" + omittable;
    QTest::newRow("omit not a list") << File(kBase + R"(, "notary_fees": {"omit": "xml"})")
                                     << "\"notary_fees.omit\": Liste erwartet.";
    // A known item that may not be left out gets its own message, not the one for unknown items.
    QTest::newRow("contract omitted")
        << File(kBase + R"(, "notary_fees": {"omit": ["contract"]})")
        << "\"notary_fees.omit\": Beurkundung des Kaufvertrags und Eigentumsumschreibung lassen sich nicht "
           "weglassen.";
    QTest::newRow("transfer omitted")
        << File(kBase + R"(, "notary_fees": {"omit": ["transfer"]})")
        << "\"notary_fees.omit\": Beurkundung des Kaufvertrags und Eigentumsumschreibung lassen sich nicht "
           "weglassen.";
    QTest::newRow("negative expenses")
        << File(kBase + R"(, "notary_fees": {"expenses": -1})")
        << "\"notary_fees.expenses\": Die Auslagen des Notars müssen zwischen 0 und 10.000.000.000 liegen.";
    QTest::newRow("VAT above 100 %") << File(kBase + R"(, "notary_fees": {"vat_percent": 100.5})")
                                     << "\"notary_fees.vat_percent\": Die Umsatzsteuer auf die Notarkosten "
                                        "muss zwischen 0 und 100 % liegen.";
    QTest::newRow("negative VAT") << File(kBase + R"(, "notary_fees": {"vat_percent": -1})")
                                  << "\"notary_fees.vat_percent\": Die Umsatzsteuer auf die Notarkosten muss "
                                     "zwischen 0 und 100 % liegen.";
    QTest::newRow("negative land charge")
        << File(kBase + R"(, "notary_fees": {"land_charge": -5})")
        << "\"notary_fees.land_charge\": Die Grundschuld muss zwischen 0 und 10.000.000.000 liegen.";
    QTest::newRow("part's grant above 50 %")
        << File(
               R"("parts": [{"kind": "kfw", "principal": 1000, "interest": 1, "repayment": 2, "grant_percent": 50.5}])")
        << "\"parts[1].grant_percent\" (Darlehen 1): Der Tilgungszuschuss muss größer als 0 und höchstens 50 "
           "% sein.";
    // The lower limit is excluded here, unlike the price and the equity, where 0 is allowed.
    QTest::newRow("budget net income 0") << File(kBase + R"(, "budget": {"net_income": 0})")
                                         << "\"budget.net_income\": Das Nettoeinkommen muss größer als 0 und "
                                            "höchstens 10.000.000.000 sein.";
}

void TestFinancingFile::refuses() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QCOMPARE(Refusal(text), message);
}

// FileFormatOf reads the format alone and does not judge the rest of the file. A format that is
// not text, or input that is not JSON, gives an empty string and no exception.
void TestFinancingFile::formatOf() {
    QCOMPARE(FileFormatOf(File(kBase).toStdString()), std::string(kFinancingFormat));
    // There is no version in this text, and the format is still found.
    QCOMPARE(FileFormatOf(R"({"format": "valtrin-plan"})"), std::string("valtrin-plan"));
    QCOMPARE(FileFormatOf("{\"format\": 1}"), std::string());
    QCOMPARE(FileFormatOf("not JSON"), std::string());
}

void TestFinancingFile::writes() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("f.json").toStdString();
    WriteFinancingFile(path, Reference());
    QCOMPARE(ReadFinancingFile(path), Reference());

    // A refused financing leaves the old file as it was.
    FinancingInput bad = Reference();
    // A value the reader would refuse, so the writer has to refuse it as well, with the same
    // message as in the table above.
    bad.budget->adults = 0;
    try {
        WriteFinancingFile(path, bad);
        QFAIL("written");
    } catch (const PlanFileError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 "\"budget.adults\": Die Zahl der Erwachsenen muss zwischen 1 und 10 liegen.");
    }
    QCOMPARE(ReadFinancingFile(path), Reference());
    // Hidden files are listed too, so a temporary file left behind by the refused write would be
    // found even if its name began with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.json"});
}

// Runs the tests without creating an application object, which parsing and file access do not need
// here.
QTEST_APPLESS_MAIN(TestFinancingFile)
#include "tst_financingfile.moc"
