#include "app/settingsdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace valtrin {

QString DesktopSettingsDir() {
    // A relative $XDG_CONFIG_HOME counts as unset, as desktops treat it.
    QString base = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/valtrin");
}

QString PrepareSettingsDir(const QString& dir) {
    const QString path = QDir(dir).absolutePath();
    if (QFileInfo(path).isDir())
        return path;
    // Each missing folder with mode 0700, so that nobody else reads the settings.
    QString made;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        ::mkdir(QFile::encodeName(made).constData(), 0700);
    }
    return path;
}

} // namespace valtrin
