// The plan windows' records in valtrin.ini: each write changes only its own keys in the file as it
// is now, and reads back as written.
#include "platform/plansettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace valtrin;

// Write is checked against the exact bytes of the file, Read only through what Write stored.
class TestPlanSettings : public QObject {
    Q_OBJECT
private slots:
    void writeKeepsTheRest_data();
    void writeKeepsTheRest();
    void readsBack();
};

void TestPlanSettings::writeKeepsTheRest_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("recent");     // files in the list written
    QTest::addColumn<bool>("maximized"); // the place keeps the maximized state
    QTest::addColumn<QByteArray>("after");
    // A comment and a section of another owner; both must come through a write byte for byte.
    const QByteArray other = "; von Hand\n[Ansicht]\nLeft=1\n";
    // The foreign key stays, the new keys follow at the end of the section, and no Maximized key
    // appears.
    QTest::newRow("place of a window without maximized state")
        << other + "[W]\nFremd=1\n"
        << int(PlanSettingsFile::Place) << 0 << false
        << other + "[W]\nFremd=1\nLeft=10\nTop=20\nWidth=300\nHeight=200\n";
    // Keys already there change where they stand, so Height stays first; the missing ones are
    // added after them.
    QTest::newRow("place with maximized state, in place")
        << QByteArray("[W]\nHeight=1\nMaximized=1\n") << int(PlanSettingsFile::Place) << 0 << true
        << QByteArray("[W]\nHeight=200\nMaximized=0\nLeft=10\nTop=20\nWidth=300\n");
    // Datei2 and Datei3 are emptied, not removed, and Datei4 to Datei6 are not created.
    QTest::newRow("a shorter list empties the keys beyond it, adds none")
        << QByteArray("[W]\nDatei1=x\nDatei2=y\nDatei3=z\n") << int(PlanSettingsFile::RecentFiles) << 1
        << false << QByteArray("[W]\nDatei1=/a/plan0.json\nDatei2=\nDatei3=\n");
    QTest::newRow("a longer list is cut at six")
        << QByteArray() << int(PlanSettingsFile::RecentFiles) << 8 << false
        << QByteArray("[W]\nDatei1=/a/plan0.json\nDatei2=/a/plan1.json\nDatei3=/a/plan2.json\n"
                      "Datei4=/a/plan3.json\nDatei5=/a/plan4.json\nDatei6=/a/plan5.json\n");
    // The parts are bits and can be combined. The section doesn't exist yet and is added at the
    // end.
    QTest::newRow("folder and place together")
        << other << int(PlanSettingsFile::Place | PlanSettingsFile::Folder) << 0 << false
        << other + "[W]\nLeft=10\nTop=20\nWidth=300\nHeight=200\n"
                   "Ordner=/home/a\n";
}

void TestPlanSettings::writeKeepsTheRest() {
    QFETCH(QByteArray, before);
    QFETCH(int, parts);
    QFETCH(int, recent);
    QFETCH(bool, maximized);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("valtrin.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(before);
    // Closing flushes the text, so that Write, which opens the path itself, finds it.
    f.close();

    PlanWindowSettings s;
    // An empty optional means no Maximized key; false is written as Maximized=0.
    s.place = {10, 20, 300, 200, maximized ? std::optional<bool>(false) : std::nullopt};
    for (int i = 0; i < recent && i < 6; ++i)
        s.recentFiles.push_back("/a/plan" + std::to_string(i) + ".json");
    s.folder = "/home/a";
    // The folder is always set in s, but only the parts named here may reach the file.
    PlanSettingsFile(path.toStdString(), "W").Write(s, unsigned(parts));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
}

void TestPlanSettings::readsBack() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("valtrin.ini")).toStdString();
    const PlanSettingsFile file(path, "Finanzierungsplan");
    QCOMPARE(file.Read().place.left, std::nullopt); // no file: nothing kept
    PlanWindowSettings s;
    // The negative position checks that the sign survives, as for a window partly off the left
    // edge.
    s.place = {-5, 7, 800, 600, true};
    s.recentFiles = {"/b.json", "/a.json"};
    s.folder = "/plans";
    file.Write(s, PlanSettingsFile::Place | PlanSettingsFile::RecentFiles | PlanSettingsFile::Folder);
    // Read goes back to the file, so these values have passed through its text form.
    const PlanWindowSettings back = file.Read();
    QCOMPARE(back.place.left, -5);
    QCOMPARE(back.place.top, 7);
    QCOMPARE(back.place.width, 800);
    QCOMPARE(back.place.height, 600);
    QCOMPARE(back.place.maximized, true);
    QVERIFY(back.recentFiles == s.recentFiles);
    QCOMPARE(back.folder, s.folder);
    // Without a settings file the windows keep nothing, and writing does nothing.
    PlanSettingsFile(std::string(), "W").Write(s, PlanSettingsFile::Place);
    // An empty path gives empty settings and no error.
    QCOMPARE(PlanSettingsFile(std::string(), "W").Read().recentFiles.size(), std::size_t(0));
}

// Creates a QCoreApplication but no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPlanSettings)
#include "tst_plansettings.moc"
