// Offers side by side: the common horizon, its rows, the best-value marks and the copy text.
#include "core/compare.h"
#include "plantest.h"

#include <QTest>

#include <vector>

using namespace valtrin;
using plantest::Plan;

using Offers = std::vector<PlanInput>;
// The macro makes these types known to QVariant, which carries the values from addColumn to
// QFETCH. It has to stand at global scope, which is why the two enums below are written with their
// namespace.
Q_DECLARE_METATYPE(Offers)
Q_DECLARE_METATYPE(valtrin::CompareRowKind)
Q_DECLARE_METATYPE(valtrin::HorizonSource)

namespace {

// 200 000 at 2,75 %, 2 % repayment, ten years fixed: the plan's reference offer.
Plan TenYears() {
    // The payment follows from both percentages: 200 000 × 4,75 % / 12 = 791,67 a month, the
    // figure the tests below expect.
    return Plan("200000", "2.75").Repayment("2").Fixed(10);
}

// The same amount at 3,1 %, fifteen years fixed, with one special repayment in its second year.
Plan FifteenYears() {
    // The monthly payment is 200 000 × 5,1 % / 12 = 850,00. Month 24 lies inside the ten-year
    // horizon but after a horizon of one year, so only the former includes the special repayment.
    return Plan("200000", "3.1").Repayment("2").Fixed(15).Special("5000", 24);
}

// Returns a reference into the comparison, so the caller must keep that object alive for as long
// as it uses the row. A kind without a row throws, and the test stops instead of comparing the
// wrong row.
const CompareRow& RowOf(const Comparison& c, CompareRowKind kind) {
    for (const CompareRow& r : c.rows) {
        if (r.kind == kind)
            return r;
    }
    throw std::logic_error("no such row");
}

// The offer is its zero-based position in the list given to CompareOffers; a position outside the
// row throws.
QString Text(const CompareRow& r, int offer) {
    return QString::fromStdString(r.cells.at(offer).text);
}

// "10" for the first of two offers marked.
QString Marks(const CompareRow& r) {
    QString m;
    for (const CompareCell& c : r.cells)
        m += c.best ? '1' : '0';
    return m;
}

} // namespace

// QTest pairs each slot with the _data slot of the same name and runs it once for each row of that
// table; horizonRows and copyText have no table and run once.
class TestCompare : public QObject {
    Q_OBJECT

private slots:
    void horizon_data();
    void horizon();
    void horizonRows();
    void marks_data();
    void marks();
    void copyText();
    void followInterest_data();
    void followInterest();
    void errors_data();
    void errors();
};

// A zero in the user column means that no horizon was set. The rows go through the sources by
// rank: the user's own figure, then the shortest fixed period, then the shortest term.
void TestCompare::horizon_data() {
    QTest::addColumn<Offers>("offers");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("years");
    QTest::addColumn<HorizonSource>("source");

    const PlanInput open = Plan("200000", "2.75").Repayment("2"); // 31 years, 6 months
    const PlanInput longer = Plan("100000", "5").Repayment("1");  // 35 years, 11 months
    // Five payments of 200 cover the 1000 but not the interest, so a sixth month is needed.
    const PlanInput halfYear = Plan("1000", "5").Payment("200");  // 6 months
    QTest::newRow("fixed 10 and 15: the shorter")
        << Offers{TenYears(), FifteenYears()} << 0 << 10 << HorizonSource::FixedPeriod;
    QTest::newRow("an offer without a fixed period does not count")
        << Offers{open, FifteenYears(), longer} << 0 << 15 << HorizonSource::FixedPeriod;
    // 31 years and 6 months is the shorter term; the started year is dropped, which leaves 31.
    QTest::newRow("no fixed period: the shortest term in whole years")
        << Offers{longer, open} << 0 << 31 << HorizonSource::Term;
    // Six months hold no whole year, so rounding down alone would give a horizon of 0.
    QTest::newRow("a plan shorter than a year still gives one")
        << Offers{open, halfYear} << 0 << 1 << HorizonSource::Term;
    QTest::newRow("set by the user") << Offers{TenYears(), FifteenYears()} << 12 << 12 << HorizonSource::User;
    // 100 is also the largest horizon accepted; errors_data has 101 refused.
    QTest::newRow("set beyond every plan") << Offers{open, halfYear} << 100 << 100 << HorizonSource::User;
}

void TestCompare::horizon() {
    QFETCH(Offers, offers);
    QFETCH(int, user);
    QFETCH(int, years);
    QFETCH(HorizonSource, source);
    const Comparison c = CompareOffers(offers, user > 0 ? std::optional<int>(user) : std::nullopt);
    QCOMPARE(c.horizonYears, years);
    QCOMPARE(c.horizonSource, source);
}

// The horizon rows of two offers with fixed periods of 10 and 15 years, against sums of their
// own month rows.
void TestCompare::horizonRows() {
    const PlanInput a = TenYears();
    const PlanInput b = FifteenYears();
    const Comparison c = CompareOffers({a, b});
    QCOMPARE(c.horizonYears, 10);

    // These references point into c, which therefore has to outlive them.
    const CompareRow& balance = RowOf(c, CompareRowKind::HorizonBalance);
    const CompareRow& interest = RowOf(c, CompareRowKind::HorizonInterest);
    const CompareRow& paid = RowOf(c, CompareRowKind::HorizonPaid);
    QCOMPARE(QString::fromStdString(balance.label), "Restschuld nach 10 Jahren");
    QCOMPARE(QString::fromStdString(interest.label), "Zinsen bis dahin");
    QCOMPARE(QString::fromStdString(paid.label), "Zahlungen bis dahin (mit Sondertilgungen)");

    // The ten-year offer: its horizon is its fixed-rate period, whose end the plan knows.
    QCOMPARE(Text(balance, 0), "154.018,95 €");
    QCOMPARE(Text(balance, 0), Text(RowOf(c, CompareRowKind::FixedBalance), 0));
    QCOMPARE(Text(interest, 0), Text(RowOf(c, CompareRowKind::FixedInterest), 0));
    // The same sum from the other side: 45.981,05 of debt repaid (200.000,00 less 154.018,95) plus
    // 49.019,35 of interest.
    QCOMPARE(Text(paid, 0), "95.000,40 €"); // 120 × 791,67

    // The fifteen-year offer after ten years, summed from its rows; its special repayment is paid too.
    const PlanResult pb = ComputePlan(b);
    Cents z = 0, payments = 0;
    // Rows count from zero, so indexes 0 to 119 are the first 120 months. Payment and special
    // repayment are separate fields of a row, and both belong in the total.
    for (int m = 0; m < 120; ++m) {
        z += pb.rows[m].interest;
        payments += pb.rows[m].paid + pb.rows[m].special;
    }
    const Cents left = pb.rows[119].balance;
    QCOMPARE(balance.cells[1].value, left);
    QCOMPARE(interest.cells[1].value, z);
    QCOMPARE(paid.cells[1].value, payments);
    // Whatever was paid went either into the debt or into interest. This checks the month rows
    // against each other, without any figure from the comparison.
    QCOMPARE(b.principal - left + z, payments);
    QCOMPARE(Text(balance, 1), QString::fromStdString(AmountText(left, ',', ".") + " €"));
    // The fixed period ends with month 180, index 179. The row must follow the offer's own period
    // and not the common horizon of 120 months.
    QVERIFY(RowOf(c, CompareRowKind::FixedBalance).cells[1].value == pb.rows[179].balance);

    // A horizon of one year, set by the user.
    const Comparison one = CompareOffers({a, b}, 1);
    QCOMPARE(QString::fromStdString(RowOf(one, CompareRowKind::HorizonBalance).label),
             "Restschuld nach 1 Jahr");
    // Index 11 is the twelfth month, a year before the special repayment.
    QCOMPARE(RowOf(one, CompareRowKind::HorizonBalance).cells[1].value, pb.rows[11].balance);
    // One year has its own wording in the singular; longer horizons read "in den ersten 10
    // Jahren".
    QCOMPARE(QString::fromStdString(RowOf(one, CompareRowKind::HorizonInterest).reason),
             "niedrigste Zinsen im ersten Jahr");
}

// The marks column has one digit for each offer, in the order of the list. An empty reason goes
// with rows where nothing is marked.
void TestCompare::marks_data() {
    QTest::addColumn<Offers>("offers");
    QTest::addColumn<CompareRowKind>("row");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("reason");

    using K = CompareRowKind;
    const PlanInput a = TenYears(), b = FifteenYears();
    // Differs from the ten-year offer in repayment and fixed period only. Its payment is 200 000 ×
    // 5,75 % / 12 = 958,33 against 791,67, so it loses on payment but wins on term.
    const PlanInput sameRate = Plan("200000", "2.75").Repayment("3").Fixed(15);
    // Has another amount and no fixed period, so it serves both the rows about differing loans and
    // those about absent figures.
    const PlanInput open = Plan("250000", "2.5").Repayment("2");
    QTest::newRow("lower rate") << Offers{a, b} << K::Interest << "10"
                                << "niedrigster Sollzins";
    QTest::newRow("longer fixed period") << Offers{a, b} << K::FixedYears << "01"
                                         << "längste Zinsbindung";
    QTest::newRow("higher repayment") << Offers{a, sameRate} << K::Repayment << "01"
                                      << "höchste anfängliche Tilgung";
    QTest::newRow("lower payment") << Offers{a, sameRate} << K::Payment << "10"
                                   << "niedrigste monatliche Rate";
    QTest::newRow("shorter term") << Offers{a, sameRate} << K::Term << "01"
                                  << "kürzeste Gesamtlaufzeit";
    QTest::newRow("lower effective rate") << Offers{a, b} << K::EffectiveRate << "10"
                                          << "niedrigster effektiver Jahreszins";
    // The offer with the higher rate wins here: it pays 850,00 a month instead of 791,67, and 5000
    // on top.
    QTest::newRow("lower debt after the horizon") << Offers{a, b} << K::HorizonBalance << "01"
                                                  << "niedrigste Restschuld nach 10 Jahren";
    QTest::newRow("lower interest up to the horizon") << Offers{a, b} << K::HorizonInterest << "10"
                                                      << "niedrigste Zinsen in den ersten 10 Jahren";
    // 95.000,40 against 120 × 850,00 + 5000 = 107.000,00.
    QTest::newRow("lower payments up to the horizon") << Offers{a, b} << K::HorizonPaid << "10"
                                                      << "niedrigste Zahlungen in den ersten 10 Jahren";
    QTest::newRow("equal values: none") << Offers{a, sameRate} << K::Interest << "00"
                                        << "";
    QTest::newRow("the amount borrowed is no quality") << Offers{a, open} << K::Principal << "00"
                                                       << "";
    QTest::newRow("a tie for the best: both") << Offers{a, b, sameRate} << K::Interest << "101"
                                              << "niedrigster Sollzins";
    QTest::newRow("only one offer has the figure: none") << Offers{a, open} << K::FixedBalance << "00"
                                                         << "";
    // Borrows the same 200 000 as the others, so that the next row tests only the absent figure
    // and not differing amounts.
    const PlanInput openSame = Plan("200000", "2.5").Repayment("2");
    QTest::newRow("an offer without the figure is left out")
        << Offers{b, openSame, a} << K::FixedInterest << "001"
        << "niedrigste Zinsen in der Zinsbindung";
    // A smaller loan has the lower payment, interest and debt without being the better offer.
    QTest::newRow("amounts differ: no payment marked") << Offers{a, open} << K::Payment << "00"
                                                       << "";
    QTest::newRow("amounts differ: no debt marked") << Offers{a, open} << K::HorizonBalance << "00"
                                                    << "";
    // A rate does not depend on the size of the loan, so it stays comparable where sums of money
    // do not.
    QTest::newRow("amounts differ: the effective rate still marked")
        << Offers{a, open} << K::EffectiveRate << "01"
        << "niedrigster effektiver Jahreszins";
    // Paid back twice the payout a month later: far above 10 000 %.
    const PlanInput costly = Plan("1000", "0").Payment("1000").Fees("500");
    // 500 paid out and 1000 due after a month doubles the money monthly: 2^12 − 1 = 4095, or 409
    // 500 % a year. The other offer is still marked, unlike in the case where only one offer has a
    // figure at all.
    QTest::newRow("an effective rate above the range is never best")
        << Offers{costly, Plan("1000", "5").Payment("100")} << K::EffectiveRate << "01"
        << "niedrigster effektiver Jahreszins";
}

void TestCompare::marks() {
    QFETCH(Offers, offers);
    QFETCH(CompareRowKind, row);
    QFETCH(QString, marks);
    QFETCH(QString, reason);
    const Comparison c = CompareOffers(offers);
    const CompareRow& r = RowOf(c, row);
    QCOMPARE(Marks(r), marks);
    // The reason counts only when a cell is marked; without a mark it is taken as empty, whatever
    // the row holds.
    QCOMPARE(r.AnyBest() ? QString::fromStdString(r.reason) : QString(), reason);
}

// What the window copies and `valtrin-plan --compare` prints, byte for byte.
void TestCompare::copyText() {
    // With the payment given, the repayment is derived: 850 × 12 / 200 000 = 5,1 %, less 3,1 %
    // interest, gives 2 %. It is printed as "2,00 %", while the first offer's entered rate stays
    // "2 %".
    PlanInput b = Plan("200000", "3.1").Payment("850").Fixed(15);
    b.name = "Bank\tB"; // a TAB would open a column of its own
    const std::string text = CompareCopyText(CompareOffers({TenYears(), b}));
    QCOMPARE(QString::fromStdString(text),
             QString("Angebot\tAngebot 1\tBank B\r\n"
                     "Darlehensbetrag\t200.000,00 €\t200.000,00 €\r\n"
                     "Sollzins\t2,75 %\t3,1 %\r\n"
                     "Anfängliche Tilgung\t2 %\t2,00 %\r\n"
                     "Monatliche Rate\t791,67 €\t850,00 €\r\n"
                     "Zinsbindung\t10 Jahre\t15 Jahre\r\n"
                     "Anschlusszins\twie Sollzins (Annahme)\twie Sollzins (Annahme)\r\n"
                     "Restschuld am Ende der Zinsbindung\t154.018,95 €\t123.734,24 €\r\n"
                     "Zinsen in der Zinsbindung\t49.019,35 €\t76.734,24 €\r\n"
                     "Effektiver Jahreszins\t2,78 %\t3,14 %\r\n"
                     "Gesamtlaufzeit (Prognose)\t31 Jahre, 6 Monate\t30 Jahre, 3 Monate\r\n"
                     "Gesamtzinsen\t99.158,85 €\t108.402,79 €\r\n"
                     "Restschuld nach 10 Jahren\t154.018,95 €\t153.176,80 €\r\n"
                     "Zinsen bis dahin\t49.019,35 €\t55.176,80 €\r\n"
                     "Zahlungen bis dahin (mit Sondertilgungen)\t95.000,40 €\t102.000,00 €\r\n"));

    // Without a fixed period the rows that depend on it say so.
    const Comparison open = CompareOffers({TenYears(), Plan("1000", "5").Payment("100")});
    const CompareRow& fixed = RowOf(open, CompareRowKind::FixedBalance);
    QCOMPARE(Text(fixed, 1), "–");
    // The dash stands for no value at all, which must not be confused with a debt of zero.
    QCOMPARE(fixed.cells[1].value, std::nullopt);
    QCOMPARE(Text(RowOf(open, CompareRowKind::FollowInterest), 1), "–");
    // Amounts that differ: the note heads the copied table.
    QVERIFY(open.note == kCompareAmountsDiffer);
    QVERIFY(CompareCopyText(open).starts_with(std::string(kCompareAmountsDiffer) + "\r\nAngebot\t"));
}

// The follow-up rate: the offer's own, assumed when it has none, and none where no period ends.
void TestCompare::followInterest_data() {
    QTest::addColumn<PlanInput>("offer");
    QTest::addColumn<QString>("text");
    QTest::newRow("given") << PlanInput(Plan("200000", "2.75").Repayment("2").Fixed(10).FollowInterest("4.5"))
                           << "4,5 %";
    QTest::newRow("none: assumed") << PlanInput(Plan("200000", "2.75").Repayment("2").Fixed(10))
                                   << "wie Sollzins (Annahme)";
    QTest::newRow("no fixed period") << PlanInput(Plan("200000", "2.75").Repayment("2")) << "–";
    // At 3.791,67 a month the loan is gone in under five years, so nothing is left to carry a
    // follow-up rate.
    QTest::newRow("repaid within the period")
        << PlanInput(Plan("200000", "2.75").Repayment("20").Fixed(10)) << "–";
}

void TestCompare::followInterest() {
    QFETCH(PlanInput, offer);
    QFETCH(QString, text);
    // The offer under test comes second, at index 1; the first is there because a comparison needs
    // at least two.
    const Comparison c = CompareOffers({TenYears(), offer});
    QCOMPARE(Text(RowOf(c, CompareRowKind::FollowInterest), 1), text);
    QVERIFY(c.note.empty());
}

// In the horizon column 0 means none set, so −1 stands for a horizon of 0. The offer column holds
// the zero-based offer at fault, or −1 when the error concerns the comparison as a whole.
void TestCompare::errors_data() {
    QTest::addColumn<Offers>("offers");
    QTest::addColumn<int>("horizon");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("offer");

    const PlanInput a = TenYears();
    QTest::newRow("one offer") << Offers{a} << 0 << "Verglichen werden zwei bis vier Angebote." << -1;
    QTest::newRow("five offers") << Offers(5, a) << 0 << "Verglichen werden zwei bis vier Angebote." << -1;
    QTest::newRow("horizon 0") << Offers{a, a} << -1
                               << "Der Vergleichszeitraum muss zwischen 1 und 100 Jahren liegen." << -1;
    QTest::newRow("horizon 101") << Offers{a, a} << 101
                                 << "Der Vergleichszeitraum muss zwischen 1 und 100 Jahren liegen." << -1;
    // A month's interest is 100 000 × 5 % / 12 = 416,67, one cent more than this payment, so the
    // debt never shrinks.
    PlanInput never = Plan("100000", "5").Payment("416.66");
    never.name = "Bank C";
    QTest::newRow("an offer that never ends")
        << Offers{a, never} << 0 << "Bank C: Die Rate deckt die Zinsen nicht." << 1;
}

void TestCompare::errors() {
    QFETCH(Offers, offers);
    QFETCH(int, horizon);
    QFETCH(QString, message);
    QFETCH(int, offer);
    try {
        CompareOffers(offers, horizon == 0 ? std::nullopt : std::optional<int>(horizon < 0 ? 0 : horizon));
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        QFAIL("no error");
    } catch (const CompareError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(e.Offer(), offer);
    }
}

QTEST_APPLESS_MAIN(TestCompare)
#include "tst_compare.moc"
