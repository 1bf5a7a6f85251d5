/*
 * Ties a window to its section of the settings file: its place, its dialog folder and its recent
 * files. Settings() makes a new file object for each read or write, and only the folder is held in
 * memory in between. RestorePlace loads that folder, so it belongs before the first Choose;
 * SavePlace writes it back.
 */
#include "shell/windowsection.h"

#include "cells/planwidgets.h"
#include "ui/windowplace.h"

#include <QFileInfo>

namespace valtrin::plan {

WindowSection::WindowSection(QWidget* window, std::string section, QString iniPath, bool keepsMaximized)
    : window_(window), section_(std::move(section)), iniPath_(std::move(iniPath)),
      keepsMaximized_(keepsMaximized) {}

PlanSettingsFile WindowSection::Settings() const {
    return PlanSettingsFile(iniPath_.isEmpty() ? std::string() : LocalPath(iniPath_), section_);
}

void WindowSection::RestorePlace(QSize wanted) {
    const PlanWindowSettings saved = Settings().Read();
    WindowPlaceRecord place = saved.place;
    if (!keepsMaximized_)
        place.maximized.reset();
    ApplyWindowPlace(window_, wanted, place);
    folder_ = QString::fromStdString(saved.folder);
}

void WindowSection::SavePlace() {
    PlanWindowSettings s;
    s.place = WindowPlaceOf(window_, keepsMaximized_);
    s.folder = folder_.toStdString();
    try {
        Settings().Write(s, PlanSettingsFile::Place | PlanSettingsFile::Folder);
    } catch (const std::exception&) {
        // The main window writes the same file at the program's end and reports a failure then.
    }
}

QStringList WindowSection::Choose(FileChoice choice, const QString& near, QString* chosenFilter) {
    // Without `near` the recent files count only while no folder is known. For a `near` of
    // "/a/plan.json" the dialog opens in "/a"; a directory already set in `choice` wins over all
    // of these.
    const QString beside = !near.isEmpty() ? near : folder_.isEmpty() ? RecentFiles().value(0) : QString();
    if (choice.directory.isEmpty())
        choice.directory = beside.isEmpty() ? folder_ : QFileInfo(beside).absolutePath();
    const QStringList paths = ChooseFiles(window_, choice, chosenFilter);
    // A cancelled dialog leaves the remembered folder alone.
    if (!paths.isEmpty())
        Used(paths.front());
    return paths;
}

void WindowSection::Used(const QString& path) {
    folder_ = QFileInfo(path).absolutePath();
}

QStringList WindowSection::RecentFiles() const {
    QStringList files;
    for (const std::string& file : Settings().Read().recentFiles)
        files << FileNameFromBytes(QByteArray::fromStdString(file));
    return files;
}

void WindowSection::Remember(const QString& path) {
    QStringList files = RecentFiles();
    // Removed first, so a file used again moves to the front instead of standing there twice;
    // beyond kRecentPlanFiles the oldest drop out.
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
}

} // namespace valtrin::plan
