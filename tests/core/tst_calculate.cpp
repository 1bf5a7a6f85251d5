// The calculation command without a window: what it reports back for the window to show, in every
// way it can end. The figures themselves are the loan tests' and the window tests' business.
#include "core/calculation.h"

#include <QTest>

using namespace valtrin;

namespace {

const Separators kGerman{",", "."};

// Each field the command changed, as "<number>=<new text>"; a cleared field has no text.
QStringList Changes(const FieldTexts& f) {
    QStringList out;
    for (int i = 1; i <= 10; ++i) {
        if (f.change[i] == FieldTexts::Change::Written)
            out << QStringLiteral("%1=%2").arg(i).arg(QString::fromStdString(f.text[i]));
        else if (f.change[i] == FieldTexts::Change::Cleared)
            out << QStringLiteral("%1=").arg(i);
    }
    return out;
}

QString Ending(const CalcOutcome& out) {
    switch (out.end) {
    case CalcOutcome::End::Done:
        return QStringLiteral("done");
    case CalcOutcome::End::Missing:
        return QStringLiteral("missing %1").arg(out.field);
    case CalcOutcome::End::Rejected:
        return QStringLiteral("rejected %1").arg(out.field);
    }
    return {};
}

} // namespace

class TestCalculate : public QObject {
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
};

void TestCalculate::outcome_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("inputs"); // Edit1 to Edit4
    QTest::addColumn<QString>("ending");     // or the error's message
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("rateEnabled");
    QTest::addColumn<int>("passes");

    const QStringList base{"1=100000,00", "4=",          "5=500,00",    "6=35 Jahre, 11 Monate",
                           "7=115458,84", "8=100000,00", "9=215458,84", "10="};
    // clang-format off
    QTest::newRow("total term") << 0 << QStringList{"100000", "5", "1", "7"} << "done" << base << false << 0;
    QTest::newRow("given term")
        << 1 << QStringList{"100000", "5", "", "25,0"} << "done"
        << QStringList{"1=100000,00", "3=2,0152", "4=25", "5=584,60", "6=25 Jahre", "7=75374,07",
                       "8=100000,00", "9=175374,07", "10="}
        << true << 5;
    QTest::newRow("given payment")
        << 2 << QStringList{"100000", "5", "", "500"} << "done"
        << (QStringList{"1=100000,00", "3=1", "4=500,00"} + base.mid(2)) << true << 0;
    QTest::newRow("term query")
        << 3 << QStringList{"100000", "5", "1", "10"} << "done"
        << QStringList{"1=100000,00", "5=500,00", "6=10 Jahre", "7=47059,81", "8=12940,19", "9=60000,00",
                       "10=87059,81"}
        << false << 0;
    // Missing fields change nothing; the topmost empty one is named.
    QTest::newRow("all empty") << 0 << QStringList{"", "", "", ""} << "missing 1" << QStringList{} << false << 0;
    QTest::newRow("interest and rate empty")
        << 0 << QStringList{"100000", "", "", ""} << "missing 2" << QStringList{} << false << 0;
    QTest::newRow("given term without term")
        << 1 << QStringList{"100000", "5", "1", ""} << "missing 4" << QStringList{} << false << 0;
    QTest::newRow("term query without term")
        << 3 << QStringList{"100000", "5", "1", ""} << "missing 4" << QStringList{} << false << 0;
    // A rejected field is emptied; what was rewritten before stays.
    QTest::newRow("principal below 100")
        << 0 << QStringList{"99,99", "5", "1", ""} << "rejected 1" << QStringList{"1="} << false << 0;
    QTest::newRow("negative interest")
        << 3 << QStringList{"1.000", "-1", "1", "2"} << "rejected 2" << QStringList{"1=1000,00", "2="}
        << false << 0;
    QTest::newRow("payment too low for any rate")
        << 2 << QStringList{"100000", "5", "7", "420"} << "rejected 4" << QStringList{"1=100000,00", "4="}
        << false << 0;
    // An error ends the command where it stands.
    QTest::newRow("interest no number")
        << 0 << QStringList{"100000", "5%", "1", ""} << "'5%' is not a valid floating point value"
        << QStringList{"1=100000,00"} << false << 0;
    // clang-format on
}

void TestCalculate::outcome() {
    QFETCH(int, mode);
    QFETCH(QStringList, inputs);
    QFETCH(QString, ending);
    QFETCH(QStringList, changes);
    QFETCH(bool, rateEnabled);
    QFETCH(int, passes);

    FieldTexts fields;
    for (int i = 0; i < 4; ++i)
        fields.text[i + 1] = inputs[i].toStdString();
    int seen = 0;
    QString got;
    try {
        got = Ending(
            Calculate(*ModeAt(mode), fields, TermUnit::Years, false, kGerman, [&](Extended) { ++seen; }));
    } catch (const Error& e) {
        got = QString::fromStdString(e.what());
    }
    QCOMPARE(got, ending);
    QCOMPARE(Changes(fields), changes);
    QCOMPARE(fields.rateEnabled, rateEnabled);
    QCOMPARE(seen, passes);
}

QTEST_APPLESS_MAIN(TestCalculate)
#include "tst_calculate.moc"
