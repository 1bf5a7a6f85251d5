#include "app/instance.h"

#include "ui/shown.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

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

// The socket's address; nothing for a path too long for it.
std::optional<sockaddr_un> AddressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

struct UnixSocket {
    explicit UnixSocket(int f) : fd(f) {}
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;
    ~UnixSocket() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// The next blocking step may take what is left of the deadline, and no more.
bool WaitNoLonger(int fd, int option, const QDeadlineTimer& deadline) {
    const qint64 ms = deadline.remainingTime();
    if (ms <= 0)
        return false;
    const timeval limit{time_t(ms / 1000), suseconds_t(ms % 1000 * 1000)};
    return ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit) == 0;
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
    const UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const std::optional<sockaddr_un> address = AddressOf(QFile::encodeName(socketPath));
    // A socket file nobody listens at refuses at once; a program that hung is given the second.
    if (socket.fd < 0 || !address || !WaitNoLonger(socket.fd, SO_SNDTIMEO, deadline) ||
        ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return false;
    const QByteArray request = InstanceRequest(absolutePaths);
    for (qsizetype sent = 0; sent < request.size();) {
        if (!WaitNoLonger(socket.fd, SO_SNDTIMEO, deadline))
            return false;
        const ssize_t n =
            ::send(socket.fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR)
            return false;
        sent += std::max<ssize_t>(n, 0);
    }
    char answer = 0;
    for (;;) {
        if (!WaitNoLonger(socket.fd, SO_RCVTIMEO, deadline))
            return false;
        const ssize_t n = ::recv(socket.fd, &answer, 1, 0);
        if (n == 1)
            return answer == 'y';
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// One connection of a second start, until its request is whole.
class InstanceServer::Peer : public QObject {
public:
    Peer(int fd, InstanceServer* server) : QObject(server), fd_(fd), notifier_(fd, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this, server] { Read(server); });
        // A connection that never completes its request is dropped.
        QTimer::singleShot(5000, this, &QObject::deleteLater);
    }
    ~Peer() override { ::close(fd_); }

private:
    void Read(InstanceServer* server) {
        char chunk[16384];
        ssize_t n = 0;
        while ((n = ::recv(fd_, chunk, sizeof chunk, 0)) > 0 && received_.size() <= kMaxRequestBytes)
            received_.append(chunk, n);
        if (n < 0 && errno == EINTR)
            return; // notified again
        QStringList paths;
        const RequestState state = ParseInstanceRequest(received_, paths);
        if (state == RequestState::Incomplete && n < 0 && errno == EAGAIN)
            return;
        // Whole, refused, or ended before it was whole: this connection is done.
        notifier_.setEnabled(false);
        deleteLater();
        if (state == RequestState::Complete) {
            [[maybe_unused]] const ssize_t sent = ::send(fd_, "y", 1, MSG_NOSIGNAL);
            emit server->FilesReceived(paths);
        }
    }
    int fd_;
    QSocketNotifier notifier_;
    QByteArray received_;
};

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

InstanceServer::~InstanceServer() {
    Close();
}

bool InstanceServer::Listen(const QString& socketPath) {
    Close();
    const QByteArray path = QFile::encodeName(socketPath);
    const std::optional<sockaddr_un> address = AddressOf(path);
    if (socketPath.isEmpty() || !address)
        return false;
    UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const auto* name = reinterpret_cast<const sockaddr*>(&*address);
    if (socket.fd < 0)
        return false;
    if (::bind(socket.fd, name, sizeof *address) != 0) {
        // The caller found no program answering there: a dead program's socket, or a hung one's.
        if (errno != EADDRINUSE || ::unlink(path.constData()) != 0 ||
            ::bind(socket.fd, name, sizeof *address) != 0)
            return false;
    }
    // Only this user may connect (the socket's own mode, in a folder that is theirs alone). Set
    // before listen(): until then every connection is refused.
    struct stat st {};
    if (::chmod(path.constData(), 0600) != 0 || ::lstat(path.constData(), &st) != 0 ||
        ::listen(socket.fd, 16) != 0) {
        ::unlink(path.constData());
        return false;
    }
    fd_ = std::exchange(socket.fd, -1);
    path_ = path;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InstanceServer::Accept);
    return true;
}

void InstanceServer::Accept() {
    int peer = -1;
    while ((peer = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0)
        new Peer(peer, this);
}

void InstanceServer::Close() {
    if (fd_ < 0)
        return;
    qDeleteAll(findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly));
    ::close(std::exchange(fd_, -1));
    struct stat st {};
    if (::lstat(path_.constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(path_.constData());
}

} // namespace valtrin
