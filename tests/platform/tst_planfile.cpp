// The plan file: read exactly, refuse clearly, write whole.
#include "platform/atomicfile.h"
#include "platform/planfile.h"

#include "core/plantest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace valtrin;
using plantest::Plan;

namespace {

// A plan file from its members, with the format and version in front.
QByteArray File(const QByteArray& members) {
    return R"({"format": "valtrin-plan", "version": 1, )" + members + "}";
}

// Fifty characters, after the 41 that File() puts in front. The rows that expect an error at
// character 93 or 104 depend on both lengths, so a change here moves those positions.
const QByteArray kBase = R"("principal": 100000, "interest": 5, "payment": 500)";

// Gives the message of the refusal, or "accepted" if the text was read. A row whose text is
// wrongly taken as valid therefore fails with a clear difference.
QString Refusal(const QByteArray& text) {
    try {
        ParsePlanText(text.toStdString());
    } catch (const PlanFileError& e) {
        return QString::fromUtf8(e.what());
    }
    return "accepted";
}

// A file that cannot be opened gives a marker text and not an empty array, so it cannot be
// mistaken for an empty file.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// The tests with a _data partner run once per row of that table; the others run once. Those that
// touch the disk create a temporary directory of their own, so no test depends on files of
// another.
class TestPlanFile : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void roundTrip_data();
    void roundTrip();
    void deepNestingIsOnlyAWrongType();
    void unreadableFile();
    void writes();
    void refusedPlanWritesNothing();
    void writesThroughLink();
};

// Each row pairs a file text with the plan it has to produce. The builder is converted to
// PlanInput explicitly because Qt Test requires the value's type to match that of the column.
void TestPlanFile::reads_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PlanInput>("plan");
    QTest::newRow("the least") << File(kBase) << PlanInput(Plan("100000", "5").Payment("500"));
    // Read from the number's text: the nearest double of 0.1 or 1251.56 never appears.
    QTest::newRow("decimals as written")
        << File(R"("principal": 250000.10, "interest": 0.1, "payment": 1251.56)")
        << PlanInput(Plan("250000.1", "0.1").Payment("1251.56"));
    // 275E-2 is 2.75, and 2.000000000 counts as 2. Trailing zeros do not use up the six decimals
    // allowed, so the limit applies to the value and not to the way it is written.
    QTest::newRow("exponents and trailing zeros")
        << File(R"("principal": 1e5, "interest": 275E-2, "repayment": 2.000000000)")
        << PlanInput(Plan("100000", "2.75").Repayment("2"));
    // 10.0 is a whole number in value and is accepted for a count of years; 10.5 is refused in the
    // table below.
    QTest::newRow("whole numbers written with a fraction")
        << File(kBase + R"(, "fixed_years": 10.0, "follow_interest": 4)")
        << PlanInput(Plan("100000", "5").Payment("500").Fixed(10).FollowInterest("4"));
    // The term replaces the payment and the repayment. 30 years are 360 months, well beyond the 36
    // without repayment.
    QTest::newRow("term in years")
        << File(R"("principal": 80000, "interest": 2.9, "term_years": 30, "interest_only_months": 36)")
        << PlanInput(Plan("80000", "2.9").Term(30).InterestOnly(36));
    // Some editors put these three bytes in front of UTF-8 text. They are skipped and change
    // nothing in the plan.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + File(kBase)
                                     << PlanInput(Plan("100000", "5").Payment("500"));

    // The expected plan for the row with all keys. Its first special repayment starts in month 14
    // and comes 10 times, 12 months apart, so the last one falls in month 14 + 9 * 12 = 122.
    Plan all = Plan("200000", "2.75").Repayment("2").First(2027, 11).Fixed(10).FollowInterest("4.5");
    all.FollowRepayment("3").InterestOnly(6).Special("5000", 14, 12, 10).SpecialPercent("2.5", 30);
    all.LowerPayment().Fees("500").Disagio("1");
    all.in.name = "Angebot \"Sparkasse\" – 2027";
    QTest::newRow("every key") << File(R"("name": "Angebot \"Sparkasse\" \u2013 2027", "principal": 200000,
        "interest": 2.75, "repayment": 2, "first_payment": "2027-11", "fixed_years": 10,
        "follow_interest": 4.5, "follow_repayment": 3, "interest_only_months": 6,
        "special_repayments": [{"amount": 5000, "month": 14, "every": 12, "count": 10},
                               {"percent": 2.5, "month": 30}],
        "effect": "payment", "fees": 500, "disagio_percent": 1)")
                               << PlanInput(all);
}

void TestPlanFile::reads() {
    QFETCH(QByteArray, text);
    QFETCH(PlanInput, plan);
    try {
        // The whole plan is compared, so a key that the text leaves out has to stay at its default
        // as well.
        QVERIFY(ParsePlanText(text.toStdString()) == plan);
    } catch (const PlanFileError& e) {
        QFAIL(e.what());
    }
}

// Each row gives a text and the exact message. Apart from the fault under test the texts are kept
// valid, so that the message shows which rule was applied.
void TestPlanFile::refuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("not JSON") << QByteArray("{\"format\": \"valtrin-plan\",\n  \"version\" 1}")
                              << "Kein gültiges JSON (Zeile 2, Zeichen 13).";
    QTest::newRow("empty") << QByteArray("") << "Kein gültiges JSON (Zeile 1, Zeichen 1).";
    // The prefix has 41 characters, kBase 50 and the closing brace makes 92. The second brace is
    // therefore character 93, and the reader has to look beyond the end of the object to find it.
    QTest::newRow("text after the object") << File(kBase) + "}"
                                           << "Kein gültiges JSON (Zeile 1, Zeichen 93).";
    // 0xC3 opens a two-byte sequence at character 103, but a quote follows at 104 where the second
    // byte should be. That is the position reported.
    QTest::newRow("ill-formed UTF-8")
        << File(kBase + ", \"name\": \"\xC3\"") << "Kein gültiges JSON (Zeile 1, Zeichen 104).";
    // Valid JSON, but not an object, so the message is about the kind of value and has no line or
    // character.
    QTest::newRow("a list") << QByteArray("[1]") << "Die Plandatei muss ein JSON-Objekt sein.";
    QTest::newRow("no format") << QByteArray(R"({"version": 1})")
                               << "Schlüssel \"format\" fehlt; das ist keine Valtrin-Plandatei.";
    QTest::newRow("other format")
        << QByteArray(R"({"format": "other", "version": 1})")
        << "\"format\": \"valtrin-plan\" erwartet; das ist keine Valtrin-Plandatei.";
    QTest::newRow("no version") << QByteArray(R"({"format": "valtrin-plan"})")
                                << "Schlüssel \"version\" fehlt.";
    // A later version is refused before its keys are looked at.
    QTest::newRow("version 2") << QByteArray(R"({"format": "valtrin-plan", "version": 2, "new_key": 1})")
                               << "\"version\": Version 2 wird nicht unterstützt; lesbar ist Version 1.";
    QTest::newRow("version as text") << QByteArray(R"({"format": "valtrin-plan", "version": "1"})")
                                     << "\"version\": ganze Zahl erwartet.";
    QTest::newRow("missing principal")
        << File(R"("interest": 5, "payment": 500)") << "Schlüssel \"principal\" fehlt.";
    QTest::newRow("unknown key") << File(kBase + R"(, "princpal": 1)")
                                 << "Unbekannter Schlüssel \"princpal\".";
    // kBase already sets the interest. A repeated key is refused and neither value silently wins.
    QTest::newRow("key twice") << File(kBase + R"(, "interest": 4)")
                               << "Schlüssel \"interest\" steht doppelt.";
    QTest::newRow("principal as text")
        << File(R"("principal": "100000", "interest": 5, "payment": 500)") << "\"principal\": Zahl erwartet.";
    // null is a value of the wrong type here, not another way to leave the key out.
    QTest::newRow("null") << File(kBase + R"(, "fees": null)") << "\"fees\": Zahl erwartet.";
    // Amounts are exact to the cent. A third decimal is refused and not rounded away.
    QTest::newRow("tenth of a cent") << File(R"("principal": 100000.001, "interest": 5, "payment": 500)")
                                     << "\"principal\": höchstens 2 Nachkommastellen.";
    QTest::newRow("seven decimals") << File(R"("principal": 100000, "interest": 5.0000001, "payment": 500)")
                                    << "\"interest\": höchstens 6 Nachkommastellen.";
    // Too large for a 64-bit integer, yet it has to give the same range message as the next row,
    // which is a single cent over the limit.
    QTest::newRow("far too large")
        << File(R"("principal": 1e30, "interest": 5, "payment": 500)")
        << "\"principal\": Der Darlehensbetrag muss zwischen 0,01 und 10.000.000.000 liegen.";
    QTest::newRow("principal a cent too large")
        << File(R"("principal": 10000000000.01, "interest": 5, "payment": 500)")
        << "\"principal\": Der Darlehensbetrag muss zwischen 0,01 und 10.000.000.000 liegen.";
    QTest::newRow("negative rate") << File(R"("principal": 100000, "interest": -0.5, "payment": 500)")
                                   << "\"interest\": Der Sollzins muss zwischen 0 und 100 liegen.";
    // kBase has a payment already, so adding a repayment gives two answers to the same question.
    // The message names all three keys that exclude each other.
    QTest::newRow("repayment and payment")
        << File(kBase + R"(, "repayment": 1)")
        << "Nur einen der Schlüssel \"repayment\", \"payment\" und \"term_years\" angeben.";
    QTest::newRow("payment and term")
        << File(kBase + R"(, "term_years": 10)")
        << "Nur einen der Schlüssel \"repayment\", \"payment\" und \"term_years\" angeben.";
    QTest::newRow("neither") << File(R"("principal": 100000, "interest": 5)")
                             << "Schlüssel \"repayment\", \"payment\" oder \"term_years\" fehlt.";
    QTest::newRow("term of half a year") << File(R"("principal": 100000, "interest": 5, "term_years": 0.5)")
                                         << "\"term_years\": ganze Zahl erwartet.";
    QTest::newRow("term 101 years") << File(R"("principal": 100000, "interest": 5, "term_years": 101)")
                                    << "\"term_years\": Die Laufzeit muss zwischen 1 und 100 Jahren liegen.";
    // 2 years are 24 months, exactly the months without repayment, so no month would be left to
    // repay in. The term has to be longer, not just as long.
    QTest::newRow("term within the interest-only months")
        << File(R"("principal": 100000, "interest": 5, "term_years": 2, "interest_only_months": 24)")
        << "\"term_years\": Die Laufzeit muss länger als die tilgungsfreien Monate sein.";
    QTest::newRow("month 13") << File(kBase + R"(, "first_payment": "2027-13")")
                              << "\"first_payment\": Monat als \"JJJJ-MM\" erwartet, etwa \"2027-11\".";
    QTest::newRow("German month") << File(kBase + R"(, "first_payment": "11.2027")")
                                  << "\"first_payment\": Monat als \"JJJJ-MM\" erwartet, etwa \"2027-11\".";
    QTest::newRow("month as number") << File(kBase + R"(, "first_payment": 202711)")
                                     << "\"first_payment\": Text erwartet.";
    // Well formed, but one month before the earliest allowed, 1900-01. It therefore gets the range
    // message and not the one about the notation.
    QTest::newRow("year 1899")
        << File(kBase + R"(, "first_payment": "1899-12")")
        << "\"first_payment\": Die erste Rate muss in einem Monat der Jahre 1900 bis 2499 liegen.";
    // A written 0 is refused. A file says that there is no fixed period by leaving the key out, as
    // the shortest plan above does.
    QTest::newRow("fixed 0 years")
        << File(kBase + R"(, "fixed_years": 0)")
        << "\"fixed_years\": Die Zinsbindung muss zwischen 0 und 50 Jahren liegen (0 = keine Zinsbindung).";
    QTest::newRow("fixed 51 years")
        << File(kBase + R"(, "fixed_years": 51)")
        << "\"fixed_years\": Die Zinsbindung muss zwischen 0 und 50 Jahren liegen (0 = keine Zinsbindung).";
    QTest::newRow("fixed 10.5 years")
        << File(kBase + R"(, "fixed_years": 10.5)") << "\"fixed_years\": ganze Zahl erwartet.";
    // The number does not fit into 32 bits. It has to be refused by its real size and not be cut
    // down to something that might lie in range.
    QTest::newRow("huge month count")
        << File(kBase + R"(, "interest_only_months": 99999999999)")
        << "\"interest_only_months\": Die tilgungsfreien Monate müssen zwischen 0 und "
           "1200 liegen.";
    QTest::newRow("follow-up without fixed period")
        << File(kBase + R"(, "follow_repayment": 3)")
        << "\"follow_repayment\": Eine Anschlusstilgung gilt nur mit einer Zinsbindung.";
    QTest::newRow("specials not a list") << File(kBase + R"(, "special_repayments": {"amount": 1})")
                                         << "\"special_repayments\": Liste erwartet.";
    QTest::newRow("special not an object") << File(kBase + R"(, "special_repayments": [5000])")
                                           << "\"special_repayments\", Eintrag 1: Objekt erwartet.";
    // The first entry is valid, so the message has to point to entry 2, counted from 1.
    QTest::newRow("special unknown key")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "month": 1}, {"amount": 1, "monat": 2}])")
        << "\"special_repayments\", Eintrag 2: unbekannter Schlüssel \"monat\".";
    QTest::newRow("special key twice")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "month": 1, "month": 2}])")
        << "\"special_repayments\", Eintrag 1: Schlüssel \"month\" steht doppelt.";
    QTest::newRow("special without month") << File(kBase + R"(, "special_repayments": [{"amount": 1}])")
                                           << "\"special_repayments\", Eintrag 1: Schlüssel \"month\" fehlt.";
    QTest::newRow("amount and percent")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "percent": 1, "month": 1}])")
        << "\"special_repayments\", Eintrag 1: nur einen der Schlüssel \"amount\" und \"percent\" angeben.";
    QTest::newRow("neither amount nor percent")
        << File(kBase + R"(, "special_repayments": [{"month": 1}])")
        << "\"special_repayments\", Eintrag 1: Schlüssel \"amount\" oder "
           "\"percent\" fehlt.";
    // A repetition needs both its distance and its number. Either one alone is refused, here and
    // in the next row, instead of being filled with a default.
    QTest::newRow("every without count")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "month": 1, "every": 12}])")
        << "\"special_repayments\", Eintrag 1: \"every\" ohne \"count\"; eine Wiederholung braucht beide.";
    QTest::newRow("count without every")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "month": 1, "count": 3}])")
        << "\"special_repayments\", Eintrag 1: \"count\" ohne \"every\"; eine Wiederholung braucht beide.";
    // Faults in the value of an entry name the entry first and then the key, so the user can find
    // it in a long list.
    QTest::newRow("every 0")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "month": 1, "every": 0, "count": 3}])")
        << "\"special_repayments\", Eintrag 1, \"every\": Der Abstand einer Sondertilgung muss zwischen 1 "
           "und 1200 "
           "Monaten liegen.";
    QTest::newRow("count 0")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "month": 1, "every": 12, "count": 0}])")
        << "\"special_repayments\", Eintrag 1, \"count\": Die Anzahl einer Sondertilgung muss zwischen 1 und "
           "1200 "
           "liegen.";
    QTest::newRow("second special in month 0")
        << File(kBase + R"(, "special_repayments": [{"amount": 1, "month": 1}, {"percent": 1, "month": 0}])")
        << "\"special_repayments\", Eintrag 2, \"month\": Der Monat einer Sondertilgung muss zwischen 1 und "
           "1200 "
           "liegen.";
    QTest::newRow("amount as a list")
        << File(kBase + R"(, "special_repayments": [{"amount": [1], "month": 1}])")
        << "\"special_repayments\", Eintrag 1, \"amount\": Zahl erwartet.";
    QTest::newRow("unknown effect") << File(kBase + R"(, "effect": "shorter")")
                                    << "\"effect\": \"term\" oder \"payment\" erwartet.";
    // Half of 100000 is 50000, and the fees are one cent above it. The limit applies to fees and
    // disagio together; here the fees exceed it alone.
    QTest::newRow("fees above half")
        << File(kBase + R"(, "fees": 50000.01)")
        << "\"fees\": Gebühren und Disagio dürfen zusammen höchstens die Hälfte des "
           "Darlehensbetrags sein.";
    QTest::newRow("name as number") << File(kBase + R"(, "name": 7)") << "\"name\": Text erwartet.";
    // 100000 at 5 % costs 5000 a year, or 416.666... a month. A payment of 416.66 does not cover
    // that, so the debt would never shrink.
    QTest::newRow("payment below the interest")
        << File(R"("principal": 100000, "interest": 5, "payment": 416.66)")
        << "\"payment\": Die Rate deckt die Zinsen nicht.";
    // With a repayment of 0 the payment would be just the first month's interest, 416.67 when
    // rounded. The message gives that amount because the user entered a percentage and not a
    // payment.
    QTest::newRow("no repayment")
        << File(R"("principal": 100000, "interest": 5, "repayment": 0)")
        << "\"repayment\": Die Rate muss mehr als die Zinsen des ersten Monats (416,67 €) betragen.";
    // Without interest, 1200 payments of 83.33 make 99996 and leave 4 unpaid. With 83.34 they make
    // 100008, which is enough, so that is the smallest payment the message can offer.
    QTest::newRow("too long")
        << File(R"("principal": 100000, "interest": 0, "payment": 83.33)")
        << "\"payment\": Der Plan hätte mehr als 1200 Monate. Mit einer Rate von mindestens 83,34 € endet er "
           "spätestens nach 1200 Monaten.";
    // Interest and repayment make 3 % of 100000 a year, so the payment is 250 a month. The text
    // ends with a comma because each grant row adds its own keys directly.
    const QByteArray granted = R"("principal": 100000, "interest": 1, "repayment": 2, )";
    QTest::newRow("grant 0 %")
        << File(granted + R"("grant_percent": 0)")
        << "\"grant_percent\": Der Tilgungszuschuss muss größer als 0 und höchstens 50 % sein.";
    // The smallest step above 50 that six decimals can express, which shows that the limit is
    // compared exactly.
    QTest::newRow("grant above 50 %")
        << File(granted + R"("grant_percent": 50.000001)")
        << "\"grant_percent\": Der Tilgungszuschuss muss größer als 0 und höchstens 50 % sein.";
    QTest::newRow("grant month without a grant")
        << File(granted + R"("grant_month": 5)")
        << "\"grant_month\": Ein Monat des Tilgungszuschusses gilt nur mit einem Zuschuss.";
    QTest::newRow("grant month 0")
        << File(granted + R"("grant_percent": 10, "grant_month": 0)")
        << "\"grant_month\": Der Monat des Tilgungszuschusses muss zwischen 1 und 1200 liegen.";
    // At 250 a month the loan is paid off in month 487, so a grant in month 600 would find no
    // debt. This can be checked only once the plan has been computed, while the range 1 to 1200
    // does not depend on it.
    QTest::newRow("grant month after the end")
        << File(granted + R"("grant_percent": 10, "grant_month": 600)")
        << "\"grant_month\": Der Tilgungszuschuss im Monat 600 käme nach dem Ende des Plans (Monat 487).";
    // The payment of 100 covers the first year's interest of about 83 a month. After that some
    // 99800 are left, which cost about 416 a month at 5 %. The message names the follow-up rate
    // because it is what makes the plan fail.
    QTest::newRow("follow-up rate too high")
        << File(
               R"("principal": 100000, "interest": 1, "payment": 100, "fixed_years": 1, "follow_interest": 5)")
        << "\"follow_interest\": Die Rate deckt die Zinsen nicht.";
}

void TestPlanFile::refuses() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QCOMPARE(Refusal(text), message);
}

// Plans for the way through the writer and back, chosen at the edges of what the reader accepts.
void TestPlanFile::roundTrip_data() {
    QTest::addColumn<PlanInput>("plan");
    QTest::newRow("payment") << PlanInput(Plan("100000", "5").Payment("500"));
    // The repayment uses all six decimals, the first month is the earliest allowed and 50 years is
    // the longest fixed period. A follow-up rate of 0 is a value of its own and must not be lost
    // as "not set".
    Plan all = Plan("200000.5", "2.755").Repayment("1.000001").First(1900, 1).Fixed(50).FollowInterest("0");
    // Month, distance and count each stand at their limit of 1200. Together they reach far beyond
    // any plan, yet each is valid by itself and has to come back unchanged.
    all.FollowRepayment("100").InterestOnly(12).Special("0.01", 1200, 1200, 1200).SpecialPercent("100", 1);
    all.LowerPayment().Fees("1.5").Disagio("0.5");
    all.in.name = "Zeile 1\nZeile 2 \"zitiert\" \\ – ü";
    QTest::newRow("every key, odd values") << PlanInput(all);
    // 100 years are 1200 months, and 1199 of them are without repayment. One month is left to
    // repay in, the least that the rule on the term allows.
    QTest::newRow("term") << PlanInput(Plan("100000", "5").Term(100).InterestOnly(1199));
    Plan grant = Plan("100000", "0.78").Term(20).InterestOnly(12).Fixed(10);
    grant.in.grantPercent = plantest::Pct("22.5");
    // No month is set, and it has to be unset after reading too: the writer may not put the
    // default month into the file. The row holds a copy, so the plan can be changed for the next
    // one.
    QTest::newRow("grant in its default month") << PlanInput(grant);
    grant.in.grantMonth = 120;
    QTest::newRow("grant in a month given") << PlanInput(grant);
}

void TestPlanFile::roundTrip() {
    QFETCH(PlanInput, plan);
    const std::string text = PlanFileText(plan);
    try {
        QVERIFY(ParsePlanText(text) == plan);
        // Written again, the same text.
        QCOMPARE(PlanFileText(ParsePlanText(text)), text);
    } catch (const PlanFileError& e) {
        QFAIL(e.what());
    }
}

// The value is well-formed JSON, 200000 lists deep. A reader that called itself once per level
// could exhaust the stack; this one has to get through it and report the wrong type of the name
// like any other.
void TestPlanFile::deepNestingIsOnlyAWrongType() {
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    QCOMPARE(Refusal(File(kBase + ", \"name\": " + deep)), "\"name\": Text erwartet.");
}

// Checks two paths that cannot be read as a file. In both cases the reader has to throw with a
// reason, and the QFAIL after each call reports a read that succeeded.
void TestPlanFile::unreadableFile() {
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("fehlt.json").toStdString();
    try {
        ReadPlanFile(path);
        QFAIL("read a missing file");
    } catch (const PlanFileError& e) {
        // The caller names the file: the reason alone.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden."));
    }
    // The plan window opens files through this reader: a FIFO is refused at once, not waited on.
    const std::string fifo = QDir(dir.path()).filePath("plan.json").toStdString();
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does so here, so a reader that just opened the path would hang the test.
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        ReadPlanFile(fifo);
        QFAIL("read a FIFO");
    } catch (const PlanFileError& e) {
        // Just the end of the message is compared, since the reason is what matters here. The text
        // is also given as the failure description, so a mismatch shows all of it.
        QVERIFY2(std::string_view(e.what()).ends_with("eine benannte Pipe (FIFO), keine gewöhnliche Datei."),
                 e.what());
    }
}

// Writes a plan, checks the bytes and the plan read back, then replaces the file and looks at its
// permissions and at the directory.
void TestPlanFile::writes() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("plan.json");
    const PlanInput plan = Plan("250000", "3.5").Payment("1251.56").Special("10000", 12).LowerPayment();
    WritePlanFile(path.toStdString(), plan);
    // The file holds exactly the text of PlanFileText, so the tests of that text also hold for
    // what is on disk.
    QCOMPARE(ReadBytes(path), QByteArray::fromStdString(PlanFileText(plan)));
    QVERIFY(ReadPlanFile(path.toStdString()) == plan);
    // The layout is pinned as well. Whole amounts have no decimals, a single special repayment has
    // no "every" or "count", and keys the plan does not use are left out.
    QCOMPARE(ReadBytes(path), "{\n"
                              "  \"format\": \"valtrin-plan\",\n"
                              "  \"version\": 1,\n"
                              "  \"principal\": 250000,\n"
                              "  \"interest\": 3.5,\n"
                              "  \"payment\": 1251.56,\n"
                              "  \"special_repayments\": [\n"
                              "    {\"amount\": 10000, \"month\": 12}\n"
                              "  ],\n"
                              "  \"effect\": \"payment\"\n"
                              "}\n");
    // Replacing keeps the file's permissions and leaves no temporary file behind.
    QVERIFY(::chmod(path.toLocal8Bit().constData(), 0640) == 0);
    // The new plan is shorter than the old one, and the path now has permissions set by the test,
    // which the replacement has to take over.
    WritePlanFile(path.toStdString(), Plan("1000", "1").Payment("100"));
    struct stat st;
    QVERIFY(::stat(path.toLocal8Bit().constData(), &st) == 0);
    // The mask drops the file type from st_mode and keeps the permission bits along with the
    // set-user, set-group and sticky bits.
    QCOMPARE(st.st_mode & 07777, 0640u);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.json"});
}

// The first half writes a good plan and then tries to replace it with one that cannot be computed.
// The second half checks the error of the file writer itself, which is a FileWriteError and not a
// PlanFileError.
void TestPlanFile::refusedPlanWritesNothing() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("plan.json");
    WritePlanFile(path.toStdString(), Plan("100000", "5").Payment("500"));
    // The bytes are kept before the attempt, so the comparison at the end notices even a file that
    // was rewritten with a different layout.
    const QByteArray before = ReadBytes(path);
    try {
        // The same loan with a payment below its monthly interest of 416.67. The plan has to be
        // checked before the file is touched.
        WritePlanFile(path.toStdString(), Plan("100000", "5").Payment("416.66"));
        QFAIL("wrote a plan that never ends");
    } catch (const PlanFileError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "\"payment\": Die Rate deckt die Zinsen nicht.");
    }
    QCOMPARE(ReadBytes(path), before);

    // A directory that takes no file: the error names the path.
    const std::string missing = QDir(dir.path()).filePath("nicht/da.json").toStdString();
    try {
        WriteFileAtomically(missing, "x");
        QFAIL("wrote into a missing directory");
    } catch (const FileWriteError& e) {
        // Just the beginning with the quoted path is compared; the rest of the message is left
        // open.
        QVERIFY2(
            QString::fromUtf8(e.what()).startsWith(QString::fromStdString("\"" + missing + "\" kann nicht")),
            e.what());
    }
}

// Saving to a symbolic link has to change the file it points to. Putting a new file in the place
// of the link would break the connection and leave the real file with its old content.
void TestPlanFile::writesThroughLink() {
    QTemporaryDir dir;
    QDir d(dir.path());
    QVERIFY(d.mkdir("echt"));
    const QString target = d.filePath("echt/plan.json");
    const QString link = d.filePath("link.json");
    // Creates the target as an empty file. The temporary QFile closes it at the end of the
    // statement.
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    // The target is relative, so it counts from the directory of the link and not from the one the
    // test runs in. The writer has to resolve it the same way.
    QVERIFY(::symlink("echt/plan.json", link.toLocal8Bit().constData()) == 0);
    WriteFileAtomically(link.toStdString(), "neu");
    // Checked together with the content below: the link has to be a link still, and the new text
    // has to be in the target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadBytes(target), "neu");
}

// No application object is created; the tests use files and text but no event loop.
QTEST_APPLESS_MAIN(TestPlanFile)
#include "tst_planfile.moc"
