// The financing window's texts read without a window: the reference financing as typed, and
// where each bad text and each refusal of the financing is shown.
#include "core/financinginput.h"
#include "core/financingtest.h"

#include <QTest>

#include <utility>

using namespace valtrin;
using F = FinancingInputField;
using P = PlanInputField;

// Lets the data tables below carry a whole FinancingTexts as a column, since QTest stores its
// cells as QVariants. The macro specialises a Qt template, so it has to stay outside any
// namespace.
Q_DECLARE_METATYPE(valtrin::FinancingTexts)

namespace {

const Separators kGerman{",", "."};

PartTexts Part(PartKind kind, const char* name, const char* amount, const char* rate, PartWay way,
               const char* value, const char* fixed, const char* free = "") {
    PartTexts t;
    t.kind = kind;
    t.plan[P::Name] = name;
    t.plan[P::Principal] = amount;
    t.plan[P::Interest] = rate;
    // The value goes into one text alone, chosen by the way: Term fills termYears, which sits
    // beside the plan's texts, Payment fills P::Payment and anything else fills P::Repayment. The
    // other two stay empty.
    t.way = way;
    (way == PartWay::Term ? t.termYears : t.plan[way == PartWay::Payment ? P::Payment : P::Repayment]) =
        value;
    t.plan[P::FixedYears] = fixed;
    t.plan[P::InterestOnlyMonths] = free;
    return t;
}

// The reference financing as a user types it.
FinancingTexts Reference() {
    FinancingTexts t;
    t[F::Price] = "400.000";
    t.state = "NW";
    t[F::Notary] = "2"; // empty: the fee table
    t[F::Agent] = "3,57";
    t[F::Equity] = "80000";
    t[F::FirstPayment] = "03/2027";
    // The two loans sum to 368,280 €. That is the price of 400,000 plus 2 % notary (8,000), 3.57 %
    // agent (14,280) and 26,000 transfer tax, less 80,000 equity. A figure changed here alone no
    // longer matches plantest::Reference().
    t.parts = {Part(PartKind::Bank, "Hausbank", "268.280,00", "3,6", PartWay::Repayment, "2", "15"),
               Part(PartKind::Kfw, "KfW 124", "100000", "2,9", PartWay::Term, "30", "10", "36")};
    t.budget = true;
    t[F::NetIncome] = "5.200";
    t[F::Adults] = "2";
    t[F::Children] = "1";
    t[F::RunningCosts] = "350";
    return t;
}

// Turns problems into one comparable text with a line per problem: field/part/plan field/term
// flag: message. Part is -1 for a problem of the financing as a whole, and the plan field is then
// printed as -1 too because it means nothing there. The fields appear as their enum numbers, so
// reordering either enum changes the expected texts below.
QString Places(const std::vector<FinancingProblem>& problems) {
    QStringList out;
    for (const FinancingProblem& p : problems)
        out << QStringLiteral("%1/%2/%3/%4: %5")
                   .arg(static_cast<int>(p.field))
                   .arg(p.part)
                   .arg(p.part >= 0 ? static_cast<int>(p.plan.field) : -1)
                   .arg(p.termYears)
                   .arg(QString::fromStdString(p.message));
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestFinancingInput : public QObject {
    Q_OBJECT
private slots:
    void referenceReadsAsTheCoresFinancing() {
        const FinancingReading r = ReadFinancing(Reference(), kGerman);
        QVERIFY2(r.input, qPrintable(Places(r.problems)));
        QCOMPARE(*r.input, plantest::Reference());
        FinancingTexts noBudget = Reference();
        noBudget.budget = false;
        noBudget[F::NetIncome] = "kein Einkommen"; // not read while the budget is off
        QVERIFY(!ReadFinancing(noBudget, kGerman).input->budget);
    }

    // FinancingTextsOf writes what ReadFinancing reads back, under any separators: the reference,
    // an own transfer tax with the fee table, a loan by its payment, and a kept budget.
    void textsReadBack() {
        FinancingInput other = plantest::Reference();
        other.purchase.state.clear(); // an own rate stands for the state's
        other.purchase.transferTax = Rate{5'250'000};
        other.purchase.notaryFees = NotaryFees{};
        other.purchase.otherCosts = 123'456;
        // The repayment rate has to go before the payment is set, as a loan is given by just one
        // of repayment, payment or term. The 120'050 below is in cents, 1,200.50 €.
        other.parts[0].plan.repayment.reset();
        other.parts[0].plan.payment = 120'050;
        other.budget->livingCosts = 190'000;
        FinancingInput kept = plantest::Reference();
        kept.keptBudget = std::exchange(kept.budget, std::nullopt);
        for (const FinancingInput& in : {plantest::Reference(), other, kept})
            for (const Separators& seps : {kGerman, Separators{".", ","}, Separators{",", ""}}) {
                const FinancingTexts t = FinancingTextsOf(in, seps);
                const FinancingReading r = ReadFinancing(t, seps);
                QVERIFY2(r.input, qPrintable(Places(r.problems)));
                QCOMPARE(*r.input, in);
            }
        // The window's texts of the reference, as typed there.
        const FinancingTexts t = FinancingTextsOf(plantest::Reference(), kGerman);
        QCOMPARE(t[F::Price], "400.000,00");
        QCOMPARE(t[F::FirstPayment], "03/2027");
        QCOMPARE(t[F::Agent], "3,57");
        QCOMPARE(t.parts[1].termYears, "30");
    }

    void specialMonthByDateCountsFromTheFinancingsStart() {
        FinancingTexts t = Reference();
        t.parts[0].plan.specials = {{SpecialKind::Amount, "5000", "03/2028", 0, "1"}};
        const FinancingReading r = ReadFinancing(t, kGerman);
        QVERIFY2(r.input, qPrintable(Places(r.problems)));
        // 03/2027 is month 1, so 03/2028, twelve months on, is month 13. The loan's plan must get
        // no start date of its own; the date typed serves for counting only.
        QCOMPARE(r.input->parts[0].plan.specials.at(0).month, 13);
        QVERIFY(!r.input->parts[0].plan.firstPayment);
    }

    void badTexts_data() {
        QTest::addColumn<FinancingTexts>("texts");
        QTest::addColumn<QString>("places");
        // Each row starts from the good reference and spoils just what `change` touches, so the
        // problems listed are due to that change alone.
        auto row = [](const char* name, auto change, const char* places) {
            FinancingTexts t = Reference();
            change(t);
            QTest::newRow(name) << t << QString::fromUtf8(places);
        };
        row(
            "price missing", [](FinancingTexts& t) { t[F::Price] = " "; }, "1/-1/-1/0: Kaufpreis fehlt.");
        row(
            "own rate missing", [](FinancingTexts& t) { t.state.clear(); },
            "2/-1/-1/0: Grunderwerbsteuer fehlt.");
        row(
            "agent text", [](FinancingTexts& t) { t[F::Agent] = "3,5x"; }, "4/-1/-1/0: Makler: keine Zahl.");
        // With German separators the full stop groups thousands, and "57" is no group of three
        // digits. The message therefore shows the number with a decimal comma.
        row(
            "agent with a full stop", [](FinancingTexts& t) { t[F::Agent] = "3.57"; },
            "4/-1/-1/0: Makler: keine Zahl (Dezimalkomma: 3,57).");
        row(
            "obligations text", [](FinancingTexts& t) { t[F::Obligations] = "x"; },
            "12/-1/-1/0: Andere Kreditraten: keine Zahl.");
        row(
            "first payment", [](FinancingTexts& t) { t[F::FirstPayment] = "13/2027"; },
            "7/-1/-1/0: Erste Rate: Monat und Jahr als MM/JJJJ angeben, z. B. 03/2027.");
        row(
            "adults not whole", [](FinancingTexts& t) { t[F::Adults] = "1,5"; },
            "9/-1/-1/0: Erwachsene: keine ganze Zahl.");
        row(
            "net income missing", [](FinancingTexts& t) { t[F::NetIncome].clear(); },
            "8/-1/-1/0: Nettoeinkommen fehlt.");
        row(
            "part amount and term",
            [](FinancingTexts& t) {
                // "1.00.000" fails on its two-digit group. Both faults must be reported in one
                // reading, the amount before the term; the last 1 in the second line's place marks
                // termYears, which is not one of the plan's own texts.
                t.parts[1].plan[P::Principal] = "1.00.000";
                t.parts[1].termYears = "drei";
            },
            "15/1/1/0: Darlehen 2 „KfW 124“: Darlehensbetrag: keine Zahl.\n"
            "15/1/3/1: Darlehen 2 „KfW 124“: Laufzeit: keine ganze Zahl.");
        // Keeps the two loans and appends five copies of the first. The problem belongs to the
        // financing and not to the seventh loan, hence part -1.
        row(
            "seven parts", [](FinancingTexts& t) { t.parts.resize(7, t.parts[0]); },
            "15/-1/-1/0: Höchstens 6 Darlehen.");
    }
    void badTexts() {
        QFETCH(FinancingTexts, texts);
        QFETCH(QString, places);
        const FinancingReading r = ReadFinancing(texts, kGerman);
        QVERIFY(!r.input);
        QCOMPARE(Places(r.problems), places);
    }

    // A financing that reads but cannot be computed points at the field the core names.
    void refusalsPointAtTheirField_data() {
        QTest::addColumn<FinancingTexts>("texts");
        QTest::addColumn<QString>("places");
        FinancingTexts tax = Reference();
        tax.state.clear();
        tax[F::TransferTax] = "25";
        QTest::newRow("own tax above 20 %")
            << tax << QString::fromUtf8("2/-1/-1/0: Die Grunderwerbsteuer muss zwischen 0 und 20 % liegen.");
        FinancingTexts term = Reference();
        // 3 years are 36 months, as many as this loan's interest-only months, so no month would be
        // left to repay in.
        term.parts[1].termYears = "3";
        QTest::newRow("term within the free months")
            << term
            << QString::fromUtf8("15/1/3/1: Darlehen 2 „KfW 124“: Die Laufzeit muss länger als die "
                                 "tilgungsfreien Monate sein.");
        FinancingTexts low = Reference();
        low.parts[0].way = PartWay::Payment;
        // The first month's interest is 268,280 × 3.6 % / 12 = 804.84 €, above 500. The repayment
        // text "2" is still there and must be ignored, because `way` now says Payment.
        low.parts[0].plan[P::Payment] = "500";
        QTest::newRow("payment below the interest")
            << low << QString::fromUtf8("15/0/4/0: Darlehen 1 „Hausbank“: Die Rate deckt die Zinsen nicht.");
    }
    void refusalsPointAtTheirField() {
        QFETCH(FinancingTexts, texts);
        QFETCH(QString, places);
        const FinancingReading r = ReadFinancing(texts, kGerman);
        // Unlike in badTexts, the texts must read well here. The refusal has to come from
        // ComputeFinancing, and ProblemOf then maps its error back to the input field.
        QVERIFY2(r.input, qPrintable(Places(r.problems)));
        try {
            ComputeFinancing(*r.input);
            QFAIL("computed");
        } catch (const FinancingError& e) {
            QCOMPARE(Places({ProblemOf(e, *r.input)}), places);
        }
    }
};

QTEST_APPLESS_MAIN(TestFinancingInput)
#include "tst_financinginput.moc"
