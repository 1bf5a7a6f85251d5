// Desktop conventions of the start: where the settings live, one running program per user and
// settings folder (what the socket takes, a dead or hung one), and which style is used.
#include "app/commandline.h"
#include "app/instance.h"
#include "app/settingsdir.h"
#include "ui/shown.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace valtrin;

namespace {

// Gives only the permission bits, or -1 when stat fails. A missing file therefore matches no
// expected mode, and -1 & 077 is not 0 either, so a check on the group and other bits fails for it
// too.
int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Runs the second start's side on another thread while this one's event loop serves the first.
bool HandOver(const QString& socket, const QStringList& paths, qint64* elapsed = nullptr) {
    QElapsedTimer t;
    t.start();
    // The async policy matters: a deferred task would never report ready, and the loop below would
    // not end. Capturing by reference is sound because get() waits for the thread before the
    // locals go.
    auto done = std::async(std::launch::async, [&] { return HandToRunningInstance(socket, paths); });
    // The server under test lives in this thread and can answer only while events are processed,
    // so the wait is cut into slices of 5 ms.
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    if (elapsed)
        *elapsed = t.elapsed();
    return done.get();
}

sockaddr_un UnixAddress(const QString& socket) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address starts zeroed and at most sizeof - 1 bytes are copied, so the path always ends
    // in a NUL.
    std::strncpy(addr.sun_path, QFile::encodeName(socket).constData(), sizeof addr.sun_path - 1);
    return addr;
}

// Returns a connected descriptor that the caller must close, or -1 with the descriptor already
// closed.
int ConnectTo(const QString& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un addr = UnixAddress(socket);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

// The tests share the process environment and the runtime folder, and init() sets both anew before
// each test and data row. Servers are locals of their test, so several tests can use the socket
// for "/s" one after another.
class TestInstance : public QObject {
    Q_OBJECT
private slots:
    // The mode is set back to 0700 each time because socketPath() leaves the folder open to
    // others, which would send later tests to the fallback under /tmp.
    void init() {
        QVERIFY(runtime_.isValid());
        ::chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }

    void arguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("settingsDir");
        QTest::addColumn<bool>("newInstance");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitStatus"); // -1: the program starts
        QTest::newRow("folder apart")
            << QStringList{"--settings-dir", "/s", "a.json"} << "/s" << false << QStringList{"a.json"} << -1;
        QTest::newRow("folder after =")
            << QStringList{"--settings-dir=/s"} << "/s" << false << QStringList{} << -1;
        QTest::newRow("folder missing") << QStringList{"--settings-dir"} << "" << false << QStringList{} << 2;
        // The empty value is refused as it stands; "a.json" must not be taken as the folder in its
        // place.
        QTest::newRow("folder empty")
            << QStringList{"--settings-dir", "", "a.json"} << "" << false << QStringList{} << 2;
        QTest::newRow("new instance")
            << QStringList{"--new-instance", "b.json"} << "" << true << QStringList{"b.json"} << -1;
        QTest::newRow("a file after --")
            << QStringList{"--", "--new-instance"} << "" << false << QStringList{"--new-instance"} << -1;
    }
    void arguments() {
        QFETCH(QStringList, args);
        args.prepend(QStringLiteral("valtrin"));
        const DocumentArguments got = ReadDocumentArguments(args);
        QFETCH(int, exitStatus);
        QCOMPARE(got.exitStatus.value_or(-1), exitStatus);
        // A refused command line is judged by its status alone, so the other columns of those rows
        // are only fillers.
        if (exitStatus >= 0)
            return;
        QTEST(got.settingsDir, "settingsDir");
        QTEST(got.newInstance, "newInstance");
        QTEST(got.files, "files");
    }

    void desktopSettings() {
        qputenv("XDG_CONFIG_HOME", "/x/conf");
        QCOMPARE(DesktopSettingsDir(), QStringLiteral("/x/conf/valtrin"));
        // A relative XDG_CONFIG_HOME counts as not set, so the result does not depend on the
        // working directory.
        qputenv("XDG_CONFIG_HOME", "relative");
        QCOMPARE(DesktopSettingsDir(), QDir::homePath() + QStringLiteral("/.config/valtrin"));
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(DesktopSettingsDir(), QDir::homePath() + QStringLiteral("/.config/valtrin"));
        char name[] = "valtrin", opt[] = "--desktop-settings";
        QCOMPARE(ReadDocumentArguments({name, opt}).settingsDir, DesktopSettingsDir());

        // Missing folders are made private; an existing one is left as it is.
        QTemporaryDir home;
        // Two levels are missing here, conf and valtrin, so the checks below cover the parent made
        // on the way as well as the folder itself.
        const QString dir = home.filePath(QStringLiteral("conf/valtrin"));
        QCOMPARE(PrepareSettingsDir(dir), dir);
        QCOMPARE(ModeOf(dir), 0700);
        QCOMPARE(ModeOf(home.filePath(QStringLiteral("conf"))), 0700);
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        PrepareSettingsDir(dir);
        QCOMPARE(ModeOf(dir), 0755);
    }

    void socketPath() {
        const QString a = InstanceSocketPath(QStringLiteral("/home/u/.config/valtrin"));
        QVERIFY(a.startsWith(runtime_.path() + QLatin1Char('/')));
        // A trailing slash must not change the socket, or two starts with the same folder would
        // not find each other.
        QCOMPARE(InstanceSocketPath(QStringLiteral("/home/u/.config/valtrin/")), a);
        QVERIFY(InstanceSocketPath(QStringLiteral("/elsewhere")) != a);
        // A runtime folder others may enter is not used: the user's own one under /tmp is.
        ::chmod(QFile::encodeName(runtime_.path()).constData(), 0755);
        const QString fallback = InstanceSocketPath(QStringLiteral("/home/u/.config/valtrin"));
        QVERIFY(!fallback.startsWith(runtime_.path()));
        QCOMPARE(ModeOf(QFileInfo(fallback).path()), 0700);
    }

    // In a request each path ends with a NUL and one more NUL ends the whole. The lengths are
    // given by hand because the literals contain NULs: "/a b.json" is 9 bytes and "/ü.json" 8,
    // which with three NULs makes 20.
    void request_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("paths");
        const int incomplete = int(RequestState::Incomplete), complete = int(RequestState::Complete),
                  refused = int(RequestState::Refused);
        QTest::newRow("two paths") << QByteArray("/a b.json\0/ü.json\0\0", 20) << complete
                                   << QStringList{"/a b.json", "/ü.json"};
        QTest::newRow("no path") << QByteArray("\0", 1) << complete << QStringList{};
        // The 8th byte ends the path but not the request, so more may still follow.
        QTest::newRow("not ended") << QByteArray("/a.json\0", 8) << incomplete << QStringList{};
        QTest::newRow("half a path") << QByteArray("/a.js") << incomplete << QStringList{};
        QTest::newRow("relative path") << QByteArray("a.json\0\0", 8) << refused << QStringList{};
        QTest::newRow("an instruction") << QByteArray("--new-instance\0\0", 16) << refused << QStringList{};
        QTest::newRow("bytes after the end") << QByteArray("/a\0\0/b\0\0", 8) << refused << QStringList{};
        QTest::newRow("a name that is not UTF-8")
            << QByteArray("/\xff.json\0\0", 9) << complete << QStringList{FileNameFromBytes("/\xff.json")};
        // 1,048,577 bytes without a NUL would otherwise count as incomplete; refusing them keeps a
        // sender from making the server collect without end.
        QTest::newRow("too long") << QByteArray((1 << 20) + 1, '/') << refused << QStringList{};
    }
    void request() {
        QFETCH(QByteArray, bytes);
        QStringList paths;
        QFETCH(int, state);
        QCOMPARE(int(ParseInstanceRequest(bytes, paths)), state);
        if (RequestState(state) == RequestState::Complete) {
            QTEST(paths, "paths");
            // Writing the parsed paths again must give the same bytes, which ties the sender's
            // format to the parser's, names that are not UTF-8 included.
            QCOMPARE(InstanceRequest(paths), bytes);
        }
    }

    void handOver() {
        const QString socket = InstanceSocketPath(QStringLiteral("/s"));
        QVERIFY(!HandOver(socket, {})); // nobody listens yet
        InstanceServer first;
        QVERIFY(first.Listen(socket));
        QCOMPARE(ModeOf(socket) & 077, 0);
        QSignalSpy received(&first, &InstanceServer::FilesReceived);
        QVERIFY(HandOver(socket, {"/tmp/a.valtrin.json", "/tmp/b c.json"}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(), (QStringList{"/tmp/a.valtrin.json", "/tmp/b c.json"}));
        // A second start without files still counts as a request: the signal comes with an empty
        // list.
        QVERIFY(HandOver(socket, {}));
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[1][0].toStringList(), QStringList{});
        // A name that is not UTF-8 arrives with its bytes.
        const QString odd = FileNameFromBytes("/tmp/\xff\xfe.json");
        QVERIFY(HandOver(socket, {odd}));
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(FileNameBytes(received[2][0].toStringList().value(0)), QByteArray("/tmp/\xff\xfe.json"));
        // Another settings folder is another program.
        QVERIFY(!HandOver(InstanceSocketPath(QStringLiteral("/t")), {}));
    }

    // A dead program's socket is refused at once and replaced; a hung one is given a second.
    void deadOrHung() {
        const QString socket = InstanceSocketPath(QStringLiteral("/s"));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un addr = UnixAddress(socket);
        // Binding creates the socket file and closing the descriptor does not remove it, which
        // leaves what a program that died would leave.
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd); // the file stays, nobody listens
        qint64 ms = 0;
        QVERIFY(!HandOver(socket, {"/a"}, &ms));
        QVERIFY2(ms < 300, qPrintable(QString::number(ms)));

        InstanceServer hung;
        QVERIFY(hung.Listen(socket));
        // The first program's event loop does not run while the second waits.
        QElapsedTimer t;
        t.start();
        // Called directly and not through HandOver(), which would process events and let the
        // server answer. The connection can be made, but no reply comes, so the call has to give
        // up by itself.
        QVERIFY(!HandToRunningInstance(socket, {"/a"}));
        QVERIFY2(t.elapsed() < 1300, qPrintable(QString::number(t.elapsed())));
        InstanceServer next;
        // The hung server still exists and holds its socket, yet a new one must be able to take
        // over the same path.
        QVERIFY(next.Listen(socket));
    }

    // Whatever is not a request ends its connection unanswered, and the server goes on serving.
    void refusedRequests() {
        const QString socket = InstanceSocketPath(QStringLiteral("/s"));
        InstanceServer first;
        QVERIFY(first.Listen(socket));
        QSignalSpy received(&first, &InstanceServer::FilesReceived);
        // The first request is refused for its relative path; the second is a valid beginning that
        // becomes a failure only when the sender stops.
        for (const QByteArray& bytes : {QByteArray("a.json\0\0", 8), QByteArray("/a.json\0", 8)}) {
            const int fd = ConnectTo(socket);
            QVERIFY(fd >= 0);
            QCOMPARE(::send(fd, bytes.constData(), size_t(bytes.size()), 0), ssize_t(bytes.size()));
            ::shutdown(fd, SHUT_WR); // the incomplete one ends here
            char answer = 0;
            ssize_t n = -1;
            // Without waiting, recv gives -1 while nothing has come, 0 once the server has closed
            // and 1 if it sent a byte. QTRY_VERIFY processes events between tries, which the
            // server in this thread needs; the next line then tells closing from an answer.
            QTRY_VERIFY((n = ::recv(fd, &answer, 1, MSG_DONTWAIT)) >= 0);
            QCOMPARE(n, ssize_t(0));
            ::close(fd);
        }
        QCOMPARE(received.size(), 0);
        QVERIFY(HandOver(socket, {"/a"}));
        QTRY_COMPARE(received.size(), 1);
    }

    // The socket file goes with its server, not while another program has replaced it.
    void socketFileRemoved() {
        const QString socket = InstanceSocketPath(QStringLiteral("/s"));
        // Held by pointer so that each server can be destroyed at a chosen moment.
        auto replaced = std::make_unique<InstanceServer>();
        QVERIFY(replaced->Listen(socket));
        auto next = std::make_unique<InstanceServer>();
        QVERIFY(next->Listen(socket));
        // The path now belongs to the second server; if the first removed it here, the hand-over
        // below would find nobody.
        replaced.reset();
        QVERIFY(HandOver(socket, {}));
        next.reset();
        QVERIFY(!QFileInfo::exists(socket));
    }

    void style_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<bool>("explicitStyle");
        QTest::newRow("none") << QStringList{"a.json"} << QByteArray() << false;
        QTest::newRow("-style NAME") << QStringList{"-style", "windows"} << QByteArray() << true;
        QTest::newRow("-style=NAME") << QStringList{"-style=windows"} << QByteArray() << true;
        QTest::newRow("--style NAME") << QStringList{"--style", "windows"} << QByteArray() << true;
        QTest::newRow("-style without a name") << QStringList{"-style"} << QByteArray() << false;
        QTest::newRow("a file after --") << QStringList{"--", "-style=x"} << QByteArray() << false;
        // Begins like -style but is another option, so comparing only the start of the argument
        // would give a wrong yes.
        QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "a.qss"} << QByteArray() << false;
        QTest::newRow("QT_STYLE_OVERRIDE") << QStringList{} << QByteArray("Windows") << true;
    }
    void style() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, env);
        args.prepend(QStringLiteral("valtrin"));
        std::vector<QByteArray> bytes;
        std::vector<char*> argv;
        for (const QString& a : args)
            bytes.push_back(a.toUtf8());
        // argv holds bare pointers into bytes, so it is filled only once bytes is complete, and
        // bytes must outlive the call.
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        // Unset for rows without a value, so that an override in the environment of whoever runs
        // the tests cannot change the result.
        if (env.isEmpty())
            qunsetenv("QT_STYLE_OVERRIDE");
        else
            qputenv("QT_STYLE_OVERRIDE", env);
        QTEST(StyleChosenExplicitly(int(argv.size()), argv.data()), "explicitStyle");
        qunsetenv("QT_STYLE_OVERRIDE");
    }

private:
    QTemporaryDir runtime_;
};

// The event loop is needed for the server, but no window is, so the tests run without a display.
QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
