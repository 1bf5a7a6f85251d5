#include "shell/documentfile.h"

#include "cells/planwidgets.h"
#include "platform/inputfile.h"
#include "shell/savequestion.h"
#include "ui/handler.h"
#include "ui/windowplace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <unistd.h>

namespace valtrin::plan {

DocumentFile::DocumentFile(QWidget* window, Kind kind, const QString& iniPath, Hooks hooks)
    : window_(window), kind_(std::move(kind)), iniPath_(iniPath), hooks_(std::move(hooks)) {}

QString DocumentFile::Title(const QString& caption) const {
    // The caption can name a loan from a file.
    QString title = Escaped(caption);
    if (!path_.isEmpty())
        title += QStringLiteral(" – ") + EscapedFileName(path_);
    return title + QStringLiteral("[*]");
}

QString DocumentFile::Choose(FileChoice choice, QString* chosenFilter) const {
    const QString near = !path_.isEmpty() ? path_ : RecentFiles().value(0);
    if (choice.directory.isEmpty() && !near.isEmpty())
        choice.directory = QFileInfo(near).absolutePath();
    return ChooseFile(window_, choice, chosenFilter);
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

PlanSettingsFile DocumentFile::Settings() const {
    return PlanSettingsFile(iniPath_.isEmpty() ? std::string() : LocalPath(iniPath_), kind_.section);
}

void DocumentFile::RestorePlace(QSize wanted) {
    // Never larger than the screen (frame and title bar included).
    ApplyWindowPlace(window_, wanted, Settings().Read().place);
}

void DocumentFile::SavePlace() {
    PlanWindowSettings s;
    s.place = WindowPlaceOf(window_, true);
    try {
        Settings().Write(s, PlanSettingsFile::Place);
    } catch (const std::exception&) {
        // The main window writes the same file at the program's end and reports a failure then.
    }
}

QStringList DocumentFile::RecentFiles() const {
    QStringList files;
    for (const std::string& file : Settings().Read().recentFiles)
        files << FileNameFromBytes(QByteArray::fromStdString(file));
    return files;
}

void DocumentFile::Remember(const QString& path) {
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    PlanWindowSettings s;
    for (const QString& file : files.mid(0, kRecentPlanFiles))
        s.recentFiles.push_back(LocalPath(file));
    try {
        Settings().Write(s, PlanSettingsFile::RecentFiles);
    } catch (const std::exception&) {
        // A name that cannot stand on one line, or a file that cannot be written: the list
        // is a convenience, the document itself is saved.
    }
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
