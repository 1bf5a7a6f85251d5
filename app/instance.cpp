#include "app/instance.h"

#include "ui/shown.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace valtrin {

namespace {

// A request names the files of one command line: far below these.
constexpr qsizetype kMaxRequestBytes = 1 << 20;
constexpr qsizetype kMaxPaths = 1000;
// Room for the socket's name in sockaddr_un (108 bytes on Linux, with its NUL).
constexpr qsizetype kMaxSocketPath = 100;

// A folder only this user can enter: owned by them, no access for group or others.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

QString PrivateFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    const QByteArray own =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/valtrin-%1").arg(::getuid()));
    ::mkdir(own.constData(), 0700); // an existing one is checked below like any other
    return IsPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

} // namespace

QString InstanceSocketPath(const QString& settingsDir) {
    const QString folder = PrivateFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray dir = QFile::encodeName(QDir(settingsDir).absolutePath());
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(dir, QCryptographicHash::Sha256).toHex().left(16));
    const QString path = folder + QStringLiteral("/valtrin-") + name + QStringLiteral(".socket");
    return QFile::encodeName(path).size() <= kMaxSocketPath ? path : QString();
}

QByteArray InstanceRequest(const QStringList& absolutePaths) {
    QByteArray bytes;
    // A name's own bytes, also where they are not UTF-8 (kept in the text as lone surrogates).
    for (const QString& p : absolutePaths)
        bytes += valtrin::FileNameBytes(p) + '\0';
    return bytes + '\0';
}

RequestState ParseInstanceRequest(const QByteArray& bytes, QStringList& paths) {
    paths.clear();
    if (bytes.size() > kMaxRequestBytes)
        return RequestState::Refused;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\0', at);
        if (end < 0)
            return RequestState::Incomplete;
        if (end == at) // the closing NUL: nothing may follow it
            return end + 1 == bytes.size() ? RequestState::Complete : RequestState::Refused;
        const QByteArray raw = bytes.mid(at, end - at);
        if (!raw.startsWith('/') || paths.size() == kMaxPaths)
            return RequestState::Refused;
        paths << valtrin::FileNameFromBytes(raw);
        at = end + 1;
    }
    return RequestState::Incomplete;
}

bool HandToRunningInstance(const QString& socketPath, const QStringList& absolutePaths) {
    if (socketPath.isEmpty())
        return false;
    const QDeadlineTimer deadline(1000);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // A socket file nobody listens at refuses at once; a program that hung is given the second.
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(InstanceRequest(absolutePaths));
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.read(1) == "y";
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listen(const QString& socketPath) {
    if (socketPath.isEmpty())
        return false;
    // Only this user may connect (the socket's own mode, in a folder that is theirs alone).
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(socketPath))
        return true;
    // The caller found no program answering there: a dead program's socket, or a hung one's.
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void InstanceServer::Accept() {
    while (QLocalSocket* connection = server_.nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        // A connection that never completes its request is dropped.
        QTimer::singleShot(5000, connection, [connection] { connection->abort(); });
        auto received = std::make_shared<QByteArray>();
        connect(connection, &QLocalSocket::readyRead, this, [this, connection, received] {
            *received += connection->readAll();
            QStringList paths;
            switch (ParseInstanceRequest(*received, paths)) {
            case RequestState::Incomplete:
                return;
            case RequestState::Refused:
                received->clear();
                connection->abort();
                return;
            case RequestState::Complete:
                received->clear();
                connection->write("y");
                connection->flush();
                connection->disconnectFromServer();
                emit FilesReceived(paths);
                return;
            }
        });
    }
}

} // namespace valtrin
