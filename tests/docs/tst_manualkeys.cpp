// The manual against the readers: every key a plan or financing file may hold and every key the
// program keeps in valtrin.ini is named in docs/manual.md, and every key the manual's key tables
// name is one a reader accepts.
#include "platform/financingfile.h"
#include "platform/planfile.h"
#include "platform/plansettings.h"
#include "platform/settings.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>

using namespace valtrin;

namespace {

// key -> the places in a file where a reader accepts it ("", "parts[1].", "budget.", …)
std::map<std::string, std::set<std::string>> accepted;

void Record(const std::string& where, const std::vector<const char*>& known) {
    for (const char* k : known)
        accepted[k].insert(where.empty() ? std::string("top level") : where);
}

QString Manual() {
    QFile f(QStringLiteral(VALTRIN_SOURCE_DIR "/docs/manual.md"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    return QString::fromUtf8(f.readAll());
}

bool Names(const QString& manual, const QString& key) {
    return manual.contains(QLatin1Char('`') + key + QLatin1Char('`'));
}

} // namespace

class TestManualKeys : public QObject {
    Q_OBJECT
private slots:
    void everyFileKeyDocumented();
    void everyDocumentedFileKeyAccepted();
    void everySettingsKeyDocumented();
};

// Every JSON file the project has (examples and test fixtures, also refused ones: the keys are
// told before a file is refused) goes through both readers.
static void ReadAllFiles() {
    if (!accepted.empty())
        return;
    planobject::ObserveKnownKeys(Record);
    for (const char* folder : {"examples", "tests"}) {
        QDirIterator it(QStringLiteral(VALTRIN_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = f.readAll();
            const std::string_view view(text.constData(), std::size_t(text.size()));
            try {
                ParsePlanText(view);
            } catch (const std::exception&) {
            }
            try {
                ParseFinancingText(view);
            } catch (const std::exception&) {
            }
        }
    }
    planobject::ObserveKnownKeys(nullptr);
    QVERIFY2(accepted.count("special_repayments") && accepted.count("parts") && accepted.count("net_income"),
             "the examples no longer reach every kind of object in the files");
}

void TestManualKeys::everyFileKeyDocumented() {
    ReadAllFiles();
    const QString manual = Manual();
    QStringList missing;
    for (const auto& [key, places] : accepted) {
        if (Names(manual, QString::fromStdString(key)))
            continue;
        QStringList where;
        for (const std::string& p : places)
            where << QString::fromStdString(p);
        missing
            << QStringLiteral("  `%1` (accepted at: %2)").arg(QString::fromStdString(key), where.join(", "));
    }
    if (!missing.isEmpty())
        QFAIL(qPrintable(
            QStringLiteral("These file keys are read by platform/planfile.cpp or financingfile.cpp "
                           "but docs/manual.md does not name them (write each as `key` in the "
                           "manual's table of its file):\n") +
            missing.join('\n')));
}

void TestManualKeys::everyDocumentedFileKeyAccepted() {
    ReadAllFiles();
    // The manual's key tables: rows whose first cell is one lower-case key.
    static const QRegularExpression row(QStringLiteral("^\\| `([a-z_]+)` \\|"),
                                        QRegularExpression::MultilineOption);
    QStringList unknown;
    for (auto it = row.globalMatch(Manual()); it.hasNext();) {
        const QString key = it.next().captured(1);
        if (!accepted.count(key.toStdString()))
            unknown << QStringLiteral("  `%1`").arg(key);
    }
    if (!unknown.isEmpty())
        QFAIL(qPrintable(QStringLiteral("docs/manual.md lists keys no file reader accepts:\n") +
                         unknown.join('\n')));
}

// What the program writes to valtrin.ini is what it reads: every section and key written is named.
void TestManualKeys::everySettingsKeyDocumented() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("valtrin.ini")).toStdString();
    WriteSettings(path, Settings{});
    PlanWindowSettings all;
    all.place.left = 1;
    all.place.top = 2;
    all.place.width = 3;
    all.place.height = 4;
    all.place.maximized = true;
    for (int i = 0; i < kRecentPlanFiles; ++i)
        all.recentFiles.push_back("/tmp/plan" + std::to_string(i) + ".valtrin.json");
    all.folder = "/tmp";
    // The sections of the plan window, the compare window and the financing window.
    for (const char* section : {"Finanzierungsplan", "Angebotsvergleich", "Finanzierung"})
        PlanSettingsFile(path, section)
            .Write(all, PlanSettingsFile::Place | PlanSettingsFile::RecentFiles | PlanSettingsFile::Folder);

    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString manual = Manual();
    QStringList missing;
    QString section;
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)\\d+$"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('[')) {
            section = line;
            if (!Names(manual, section))
                missing << QStringLiteral("  section `%1`").arg(section);
            continue;
        }
        QString key = line.section('=', 0, 0);
        // Numbered keys (Datei1 … Datei6) are named by their first.
        if (const auto m = numbered.match(key); m.hasMatch())
            key = m.captured(1) + QLatin1Char('1');
        if (!Names(manual, key))
            missing << QStringLiteral("  key `%1` of %2").arg(key, section);
    }
    missing.removeDuplicates();
    if (!missing.isEmpty())
        QFAIL(qPrintable(QStringLiteral("valtrin.ini holds these, but docs/manual.md does not name them:\n") +
                         missing.join('\n')));
}

QTEST_APPLESS_MAIN(TestManualKeys)
#include "tst_manualkeys.moc"
