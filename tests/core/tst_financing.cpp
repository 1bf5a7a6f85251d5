// The whole financing: the reference case to the cent, every refusal, and random financings that
// must add up.
#include "core/financing.h"
#include "core/financingtables.h"

#include "financingtest.h"

#include <QtTest>

#include <random>

using namespace valtrin;
using plantest::Euro;
using plantest::Pct;
using plantest::Plan;
using plantest::Reference;

namespace {

// Formats cents with a decimal point and no grouping, so expected values read like "26000.00" and
// stay apart from the German "1.251,97" form that the cells and notes use.
QString Amount(Cents c) {
    return QString::fromStdString(AmountText(c, '.'));
}

// Flattens the burden into one line, "from-to payment" joined by commas, so a single comparison
// covers the number, the bounds and the amounts of the segments. A financing without loans gives
// an empty string, which the "burden=" row relies on.
QString Segments(const Financing& f) {
    QStringList out;
    for (const BurdenSegment& s : f.burden)
        out << QString("%1-%2 %3").arg(s.from).arg(s.to).arg(Amount(s.payment));
    return out.join(", ");
}

// Prints one loan's follow-up risk as "part N month M balance:" followed by "rate payment/total"
// for each scenario. The part index counts from 0 in the struct and from 1 in the text, so part 0
// appears as "part 1".
QString Stress(const StressPart& s) {
    QStringList out{
        QString("part %1 month %2 %3:").arg(s.part + 1).arg(s.fixedEndMonth).arg(Amount(s.balance))};
    for (const StressScenario& sc : s.scenarios)
        out << QString("%1 %2/%3")
                   .arg(QString::fromStdString(RateText(sc.interest, '.')), Amount(sc.payment),
                        Amount(sc.totalPayment));
    return out.join(" ");
}

// Turns the refused field into a short word, so a mismatch in errors() reads as "state" against
// "tax" instead of two numbers. The switch has no default; a value without a case falls through to
// "?", which equals no expected word and fails the comparison.
QString FieldName(FinancingField f) {
    switch (f) {
    case FinancingField::Price:
        return "price";
    case FinancingField::State:
        return "state";
    case FinancingField::TransferTax:
        return "tax";
    case FinancingField::Notary:
        return "notary";
    case FinancingField::Agent:
        return "agent";
    case FinancingField::OtherCosts:
        return "other";
    case FinancingField::Equity:
        return "equity";
    case FinancingField::FirstPayment:
        return "first";
    case FinancingField::Parts:
        return "parts";
    case FinancingField::Part:
        return "part";
    case FinancingField::NetIncome:
        return "net";
    case FinancingField::Adults:
        return "adults";
    case FinancingField::Children:
        return "children";
    case FinancingField::LivingCosts:
        return "living";
    case FinancingField::Obligations:
        return "obligations";
    case FinancingField::RunningCosts:
        return "running";
    case FinancingField::LandCharge:
        return "landCharge";
    case FinancingField::NotaryExpenses:
        return "expenses";
    case FinancingField::NotaryVat:
        return "vat";
    case FinancingField::NotaryOmit:
        return "omit";
    }
    return "?";
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. A slot whose name ends in
// _data is not a test itself: it fills the table from which the slot of the same name then runs
// once per row.
class TestFinancing : public QObject {
    Q_OBJECT
private slots:
    void reference();
    void purchaseAndBudgetCases_data();
    void purchaseAndBudgetCases();
    void errors_data();
    void errors();
    void randomFinancingsAddUp();
    void largestPriceMatchesSearch();
    void loanCellsAndNotes();
};

void TestFinancing::reference() {
    // The input is kept because the first payment is compared with it further down. The figures
    // below hang together: price plus costs less equity is the need, here 400000.00 + 48280.00 -
    // 80000.00 = 368280.00, and the loans match it, so the gap is zero.
    const FinancingInput in = Reference();
    const Financing f = ComputeFinancing(in);

    QCOMPARE(Amount(f.costs.transferTax), "26000.00");
    QCOMPARE(Amount(f.costs.notary), "8000.00");
    QCOMPARE(Amount(f.costs.agent), "14280.00");
    QCOMPARE(Amount(f.costs.total), "48280.00");
    QCOMPARE(Amount(f.need), "368280.00");
    QCOMPARE(Amount(f.gap), "0.00");
    // The loan-to-value is held in hundredths of a percent: 368280 of 400000 is 92.07 %, stored as
    // 9207. The fallback of -1 turns an absent value into a failed comparison instead of an access
    // to an empty optional.
    QCOMPARE(f.ltv.value_or(-1), 9207);

    // The bank loan starts at 3.6 % interest and 2 % repayment, so a month costs 268280.00 * 5.6 %
    // / 12 = 1251.97. The last instalment is smaller because it takes just what is still owed.
    const PlanResult& bank = f.parts[0];
    QCOMPARE(Amount(bank.payment), "1251.97");
    QCOMPARE(bank.months, 344);
    QCOMPARE(Amount(bank.lastPayment), "905.08");
    QCOMPARE(bank.fixedEnd->month, 180);
    QCOMPARE(Amount(bank.fixedEnd->balance), "161770.59");
    // The second loan pays interest alone for 36 months, 100000.00 * 2.9 % / 12 = 241.67, and the
    // full instalment from month 37. Rows count from 0, so rows[35] is month 36 and rows[36] is
    // the first month with repayment.
    const PlanResult& kfw = f.parts[1];
    QCOMPARE(Amount(kfw.rows[0].paid), "241.67");
    QCOMPARE(Amount(kfw.rows[35].paid), "241.67");
    QCOMPARE(Amount(kfw.rows[36].paid), "445.44");
    QCOMPARE(kfw.months, 360);
    QCOMPARE(Amount(kfw.lastPayment), "445.19");
    QCOMPARE(Amount(kfw.fixedEnd->balance), "81047.17");
    // The parts run on the financing's first payment.
    QCOMPARE(kfw.firstPayment, in.firstPayment);

    // A new segment starts wherever the sum of the instalments changes: 1251.97 + 241.67 = 1493.64
    // up to month 36, then 1251.97 + 445.44 = 1697.41. Month 344 stands alone because the bank's
    // last instalment of 905.08 makes it 1350.52.
    QCOMPARE(Segments(f), "1-36 1493.64, 37-343 1697.41, 344-344 1350.52, 345-359 445.44, 360-360 445.19");
    QCOMPARE(Amount(f.firstPaymentTotal), "1493.64");
    QCOMPARE(Amount(f.maxPayment), "1697.41");

    // The combined total paid is the loans plus their interest: 368280.00 + 215073.22 = 583353.22.
    // The effective rate is in hundredths of a percent, so 349 means 3.49 %.
    const CombinedMonths& c = f.combined;
    QCOMPARE(c.months, 360);
    QCOMPARE(Amount(c.interestTotal), "215073.22");
    QCOMPARE(Amount(c.paidTotal), "583353.22");
    QCOMPARE(c.effectiveRate.value_or(-1), 349);
    // Years are calendar years, not blocks of twelve instalments. 360 months from March 2027 end
    // in February 2057 and so touch 31 years, the first of them with ten instalments. Its closing
    // balance is 368280.00 - 4532.15 = 363747.85.
    QCOMPARE(c.years.size(), std::size_t(31));
    QCOMPARE(c.years[0].year, 2027);
    QCOMPARE(Amount(c.years[0].interest), "10404.25");
    QCOMPARE(Amount(c.years[0].repayment), "4532.15");
    QCOMPARE(Amount(c.years[0].balance), "363747.85");

    // The budget is optional, so it is checked before it is dereferenced; QVERIFY leaves the test
    // when it fails.
    QVERIFY(f.budget);
    // No living costs are given in the reference, so the flat amounts apply: 700 for the first
    // adult, 300 for the second and 200 for the child make 1200.00. The text shown to the user is
    // checked beside them, so amounts and wording cannot drift apart.
    QCOMPARE(Amount(f.budget->livingCosts), "1200.00");
    QCOMPARE(FlatLivingCostsText(),
             "700 € für den ersten Erwachsenen, 300 € für jeden weiteren, 200 € je Kind");
    QCOMPARE(Amount(f.budget->available), "3650.00");
    // The limit lies below the amount available, since the share of income caps it. The reserve is
    // measured against the highest month of the burden, not the first: 1820.00 - 1697.41 = 122.59.
    QCOMPARE(Amount(f.budget->limit), "1820.00");
    QCOMPARE(Amount(f.budget->reserve), "122.59");
    QVERIFY(f.budget->affordable);
    // The largest loan scales the whole mix to the limit: 368280 * 1820.00 / 1697.41, cut to whole
    // euros, is 394877. The largest price follows from it: with costs of 12.07 %, (394877 + 80000)
    // / 1.1207 gives 423732 whole euros.
    QCOMPARE(Amount(f.maxLoan.value_or(-1)), "394877.00");
    QCOMPARE(Amount(f.maxPrice.value_or(-1)), "423732.00");

    // Each loan with a balance left at the end of its fixed period gets its own entry, with
    // scenarios two points apart. The total adds the other loan's instalment at its regular
    // height: 1250.33 + 445.44 = 1695.77 for the first.
    QCOMPARE(f.stress.size(), std::size_t(2));
    QCOMPARE(Stress(f.stress[0]),
             "part 1 month 180 161770.59: 3.6 1250.33/1695.77 5.6 1413.75/1859.19 7.6 1588.67/2034.11");
    QCOMPARE(Stress(f.stress[1]),
             "part 2 month 120 81047.17: 2.9 445.44/1697.41 4.9 530.41/1782.38 6.9 623.51/1875.48");
}

void TestFinancing::purchaseAndBudgetCases_data() {
    QTest::addColumn<FinancingInput>("input");
    // Each row names just the figures it is about, so a case stays short and says what it turns
    // on. purchaseAndBudgetCases() looks each key up in the result; a misspelt key fails there.
    QTest::addColumn<QStringList>("figures"); // "key=value"

    const FinancingInput ref = Reference();
    FinancingInput refinancing = ref;
    // An empty purchase clears the equity along with the price, so the need is 0.00 and the gap is
    // minus the loans, -368280.00. Ratios and limits that need a price must then be absent, not
    // zero.
    refinancing.purchase = Purchase{};
    QTest::newRow("no price: no costs, no loan-to-value, no largest price")
        << refinancing
        << QStringList{"costs=0.00", "need=0.00", "gap=-368280.00", "ltv=none", "maxPrice=none"};

    // The state stays set beside the rate. 5 % of 400000.00 is 20000.00, which is 6000.00 less
    // than the state's 26000.00, and the loans therefore exceed the need by that amount.
    FinancingInput ownRate = ref;
    ownRate.purchase.transferTax = Pct("5");
    QTest::newRow("own tax rate wins over the state")
        << ownRate << QStringList{"tax=20000.00", "gap=-6000.00"};

    FinancingInput halfCent = ref;
    // The ten cents make the exact costs uneven: 3.5 % is 3500.0035 and 1.5 % is 1500.0015, each
    // brought to whole cents before they are added. The loans now far exceed the price, and the
    // loan-to-value goes past 100 % without a cap.
    halfCent.purchase.price = Euro("100000.10");
    halfCent.purchase.state = "BY";
    halfCent.purchase.notary = Pct("1.5");
    halfCent.purchase.agent = Pct("0");
    QTest::newRow("each cost rounded half up on its own")
        << halfCent << QStringList{"tax=3500.00", "notary=1500.00", "agent=0.00", "ltv=368.28"};

    FinancingInput tight = ref;
    // A given amount replaces the flat living costs. The amount available drops to 1450.00, now
    // below the share of income, so it becomes the limit and the reserve turns negative: 1450.00 -
    // 1697.41 = -247.41.
    tight.budget->livingCosts = Euro("3400");
    QTest::newRow("given living costs, not affordable")
        << tight << QStringList{"living=3400.00", "available=1450.00", "limit=1450.00",     "reserve=-247.41",
                                "affordable=no",  "maxLoan=314600.00", "maxPrice=352101.00"};

    FinancingInput byPayment = ref;
    // The repayment rate must be cleared before the payment is set, so that the plan has one way
    // to fix its instalment. The payment is the one the rate led to, hence the same largest loan
    // and price as in the reference.
    byPayment.parts[0].plan.repayment.reset();
    byPayment.parts[0].plan.payment = Euro("1251.97");
    QTest::newRow("first part by payment: the mix decides, not the first part")
        << byPayment << QStringList{"maxLoan=394877.00", "maxPrice=423732.00"};

    FinancingInput broke = ref;
    // Obligations above the 3650.00 available push the limit below zero. The largest loan stops at
    // 0.00 instead of following it, and the equity alone sets the price: 80000 / 1.1207 is 71383
    // in whole euros.
    broke.budget->obligations = Euro("4000");
    QTest::newRow("nothing left: the price the equity pays")
        << broke << QStringList{"limit=-350.00", "maxLoan=0.00", "maxPrice=71383.00"};
    FinancingInput zero = ref;
    zero.budget->obligations = Euro("3650");
    QTest::newRow("limit zero: the same price") << zero << QStringList{"limit=0.00", "maxPrice=71383.00"};

    // The first loan cheap, the budget too small for the loans as they are: the mix, not the
    // first loan, sets the largest price.
    FinancingInput cheapFirst = ref;
    // The instalments fall to 447.13 + 445.44 = 892.57 against a limit of 800.00. Scaling the
    // whole mix gives 368280 * 800.00 / 892.57, or 330085 in whole euros, and (330085 + 80000) /
    // 1.1207 gives 365918. The cheap loan's terms alone would allow a higher price.
    cheapFirst.parts[0].plan.interest = Pct("1");
    cheapFirst.parts[0].plan.repayment = Pct("1");
    cheapFirst.budget->obligations = Euro("2850");
    QTest::newRow("not affordable: the largest price from the whole mix, below the price")
        << cheapFirst << QStringList{"limit=800.00", "affordable=no", "maxPrice=365918.00"};

    FinancingInput none = ref;
    // Without loans there is no month to pay, so the whole limit is the reserve. The combined rate
    // has to be absent, because there is nothing to derive it from, and the largest loan is zero
    // because no mix exists to scale.
    none.parts.clear();
    QTest::newRow("no loans") << none << QStringList{"months=0",          "burden=",         "rate=none",
                                                     "max=0.00",          "reserve=1820.00", "maxLoan=0.00",
                                                     "maxPrice=71383.00", "stress=0"};

    // A fixed period longer than the loan leaves no follow-up risk.
    FinancingInput longFixed = ref;
    // 30 years are 360 months, more than the 344 the loan runs, so no balance is left to refinance
    // and its entry is dropped. The remaining entry still says "part 2": the index refers to the
    // loans, not to the stress list.
    longFixed.parts[0].plan.fixedYears = 30;
    longFixed.parts[1].plan.followInterest = Pct("4");
    QTest::newRow("follow-up rate given; a part repaid within its fixed period")
        << longFixed
        << QStringList{"stress=1", "stress0=part 2 month 120 81047.17: 4 444.74/1696.71 6 "
                                   "537.62/1789.59 8 639.10/1891.07"};
}

void TestFinancing::purchaseAndBudgetCases() {
    QFETCH(FinancingInput, input);
    QFETCH(QStringList, figures);
    const Financing f = ComputeFinancing(input);
    // Looks up one figure by its key and prints it. Optional values become "none", so absent and
    // zero stay distinguishable. The budget is dereferenced without a check, so rows that ask for
    // its figures need an input that has one.
    auto figure = [&f](const QString& key) -> QString {
        if (key == "costs")
            return Amount(f.costs.total);
        if (key == "tax")
            return Amount(f.costs.transferTax);
        if (key == "notary")
            return Amount(f.costs.notary);
        if (key == "agent")
            return Amount(f.costs.agent);
        if (key == "need")
            return Amount(f.need);
        if (key == "gap")
            return Amount(f.gap);
        if (key == "ltv")
            return f.ltv ? QString::fromStdString(ScaledText(*f.ltv, 2, '.')) : "none";
        if (key == "maxLoan")
            return f.maxLoan ? Amount(*f.maxLoan) : "none";
        if (key == "maxPrice")
            return f.maxPrice ? Amount(*f.maxPrice) : "none";
        if (key == "living")
            return Amount(f.budget->livingCosts);
        if (key == "available")
            return Amount(f.budget->available);
        if (key == "limit")
            return Amount(f.budget->limit);
        if (key == "reserve")
            return Amount(f.budget->reserve);
        if (key == "affordable")
            return f.budget->affordable ? "yes" : "no";
        if (key == "months")
            return QString::number(f.combined.months);
        if (key == "burden")
            return Segments(f);
        if (key == "rate")
            return f.combined.effectiveRate ? QString::number(*f.combined.effectiveRate) : "none";
        if (key == "max")
            return Amount(f.maxPayment);
        if (key == "stress")
            return QString::number(f.stress.size());
        if (key == "stress0")
            return Stress(f.stress.at(0));
        return "unknown key " + key;
    };
    // The key is put back in front of the figure before comparing, so a failure shows which one
    // differs. Only the part before the first "=" is the key.
    for (const QString& item : figures) {
        const QString key = item.section('=', 0, 0);
        QCOMPARE(key + "=" + figure(key), item);
    }
}

void TestFinancing::errors_data() {
    QTest::addColumn<FinancingInput>("input");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("message");

    const FinancingInput ref = Reference();
    // Hands each row its own changed copy of the reference, so a row departs from a valid input in
    // one respect and no change leaks into the next row.
    auto with = [&ref](auto change) {
        FinancingInput in = ref;
        change(in);
        return in;
    };
    const QString states =
        "Unbekanntes Bundesland; erlaubt sind BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH.";
    QTest::newRow("unknown state") << with([](FinancingInput& in) { in.purchase.state = "NRW"; }) << "state"
                                   << -1 << states;
    // A valid rate of its own does not excuse an unknown state. The code is also matched by case:
    // "nw" is refused although "NW" is listed.
    QTest::newRow("unknown state beside an own rate") << with([](FinancingInput& in) {
        in.purchase.state = "nw";
        in.purchase.transferTax = Pct("6.5");
    }) << "state" << -1 << states;
    QTest::newRow("price without state or rate")
        << with([](FinancingInput& in) { in.purchase.state.clear(); }) << "state" << -1
        << "Bundesland oder Satz der Grunderwerbsteuer angeben.";
    QTest::newRow("negative price") << with([](FinancingInput& in) { in.purchase.price = -1; }) << "price"
                                    << -1 << "Der Kaufpreis muss zwischen 0 und 10.000.000.000 liegen.";
    // Rates are held in millionths of a percent, so 20.000001 is the smallest value above the
    // bound and shows that the bound itself is exact.
    QTest::newRow("tax above 20 %") << with([](FinancingInput& in) {
        in.purchase.transferTax = Pct("20.000001");
    }) << "tax" << -1 << "Die Grunderwerbsteuer muss zwischen 0 und 20 % liegen.";
    QTest::newRow("notary above 10 %")
        << with([](FinancingInput& in) { in.purchase.notary = Pct("10.01"); }) << "notary" << -1
        << "Notar und Grundbuch müssen zwischen 0 und 10 % liegen.";
    QTest::newRow("negative agent") << with([](FinancingInput& in) { in.purchase.agent = Pct("-1"); })
                                    << "agent" << -1
                                    << "Die Maklerprovision muss zwischen 0 und 10 % liegen.";
    QTest::newRow("negative other costs")
        << with([](FinancingInput& in) { in.purchase.otherCosts = -1; }) << "other" << -1
        << "Die weiteren Kosten müssen zwischen 0 und 10.000.000.000 liegen.";
    QTest::newRow("negative equity") << with([](FinancingInput& in) { in.purchase.equity = -100; })
                                     << "equity" << -1
                                     << "Das Eigenkapital muss zwischen 0 und 10.000.000.000 liegen.";
    // The six further entries are copies of a valid loan, so the count is the one thing to object
    // to. The refusal concerns the list as a whole and carries part -1.
    QTest::newRow("seven parts") << with([](FinancingInput& in) { in.parts.resize(7, in.parts[0]); })
                                 << "parts" << -1 << "Höchstens 6 Darlehen.";
    // The first payment belongs to the financing, which passes it on to its loans. The error's
    // part index counts from 0, while the message counts from 1: index 1 is "Darlehen 2".
    QTest::newRow("a part with its own first payment") << with([](FinancingInput& in) {
        in.parts[1].plan.firstPayment = YearMonth{2027, 3};
    }) << "part" << 1 << "Darlehen 2 „KfW 124“: Die erste Rate gilt für die ganze Finanzierung.";
    QTest::newRow("a part that fails as a plan")
        << with([](FinancingInput& in) { in.parts[1].plan.interest = Pct("101"); }) << "part" << 1
        << "Darlehen 2 „KfW 124“: Der Sollzins muss zwischen 0 und 100 liegen.";
    QTest::newRow("a nameless part that never ends")
        << with([](FinancingInput& in) {
               in.parts[0].plan.name.clear();
               // With no repayment the instalment equals the first month's interest, 268280.00 *
               // 3.6 % / 12 = 804.84, and the debt would not shrink. Without a name the message
               // drops the quoted part and keeps the number.
               in.parts[0].plan.repayment = Pct("0");
           })
        << "part" << 0
        << "Darlehen 1: Die Rate muss mehr als die Zinsen des ersten Monats (804,84 €) betragen.";
    QTest::newRow("no net income") << with([](FinancingInput& in) {
        in.budget->netIncome = 0;
    }) << "net" << -1 << "Das Nettoeinkommen muss größer als 0 und höchstens 10.000.000.000 sein.";
    QTest::newRow("no adult") << with([](FinancingInput& in) { in.budget->adults = 0; }) << "adults" << -1
                              << "Die Zahl der Erwachsenen muss zwischen 1 und 10 liegen.";
    QTest::newRow("eleven adults") << with([](FinancingInput& in) { in.budget->adults = 11; }) << "adults"
                                   << -1 << "Die Zahl der Erwachsenen muss zwischen 1 und 10 liegen.";
    QTest::newRow("21 children") << with([](FinancingInput& in) { in.budget->children = 21; }) << "children"
                                 << -1 << "Die Zahl der Kinder muss zwischen 0 und 20 liegen.";
    QTest::newRow("negative obligations")
        << with([](FinancingInput& in) { in.budget->obligations = -1; }) << "obligations" << -1
        << "Die anderen Kreditraten müssen zwischen 0 und 10.000.000.000 liegen.";
}

void TestFinancing::errors() {
    QFETCH(FinancingInput, input);
    QFETCH(QString, field);
    QFETCH(int, part);
    QFETCH(QString, message);
    // Message, field and part are checked together, since the field and part tell a caller which
    // entry is wrong. QFAIL fails the row if the input is accepted, and an exception of another
    // type is not caught here.
    try {
        ComputeFinancing(input);
        QFAIL("accepted");
    } catch (const FinancingError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(FieldName(e.Field()), field);
        QCOMPARE(e.Part(), part);
    }
}

// The combined rows are the parts' rows added up, the years add up to the totals, the burden
// segments cover every month once with the month's payment, and the follow-up payments repay.
void TestFinancing::randomFinancingsAddUp() {
    // The fixed seed repeats the same run on a given standard library. The distribution's mapping
    // is left to the implementation, so another library may draw other financings; the checks
    // below therefore rest on relations, not on fixed figures.
    std::mt19937_64 random(20270301);
    auto pick = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    int computed = 0;
    for (int run = 0; run < 300; ++run) {
        FinancingInput in;
        in.purchase.price = pick(0, 1) ? pick(1, 200'000'000) : 0;
        in.purchase.state = kStateTaxes[pick(0, 15)].code;
        if (pick(0, 1))
            in.firstPayment = YearMonth{static_cast<int>(pick(2000, 2100)), static_cast<int>(pick(1, 12))};
        const int parts = static_cast<int>(pick(0, 6));
        for (int k = 0; k < parts; ++k) {
            PlanInput p;
            p.principal = pick(100'000, 50'000'000);
            p.interest = Rate{pick(0, 8'000'000)};
            switch (pick(0, 2)) {
            case 0:
                p.repayment = Rate{pick(1'000'000, 6'000'000)};
                break;
            case 1:
                // Sets the payment to a twelfth of interest plus 1 to 6 % repayment, so it exceeds
                // the first month's interest. A loan of 120000.00 at 3 % with 2 % repayment would
                // pay 120000.00 * 5 % / 12 = 500.00.
                p.payment =
                    ApplyRate(p.principal, Rate{p.interest.millionths + pick(1'000'000, 6'000'000)}, 12);
                break;
            default:
                p.termYears = static_cast<int>(pick(5, 40));
            }
            if (pick(0, 1))
                p.fixedYears = static_cast<int>(pick(1, 20));
            if (pick(0, 3) == 0)
                p.interestOnlyMonths = static_cast<int>(pick(0, 36));
            if (pick(0, 2) == 0)
                p.specials.push_back({SpecialKind::Percent, 0, Rate{pick(1'000'000, 5'000'000)},
                                      static_cast<int>(pick(1, 24)), 12, static_cast<int>(pick(1, 20))});
            in.parts.push_back({static_cast<PartKind>(pick(0, 3)), p});
        }
        if (pick(0, 1))
            in.budget = Budget{pick(100'000, 2'000'000),
                               static_cast<int>(pick(1, 4)),
                               static_cast<int>(pick(0, 4)),
                               std::nullopt,
                               0,
                               pick(0, 50'000)};
        Financing f;
        // Some random mixes are refused, which is a valid answer here. Just FinancingError is
        // skipped; anything else thrown ends the test as a failure.
        try {
            f = ComputeFinancing(in);
        } catch (const FinancingError&) {
            continue; // a part with a term its interest-only months fill, or one that never ends
        }
        ++computed;
        const CombinedMonths& c = f.combined;
        Cents interest = 0, repayment = 0, special = 0, paid = 0;
        // The last month covered so far. Requiring each segment to start one later rules out gaps
        // and overlaps, and the check after the loop rules out a missing tail. Without loans both
        // sides are 0.
        int covered = 0;
        for (const BurdenSegment& s : f.burden) {
            QCOMPARE(s.from, covered + 1);
            QVERIFY(s.to >= s.from);
            for (int m = s.from; m <= s.to; ++m)
                QCOMPARE(c.rows[m - 1].paid, s.payment);
            covered = s.to;
        }
        QCOMPARE(covered, c.months);
        for (const PlanRow& row : c.rows) {
            Cents sums[6] = {};
            for (const PlanResult& p : f.parts) {
                // A repaid loan has no more rows, so it adds nothing to later months. Skipping it
                // also keeps the index below within the loan's rows.
                if (row.month > p.months)
                    continue;
                const PlanRow& r = p.rows[row.month - 1];
                // The order here must match the comparisons below, which go by index.
                const Cents values[6] = {r.balanceBefore, r.interest, r.repayment,
                                         r.special,       r.paid,     r.balance};
                for (int i = 0; i < 6; ++i)
                    sums[i] += values[i];
            }
            QCOMPARE(row.balanceBefore, sums[0]);
            QCOMPARE(row.interest, sums[1]);
            QCOMPARE(row.repayment, sums[2]);
            QCOMPARE(row.special, sums[3]);
            QCOMPARE(row.paid, sums[4]);
            QCOMPARE(row.balance, sums[5]);
            interest += row.interest;
            repayment += row.repayment;
            special += row.special;
            paid += row.paid;
        }
        QCOMPARE(interest, c.interestTotal);
        QCOMPARE(repayment, c.repaymentTotal);
        QCOMPARE(special, c.specialTotal);
        // Two independent routes to the same total: principal plus interest, and the monthly
        // instalments plus the special repayments. The second holds because a row's paid amount
        // leaves its special repayment out.
        QCOMPARE(c.paidTotal, f.partsTotal + c.interestTotal);
        QCOMPARE(c.paidTotal, paid + special);
        Cents years[4] = {};
        for (const PlanYear& y : c.years) {
            const Cents values[4] = {y.interest, y.repayment, y.special, y.paid};
            for (int i = 0; i < 4; ++i)
                years[i] += values[i];
        }
        QVERIFY(years[0] == interest && years[1] == repayment && years[2] == special && years[3] == paid);
        // A follow-up payment a cent lower would not repay in the months left.
        for (const StressPart& s : f.stress) {
            // The follow-up loan must end when the original would have: in the reference 344 - 180
            // = 164 months remain for the first loan.
            const int left = f.parts[s.part].months - s.fixedEndMonth;
            for (const StressScenario& sc : s.scenarios) {
                // Runs the remaining balance as a loan of its own with the given payment and
                // returns its length. A payment too low to repay throws, which is mapped to a
                // length beyond the plan maximum so that both comparisons below still work.
                auto months = [&](Cents payment) {
                    PlanInput check;
                    check.principal = s.balance;
                    check.interest = sc.interest;
                    check.payment = payment;
                    try {
                        return ComputePlan(check).months;
                    } catch (const PlanError&) {
                        return kPlanMaxMonths + 1; // never repaid
                    }
                };
                QVERIFY(months(sc.payment) <= left);
                QVERIFY(months(sc.payment - 1) > left);
            }
        }
    }
    // Guards against the test going hollow: if refusals used up half of the 300 runs, the checks
    // above would pass while covering little.
    QVERIFY2(computed > 150, qPrintable(QString::number(computed)));
}

// The loans table's computed cells (a payment after interest-only months, an end without dates, a
// grant) and the notes a bank would warn with, each only when it applies.
void TestFinancing::loanCellsAndNotes() {
    // Decimal comma and grouping dot, in that order, give the German form "1.251,97".
    const Separators seps{",", "."};
    auto text = [&seps](const std::vector<Cell>& cells) {
        return QString::fromStdString(FormatCells(cells, seps));
    };
    auto notes = [&](const FinancingInput& in) {
        QStringList out;
        for (const std::vector<Cell>& note : FinancingNotes(in, ComputeFinancing(in)))
            out << text(note);
        return out;
    };
    FinancingInput in = Reference();
    std::vector<LoanResultCells> cells = LoanResultRows(in, ComputeFinancing(in));
    QCOMPARE(text(cells[0].payment), QStringLiteral("1.251,97"));
    QCOMPARE(text(cells[1].payment), QStringLiteral("241,67, ab 37: 445,44"));
    QCOMPARE(text(cells[1].end), QStringLiteral("02/2057"));
    QCOMPARE(notes(in), QStringList());

    in.firstPayment.reset();
    // Clearing the first payment turns the end into a count of instalments. The grant is 10 % of
    // 100000.00, credited in month 37, the first after the interest-only months, and shortens the
    // loan from 360 to 314 instalments.
    in.parts[1].plan.grantPercent = Pct("10");
    cells = LoanResultRows(in, ComputeFinancing(in));
    QCOMPARE(text(cells[1].end), QStringLiteral("314 Raten, Zuschuss 10.000,00 in 37"));

    in = Reference();
    // These changes trigger all three notes at once: 368280 / 350000 is 105.22 %, the costs of
    // 12.07 % are 42245.00 against no equity, and the low repayment stretches the loan to 703
    // instalments, beyond the 480 of 40 years.
    in.purchase.equity = 0;
    in.purchase.price = Euro("350000");
    in.parts[0].plan.repayment = Pct("0.5");
    QCOMPARE(notes(in),
             QStringList({"Die Darlehen sind höher als der Kaufpreis (Beleihungsauslauf 105,22 %): Banken "
                          "verlangen dafür meist Aufschläge oder lehnen ab.",
                          "Das Eigenkapital deckt die Kaufnebenkosten nicht (0,00 € von 42.245,00 €): die "
                          "meisten Banken finanzieren sie nicht mit.",
                          "Darlehen 1 „Hausbank“ läuft länger als 40 Jahre (703 Raten): im Alter noch zu "
                          "zahlen."}));
}

// LargestPrice starts near the answer; a bisection over every price is what it must equal.
void TestFinancing::largestPriceMatchesSearch() {
    std::mt19937_64 random(20270104);
    auto pick = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    // The slow but plain reference: the highest whole-euro price whose need the loans cover. It
    // relies on the need not falling as the price rises. If even a price of zero is not covered,
    // there is no answer, not an answer of zero.
    auto searched = [](const Purchase& p, Cents loans) -> std::optional<Cents> {
        auto covered = [&](std::int64_t euros) { return PurchaseNeed(p, euros * 100, loans) <= loans; };
        if (!covered(0))
            return std::nullopt;
        // The bisection over every whole-euro price the budget used before.
        std::int64_t lo = 0, hi = kPlanMaxAmount / 100;
        while (lo < hi) {
            // Rounds up so that the range shrinks in each step. With lo 5 and hi 6, rounding down
            // would give 5 again and, since 5 is covered, loop forever.
            const std::int64_t mid = lo + (hi - lo + 1) / 2;
            covered(mid) ? lo = mid : hi = mid - 1;
        }
        return 100 * lo;
    };
    // Upper bounds in cents, from no loans through one euro and a million euros to the plan
    // maximum. The run number cycles through them, so tiny and extreme sums get 1000 runs each
    // instead of being lost among large values.
    const std::int64_t loanRanges[] = {0, 100, 100'000'000, kPlanMaxAmount};
    for (int run = 0; run < 4000; ++run) {
        Purchase p;
        // One purchase in five has no state, and some of those no rate either. ComputeFinancing
        // would refuse these with a price, but both searches here work below that check and must
        // still agree.
        p.state = pick(0, 4) ? kStateTaxes[pick(0, 15)].code : "";
        if (!pick(0, 5))
            p.transferTax = Rate{pick(0, 20'000'000)};
        p.notary = Rate{pick(0, 10'000'000)};
        if (pick(0, 2) == 0) {
            p.notaryFees = NotaryFees{};
            if (pick(0, 1))
                p.notaryFees->landCharge = pick(0, 100'000'000);
        }
        p.agent = Rate{pick(0, 1) ? pick(0, 10'000'000) : 0};
        p.otherCosts = pick(0, 1) ? pick(0, 5'000'000) : 0;
        p.equity = pick(0, 1) ? pick(0, 50'000'000) : 0;
        const Cents loans = pick(0, loanRanges[run % 4]);
        // Compares the optionals themselves, so both searches must also agree on when no price
        // exists.
        QCOMPARE(LargestPrice(p, loans), searched(p, loans));
    }
}

// Builds a main without an application object, which these tests do not need. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_APPLESS_MAIN(TestFinancing)
#include "tst_financing.moc"
