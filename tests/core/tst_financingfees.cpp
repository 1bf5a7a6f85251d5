// A financing with the fee table: the reference financing to the cent, the loan that fills the
// need, the largest price from the whole mix, the verdict, and random financings that hold to it.
#include "core/financing.h"
#include "core/financingtables.h"

#include "financingtest.h"

#include <QtTest>

#include <random>

using namespace valtrin;
using plantest::Amount;
using plantest::Euro;
using plantest::Pct;
using plantest::Reference;

namespace {

// An engaged but default fee table is enough to switch the notary costs from the flat percentage
// to itemised fees; the rest stays as in the reference.
FinancingInput WithFees() {
    FinancingInput in = Reference();
    in.purchase.notaryFees = NotaryFees{};
    return in;
}

} // namespace

class TestFinancingFees : public QObject {
    Q_OBJECT
private slots:
    void reference();
    void landChargeGivenOrZero();
    void fillingCoversTheNeed();
    void verdict_data();
    void verdict();
    void errors_data();
    void errors();
    void randomFinancings();
};

void TestFinancingFees::reference() {
    const Financing f = ComputeFinancing(WithFees());
    QVERIFY(f.costs.notaryDetail);
    // No land charge is given, so it follows the loans, 368280.00. VAT applies to the notary's net
    // and not to the court fees: 19 % of 3375.50 is 641.345, rounded half up to 641.35. Then
    // 4016.85 + 1937.50 = 5954.35 is the notary figure.
    const NotaryDetail& d = *f.costs.notaryDetail;
    QCOMPARE(Amount(d.landCharge), "368280.00");
    QCOMPARE(Amount(d.notaryNet), "3375.50");
    QCOMPARE(Amount(d.vat), "641.35");
    QCOMPARE(Amount(d.notaryGross), "4016.85");
    QCOMPARE(Amount(d.court), "1937.50");
    QCOMPARE(Amount(f.costs.notary), "5954.35");
    QCOMPARE(Amount(f.costs.total), "46234.35");
    QCOMPARE(Amount(f.need), "366234.35");
    // The fees are 2045.65 below the flat 8000.00, and with the loans unchanged the whole
    // difference shows as a negative gap. Lower costs also raise the largest price above the flat
    // case, while the largest loan stays, as it depends on the budget.
    QCOMPARE(Amount(f.gap), "-2045.65");
    QCOMPARE(Amount(f.maxLoan.value_or(-1)), "394877.00");
    QCOMPARE(Amount(f.maxPrice.value_or(-1)), "425676.00");
    QVERIFY(f.budget->affordable);
    // The flat 2 % of a file without the fees stays.
    QVERIFY(!ComputeFinancing(Reference()).costs.notaryDetail);
}

void TestFinancingFees::landChargeGivenOrZero() {
    FinancingInput in = WithFees();
    // A given land charge replaces the sum of the loans as the basis, so the notary's gross falls
    // from 4016.85 to 3897.85. Zero is a value of its own and differs from leaving it out: two
    // items then disappear.
    in.purchase.notaryFees->landCharge = Euro("320000");
    Financing f = ComputeFinancing(in);
    QCOMPARE(Amount(f.costs.notaryDetail->landCharge), "320000.00");
    QCOMPARE(Amount(f.costs.notaryDetail->notaryGross), "3897.85");
    // No land charge: no items of it, even with loans.
    in.purchase.notaryFees->landCharge = 0;
    f = ComputeFinancing(in);
    QCOMPARE(f.costs.notaryDetail->items.size(), std::size_t(kNotaryItems - 2));
}

// "Rest auffüllen": the smallest whole-cent amount of the chosen loan that leaves no gap.
void TestFinancingFees::fillingCoversTheNeed() {
    // Both kinds of costs matter: with the flat rate the need does not depend on the loans, but
    // with the fee table a larger loan raises the land charge and so the very need it has to fill.
    for (bool fees : {false, true}) {
        for (const char* equity : {"80000", "120000", "0", "500000"}) {
            FinancingInput base = fees ? WithFees() : Reference();
            base.purchase.equity = Euro(equity);
            for (int part = 0; part < 2; ++part) {
                FinancingInput in = base;
                const Cents amount = FillingPrincipal(in, part);
                const QString where = QString("fees %1, equity %2, part %3").arg(fees).arg(equity).arg(part);
                // With an equity of 500000 the flat need is 448280 - 500000 = -51720, so nothing
                // is left to borrow. Zero or less is a valid result, checked by removing the loan
                // instead of setting it.
                if (amount <= 0) {
                    // The other loan covers it alone.
                    FinancingInput rest = in;
                    rest.parts.erase(rest.parts.begin() + part);
                    QVERIFY2(ComputeFinancing(rest).gap <= 0, qPrintable(where));
                    continue;
                }
                in.parts[part].plan.principal = amount;
                QVERIFY2(ComputeFinancing(in).gap <= 0, qPrintable(where));
                // One cent less must leave a gap, which proves the amount is the smallest and not
                // merely sufficient.
                in.parts[part].plan.principal = amount - 1;
                QVERIFY2(ComputeFinancing(in).gap > 0, qPrintable(where));
                // With flat costs the result has a closed form, the old principal plus the gap.
                // For an equity of 120000 the gap is -40000, so the first loan becomes 228280.00
                // and the second 60000.00.
                if (!fees) {
                    FinancingInput before = Reference();
                    before.purchase.equity = Euro(equity);
                    QCOMPARE(amount, before.parts[part].plan.principal + ComputeFinancing(before).gap);
                }
            }
        }
    }
}

void TestFinancingFees::verdict_data() {
    QTest::addColumn<FinancingInput>("input");
    QTest::addColumn<bool>("affordable");
    QTest::addColumn<QString>("reasons");
    QTest::newRow("the reference") << Reference() << true << "";
    FinancingInput gap = Reference();
    // 10000 less equity opens a gap of the same size while the instalments stay within the limit,
    // so the gap alone must turn the verdict.
    gap.purchase.equity = Euro("70000");
    QTest::newRow("a gap first, though the payment fits")
        << gap << false << "die Darlehen decken den Bedarf nicht (10.000,00 € Finanzierungslücke)";
    FinancingInput both = gap;
    both.budget->livingCosts = Euro("3400");
    QTest::newRow("a gap and over the limit")
        << both << false
        << "die Darlehen decken den Bedarf nicht (10.000,00 € Finanzierungslücke); 247,41 € über der Grenze";
    // Covered by a cent more than whole euros, the payment at the limit exactly: the largest loan
    // is in whole euros, the need between it and the loans, so the price lies above the largest.
    FinancingInput over = Reference();
    // The loans are 368280.50 and the need is 448280.00 - 79999.60 = 368280.40, so they cover it
    // by ten cents. A largest loan of 368280 in whole euros falls short of that need, which puts
    // the largest price just under 400000.
    over.parts[0].plan.principal = Euro("268280.50");
    over.purchase.equity = Euro("79999.60");
    const Cents highest = ComputeFinancing(over).maxPayment;
    // Raises the income cent by cent and keeps the last one whose share does not exceed the
    // highest instalment. The limit then meets the payment exactly, leaving a reserve of zero and
    // no room to scale the loans up.
    for (Cents income = 2 * highest; PercentOf(income, kBudgetIncomeShare) <= highest; ++income)
        over.budget->netIncome = income;
    QTest::newRow("a price above the largest is never affordable")
        << over << false << "der Kaufpreis liegt über dem höchsten tragbaren";
}

void TestFinancingFees::verdict() {
    QFETCH(FinancingInput, input);
    QFETCH(bool, affordable);
    QFETCH(QString, reasons);
    const Financing f = ComputeFinancing(input);
    QCOMPARE(f.budget->affordable, affordable);
    QStringList got;
    // The reasons are joined in the order they are returned, so the comparison also fixes that a
    // gap is named before an exceeded limit. An affordable financing must give no reason at all.
    for (const std::string& why : VerdictReasons(input, f, Separators{}))
        got << QString::fromStdString(why);
    QCOMPARE(got.join("; "), reasons);
    // Confirms that the row reaches the case it is meant for: budget and gap are both fine, and
    // the price above the largest is the one thing left to object to.
    if (!affordable && reasons.startsWith("der Kaufpreis")) {
        QVERIFY(f.budget->reserve >= 0 && f.gap <= 0);
        QVERIFY(input.purchase.price > f.maxPrice.value_or(-1));
    }
}

void TestFinancingFees::errors_data() {
    QTest::addColumn<FinancingInput>("input");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // Applies a change to the fee table alone. Dereferencing is valid because WithFees() has just
    // set it.
    auto with = [](auto change) {
        FinancingInput in = WithFees();
        change(*in.purchase.notaryFees);
        return in;
    };
    const QString required =
        "Beurkundung des Kaufvertrags und Eigentumsumschreibung lassen sich nicht weglassen.";
    // An item that may be left out stands beside one that may not, so a single required item in
    // the list is enough for the refusal.
    QTest::newRow("contract left out") << with([](NotaryFees& f) {
        f.omit = {NotaryItem::Xml, NotaryItem::Contract};
    }) << int(FinancingField::NotaryOmit)
                                       << required;
    QTest::newRow("transfer left out") << with([](NotaryFees& f) { f.omit = {NotaryItem::Transfer}; })
                                       << int(FinancingField::NotaryOmit) << required;
    QTest::newRow("negative expenses")
        << with([](NotaryFees& f) { f.expenses = -1; }) << int(FinancingField::NotaryExpenses)
        << "Die Auslagen des Notars müssen zwischen 0 und 10.000.000.000 liegen.";
    const QString vat = "Die Umsatzsteuer auf die Notarkosten muss zwischen 0 und 100 % liegen.";
    // The bounds are tried one millionth of a percent outside on each side, the smallest step a
    // rate can hold, so 0 and 100 themselves are the limits.
    QTest::newRow("VAT below 0") << with([](NotaryFees& f) { f.vatPercent = Pct("-0.000001"); })
                                 << int(FinancingField::NotaryVat) << vat;
    QTest::newRow("VAT above 100") << with([](NotaryFees& f) { f.vatPercent = Pct("100.000001"); })
                                   << int(FinancingField::NotaryVat) << vat;
    QTest::newRow("negative land charge")
        << with([](NotaryFees& f) { f.landCharge = -1; }) << int(FinancingField::LandCharge)
        << "Die Grundschuld muss zwischen 0 und 10.000.000.000 liegen.";
}

// The field travels as an int because the column holds one, so both the table and this comparison
// convert the enum.
void TestFinancingFees::errors() {
    QFETCH(FinancingInput, input);
    QFETCH(int, field);
    QFETCH(QString, message);
    try {
        ComputeFinancing(input);
        QFAIL("accepted");
    } catch (const FinancingError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(static_cast<int>(e.Field()), field);
    }
}

// The notary figure is its items, expenses and VAT; a euro above the largest price needs more
// than the largest loan, and the largest price itself no more.
void TestFinancingFees::randomFinancings() {
    std::mt19937_64 random(30303);
    auto pick = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    // Counts the runs that reach the price checks, since refused inputs and those without a
    // largest price leave the loop early.
    int priced = 0;
    for (int run = 0; run < 300; ++run) {
        FinancingInput in;
        in.purchase.price = pick(1, 200'000'000);
        in.purchase.state = kStateTaxes[pick(0, 15)].code;
        // The first pick acts as a switch: multiplied by 0 or 1, it gives no agent in about half
        // of the runs. Equity and other costs use the same form.
        in.purchase.agent = Rate{pick(0, 1) * pick(0, 7'140'000)};
        in.purchase.equity = pick(0, 1) * pick(0, in.purchase.price);
        in.purchase.otherCosts = pick(0, 1) * pick(0, 3'000'000);
        // Three runs in four use the fee table, the others a flat rate, so the price checks below
        // hold for both kinds of costs.
        if (pick(0, 3) > 0) {
            NotaryFees fees;
            if (pick(0, 2) == 0)
                fees.landCharge = pick(0, 200'000'000);
            fees.expenses = pick(0, 10'000);
            fees.vatPercent = Rate{pick(0, 25'000'000)};
            if (pick(0, 1))
                fees.omit = {NotaryItem::Xml, NotaryItem::Notice};
            in.purchase.notaryFees = fees;
        } else {
            in.purchase.notary = Rate{pick(0, 3'000'000)};
        }
        const int parts = static_cast<int>(pick(0, 4));
        for (int k = 0; k < parts; ++k) {
            PlanInput p;
            p.principal = pick(100'000, 50'000'000);
            p.interest = Rate{pick(0, 6'000'000)};
            if (pick(0, 1))
                p.repayment = Rate{pick(1'000'000, 5'000'000)};
            else
                p.termYears = static_cast<int>(pick(10, 35));
            in.parts.push_back({static_cast<PartKind>(pick(0, 3)), p});
        }
        in.budget = Budget{pick(150'000, 1'500'000),
                           static_cast<int>(pick(1, 3)),
                           static_cast<int>(pick(0, 3)),
                           std::nullopt,
                           0,
                           0};
        Financing f;
        try {
            f = ComputeFinancing(in);
        } catch (const FinancingError&) {
            continue;
        }
        if (const auto& d = f.costs.notaryDetail) {
            Cents items = 0;
            for (const NotaryItemFee& item : d->items)
                items += item.amount;
            // The court's items are among the summed items. In the reference, 3375.50 + 1937.50 +
            // 641.35 gives the 5954.35 of the notary figure.
            QCOMPARE(f.costs.notary, items + d->expenses + d->vat);
        }
        // Each run sets a budget, so a largest loan must exist even without loans, when it is
        // zero. The largest price can still be absent, as when the other costs exceed what equity
        // and loan provide.
        QVERIFY(f.maxLoan);
        if (!f.maxPrice)
            continue;
        ++priced;
        // The largest price judged by the same rules as a purchase at that price.
        const Cents loan = *f.maxLoan;
        // Prices a purchase through the full computation, not the search under test. The loans are
        // replaced by a single one of the largest size, so that a land charge not given follows
        // that amount, and the budget is dropped because only the need is read.
        auto needAt = [&in, loan](Cents price) {
            FinancingInput probe = in;
            probe.purchase.price = price;
            probe.parts.clear();
            probe.budget.reset();
            // A loan of zero is left out instead of added with no principal. The terms just have
            // to be valid: without interest, 10 % repayment a year ends after ten years, and the
            // need does not depend on them.
            if (loan > 0) {
                PlanInput p;
                p.principal = loan;
                p.interest = Rate{0};
                p.repayment = Rate{10'000'000};
                probe.parts.push_back({PartKind::Bank, p});
            }
            return ComputeFinancing(probe).need;
        };
        QVERIFY2(needAt(*f.maxPrice) <= loan, qPrintable(QString::number(run)));
        // Prices are searched in whole euros, so 100 cents more is the next candidate. Together
        // with the line above this pins the result from both sides.
        QVERIFY2(needAt(*f.maxPrice + 100) > loan, qPrintable(QString::number(run)));
        // The implication runs one way: a price within the largest can still be unaffordable, for
        // instance when the loans leave a gap.
        if (f.budget->affordable)
            QVERIFY(in.purchase.price <= *f.maxPrice);
    }
    // Keeps the test meaningful: more than 100 of the 300 runs must have reached the price checks.
    QVERIFY(priced > 100);
}

QTEST_APPLESS_MAIN(TestFinancingFees)
#include "tst_financingfees.moc"
