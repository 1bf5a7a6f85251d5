// One running program per user and settings directory: a second start hands its files to the
// first over a local socket and ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace valtrin {

// The socket's path for a settings directory: in $XDG_RUNTIME_DIR, else in a folder of the
// user's own (mode 0700) under the temporary directory; empty when neither can be trusted.
QString InstanceSocketPath(const QString& settingsDir);

// What a second start sends: absolute file paths, each ended by a NUL, then one more NUL.
QByteArray InstanceRequest(const QStringList& absolutePaths);
// The paths of a whole request, or nothing while it is incomplete. A request that cannot be one
// (too long, too many paths, a path that is not absolute) is refused as a whole. Names are bytes,
// as the file system has them; those that are not UTF-8 come back as the command line gives them.
enum class RequestState { Incomplete, Complete, Refused };
RequestState ParseInstanceRequest(const QByteArray& bytes, QStringList& paths);

// Hands the paths to the program listening at `socketPath` and waits for it to take them, never
// longer than about a second in all. True when it took them.
bool HandToRunningInstance(const QString& socketPath, const QStringList& absolutePaths);

// The first program's side: listens at the path (replacing a socket no program listens at) and
// reports each complete request; a connection that sends anything else is dropped. The socket
// file goes with the server, unless another program has put its own in its place.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;
    bool Listen(const QString& socketPath);

signals:
    void FilesReceived(const QStringList& paths);

private:
    class Peer;
    void Accept();
    void Close();
    int fd_ = -1;
    QByteArray path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace valtrin
