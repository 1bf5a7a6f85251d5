/*
 * Checks how settings are read from and written to real INI files, byte for byte. Functions ending
 * in _data supply rows, and the test of the same name fetches one row, prepares a file, runs
 * IniFile on it and compares the bytes on disk or the reported error. The fixture gives a test its
 * own temporary directory and makes it the working directory, so state passes between steps only
 * through that directory. Tests that take away write permission or lower a process limit must undo
 * it before their first check, because a failed check returns at once.
 */
#include "platform/inifile.h"

#include "common/readonly.h"
#include "core/xfloat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using valtrin::IniFile;

namespace {

// Handed to ReadString as the default, so that a missing entry can be told from an entry whose
// value is empty.
const QByteArray kDefault = "(default)";

// Opened without text mode, so CR and LF arrive as they stand on disk. An unopenable file gives a
// marker instead of an empty array, which keeps it distinct from a file of zero bytes in a failed
// comparison.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return f.readAll();
}

// The checks in here return from this helper only: a failure marks the test as failed, but the
// calling test runs on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Fixtures are expected to be stored with bare LF. Every LF gains a CR, so a fixture stored with
// CRLF would end up with CR CR LF.
QByteArray Fixture(const char* name, bool crlf) {
    QByteArray bytes = ReadBytes(QStringLiteral(VALTRIN_FIXTURES "/") + name);
    return crlf ? bytes.replace("\n", "\r\n") : bytes;
}

std::string S(const QByteArray& bytes) {
    return bytes.toStdString();
}

// Follows links. The mask keeps the permission, setuid, setgid and sticky bits and drops the file
// type, so the result compares directly with a chmod value. A file that can't be examined gives 0.
mode_t ModeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Finds files a save may have left beside the settings file. The pattern asks for a dot after the
// name, so valtrin.ini itself doesn't match, while the leading star together with Hidden also
// catches names that start with a dot.
QStringList Leftovers(const QString& dir) {
    return QDir(dir).entryList({"*valtrin.ini.*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The obstacles saveFailure puts in the way of Save. The two read-only cases differ in whether the
// directory still accepts new files.
enum class Failure {
    MissingDirectory,
    TargetIsDirectory,
    ReadOnlyDirectoryAndFile,
    ReadOnlyFile,
    FileSizeLimit
};
// Where savePlaces puts the settings file. All but ReadOnlyDirectory make the settings name a
// symbolic link.
enum class Place { Link, AbsoluteLink, LinkToLink, DanglingLink, ReadOnlyDirectory };

// Uses lstat, which looks at the link itself, so a dangling link still counts as a link.
bool IsLink(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// An unchanged number after a save means the same file was rewritten, whereas renaming a new file
// over the old one would change it. Gives 0 when nothing is there, for instance behind a dangling
// link.
ino_t InodeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Lowers the soft file-size limit so that even root's writes fail partway.
class FileSizeLimit {
public:
    // The limit applies to the whole process, not to one file, so an object of this class should
    // live only as long as the write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit fails
        // with an error the code can handle, so this must come before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Copying the old limits keeps the hard limit as it was. Lowering that too would stop an
        // unprivileged process from raising the soft limit again.
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undoes the constructor in reverse: the limit goes up first, so the signal can't strike
    // between the two calls.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

} // namespace

// Lets QVariant carry the two enums through addColumn and QFETCH. The macro specialises a Qt
// template and so has to stand outside the anonymous namespace, ahead of the first use.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Place)

class TestIniFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The working directory before init, which cleanup goes back to.
    QString oldCurrent_;

    QString FilePath(const QString& name = "valtrin.ini") const { return dir_->filePath(name); }

private slots:
    // Qt Test calls this before every test function, and again for every data row, so no row sees
    // files from an earlier one.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        oldCurrent_ = QDir::currentPath();
        // Lets writtenFromScratch use a bare file name that ends up in the temporary directory.
        QVERIFY(QDir::setCurrent(dir_->path()));
    }
    void cleanup() {
        // Leave the directory before it is removed, so the process isn't left with a working
        // directory that no longer exists.
        QDir::setCurrent(oldCurrent_);
        // Destroying the QTemporaryDir deletes its contents. That needs write permission, which is
        // why tests with read-only directories hand it back themselves.
        dir_.reset();
    }

    // The rows fix the accepted forms: a decimal with an optional sign that fits in 32 bits, or
    // hex digits after $, x or 0x without a sign. Blanks and tabs around the number are dropped,
    // those inside it are not. Unreadable rows carry 0 as a filler that is not compared.
    void parseInteger_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("value");
        QTest::newRow("1") << QByteArray("1") << true << 1;
        QTest::newRow("2") << QByteArray("2") << true << 2;
        QTest::newRow("-1") << QByteArray("-1") << true << -1;
        QTest::newRow("+5") << QByteArray("+5") << true << 5;
        QTest::newRow("-0") << QByteArray("-0") << true << 0;
        QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
        QTest::newRow("blanks around") << QByteArray(" 7 ") << true << 7;
        QTest::newRow("tabs around") << QByteArray("\t-7\t") << true << -7;
        QTest::newRow("int max") << QByteArray("2147483647") << true << 2147483647;
        // Written as a subtraction because 2147483648 doesn't fit an int, so the plain literal
        // with a minus sign would have a wider type.
        QTest::newRow("int min") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
        // The same bits as 0x80000004 further down: -2147483648 + 4 = -2147483644. Both spellings
        // must give the same number.
        QTest::newRow("colour menu") << QByteArray("-2147483644") << true << -2147483644;
        QTest::newRow("0x1") << QByteArray("0x1") << true << 1;
        QTest::newRow("0X1f") << QByteArray("0X1f") << true << 31;
        QTest::newRow("$10") << QByteArray("$10") << true << 16;
        QTest::newRow("x10") << QByteArray("x10") << true << 16;
        QTest::newRow("Xff") << QByteArray("Xff") << true << 255;
        // Hex covers the full 32 bits and is taken as two's complement, so values from 0x80000000
        // upwards come out negative, while the decimal 2147483648 is refused.
        QTest::newRow("$FFFFFFFF is -1") << QByteArray("$FFFFFFFF") << true << -1;
        QTest::newRow("0xffffffff is -1") << QByteArray("0xffffffff") << true << -1;
        QTest::newRow("0x80000000 is int min") << QByteArray("0x80000000") << true << int(-2147483647 - 1);
        QTest::newRow("0x80000004") << QByteArray("0x80000004") << true << -2147483644;
        QTest::newRow("$7FFFFFFF") << QByteArray("$7FFFFFFF") << true << 2147483647;
        // Twelve digits, yet the value is 1: the range is judged by value, not by the number of
        // digits.
        QTest::newRow("hex leading zeros") << QByteArray("$000000000001") << true << 1;

        QTest::newRow("int max + 1") << QByteArray("2147483648") << false << 0;
        QTest::newRow("int min - 1") << QByteArray("-2147483649") << false << 0;
        QTest::newRow("99999999999") << QByteArray("99999999999") << false << 0;
        // This is ten times 2 to the 64th, so a 64-bit accumulator that wrapped silently would end
        // at 0 and look like a valid number.
        QTest::newRow("beyond 64 bits") << QByteArray("184467440737095516160") << false << 0;
        // One more than 32 bits can hold. Cutting it down to 32 bits would give 0 instead of a
        // refusal.
        QTest::newRow("$100000000") << QByteArray("$100000000") << false << 0;
        QTest::newRow("0x1FFFFFFFF") << QByteArray("0x1FFFFFFFF") << false << 0;
        QTest::newRow("yes") << QByteArray("yes") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("blanks only") << QByteArray("   ") << false << 0;
        QTest::newRow("sign only") << QByteArray("-") << false << 0;
        QTest::newRow("$ only") << QByteArray("$") << false << 0;
        QTest::newRow("0x only") << QByteArray("0x") << false << 0;
        QTest::newRow("sign before hex") << QByteArray("-$1") << false << 0;
        QTest::newRow("sign after $") << QByteArray("$-1") << false << 0;
        QTest::newRow("two signs") << QByteArray("+-1") << false << 0;
        QTest::newRow("blank after sign") << QByteArray("- 1") << false << 0;
        QTest::newRow("inner blank") << QByteArray("1 2") << false << 0;
        QTest::newRow("decimal hex digit") << QByteArray("1a") << false << 0;
        QTest::newRow("not a hex digit") << QByteArray("0x1g") << false << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
        QTest::newRow("exponent") << QByteArray("1e3") << false << 0;
        // The explicit length of 2 keeps the NUL in the array. Without it the text would stop at
        // the NUL and repeat the first row.
        QTest::newRow("trailing NUL") << QByteArray("1\0", 2) << false << 0;
    }
    void parseInteger() {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(int, value);
        std::optional<std::int32_t> got =
            valtrin::ParseProfileInteger(std::string_view(text.data(), text.size()));
        // Compared before the value is touched, because dereferencing an empty optional is
        // undefined.
        QCOMPARE(got.has_value(), readable);
        if (readable)
            QCOMPARE(*got, value);
    }

    // Numbers and flags as the program reads them: an unreadable value gives the caller's default.
    void readIntegerAndBool_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("flagDefaultFalse");
        QTest::addColumn<bool>("flagDefaultTrue");
        // Flags aren't limited to 0 and 1: 2, -1 and 7 all read as true, whatever the default.
        QTest::newRow("2") << QByteArray("two") << 2 << true << true;
        QTest::newRow("-1") << QByteArray("minus") << -1 << true << true;
        QTest::newRow("0x1") << QByteArray("hex") << 1 << true << true;
        QTest::newRow("blanks around") << QByteArray("spaced") << 7 << true << true;
        QTest::newRow("0") << QByteArray("zero") << 0 << false << false;
        // 42 is the default the test passes to ReadInteger. In the unreadable rows both flag
        // columns simply repeat their own default, which shows that bad text isn't taken for
        // false.
        QTest::newRow("yes") << QByteArray("yes") << 42 << false << true;
        QTest::newRow("empty value") << QByteArray("empty") << 42 << false << true;
        QTest::newRow("out of range") << QByteArray("big") << 42 << false << true;
        // The key is left out of the file text in the test below, so it has to fall back like an
        // unreadable value.
        QTest::newRow("missing key") << QByteArray("absent") << 42 << false << true;
    }
    void readIntegerAndBool() {
        QFETCH(QByteArray, key);
        QFETCH(int, integer);
        QFETCH(bool, flagDefaultFalse);
        QFETCH(bool, flagDefaultTrue);
        WriteBytes(FilePath(), "[S]\ntwo=2\nminus=-1\nhex=0x1\nspaced=  7  \nzero=0\nyes=yes\nempty=\n"
                               "big=99999999999\n");
        IniFile ini(FilePath().toStdString());
        QCOMPARE(ini.ReadInteger("S", S(key), 42), integer);
        QCOMPARE(ini.ReadBool("S", S(key), false), flagDefaultFalse);
        QCOMPARE(ini.ReadBool("S", S(key), true), flagDefaultTrue);
    }

    // A hand-edited file, read with either line end.
    void lookup_data() {
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        struct Row {
            const char* name;
            const char* section;
            const char* key;
            QByteArray expected;
        };
        // The expected values belong to the fixture handmade.ini, so a change there has to be
        // matched here. Rows with kDefault are lookups that must find nothing.
        const Row rows[] = {
            {"names and value trimmed, case ignored", "Einstellungen", "Monate", "2"},
            {"lower-case query", "einstellungen", "monate", "2"},
            {"blanks inside the brackets", "Ansicht", "SaveWindowPos", "1"},
            {"empty value is not the default", "Einstellungen", "Leer", ""},
            {"inner blanks of a value kept", "Ansicht", "Extra", "a b"},
            {"first of duplicated keys", "Ansicht", "Background", "12639424"},
            {"second occurrence of a section", "ANSICHT", "Top", "5"},
            {"unknown section", "Unknown Section", "Farbe", "rot"},
            {"commented-out key", "Einstellungen", "Trennzeichen", kDefault},
            {"key of another section", "Ansicht", "Monate", kDefault},
            {"line without equals sign", "Einstellungen", "garbage line without equals", kDefault},
            {"entry before any section", "", "stray", kDefault},
            {"no header without closing bracket", "Ansicht", "Left", "7"},
            {"missing section", "Position", "Left", kDefault},
        };
        // Runs the whole table twice. The line end goes into the row name, since the expected
        // value must be the same for both and a stray CR would show up as part of a value.
        for (bool crlf : {false, true})
            for (const Row& row : rows)
                QTest::addRow("%s %s", crlf ? "CRLF" : "LF", row.name)
                    << crlf << QByteArray(row.section) << QByteArray(row.key) << row.expected;
    }
    void lookup() {
        QFETCH(bool, crlf);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        WriteBytes(FilePath(), Fixture("handmade.ini", crlf));
        IniFile ini(FilePath().toStdString());
        QCOMPARE(QByteArray::fromStdString(ini.ReadString(S(section), S(key), S(kDefault))), expected);
    }

    // Each case writes one entry and compares the whole file afterwards.
    void write_data() {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");
        // The file contents travel as QByteArray, so a null array reaches the column still null.
        // That is how write() tells a missing file from an empty one, which the first two rows
        // depend on.
        auto row = [](const char* name, QByteArray before, const char* section, const char* key,
                      const char* value, QByteArray after) {
            QTest::newRow(name) << before << QByteArray(section) << QByteArray(key) << QByteArray(value)
                                << after;
        };
        row("no file", QByteArray(), "S", "k", "v", "[S]\nk=v\n");
        row("empty file", "", "S", "k", "v", "[S]\nk=v\n");
        row("value replaced where it stands", "[A]\nx=1\nk=1\ny=2\n", "A", "k", "7", "[A]\nx=1\nk=7\ny=2\n");
        row("blanks of the replaced line dropped", "[A]\n  k = 1  \n", "A", "k", "5", "[A]\nk=5\n");
        row("file's spelling of the key kept", "[a]\nMoNaTe=1\n", "A", "monate", "0", "[a]\nMoNaTe=0\n");
        row("value emptied", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n");
        row("first of duplicated keys replaced", "[A]\nk=1\nk=2\n", "A", "k", "9", "[A]\nk=9\nk=2\n");
        row("key in a later occurrence replaced there", "[A]\nx=1\n[B]\n[A]\nk=1\n", "A", "k", "9",
            "[A]\nx=1\n[B]\n[A]\nk=9\n");
        // The new line goes right below x=1, ahead of the comment and the blank line, so that the
        // comment about B stays next to its section.
        row("missing key after the section's last entry", "[A]\nx=1\n; about B\n\n[B]\ny=2\n", "A", "z", "3",
            "[A]\nx=1\nz=3\n; about B\n\n[B]\ny=2\n");
        row("missing key after the header of an empty section", "[A]\n\n[B]\n", "A", "z", "3",
            "[A]\nz=3\n\n[B]\n");
        // [a] is the same section as [A], as case is ignored. A key found in neither occurrence is
        // added to the first, while a key that exists is replaced where it stands, as in the row
        // with the later occurrence.
        row("missing key goes to the first occurrence", "[A]\nx=1\n[B]\n[a]\ny=2\n", "A", "z", "3",
            "[A]\nx=1\nz=3\n[B]\n[a]\ny=2\n");
        // A commented-out line is no entry, so the section counts as empty and the new line goes
        // straight below the header.
        row("commented-out key left alone", "[A]\n;k=1\n", "A", "k", "2", "[A]\nk=2\n;k=1\n");
        row("entry before any section left alone", "k=1\n[A]\n", "A", "k", "2", "k=1\n[A]\nk=2\n");
        row("missing section at the end", "[A]\nx=1\n", "B", "k", "1", "[A]\nx=1\n[B]\nk=1\n");
        row("CRLF: value replaced", "[A]\r\nk=1\r\nx=2\r\n", "A", "k", "7", "[A]\r\nk=7\r\nx=2\r\n");
        row("CRLF: key added", "[A]\r\nx=1\r\n\r\n[B]\r\n", "A", "k", "1",
            "[A]\r\nx=1\r\nk=1\r\n\r\n[B]\r\n");
        row("CRLF: section added", "[A]\r\nx=1\r\n", "B", "k", "1", "[A]\r\nx=1\r\n[B]\r\nk=1\r\n");
        // The first line ends in LF, so the added line does too, even though its neighbour ends in
        // CRLF. That neighbour keeps its own line end.
        row("mixed line ends: new lines follow the first", "[A]\nx=1\r\n", "A", "k", "1",
            "[A]\nx=1\r\nk=1\n");
        row("no final line end: key added", "[A]\nx=1", "A", "k", "2", "[A]\nx=1\nk=2\n");
        row("no final line end: section added", "[A]\nx=1", "B", "k", "2", "[A]\nx=1\n[B]\nk=2\n");
        // Replacing a value adds no line end to the last line. Only a line added after it makes
        // one necessary, as in the two rows above.
        row("no final line end: value replaced", "[A]\r\nx=1", "A", "x", "22", "[A]\r\nx=22");
        row("no line end at all", "[A]", "A", "k", "1", "[A]\nk=1\n");
        // Some editors start a file with a UTF-8 byte-order mark: names are read after it, and it
        // is kept byte for byte.
        row("byte-order mark: value replaced", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "7",
            "\xEF\xBB\xBF[A]\nk=7\n");
        row("byte-order mark: key added to its section", "\xEF\xBB\xBF[A]\r\nx=1\r\n[B]\r\n", "a", "k", "2",
            "\xEF\xBB\xBF[A]\r\nx=1\r\nk=2\r\n[B]\r\n");
        // With nothing else in the file the mark counts as an unfinished line, so it gets a line
        // end and the header starts on the next line.
        row("byte-order mark alone", "\xEF\xBB\xBF", "S", "k", "v", "\xEF\xBB\xBF\n[S]\nk=v\n");
        // Only a mark at the very start is skipped. Here it keeps the second line from being a
        // header, so k=1 belongs to B and a new section A is appended.
        row("byte-order mark inside the file is text", "[B]\n\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2",
            "[B]\n\xEF\xBB\xBF[A]\nk=1\n[A]\nk=2\n");
    }
    void write() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        const std::string path = FilePath().toStdString();
        if (!before.isNull())
            WriteBytes(FilePath(), before);

        IniFile ini(path);
        ini.WriteString(S(section), S(key), S(value));
        // Reads the entry back before saving: a pending write must already be visible in the same
        // object.
        QCOMPARE(QByteArray::fromStdString(ini.ReadString(S(section), S(key), S(kDefault))), value);
        ini.Save();
        QCOMPARE(ReadBytes(FilePath()), after);
        // A new object has only the saved file to go by, so this checks that the written text can
        // be parsed again.
        QCOMPARE(QByteArray::fromStdString(IniFile(path).ReadString(S(section), S(key), S(kDefault))), value);
    }

    // The program's six entries written into a hand-edited file: only they change.
    void handEditedFileSurvives_data() {
        QTest::addColumn<bool>("crlf");
        QTest::newRow("LF") << false;
        QTest::newRow("CRLF") << true;
    }
    void handEditedFileSurvives() {
        QFETCH(bool, crlf);
        WriteBytes(FilePath(), Fixture("handmade.ini", crlf));
        IniFile ini(FilePath().toStdString());
        ini.WriteBool("Einstellungen", "Monate", true);
        // This key is only commented out in the fixture, so the write adds a line, whereas Monate
        // above replaces one.
        ini.WriteBool("Einstellungen", "Trennzeichen", false);
        ini.WriteBool("Ansicht", "SaveWindowPos", false);
        ini.WriteInteger("Ansicht", "Background", -2147483644);
        // The fixture has no such section, so the first of these two writes creates it and the
        // second adds to it.
        ini.WriteInteger("Position", "Left", 193);
        ini.WriteInteger("Position", "Top", 106);
        ini.Save();
        QCOMPARE(ReadBytes(FilePath()), Fixture("handmade-saved.ini", crlf));
    }

    // A relative path, as the working directory gives it.
    void writtenFromScratch() {
        QVERIFY(!IniFile::FileExists("valtrin.ini"));
        IniFile ini("valtrin.ini");
        ini.WriteBool("Einstellungen", "Monate", true);
        ini.WriteBool("Einstellungen", "Trennzeichen", true);
        ini.WriteBool("Ansicht", "SaveWindowPos", true);
        ini.WriteInteger("Ansicht", "Background", 12639424);
        ini.WriteInteger("Position", "Left", 193);
        ini.WriteInteger("Position", "Top", 106);
        // Writes stay in memory, and nothing may appear on disk until Save.
        QVERIFY(!IniFile::FileExists("valtrin.ini"));
        ini.Save();
        QVERIFY(IniFile::FileExists("valtrin.ini"));
        // A new file lists sections and keys in the order they were first written.
        QCOMPARE(ReadBytes(FilePath()), QByteArray("[Einstellungen]\nMonate=1\nTrennzeichen=1\n"
                                                   "[Ansicht]\nSaveWindowPos=1\nBackground=12639424\n"
                                                   "[Position]\nLeft=193\nTop=106\n"));
        QCOMPARE(Leftovers(dir_->path()), QStringList());
    }

    // Bytes that aren't settings at all must come through a save unchanged, with the entries
    // around them still found.
    void binaryContent() {
        QByteArray noise(1 << 20, '\0');
        // A fixed seed makes the noise the same in each run, so any line in it that happens to
        // look like a header or an entry can't make the result vary.
        std::mt19937 random(20240601);
        for (char& c : noise)
            c = static_cast<char>(random());
        // Holds NUL bytes, so its length comes from sizeof less the closing NUL; a string function
        // would stop at the first byte.
        static const char odd[] = "\0[\0]=\r\r\n=\n[";
        noise.append(odd, sizeof odd - 1);
        const QByteArray head = "[A]\nk=1\n";
        // The leading line end closes the noise, which ends in an open bracket, so that [B] starts
        // a line of its own.
        const QByteArray tail = "\n[B]\nk=2\n";
        WriteBytes(FilePath(), head + noise + tail);

        IniFile ini(FilePath().toStdString());
        QCOMPARE(ini.ReadString("A", "k", ""), std::string("1"));
        QCOMPARE(ini.ReadInteger("B", "k", 0), 2);
        ini.WriteInteger("A", "k", 5);
        ini.WriteInteger("C", "k", 3);
        ini.Save();
        QCOMPARE(ReadBytes(FilePath()), "[A]\nk=5\n" + noise + tail + "[C]\nk=3\n");
    }

    // A linear pass per call keeps a large file quick; a quadratic step would take minutes here.
    void hugeFile() {
        const int entries = 1'500'000;
        QByteArray bytes = "[Big]\n";
        // Room for everything added below: at most 25 bytes for each of the 1.5 million entries,
        // about 37.5 million, plus the 4 MiB line.
        bytes.reserve(48 << 20);
        for (int i = 0; i < entries; ++i)
            bytes += "key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\n";
        bytes += "[Ansicht]\nBackground=12696735\n";
        bytes += QByteArray(4 << 20, 'x'); // one long line without a line end
        WriteBytes(FilePath(), bytes);

        QElapsedTimer timer;
        timer.start();
        IniFile ini(FilePath().toStdString());
        QCOMPARE(ini.ReadInteger("Ansicht", "Background", 0), 12696735);
        // The last of the numbered keys, asked for in another case, so the lookup has to pass all
        // the others first.
        QCOMPARE(ini.ReadString("big", "KEY1499999", ""), std::string("value 1499999"));
        ini.WriteString("Big", "key0", "first");
        ini.WriteInteger("Position", "Left", 193);
        ini.Save();
        IniFile reread(FilePath().toStdString());
        QCOMPARE(reread.ReadString("Big", "key0", ""), std::string("first"));
        QCOMPARE(reread.ReadInteger("Position", "Left", 0), 193);
        QVERIFY2(timer.elapsed() < 30'000, qPrintable(QString("took %1 ms").arg(timer.elapsed())));

        // The 18 bytes are "[Big]" with its line end (6) and "key0=value 0" (12). The line end
        // after them stays.
        bytes.replace(0, 18, "[Big]\nkey0=first");
        // The long last line had no line end, so saving must add one before the new header.
        bytes += "\n[Position]\nLeft=193\n";
        QVERIFY(ReadBytes(FilePath()) == bytes);
    }

    // Settings files where users keep them: behind a symbolic link (written through it to its
    // target, the link stays), or in a directory that takes no new file (rewritten in place).
    void savePlaces_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QByteArray>("before"); // null: no target file yet
        QTest::newRow("link") << Place::Link << QByteArray("[A]\nk=1\n; kept\n");
        QTest::newRow("absolute link into another directory")
            << Place::AbsoluteLink << QByteArray("[A]\nk=1\n; kept\n");
        QTest::newRow("link to a link") << Place::LinkToLink << QByteArray("[A]\nk=1\n; kept\n");
        QTest::newRow("dangling link: its target is made") << Place::DanglingLink << QByteArray();
        QTest::newRow("read-only directory") << Place::ReadOnlyDirectory << QByteArray("[A]\nk=1\n; kept\n");
        // The new text is far shorter than the old one. Rewriting in place has to cut the file
        // off, or the rest of the 300 digits would remain behind it.
        QTest::newRow("read-only directory, shorter text")
            << Place::ReadOnlyDirectory << QByteArray("[A]\nk=" + QByteArray(300, '1') + "\n; kept\n");
    }
    void savePlaces() {
        QFETCH(Place, place);
        QFETCH(QByteArray, before);
        const QString path = FilePath();
        QVERIFY(QDir(dir_->path()).mkpath("real/sub"));
        QString target = FilePath("real/target.ini");
        switch (place) {
        case Place::Link:
        case Place::DanglingLink:
            // A relative link target is resolved from the directory that holds the link.
            QVERIFY(::symlink("real/target.ini", QFile::encodeName(path).constData()) == 0);
            break;
        case Place::AbsoluteLink:
            target = FilePath("real/sub/target.ini");
            QVERIFY(QFile::link(target, path));
            break;
        case Place::LinkToLink:
            // This second link lies in real/sub, so its "target.ini" means real/sub/target.ini.
            // Resolving it from the first link's directory or the working directory would miss the
            // file.
            QVERIFY(::symlink("target.ini", QFile::encodeName(FilePath("real/sub/link.ini")).constData()) ==
                    0);
            QVERIFY(::symlink("real/sub/link.ini", QFile::encodeName(path).constData()) == 0);
            target = FilePath("real/sub/target.ini");
            break;
        case Place::ReadOnlyDirectory:
            target = path;
            break;
        }
        if (!before.isNull())
            WriteBytes(target, before);
        const ino_t inode = InodeOf(target);
        if (place == Place::ReadOnlyDirectory) {
            testing::MakeReadOnly(dir_->path());
            // Permission bits don't bind root, so the directory is tried out rather than taken to
            // be read-only. Write permission is given back before the skip, which leaves the
            // function.
            if (testing::TakesNewFiles(dir_->path())) {
                testing::MakeWritable(dir_->path());
                QSKIP("this directory cannot be made read-only here");
            }
        }

        IniFile ini(path.toStdString());
        ini.WriteInteger("A", "k", 2);
        // The error is kept as text and checked later, so that no check can return while the
        // directory is still read-only.
        QString message;
        try {
            ini.Save();
        } catch (const valtrin::Error& e) {
            message = QString::fromUtf8(e.what());
        }
        testing::MakeWritable(dir_->path());

        QCOMPARE(message, QString());
        QCOMPARE(IsLink(path), place != Place::ReadOnlyDirectory);
        // Read through the target's own path, so a save that replaced the link with a file would
        // leave the old text here and fail.
        QCOMPARE(ReadBytes(target),
                 before.isNull() ? QByteArray("[A]\nk=2\n") : QByteArray("[A]\nk=2\n; kept\n"));
        if (place == Place::ReadOnlyDirectory)
            QCOMPARE(InodeOf(target), inode);
        // A temporary file could be named after the link or after its target, and lie in any of
        // these directories, so both patterns are tried.
        for (const QString& d : {dir_->path(), FilePath("real"), FilePath("real/sub")})
            QCOMPARE(Leftovers(d) + QDir(d).entryList({"*target.ini.*"}, QDir::Files | QDir::Hidden),
                     QStringList());
    }

    void saveFailure_data() {
        QTest::addColumn<Failure>("failure");
        QTest::newRow("directory missing") << Failure::MissingDirectory;
        QTest::newRow("a directory in the file's place") << Failure::TargetIsDirectory;
        QTest::newRow("read-only directory and file") << Failure::ReadOnlyDirectoryAndFile;
        // The directory is still writable, so the system would allow a new file to be renamed over
        // this one. Save must respect the file's own permission and fail all the same.
        QTest::newRow("read-only file") << Failure::ReadOnlyFile;
        QTest::newRow("write cut short") << Failure::FileSizeLimit;
    }
    void saveFailure() {
        QFETCH(Failure, failure);
        const QByteArray old = "[A]\nk=1\n";
        QString path = FilePath();
        // The directory put in the file's place has something inside it, so an empty directory
        // can't be quietly replaced, and the check at the end can see that its contents survived.
        if (failure == Failure::MissingDirectory)
            path = FilePath("missing/valtrin.ini");
        else if (failure == Failure::TargetIsDirectory)
            QVERIFY(QDir(dir_->path()).mkpath("valtrin.ini/inside"));
        else
            WriteBytes(path, old);

        const bool readOnlyFile =
            failure == Failure::ReadOnlyFile || failure == Failure::ReadOnlyDirectoryAndFile;
        if (readOnlyFile)
            testing::MakeReadOnly(path);
        if (failure == Failure::ReadOnlyDirectoryAndFile)
            testing::MakeReadOnly(dir_->path());
        // Root can write regardless of the permission bits, and then the save would succeed. The
        // skip comes after write permission has been restored.
        if (readOnlyFile && QFileInfo(path).isWritable()) {
            testing::MakeWritable(path);
            testing::MakeWritable(dir_->path());
            QSKIP("this file cannot be made read-only here");
        }

        IniFile ini(path.toStdString());
        // 64 KiB, well beyond the 4096 bytes allowed in the size-limit case, so the write stops
        // partway. The old file must survive that.
        ini.WriteString("A", "k", std::string(64 << 10, '2'));
        QString message;
        {
            // Set up for one case only and lifted at the end of this block, before the checks run
            // and before anything else is written.
            std::unique_ptr<FileSizeLimit> limit;
            if (failure == Failure::FileSizeLimit)
                limit = std::make_unique<FileSizeLimit>(4096);
            try {
                ini.Save();
            } catch (const valtrin::Error& e) {
                message = QString::fromUtf8(e.what());
            }
        }
        testing::MakeWritable(dir_->path());
        if (readOnlyFile)
            testing::MakeWritable(path);

        // The message names the path given to the constructor.
        QCOMPARE(message, "Unable to write to " + path);
        QCOMPARE(Leftovers(dir_->path()), QStringList());
        // A failed save may neither create the missing directory nor disturb what was there
        // before.
        if (failure == Failure::MissingDirectory)
            QVERIFY(!QFileInfo::exists(FilePath("missing")));
        else if (failure == Failure::TargetIsDirectory)
            QVERIFY(QFileInfo::exists(FilePath("valtrin.ini/inside")));
        else
            QCOMPARE(ReadBytes(path), old);
    }

    // Not a file at all, or a link to one that is not: read as empty at once (a FIFO's open must
    // not wait for a writer), never replaced, and the failure reported.
    void noFileBehindTheName_data() {
        // 'p' makes a FIFO, 'd' a directory, and anything else a socket.
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("viaLink");
        QTest::newRow("FIFO") << 'p' << false;
        QTest::newRow("link to a FIFO") << 'p' << true;
        QTest::newRow("link to a socket") << 's' << true;
        QTest::newRow("link to a directory") << 'd' << true;
    }
    void noFileBehindTheName() {
        QFETCH(char, kind);
        QFETCH(bool, viaLink);
        // Without a link the settings name itself is the special file; otherwise it is a link to
        // "node" beside it.
        const QString node = viaLink ? FilePath("node") : FilePath();
        const QByteArray nodeName = QFile::encodeName(node);
        int socketFd = -1;
        if (kind == 'p') {
            QCOMPARE(::mkfifo(nodeName.constData(), 0600), 0);
        } else if (kind == 'd') {
            QVERIFY(QDir().mkdir(node));
        } else {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Strictly less, to leave room for the closing NUL that the zeroed address supplies. A
            // very long temporary path fails here instead of overrunning the array.
            QVERIFY(std::size_t(nodeName.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, nodeName.constData(), std::size_t(nodeName.size()));
            // Binding is what creates the socket's entry in the directory.
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        if (viaLink)
            QCOMPARE(::symlink("node", QFile::encodeName(FilePath()).constData()), 0);
        struct stat before;
        QCOMPARE(::lstat(nodeName.constData(), &before), 0);

        IniFile ini(FilePath().toStdString());
        // The default comes back, so the name was read as a file without entries.
        QCOMPARE(ini.ReadInteger("A", "k", 7), 7);
        ini.WriteInteger("A", "k", 2);
        QString message;
        try {
            ini.Save();
        } catch (const valtrin::Error& e) {
            message = QString::fromUtf8(e.what());
        }
        // Closing the socket doesn't remove its entry, so the lstat below still finds it.
        if (socketFd >= 0)
            ::close(socketFd);

        QCOMPARE(message, "Unable to write to " + FilePath());
        struct stat after;
        QCOMPARE(::lstat(nodeName.constData(), &after), 0);
        // The same inode and file type mean that the special file was neither replaced nor
        // recreated.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(IsLink(FilePath()), viaLink);
        QCOMPARE(Leftovers(dir_->path()), QStringList());
    }

    void savePermissions() {
        // With this mask a new file asked for as 0666 ends up as 0666 & ~027 = 0640. The old mask
        // is put back before the check, since a failure would otherwise carry it into later tests.
        const mode_t oldMask = ::umask(027);
        IniFile fresh(FilePath().toStdString());
        fresh.WriteInteger("A", "k", 1);
        fresh.Save();
        ::umask(oldMask);
        QCOMPARE(ModeOf(FilePath()), mode_t(0640));

        // This mode differs from the one the first save gave, so finding it after the second save
        // shows that an existing file's permissions are kept and not worked out anew.
        QVERIFY(::chmod(QFile::encodeName(FilePath()).constData(), 0604) == 0);
        IniFile existing(FilePath().toStdString());
        existing.WriteInteger("A", "k", 2);
        existing.Save();
        QCOMPARE(ModeOf(FilePath()), mode_t(0604));
    }

    // Names and values that would split a line or start a new section are refused, leaving the file alone.
    void rejectsUnstorableText_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        // Stored as it is, this value would take up two lines, and the second would open a section
        // B.
        QTest::newRow("line break in value") << QByteArray("A") << QByteArray("k") << QByteArray("1\n[B]");
        QTest::newRow("CR in key") << QByteArray("A") << QByteArray("k\r") << QByteArray("1");
        QTest::newRow("equals sign in key") << QByteArray("A") << QByteArray("a=b") << QByteArray("1");
        QTest::newRow("key opening a header") << QByteArray("A") << QByteArray("[B]") << QByteArray("1");
        QTest::newRow("key opening a comment") << QByteArray("A") << QByteArray(";k") << QByteArray("1");
        QTest::newRow("empty key") << QByteArray("A") << QByteArray("") << QByteArray("1");
        QTest::newRow("bracket in section") << QByteArray("A]x") << QByteArray("k") << QByteArray("1");
        // Names are trimmed when read, so a section written with a leading blank could never be
        // found under that name again.
        QTest::newRow("blank around section") << QByteArray(" A") << QByteArray("k") << QByteArray("1");
    }
    void rejectsUnstorableText() {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        WriteBytes(FilePath(), "[A]\nk=1\n");
        IniFile ini(FilePath().toStdString());
        // A refused write must also leave nothing pending in memory, which the Save that follows
        // would bring to light.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ini.WriteString(S(section), S(key), S(value)));
        ini.Save();
        QCOMPARE(ReadBytes(FilePath()), QByteArray("[A]\nk=1\n"));
    }

    // Only a regular file counts as an existing settings file.
    void fileExists() {
        // An empty file still counts as existing.
        WriteBytes(FilePath("file.ini"), "");
        QVERIFY(QDir(dir_->path()).mkdir("dir.ini"));
        QVERIFY(QFile::link(FilePath("file.ini"), FilePath("link.ini")));
        // The target is never created. The link itself exists, but links are followed, so this
        // name counts as missing.
        QVERIFY(QFile::link(FilePath("gone.ini"), FilePath("dangling.ini")));
        QVERIFY(IniFile::FileExists(FilePath("file.ini").toStdString()));
        QVERIFY(IniFile::FileExists(FilePath("link.ini").toStdString()));
        QVERIFY(!IniFile::FileExists(FilePath("dir.ini").toStdString()));
        QVERIFY(!IniFile::FileExists(FilePath("dangling.ini").toStdString()));
        QVERIFY(!IniFile::FileExists(FilePath("gone.ini").toStdString()));
    }
};

// Runs with a QCoreApplication, so no display is needed. The include after it brings in the moc
// output, which a Q_OBJECT class defined in a source file requires.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
