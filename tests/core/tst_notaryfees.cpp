// The notary's and the land register's fees: the fee table's check values, published invoices to
// the cent, the standard purchases, and fees that only grow with the price and the land charge.
#include "core/notaryfees.h"

#include "plantest.h"

#include <QtTest>

#include <random>

using namespace valtrin;
using plantest::Euro;

namespace {

QString Amount(Cents c) {
    return QString::fromStdString(AmountText(c, '.'));
}

// "key=amount" for each item, then the sums.
QStringList Figures(const NotaryDetail& d) {
    QStringList out;
    for (const NotaryItemFee& f : d.items)
        out << QString("%1=%2").arg(RuleOf(f.item).key, Amount(f.amount));
    out << "expenses=" + Amount(d.expenses) << "net=" + Amount(d.notaryNet) << "vat=" + Amount(d.vat)
        << "notary=" + Amount(d.notaryGross) << "court=" + Amount(d.court) << "total=" + Amount(d.total);
    return out;
}

// Every figure asked for, found among the detail's.
void Holds(const NotaryDetail& d, const QStringList& wanted) {
    // QVERIFY2 returns from this helper only, so the calling test goes on after a missing figure,
    // though it is marked as failed. The message lists the figures that were there.
    const QStringList got = Figures(d);
    for (const QString& w : wanted)
        QVERIFY2(got.contains(w), qPrintable(w + " not in " + got.join(' ')));
}

} // namespace

class TestNotaryFees : public QObject {
    Q_OBJECT
private slots:
    void tableB_data();
    void tableB();
    void invoices_data();
    void invoices();
    void standardPurchases_data();
    void standardPurchases();
    void randomFeesGrowAndAddUp();
};

void TestNotaryFees::tableB_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fee");
    // Many pairs sit on the edges of the table's steps: a bound still belongs to the lower step
    // and one cent more starts the next, as 2,000 € costs 27.00 and 2,000.01 € costs 33.00.
    const char* rows[][2] = {
        {"0", "15.00"},           {"500", "15.00"},          {"500.01", "19.00"},
        {"2000", "27.00"},        {"2000.01", "33.00"},      {"100000", "273.00"},
        {"150000", "354.00"},     {"160000", "381.00"},      {"200000", "435.00"},
        {"250000", "535.00"},     {"300000", "635.00"},      {"400000", "785.00"},
        {"420000", "835.00"},     {"600000", "1095.00"},     {"1000000", "1735.00"},
        {"5000000", "8135.00"},   {"5000000.01", "8265.00"}, {"10000000", "11385.00"},
        {"20000000", "17385.00"}, {"30000000", "22985.00"},  {"30000000.01", "23105.00"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString(r[0]) << QString(r[1]);
}

void TestNotaryFees::tableB() {
    QFETCH(QString, value);
    QFETCH(QString, fee);
    QCOMPARE(Amount(FeeTableB(Euro(value.toUtf8().constData()))), fee);
}

void TestNotaryFees::invoices_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QStringList>("omit");
    QTest::addColumn<QStringList>("figures");

    // The table's fee for 400,000 € is 785.00. The contract costs twice that, completion and
    // supervision half of it (392.50), and the XML data 0.3 of it (235.50).
    QTest::newRow("notary, 400 000") << "400000"
                                     << "0" << QStringList{}
                                     << QStringList{"contract=1570.00", "completion=392.50",
                                                    "supervision=392.50", "xml=235.50"};
    // The table gives 835.00 for 420,000 €: half of it for the notice (417.50), the full fee for
    // the transfer and again for the charge, and 25.00 for the deletion, together 2,112.50.
    QTest::newRow("land register, 420 000 and its charge")
        << "420000"
        << "420000" << QStringList{}
        << QStringList{"notice=417.50", "notice_deletion=25.00", "transfer=835.00", "charge_entry=835.00",
                       "court=2112.50"};
    QTest::newRow("200 000, charge 150 000")
        << "200000"
        << "150000" << QStringList{}
        << QStringList{"contract=870.00", "charge_deed=354.00", "completion=217.50", "supervision=217.50",
                       "notice=217.50"};
    // Without a priority notice there is no deletion either.
    QTest::newRow("200 000 without a priority notice")
        << "200000"
        << "150000" << QStringList{"notice"} << QStringList{"court=789.00"};
    // Twice the table's 19.00 would be 38.00, so the contract is lifted to 120.00. The XML data's
    // 5.70 is 0.3 × 19.00: it follows the table's fee and not the lifted one.
    QTest::newRow("the minimum of the contract and of the charge's deed, the XML data's maximum")
        << "1000"
        << "5000" << QStringList{} << QStringList{"contract=120.00", "charge_deed=60.00", "xml=5.70"};
    // 0.3 × 1,735.00 would be 520.50; the cap holds it at 250.00.
    QTest::newRow("the XML data's maximum") << "1000000"
                                            << "0" << QStringList{} << QStringList{"xml=250.00"};
    // A price of zero switches everything off, even the expenses and the fees of a land charge of
    // 300,000 €.
    QTest::newRow("no price: no fees at all")
        << "0"
        << "300000" << QStringList{} << QStringList{"expenses=0.00", "vat=0.00", "total=0.00"};
}

void TestNotaryFees::invoices() {
    QFETCH(QString, price);
    QFETCH(QString, charge);
    QFETCH(QStringList, omit);
    QFETCH(QStringList, figures);
    NotaryFees fees;
    for (const QString& key : omit)
        fees.omit.push_back(*NotaryItemOf(key.toStdString()));
    const NotaryDetail d =
        ComputeNotaryFees(Euro(price.toUtf8().constData()), Euro(charge.toUtf8().constData()), fees);
    Holds(d, figures);
    if (charge == "0") {
        // No land charge: its two items are left out.
        for (const NotaryItemFee& f : d.items)
            QVERIFY(!RuleOf(f.item).onCharge);
    }
}

void TestNotaryFees::standardPurchases_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QStringList>("figures");
    // In this row and the next three the land charge is 80 % of the price. The total is notary
    // plus court: 2,221.14 + 1,058.50 = 3,279.64.
    QTest::newRow("200 000") << "200000"
                             << "160000" << QStringList{"notary=2221.14", "court=1058.50", "total=3279.64"};
    QTest::newRow("300 000") << "300000"
                             << "240000" << QStringList{"notary=3189.80", "court=1512.50", "total=4702.30"};
    QTest::newRow("400 000") << "400000"
                             << "320000" << QStringList{"notary=3897.85", "court=1837.50", "total=5735.35"};
    QTest::newRow("500 000") << "500000"
                             << "400000" << QStringList{"notary=4629.10", "court=2212.50", "total=6841.60"};
    // The VAT is 19 % of 3,375.50 = 641.345, rounded up to 641.35. The court's fees bear none.
    QTest::newRow("the reference financing's")
        << "400000"
        << "368280" << QStringList{"net=3375.50", "vat=641.35", "notary=4016.85", "court=1937.50"};
}

void TestNotaryFees::standardPurchases() {
    QFETCH(QString, price);
    QFETCH(QString, charge);
    QFETCH(QStringList, figures);
    const NotaryDetail d =
        ComputeNotaryFees(Euro(price.toUtf8().constData()), Euro(charge.toUtf8().constData()), NotaryFees{});
    // With a price, a land charge and nothing omitted, no item may be missing.
    QCOMPARE(d.items.size(), std::size_t(kNotaryItems));
    Holds(d, figures);
}

// More price or more land charge never costs less; the total is its items, expenses and VAT.
void TestNotaryFees::randomFeesGrowAndAddUp() {
    // The seed is fixed, so a failure repeats from run to run. The standard leaves the
    // distribution's algorithm open, so another standard library may draw other values.
    std::mt19937_64 random(34200);
    auto pick = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    for (int run = 0; run < 2000; ++run) {
        NotaryFees fees;
        fees.expenses = pick(0, 20'000);
        fees.vatPercent = Rate{pick(0, 25'000'000)};
        // Required items must not go on the omit list; each of the others is left out about one
        // time in four.
        for (int k = 0; k < kNotaryItems; ++k)
            if (!NotaryItemRequired(static_cast<NotaryItem>(k)) && pick(0, 3) == 0)
                fees.omit.push_back(static_cast<NotaryItem>(k));
        // Values across the table's steps, from cents to beyond its last bound.
        const Cents price = (Cents{1} << pick(0, 40)) + pick(1, 100'000);
        // About a third of the runs have no land charge. Otherwise it is a power of two up to 2^40
        // cents, about 11 billion €, plus at most 1,000 €, which spreads the draws over the
        // magnitudes instead of crowding them at the top.
        const Cents charge = pick(0, 2) == 0 ? 0 : (Cents{1} << pick(0, 40)) + pick(1, 100'000);
        const NotaryDetail d = ComputeNotaryFees(price, charge, fees);
        Cents notary = 0, court = 0;
        for (const NotaryItemFee& f : d.items)
            (RuleOf(f.item).court ? court : notary) += f.amount;
        // The expenses are part of the net sum and so bear VAT, while the court's fees are added
        // after it.
        QCOMPARE(d.notaryNet, notary + fees.expenses);
        QCOMPARE(d.vat, PercentOf(d.notaryNet, fees.vatPercent));
        QCOMPARE(d.court, court);
        QCOMPARE(d.total, d.notaryNet + d.vat + d.court);
        const Cents more = pick(1, 5'000'000);
        // The test is "not less" because inside one step of the table a higher price costs the
        // same. The second check also covers going from no land charge to one, which brings in its
        // items.
        QVERIFY(ComputeNotaryFees(price + more, charge, fees).total >= d.total);
        QVERIFY(ComputeNotaryFees(price, charge + more, fees).total >= d.total);
    }
}

QTEST_APPLESS_MAIN(TestNotaryFees)
#include "tst_notaryfees.moc"
