#include "shell/documentfile.h"

#include "cells/planwidgets.h"
#include "platform/inputfile.h"
#include "shell/savequestion.h"
#include "ui/handler.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <unistd.h>

namespace valtrin::plan {

DocumentFile::DocumentFile(QWidget* window, Kind kind, const QString& iniPath, Hooks hooks)
    : window_(window), kind_(std::move(kind)), section_(window, kind_.section, iniPath, true),
      hooks_(std::move(hooks)) {}

QString DocumentFile::Title(const QString& caption) const {
    // The caption can name a loan from a file.
    QString title = Escaped(caption);
    if (!path_.isEmpty())
        title += QStringLiteral(" – ") + EscapedFileName(path_);
    return title + QStringLiteral("[*]");
}

QString DocumentFile::Choose(FileChoice choice, QString* chosenFilter) {
    return section_.Choose(std::move(choice), path_, chosenFilter).value(0);
}

bool DocumentFile::MaybeSave() {
    if (!hooks_.modified())
        return true;
    const QString detail =
        path_.isEmpty() ? QStringLiteral("%1 wurde geändert.").arg(kind_.named)
                        : QStringLiteral("%1 „%2“ wurde geändert.").arg(kind_.named, EscapedFileName(path_));
    switch (AskSaveChanges(window_, detail)) {
    case SaveChoice::Save:
        return SaveClick();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void DocumentFile::OpenClick() {
    if (!MaybeSave())
        return;
    const QString path = Choose({QStringLiteral("Öffnen"), false, kind_.openFilters, QString(), QString()});
    if (!path.isEmpty())
        Open(path);
}

bool DocumentFile::Open(const QString& path) {
    std::function<void()> show;
    // Taken before reading: a change in between is taken for one made afterwards, and asked about.
    const std::optional<Stamp> stamp = StampOf(path);
    try {
        show = hooks_.read(LocalPath(path));
    } catch (const std::runtime_error& e) {
        // Nothing changes: the window keeps the document it has.
        ShowError(EscapedFileName(path) + QStringLiteral(": ") + Text(e.what()));
        return false;
    }
    path_ = QFileInfo(path).absoluteFilePath();
    stamp_ = stamp;
    show();
    hooks_.setBaseline();
    Remember(path_);
    return true;
}

bool DocumentFile::SaveClick() {
    if (path_.isEmpty())
        return SaveAsClick();
    return Save(path_);
}

bool DocumentFile::SaveAsClick() {
    if (!hooks_.canWrite(QStringLiteral("Nicht gespeichert")))
        return false;
    // New files get the document's own suffix, which desktops know; a name typed otherwise stays.
    const QString name = path_.isEmpty() ? QString() : QFileInfo(path_).fileName();
    const QString path =
        Choose({QStringLiteral("Speichern unter"), true, {kind_.saveFilter}, QString(), name});
    return !path.isEmpty() && Save(path);
}

std::optional<DocumentFile::Stamp> DocumentFile::StampOf(const QString& path) {
    // Opened as the readers open: a FIFO would make QFile wait for a writer, and QFile would lose
    // the bytes of a name that is no UTF-8.
    int fd;
    try {
        fd = OpenRegularFile(LocalPath(path));
    } catch (const InputFileError&) {
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return Stamp{file.size(), hash.result()};
}

bool DocumentFile::OverwriteChecked(const QString& path) {
    if (!stamp_ || path_.isEmpty() || QFileInfo(path).absoluteFilePath() != path_)
        return true;
    const std::optional<Stamp> now = StampOf(path_);
    // Gone or unreadable: writing it anew loses nothing. Only touched (the same bytes): nothing
    // of another program's is overwritten.
    if (!now || (now->size == stamp_->size && now->hash == stamp_->hash))
        return true;
    switch (AskChangedOnDisk(window_, EscapedFileName(path_))) {
    case ChangedChoice::Overwrite:
        return true;
    case ChangedChoice::Reload:
        Open(path_);
        return false;
    case ChangedChoice::Cancel:
        break;
    }
    return false;
}

bool DocumentFile::Save(const QString& path) {
    if (!hooks_.canWrite(QStringLiteral("Nicht gespeichert")))
        return false;
    if (!OverwriteChecked(path))
        return false;
    try {
        hooks_.write(LocalPath(path));
    } catch (const std::runtime_error& e) {
        ShowError(Text(e.what()));
        return false;
    }
    stamp_ = StampOf(path);
    path_ = QFileInfo(path).absoluteFilePath();
    hooks_.setBaseline();
    Remember(path_);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Place and recently used files

void DocumentFile::Remember(const QString& path) {
    section_.Remember(path);
    UpdateRecentMenu();
}

void DocumentFile::SetRecentMenu(QMenu* menu) {
    recentMenu_ = menu;
    UpdateRecentMenu();
}

void DocumentFile::UpdateRecentMenu() {
    if (!recentMenu_)
        return;
    FillRecentMenu(recentMenu_, RecentFiles(), [this](const QString& path) {
        if (MaybeSave())
            Open(path);
    });
}

} // namespace valtrin::plan
