// The plan window's texts read without a window: every field's and every special-repayment
// cell's message, the amounts as people type them, and where a plan's own error is shown.
#include "core/planinput.h"

#include <QTest>

using namespace valtrin;
using F = PlanInputField;

// These types serve as columns in the data tables below, and QTest stores a cell as a QVariant.
// The macro specialises a Qt template, so it stands at global scope with the full names, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(valtrin::PlanInputField)
Q_DECLARE_METATYPE(valtrin::SpecialCell)
Q_DECLARE_METATYPE(valtrin::PlanTextStatus)

namespace {

// The first text is the decimal separator, the second the group separator: "1.234,56" is 123456
// cents with kGerman, "1,234.56" the same with kEnglish.
const Separators kGerman{",", "."};
const Separators kEnglish{".", ","};

// 100 000 at 5 %, 1 % repayment: a plan that reads.
PlanTexts Reference() {
    // Only these three texts are set, so a test that spoils one field knows that a reported
    // problem comes from its own change.
    PlanTexts t;
    t[F::Principal] = "100.000";
    t[F::Interest] = "5";
    t[F::Repayment] = "1";
    return t;
}

// Writes a problem as field/row/cell: message, with the enums as their numbers and the row counted
// from 0, or -1 outside the lists. "18/0/2: ..." is thus the month cell of the first special
// repayment. Some tables below spell these numbers out, so renumbering PlanInputField or the cell
// enums changes the expected texts there.
QString Problems(const PlanReading& r) {
    QStringList out;
    // Keeps the order in which ReadPlan reported the problems, so comparing the text checks order
    // and number as well as content.
    for (const PlanProblem& p : r.problems)
        out << QStringLiteral("%1/%2/%3: %4")
                   .arg(static_cast<int>(p.field))
                   .arg(p.special)
                   .arg(p.field == F::Payouts ? static_cast<int>(p.payoutCell) : static_cast<int>(p.cell))
                   .arg(QString::fromStdString(p.message));
    // No problems give an empty text, and there is no line break after the last one.
    return out.join(QLatin1Char('\n'));
}

} // namespace

// QTest runs the private slots as tests, except those ending in _data: such a slot fills the table
// for the slot named without the ending, which then runs once per row. Both names of a pair must
// change together.
class TestPlanInput : public QObject {
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
    void months_data();
    void months();
    void fieldProblems_data();
    void fieldProblems();
    void specialProblems_data();
    void specialProblems();
    void everyFieldRead();
    void everyProblemAtOnce();
    void textsReadBack();
    void payoutTextProblems_data();
    void payoutTextProblems();
    void planErrorsPointAtTheirField_data();
    void planErrorsPointAtTheirField();
};

// The column names and types must match the QFETCH calls in amounts(). Rows that fail to read
// carry 0 cents, because amounts() compares the value there too.
void TestPlanInput::amounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("english");
    QTest::addColumn<PlanTextStatus>("status");
    // Q_INT64_C gives the row values exactly this column's type; QTest checks the type of each
    // cell at run time and would not convert a plain int.
    QTest::addColumn<qint64>("cents");
    const auto ok = PlanTextStatus::Ok;
    const auto bad = PlanTextStatus::Syntax;
    QTest::newRow("plain") << "320000" << false << ok << Q_INT64_C(32000000);
    QTest::newRow("grouped") << "320.000" << false << ok << Q_INT64_C(32000000);
    QTest::newRow("grouped with cents and euro sign") << "320.000,00 €" << false << ok << Q_INT64_C(32000000);
    // A single decimal counts tenths of a euro: ",5" adds 50 cents, not 5.
    QTest::newRow("euro sign before, no space") << "€320.000,5" << false << ok << Q_INT64_C(32000050);
    QTest::newRow("euro sign after, no space") << "1.234,56€" << false << ok << Q_INT64_C(123456);
    // Blanks group thousands as well, although kGerman names only the full stop.
    QTest::newRow("space groups") << "320 000" << false << ok << Q_INT64_C(32000000);
    QTest::newRow("space groups with cents") << "1 320 000,00" << false << ok << Q_INT64_C(132000000);
    QTest::newRow("no-break space groups") << "320\u00A0000,00\u00A0€" << false << ok << Q_INT64_C(32000000);
    QTest::newRow("narrow no-break space groups")
        << "€\u202F320\u202F000" << false << ok << Q_INT64_C(32000000);
    QTest::newRow("blanks around") << "  5.000  " << false << ok << Q_INT64_C(500000);
    QTest::newRow("negative (the plan's range judges it)") << "-5" << false << ok << Q_INT64_C(-500);
    // With the full stop as group separator exactly three digits must follow it. Dropping the stop
    // instead would turn 3.65 into 365 euros without a word.
    QTest::newRow("3.65 is no 365") << "3.65" << false << bad << Q_INT64_C(0);
    QTest::newRow("group of four") << "1.0000" << false << bad << Q_INT64_C(0);
    QTest::newRow("group of four first") << "1000.000" << false << bad << Q_INT64_C(0);
    // Either separator would do alone; one amount may not mix them.
    QTest::newRow("two kinds of group") << "1.000 000" << false << bad << Q_INT64_C(0);
    QTest::newRow("group before the first digit") << ".500" << false << bad << Q_INT64_C(0);
    // An English amount read the German way: the comma starts the decimals, and a group separator
    // behind it makes the text a syntax error, not one with too many decimals.
    QTest::newRow("group after the point") << "1,000.00" << false << bad << Q_INT64_C(0);
    QTest::newRow("euro sign on both sides") << "€5€" << false << bad << Q_INT64_C(0);
    QTest::newRow("euro sign alone") << "€" << false << bad << Q_INT64_C(0);
    // This has a status of its own, since the digits are a number but finer than a cent. It is
    // refused, not rounded to 12,35 or cut to 12,34.
    QTest::newRow("three decimals") << "12,345" << false << PlanTextStatus::TooManyDecimals << Q_INT64_C(0);
    // Blanks alone count as nothing typed, so the user is told the value is missing and not that
    // it is no number.
    QTest::newRow("empty") << " " << false << PlanTextStatus::Empty << Q_INT64_C(0);
    // Twenty digits do not fit in a qint64, which ends near 9.2 * 10^18. The reader has to notice
    // this before the number wraps round.
    QTest::newRow("beyond 10^18 cents")
        << "99999999999999999999" << false << PlanTextStatus::TooLarge << Q_INT64_C(0);
    // The text refused above under kGerman; only the separators differ.
    QTest::newRow("english: 3.65 is three euros") << "3.65" << true << ok << Q_INT64_C(365);
    QTest::newRow("english grouped") << "€1,234.56" << true << ok << Q_INT64_C(123456);
    // With kGerman the same text would be 1 euro 23.
    QTest::newRow("english: a comma group of two") << "1,23" << true << bad << Q_INT64_C(0);
}

void TestPlanInput::amounts() {
    QFETCH(QString, text);
    QFETCH(bool, english);
    QFETCH(PlanTextStatus, status);
    QFETCH(qint64, cents);
    // toStdString() gives UTF-8, so the euro sign and the no-break spaces reach the reader as
    // several bytes each.
    const PlanNumber v = ReadPlanAmount(text.toStdString(), english ? kEnglish : kGerman);
    QCOMPARE(v.status, status);
    // Checked for refused texts too: a failed read must leave 0, not the digits read so far.
    QCOMPARE(v.value, cents);
}

void TestPlanInput::months_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year"); // 0: not a month
    QTest::addColumn<int>("month");
    // Slash, full stop and hyphen separate month and year, and blanks may stand around either
    // part.
    QTest::newRow("slash") << "11/2027" << 2027 << 11;
    QTest::newRow("full stop") << "11.2027" << 2027 << 11;
    QTest::newRow("the month table's form") << " 3 - 2030 " << 2030 << 3;
    QTest::newRow("month 13") << "13/2027" << 0 << 0;
    QTest::newRow("month 0") << "0/2027" << 0 << 0;
    // The year needs exactly four digits, so "27" is not completed to 2027.
    QTest::newRow("two-digit year") << "11/27" << 0 << 0;
    QTest::newRow("five-digit year") << "11/20270" << 0 << 0;
    QTest::newRow("no separator") << "112027" << 0 << 0;
    // The month has one or two digits; a leading zero too many is refused even though the number
    // would be 11.
    QTest::newRow("three-digit month") << "011/2027" << 0 << 0;
}

void TestPlanInput::months() {
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(int, month);
    const std::optional<YearMonth> ym = ReadPlanMonth(text.toStdString());
    // Year 0 in the table stands for a refused text, so this checks both that good texts are read
    // and that bad ones are not.
    QCOMPARE(ym.has_value(), year != 0);
    // Refused rows end here; an empty optional must not be dereferenced.
    if (ym)
        QCOMPARE(*ym, (YearMonth{year, month}));
}

void TestPlanInput::fieldProblems_data() {
    QTest::addColumn<PlanInputField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Takes the range text from the plan itself, so its limits are not repeated here. It also
    // shows that a number too large to store gets the same message as one outside the plan's
    // range.
    auto range = [](PlanField f) { return QString::fromStdString(PlanRangeMessage(f)); };
    QTest::newRow("principal empty") << F::Principal << ""
                                     << "Darlehensbetrag fehlt.";
    QTest::newRow("principal no number") << F::Principal << "10x"
                                         << "Darlehensbetrag: keine Zahl.";
    QTest::newRow("principal in parts of a cent") << F::Principal << "100,001"
                                                  << "Darlehensbetrag: höchstens 2 Nachkommastellen.";
    QTest::newRow("principal too large")
        << F::Principal << "99999999999999999999" << range(PlanField::Principal);
    QTest::newRow("interest empty") << F::Interest << ""
                                    << "Sollzins fehlt.";
    // One full stop where a decimal comma was probably meant gets a hint: the typed digits again,
    // with the comma in place.
    QTest::newRow("interest with a full stop") << F::Interest << "5.5"
                                               << "Sollzins: keine Zahl (Dezimalkomma: 5,5).";
    // The hint shows the number without the blanks typed around it.
    QTest::newRow("principal with a full stop") << F::Principal << " 1000.50 "
                                                << "Darlehensbetrag: keine Zahl (Dezimalkomma: 1000,50).";
    // Swapping the stops for commas would not give a number here, so the message stays without a
    // hint.
    QTest::newRow("two full stops: no hint") << F::Interest << "1.2.3"
                                             << "Sollzins: keine Zahl.";
    // A Rate counts millionths of a percent (3,65 % is 3650000, see everyFieldRead), so a seventh
    // decimal has no place in it.
    QTest::newRow("interest in seven decimals") << F::Interest << "1,0000001"
                                                << "Sollzins: höchstens 6 Nachkommastellen.";
    // Amounts may be grouped by blanks, rates may not.
    QTest::newRow("interest with a group") << F::Interest << "1 000"
                                           << "Sollzins: keine Zahl.";
    QTest::newRow("repayment empty") << F::Repayment << ""
                                     << "Anfängliche Tilgung fehlt.";
    QTest::newRow("first payment month 13")
        << F::FirstPayment << "13/2027"
        << "Erste Rate: Monat und Jahr als MM/JJJJ angeben, z. B. 11/2027.";
    QTest::newRow("interest-only in halves") << F::InterestOnlyMonths << "1,5"
                                             << "Tilgungsfreie Monate: keine ganze Zahl.";
    QTest::newRow("fixed period no number") << F::FixedYears << "zehn"
                                            << "Zinsbindung: keine ganze Zahl.";
    // All digits, but above 2147483647: the answer is the range message, not "keine ganze Zahl".
    QTest::newRow("fixed period beyond an int")
        << F::FixedYears << "99999999999" << range(PlanField::FixedYears);
    QTest::newRow("follow-up rate no number") << F::FollowInterest << "a"
                                              << "Anschlusszins: keine Zahl.";
    QTest::newRow("follow-up repayment no number") << F::FollowRepayment << "?"
                                                   << "Anschlusstilgung: keine Zahl.";
    QTest::newRow("fees in parts of a cent") << F::Fees << "1,234"
                                             << "Bearbeitungsgebühr: höchstens 2 Nachkommastellen.";
    QTest::newRow("disagio with an exponent") << F::Disagio << "1e5"
                                              << "Disagio: keine Zahl.";
}

// One bad field among good ones: that field, its message, no plan.
void TestPlanInput::fieldProblems() {
    QFETCH(PlanInputField, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    PlanTexts t = Reference();
    t[field] = text.toStdString();
    const PlanReading r = ReadPlan(t, kGerman);
    // One bad field is enough to withhold the whole input; no plan with a guessed or default value
    // is handed out.
    QVERIFY(!r.input);
    // -1 means no list row, and 1 is the number of SpecialCell::Value, which a plain field's
    // problem carries. As the whole text is compared, a second problem would fail the test too.
    QCOMPARE(Problems(r), QStringLiteral("%1/-1/1: %2").arg(static_cast<int>(field)).arg(message));
}

void TestPlanInput::specialProblems_data() {
    QTest::addColumn<QString>("firstPayment");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("count"); // repeated yearly when not empty
    QTest::addColumn<SpecialCell>("cell");
    QTest::addColumn<QString>("message");
    // Range messages of a list row start with the row's name. The table writes them for row 1;
    // specialProblems() changes that to row 2.
    auto range = [](PlanField f) {
        return "Sondertilgung 1: " + QString::fromStdString(PlanRangeMessage(f));
    };
    const auto value = SpecialCell::Value;
    const auto month = SpecialCell::Month;
    QTest::newRow("amount no number") << "" << false << "viel"
                                      << "12"
                                      << "" << value << "Sondertilgung 1, Betrag: keine Zahl.";
    // The value cell is named after the kind of the row: "Prozent" here, "Betrag" for an amount.
    QTest::newRow("percent empty") << "" << true << ""
                                   << "12"
                                   << "" << value << "Sondertilgung 1, Prozent fehlt.";
    QTest::newRow("amount too large") << "" << false << "99999999999999999999"
                                      << "12"
                                      << "" << value << range(PlanField::SpecialAmount);
    // Fourteen digits would fit as they stand, but in millionths of a percent they come to about
    // 10^20, beyond 64 bits.
    QTest::newRow("percent too large") << "" << true << "99999999999999"
                                       << "12"
                                       << "" << value << range(PlanField::SpecialPercent);
    QTest::newRow("month empty")
        << "" << false << "5000"
        << ""
        << "" << month << "Sondertilgung 1, Erster Monat: die Nummer der Rate oder MM/JJJJ angeben.";
    QTest::newRow("month beyond an int") << "" << false << "5000"
                                         << "99999999999"
                                         << "" << month << range(PlanField::SpecialMonth);
    // The plan stores the month as the number of a payment, so a date can be turned into one only
    // when the first payment is known.
    QTest::newRow("a date without a first payment") << "" << false << "5000"
                                                    << "05/2030"
                                                    << "" << month
                                                    << "Sondertilgung 1, Erster Monat: ein Datum braucht die "
                                                       "erste Rate; sonst die Nummer der Rate angeben.";
    // 11/2027 is payment 1, so 10/2027 would be payment 0, which does not exist.
    QTest::newRow("a date before the first payment")
        << "11/2027" << false << "5000"
        << "10/2027"
        << "" << month << "Sondertilgung 1, Erster Monat: liegt vor der ersten Rate.";
    QTest::newRow("count no number") << "" << false << "5000"
                                     << "12"
                                     << "x" << SpecialCell::Count
                                     << "Sondertilgung 1, Anzahl: keine ganze Zahl.";
    QTest::newRow("count beyond an int")
        << "" << false << "5000"
        << "12"
        << "99999999999" << SpecialCell::Count << range(PlanField::SpecialCount);
}

void TestPlanInput::specialProblems() {
    QFETCH(QString, firstPayment);
    QFETCH(bool, percent);
    QFETCH(QString, value);
    QFETCH(QString, month);
    QFETCH(QString, count);
    QFETCH(SpecialCell, cell);
    QFETCH(QString, message);
    PlanTexts t = Reference();
    t[F::FirstPayment] = firstPayment.toStdString();
    // A good entry first: the problem names the second.
    t.specials.push_back({SpecialKind::Amount, "1.000", "1", 0, "1"});
    // An empty count makes a single repayment (interval 0, count "1"). Otherwise it recurs every
    // 12 months and the count text is the one under test.
    SpecialTexts s{percent ? SpecialKind::Percent : SpecialKind::Amount, value.toStdString(),
                   month.toStdString(), count.isEmpty() ? 0 : 12,
                   count.isEmpty() ? "1" : count.toStdString()};
    t.specials.push_back(s);
    const PlanReading r = ReadPlan(t, kGerman);
    QVERIFY(!r.input);
    // The middle 1 is the index of the second row, while its message counts from 1 and says
    // "Sondertilgung 2".
    QCOMPARE(Problems(r), QStringLiteral("%1/1/%2: %3")
                              .arg(static_cast<int>(F::Specials))
                              .arg(static_cast<int>(cell))
                              .arg(QString(message).replace(QStringLiteral("Sondertilgung 1"),
                                                            QStringLiteral("Sondertilgung 2"))));
}

void TestPlanInput::everyFieldRead() {
    PlanTexts t;
    t[F::Name] = " Angebot A ";
    t[F::Principal] = "320.000,00 €";
    t[F::Interest] = "3,65";
    // Would be a syntax error if it were read. With byPayment set, the field not chosen is
    // ignored, so a leftover text there cannot block the plan.
    t[F::Repayment] = "kein Wert, nicht gewählt";
    t[F::Payment] = "1 500";
    t[F::FirstPayment] = "11/2027";
    t[F::InterestOnlyMonths] = "6";
    t[F::FixedYears] = "15";
    t[F::FollowInterest] = "4,5";
    t[F::FollowRepayment] = "2";
    t[F::Fees] = "€ 1.000";
    t[F::Disagio] = "0,5";
    t.byPayment = true;
    t.effect = SpecialEffect::Payment;
    // 05/2030 counted from 11/2027: three years are 36 months, less 6 from November back to May,
    // plus 1 because the first payment has number 1, makes 31.
    t.specials = {{SpecialKind::Amount, "10 000", "05/2030", 0, "1"},
                  {SpecialKind::Percent, "5", "12", 12, "10"}};
    const PlanReading r = ReadPlan(t, kGerman);
    // On failure the test prints the problems, which tell more than the empty input.
    QVERIFY2(r.input, qPrintable(Problems(r)));

    // The inputs are compared as a whole below, so what is not set here, such as the repayment,
    // must have kept its default after reading.
    PlanInput want;
    want.name = " Angebot A ";
    want.principal = 32000000;
    // 3,65 % in millionths of a percent; amounts are in cents, so 320.000,00 € is 32000000.
    want.interest = Rate{3650000};
    want.payment = 150000;
    want.firstPayment = YearMonth{2027, 11};
    want.interestOnlyMonths = 6;
    want.fixedYears = 15;
    want.followInterest = Rate{4500000};
    want.followRepayment = Rate{2000000};
    want.fees = 100000;
    want.disagio = Rate{500000};
    want.effect = SpecialEffect::Payment;
    // 05/2030 is the 31st payment from 11/2027.
    want.specials = {{SpecialKind::Amount, 1000000, Rate{}, 31, 0, 1},
                     {SpecialKind::Percent, 0, Rate{5000000}, 12, 12, 10}};
    QCOMPARE(*r.input, want);
}

// TextsOf writes what ReadPlan reads back, in the window's way; a term shows the payment it sets,
// without a plan computed (a term whose plan could not end still shows its texts).
void TestPlanInput::textsReadBack() {
    PlanInput in;
    in.name = "Angebot A";
    in.principal = 32000000;
    in.interest = Rate{3650000};
    in.payment = 150000;
    in.firstPayment = YearMonth{2027, 3};
    in.interestOnlyMonths = 6;
    in.fixedYears = 15;
    in.followInterest = Rate{4500000};
    in.fees = 100000;
    in.disagio = Rate{500000};
    in.effect = SpecialEffect::Payment;
    in.specials = {{SpecialKind::Amount, 1000000, Rate{}, 31, 0, 1},
                   {SpecialKind::Percent, 0, Rate{5000000}, 12, 12, 10}};
    in.dated.payouts = {{{2026, 9, 1}, PayoutKind::Percent, 0, Rate{30000000}},
                        {{2026, 12, 31}, PayoutKind::Percent, 0, Rate{70000000}}};
    in.dated.contractDate = CalendarDay{2026, 8, 5};
    in.dated.commitment = Rate{250000};
    in.dated.commitmentFreeMonths = 3;
    // Writing and reading use the same separators. The third pair is a middle dot and a no-break
    // space, two bytes each in UTF-8, so code that takes a separator for a single char fails here.
    for (const Separators& seps : {kGerman, kEnglish, Separators{"\xC2\xB7", "\xC2\xA0"}}) {
        const PlanReading r = ReadPlan(TextsOf(in, seps), seps);
        QVERIFY2(r.input, qPrintable(Problems(r)));
        QCOMPARE(*r.input, in);
    }
    const PlanTexts t = TextsOf(in, kGerman);
    QCOMPARE(t[F::Principal], "320.000,00");
    QCOMPARE(t[F::Interest], "3,65");
    QCOMPARE(t[F::FirstPayment], "03/2027");
    // The follow-up repayment was not set above: it shows as an empty text, not as "0", and reads
    // back as not set.
    QCOMPARE(t[F::FollowRepayment], "");
    QCOMPARE(t.specials[1].value, "5");
    QCOMPARE(t.payoutKind, PayoutKind::Percent);
    QCOMPARE(t.payouts, (std::vector<PayoutTexts>{{"01.09.2026", "30"}, {"31.12.2026", "70"}}));
    QCOMPARE(t[F::ContractDate], "05.08.2026");
    // One day alone: the whole loan then.
    PlanInput once = in;
    // Clears the payouts, contract date and commitment together, so that the single day is all
    // that is left of the dated part.
    once.dated = {};
    once.dated.payoutDate = CalendarDay{2027, 2, 28};
    // A day alone becomes one payout row with an empty value. The next check reads that row back
    // as the single day, not as a list with a missing amount; among several rows the empty value
    // is an error (see payoutTextProblems_data).
    QCOMPARE(TextsOf(once, kGerman).payouts, (std::vector<PayoutTexts>{{"28.02.2027", ""}}));
    QCOMPARE(*ReadPlan(TextsOf(once, kGerman), kGerman).input, once);
    // A file mixing amounts and percents comes back as it was (the plan then refuses it), not
    // turned into one kind.
    PlanInput mixed = in;
    // 224.000 € is 70 % of the 320.000 € loan, the same share as before, but now an amount next to
    // a percent.
    mixed.dated.payouts[1] = {{2026, 12, 31}, PayoutKind::Amount, 22400000, Rate{}};
    const PlanTexts mixedTexts = TextsOf(mixed, kGerman);
    // The list has a single payoutKind, so the euro sign is what marks this row as an amount and
    // lets it keep its kind when read back.
    QCOMPARE(mixedTexts.payouts[1].value, "224.000,00 €");
    QCOMPARE(*ReadPlan(mixedTexts, kGerman).input, mixed);

    // Only a term is given, neither payment nor repayment: the texts have to show the payment that
    // follows from it.
    PlanInput term;
    term.principal = 10000000;
    term.interest = Rate{2000000};
    term.termYears = 20;
    term.fixedYears = 10;
    // After ten years about 55.000 € are still owed; at 40 % that is some 1.830 € interest a month
    // against a payment of about 506 €.
    term.followInterest = Rate{40000000}; // the payment does not cover the follow-up interest
    const PlanTexts byTerm = TextsOf(term, kGerman);
    QVERIFY(byTerm.byPayment);
    // 100.000 € at 2 % over 240 months need about 505,883 € a month; the payment is rounded up to
    // the cent, so that the term suffices.
    QCOMPARE(byTerm[F::Payment], "505,89");
    QCOMPARE(byTerm[F::Repayment], "");
}

void TestPlanInput::payoutTextProblems_data() {
    QTest::addColumn<bool>("percent");      // the list's kind
    QTest::addColumn<QStringList>("cells"); // date and value of each row in turn
    QTest::addColumn<QString>("contract");
    // The expected texts are in the form Problems() writes: 19 is the field number of the payouts,
    // 14 that of the contract date.
    QTest::addColumn<QString>("problems");
    // The form is right but the day does not exist, so it is refused and not moved on to March.
    QTest::newRow("31 February") << false << QStringList{"31.02.2027", "5.000", "01.04.2027", "95.000"} << ""
                                 << "19/0/0: Auszahlung 1, Datum: als TT.MM.JJJJ angeben, z. B. 01.03.2027.";
    // The third row is quite empty and is still reported, for its date and for its value.
    QTest::newRow("a day without its amount among several, an empty row")
        << false << QStringList{"01.03.2027", "5.000", "01.04.2027", "", "", ""} << ""
        << "19/1/1: Auszahlung 2, Betrag fehlt.\n19/2/0: Auszahlung 3, Datum: als TT.MM.JJJJ angeben, z. B. "
           "01.03.2027.\n19/2/1: Auszahlung 3, Betrag fehlt.";
    // The list is in percent, but the euro sign makes the first row an amount, with an amount's
    // label and two decimals. The second row, without a sign, is read as a percent.
    QTest::newRow("amount with three decimals, a percent written with a point")
        << true << QStringList{"01.03.2027", "5.000,001 €", "01.04.2027", "99.5"} << ""
        << "19/0/1: Auszahlung 1, Betrag: höchstens 2 Nachkommastellen.\n19/1/1: Auszahlung 2, Prozent: "
           "keine "
           "Zahl (Dezimalkomma: 99,5).";
    // A month would do for the first payment; the contract date needs a day.
    QTest::newRow("contract date as a month")
        << false << QStringList{} << "01/2027"
        << "14/-1/1: Vertragsabschluss: ein Datum als TT.MM.JJJJ angeben, z. B. 15.01.2027.";
}

void TestPlanInput::payoutTextProblems() {
    QFETCH(bool, percent);
    QFETCH(QStringList, cells);
    QFETCH(QString, contract);
    QFETCH(QString, problems);
    PlanTexts t = Reference();
    t.payoutKind = percent ? PayoutKind::Percent : PayoutKind::Amount;
    // Takes the cells in pairs. An empty list adds no payout, and k + 1 keeps the second access
    // within the list.
    for (qsizetype k = 0; k + 1 < cells.size(); k += 2)
        t.payouts.push_back({cells[k].toStdString(), cells[k + 1].toStdString()});
    // Empty in most rows, where it yields no problem: the contract date may be left out.
    t[F::ContractDate] = contract.toStdString();
    QCOMPARE(Problems(ReadPlan(t, kGerman)), problems);
}

// Every bad field and cell is named, in reading order, not only the first.
void TestPlanInput::everyProblemAtOnce() {
    PlanTexts t = Reference();
    t[F::Principal] = "";
    t[F::FixedYears] = "x";
    // Both cells of one row are bad: the value is empty, and "0,5" is neither a payment number nor
    // a month. Both are reported, value first, after the plain fields.
    t.specials = {{SpecialKind::Amount, "", "0,5", 0, "1"}};
    QCOMPARE(
        Problems(ReadPlan(t, kGerman)),
        QStringLiteral("1/-1/1: Darlehensbetrag fehlt.\n"
                       "7/-1/1: Zinsbindung: keine ganze Zahl.\n"
                       "18/0/1: Sondertilgung 1, Betrag fehlt.\n"
                       "18/0/2: Sondertilgung 1, Erster Monat: die Nummer der Rate oder MM/JJJJ angeben."));
}

void TestPlanInput::planErrorsPointAtTheirField_data() {
    QTest::addColumn<bool>("byPayment");
    // Held as int because PlanField is not among the types declared for test data at the top; the
    // test casts it back.
    QTest::addColumn<int>("fieldOfError"); // a PlanField
    QTest::addColumn<int>("special");
    QTest::addColumn<PlanInputField>("field");
    QTest::addColumn<SpecialCell>("cell");
    QTest::addColumn<QString>("prefix");
    // The cell that a problem outside the special repayments carries; it has no meaning there.
    const auto none = SpecialCell::Value;
    QTest::newRow("repayment by repayment")
        << false << int(PlanField::Repayment) << -1 << F::Repayment << none << "";
    // Payment and repayment are alternatives, and only one of them is in use. An error on either
    // goes to the chosen one, where the user can correct it.
    QTest::newRow("payment field, repayment chosen")
        << false << int(PlanField::Payment) << -1 << F::Repayment << none << "";
    QTest::newRow("repayment field, payment chosen")
        << true << int(PlanField::Repayment) << -1 << F::Payment << none << "";
    QTest::newRow("interest-only months")
        << false << int(PlanField::InterestOnlyMonths) << -1 << F::InterestOnlyMonths << none << "";
    QTest::newRow("follow-up repayment")
        << false << int(PlanField::FollowRepayment) << -1 << F::FollowRepayment << none << "";
    QTest::newRow("disagio") << false << int(PlanField::Disagio) << -1 << F::Disagio << none << "";
    QTest::newRow("the effect") << true << int(PlanField::Effect) << -1 << F::Effect << none << "";
    // The index counts from 0 and the message from 1, so index 2 is "Sondertilgung 3".
    QTest::newRow("a special repayment's interval")
        << false << int(PlanField::SpecialEvery) << 2 << F::Specials << SpecialCell::Every
        << "Sondertilgung 3: ";
    QTest::newRow("a special repayment's count") << false << int(PlanField::SpecialCount) << 0 << F::Specials
                                                 << SpecialCell::Count << "Sondertilgung 1: ";
    // Amount and percent share one cell, so an error in the percent points at Value.
    QTest::newRow("a special repayment's percent")
        << false << int(PlanField::SpecialPercent) << 0 << F::Specials << SpecialCell::Value
        << "Sondertilgung 1: ";
}

void TestPlanInput::planErrorsPointAtTheirField() {
    QFETCH(bool, byPayment);
    QFETCH(int, fieldOfError);
    QFETCH(int, special);
    QFETCH(PlanInputField, field);
    QFETCH(SpecialCell, cell);
    QFETCH(QString, prefix);
    PlanInput in;
    // Which of the two is set tells ProblemOf what the user chose. The input holds no special
    // repayments, so the rows with an index also show that the index alone is enough for the
    // prefix.
    if (byPayment)
        in.payment = 50000;
    else
        in.repayment = Rate{1000000};
    const PlanProblem p = ProblemOf(
        PlanError(static_cast<PlanField>(fieldOfError), PlanReason::OutOfRange, "Grund.", special), in);
    QCOMPARE(p.field, field);
    QCOMPARE(p.special, special);
    QCOMPARE(p.cell, cell);
    // The plan's own text is kept word for word; only the name of the list row is put in front.
    QCOMPARE(QString::fromStdString(p.message), prefix + QStringLiteral("Grund."));
}

// Makes a main() without an application object, which is enough because nothing here needs a
// window or an event loop. The moc file is included below since the Q_OBJECT class is defined in
// this .cpp, not in a header.
QTEST_APPLESS_MAIN(TestPlanInput)
#include "tst_planinput.moc"
