// A dated plan in the plan file: its keys read exactly, written back the same, refused with the key.
#include "platform/financingfile.h"
#include "platform/planfile.h"

#include "core/plantest.h"

#include <QFile>
#include <QtTest>

using namespace valtrin;
using plantest::Euro;
using plantest::Pct;
using plantest::Plan;

namespace {

// Wraps the given members in an otherwise complete plan, so a row shows only the keys it is about.
// The fixed part sets what the dates and amounts are checked against: a principal of 300000 and a
// first payment in 2028-02. It ends in a comma, so members must hold at least one key and neither
// start nor end with a comma.
QByteArray File(const QByteArray& members) {
    return R"({"format": "valtrin-plan", "version": 1, "principal": 300000, "interest": 3.5, "repayment": 2, )"
           R"("first_payment": "2028-02", )" +
           members + "}";
}

// Adds up to the principal in File: 90000 + 84000 + 60000 + 66000 = 300000. Rows break one rule by
// replacing a single amount or date in a copy, so each replaced text must stay unique in here.
const QByteArray kPayouts =
    R"("payouts": [{"date": "2027-03-01", "amount": 90000}, )"
    R"({"date": "2027-06-15", "amount": 84000}, {"date": "2027-09-10", "amount": 60000}, )"
    R"({"date": "2027-12-20", "amount": 66000}])";

// Turns the outcome of parsing into text that a row can compare. A plan that parses gives
// "accepted", which then shows up as the actual value in the failed comparison; an exception of
// another type passes through and fails the test.
QString Refusal(const QByteArray& text) {
    try {
        ParsePlanText(text.toStdString());
    } catch (const PlanFileError& e) {
        return QString::fromUtf8(e.what());
    }
    return "accepted";
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds.
class TestDatedFile : public QObject {
    Q_OBJECT
private slots:
    void readsAndWritesBack();
    void roundTrip_data();
    void roundTrip();
    void refuses_data();
    void refuses();
    void financingParts();
};

// The fixture is written as PlanFileText writes: reading and writing gives its bytes again.
void TestDatedFile::readsAndWritesBack() {
    QFile f(VALTRIN_CLI_FIXTURES "/dated-tranches.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const PlanInput in = ParsePlanText(bytes.toStdString());
    // Built by hand rather than read, so a mistake that reader and writer share cannot hide in the
    // round trip.
    PlanInput expected = Plan("300000", "3.5").Repayment("2").First(2028, 2).Fixed(15);
    expected.dated.payouts = {{{2027, 3, 1}, PayoutKind::Amount, Euro("90000"), {}},
                              {{2027, 6, 15}, PayoutKind::Amount, Euro("84000"), {}},
                              {{2027, 9, 10}, PayoutKind::Amount, Euro("60000"), {}},
                              {{2027, 12, 20}, PayoutKind::Amount, Euro("66000"), {}}};
    expected.dated.contractDate = CalendarDay{2027, 1, 15};
    expected.dated.commitment = Pct("0.25");
    expected.dated.commitmentFreeMonths = 6;
    QVERIFY(in == expected);
    // Compares bytes, so key order, spacing and line ends in the fixture count too; a change to
    // the writer's layout needs the fixture changed with it.
    QCOMPARE(QByteArray::fromStdString(PlanFileText(in)), bytes);
}

void TestDatedFile::roundTrip_data() {
    QTest::addColumn<QByteArray>("text");
    // Two payouts may fall on the same day, and the shares make up the whole loan: 30 + 28 + 42 =
    // 100.
    QTest::newRow("percent shares") << File(R"("payouts": [{"date": "2027-03-01", "percent": 30}, )"
                                            R"({"date": "2027-03-01", "percent": 28}, )"
                                            R"({"date": "2027-12-31", "percent": 42}])");
    QTest::newRow("one payout day") << File(R"("payout_date": "2027-03-31", "contract_date": "2027-01-01")");
}

void TestDatedFile::roundTrip() {
    QFETCH(QByteArray, text);
    const PlanInput in = ParsePlanText(text.toStdString());
    // Compares the parsed plans and not the texts, since File puts everything on one line and the
    // writer has its own layout.
    QVERIFY(ParsePlanText(PlanFileText(in)) == in);
}

void TestDatedFile::refuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // 90000 + 84000 + 60000 + 56000 = 290000, which is 10000 less than the principal.
    QTest::newRow("amounts short") << File(QByteArray(kPayouts).replace("66000", "56000"))
                                   << "\"payouts\": Die Auszahlungen ergeben 290.000,00 €, das Darlehen "
                                      "300.000,00 €; die Beträge müssen "
                                      "zusammen den Darlehensbetrag ergeben.";
    // Moves the third payout to one day before the second, 2027-06-15. Entries in the messages
    // count from 1.
    QTest::newRow("out of order")
        << File(QByteArray(kPayouts).replace("2027-09-10", "2027-06-14"))
        << "\"payouts\", Eintrag 3, \"date\": Auszahlung 3: Das Datum liegt vor dem der "
           "vorigen Auszahlung; die Auszahlungen nach Datum ordnen.";
    QTest::newRow("31 February")
        << File(QByteArray(kPayouts).replace("2027-03-01", "2027-02-31"))
        << "\"payouts\", Eintrag 1, \"date\": Den 31.02.2027 gibt es nicht; ein gültiges "
           "Datum angeben.";
    QTest::newRow("German date")
        << File(R"("payout_date": "15.03.2027")")
        << "\"payout_date\": Datum als \"JJJJ-MM-TT\" erwartet, etwa \"2027-03-15\".";
    QTest::newRow("both kinds of payout")
        << File(kPayouts + R"(, "payout_date": "2027-03-01")")
        << "Nur einen der Schlüssel \"payouts\" und \"payout_date\" angeben.";
    QTest::newRow("entry without amount")
        << File(R"("payouts": [{"date": "2027-03-01"}])")
        << "\"payouts\", Eintrag 1: Schlüssel \"amount\" oder \"percent\" fehlt.";
    QTest::newRow("empty list")
        << File(R"("payouts": [])")
        << "\"payouts\": mindestens eine Auszahlung angeben, oder den Schlüssel weglassen.";
    QTest::newRow("commitment without contract")
        << File(kPayouts + R"(, "commitment_percent_month": 0.25)")
        << "\"commitment_percent_month\": Bereitstellungszinsen laufen ab dem Vertragsabschluss; sein Datum "
           "angeben.";
    // The contract date is given here, so the rule of the row above is met and only the rate is at
    // fault.
    QTest::newRow("commitment above 1 %")
        << File(kPayouts + R"(, "contract_date": "2027-01-15", "commitment_percent_month": 1.5)")
        << "\"commitment_percent_month\": Der Bereitstellungszins muss größer als 0 und höchstens 1 % im "
           "Monat "
           "sein.";
    QTest::newRow("contract after the payout")
        << File(R"("payout_date": "2027-03-15", "contract_date": "2027-04-01")")
        << "\"contract_date\": Der Vertragsabschluss liegt nach der ersten Auszahlung (15.03.2027); ein "
           "Datum an "
           "oder vor ihr angeben.";
    // Even the first day of the payment month is too late; the latest day that fits is 2028-01-31.
    QTest::newRow("payout in the first payment's month")
        << File(R"("payout_date": "2028-02-01")")
        << "\"payout_date\": Die Auszahlung liegt im Monat der ersten Rate oder danach; alle Auszahlungen "
           "müssen "
           "vor dem Monat der ersten Rate (02/2028) liegen.";
}

void TestDatedFile::refuses() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QCOMPARE(Refusal(text), message);
}

// A financing's loans may be dated: read, written back the same, refused under their part's key.
void TestDatedFile::financingParts() {
    QFile f(VALTRIN_CLI_FIXTURES "/dated-financing.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const FinancingInput in = ParseFinancingText(bytes.toStdString());
    QCOMPARE(in.parts[0].plan.dated.payouts.size(), std::size_t(3));
    QCOMPARE(in.parts[1].plan.dated.commitmentFreeMonths, 12);
    QCOMPARE(QByteArray::fromStdString(FinancingFileText(in)), bytes);

    QByteArray bad = bytes;
    // The brace and line end in the pattern pick an entry with no comma after it, the last of its
    // list. Taking 10 off its share leaves 90 %. If the fixture's layout changes and nothing
    // matches, the text still parses and the test stops at QFAIL.
    bad.replace("\"percent\": 30}\n", "\"percent\": 20}\n");
    try {
        ParseFinancingText(bad.toStdString());
        QFAIL("accepted");
    } catch (const PlanFileError& e) {
        QCOMPARE(
            QString::fromUtf8(e.what()),
            QString(
                "\"parts[1].payouts\" (Darlehen 1 „Hausbank“): Die Anteile der Auszahlungen ergeben 90 %; "
                "sie müssen zusammen 100 % ergeben."));
    }
}

QTEST_APPLESS_MAIN(TestDatedFile)
#include "tst_datedfile.moc"
