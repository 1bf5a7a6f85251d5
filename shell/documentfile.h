// The file side of a window that shows one document kept in a file: the open file, the file
// dialogs, the unsaved-changes question, the recently used files and the window's place, the
// last two in valtrin.ini under the window's own section. The window says through hooks how
// its document is read, written and compared; the file side knows nothing of its content.
#pragma once

#include "shell/windowparts.h"
#include "shell/windowsection.h"

#include <QByteArray>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace valtrin::plan {

class DocumentFile {
public:
    struct Kind {
        std::string section;     // in valtrin.ini
        QString named;           // "Der Finanzierungsplan", in the unsaved-changes question
        QStringList openFilters; // the open dialog's
        QString saveFilter;      // the save dialog's; its suffix is given to new names
    };
    struct Hooks {
        // Reads the file; returns what shows it in the window. Throws std::runtime_error with the
        // German reason, before anything changes.
        std::function<std::function<void()>(const std::string& path)> read;
        // Writes the document; throws std::runtime_error with the German reason.
        std::function<void(const std::string& path)> write;
        // Whether the document can be written; where not, says why, `what` first.
        std::function<bool(const QString& what)> canWrite;
        std::function<bool()> modified;
        // After opening or saving: what the window shows is what the file holds.
        std::function<void()> setBaseline;
    };

    DocumentFile(QWidget* window, Kind kind, const QString& iniPath, Hooks hooks);

    // The open file's absolute path; empty for a new document.
    QString Path() const { return path_; }
    // The document on screen is no longer the file's.
    void Forget() {
        path_.clear();
        stamp_.reset();
    }
    // The window's title: the caption, the file's name, the mark of changes ("[*]").
    QString Title(const QString& caption) const;

    // Asks about unsaved changes; false when the user keeps them (Abbrechen, or a save failed).
    bool MaybeSave();
    void OpenClick();
    bool SaveClick();
    bool SaveAsClick();
    bool Open(const QString& path);
    bool Save(const QString& path);
    // A file dialog opened beside the open file, else where a file was last chosen.
    QString Choose(FileChoice choice, QString* chosenFilter = nullptr);

    // The menu of recently used files, filled now and after each file opened or saved.
    void SetRecentMenu(QMenu* menu);
    QStringList RecentFiles() const { return section_.RecentFiles(); }
    // The window at its saved place, else `wanted` centred on the screen.
    void RestorePlace(QSize wanted) { section_.RestorePlace(wanted); }
    void SavePlace() { section_.SavePlace(); }

private:
    // What the file on disk was when it was last read or written here.
    struct Stamp {
        qint64 size = 0;
        QByteArray hash;
    };
    static std::optional<Stamp> StampOf(const QString& path);
    // Before writing over the open file: whether another program wrote it meanwhile, and if so
    // what the user wants; false when nothing is to be written.
    bool OverwriteChecked(const QString& path);

    void Remember(const QString& path);
    void UpdateRecentMenu();

    QWidget* window_;
    Kind kind_;
    WindowSection section_;
    Hooks hooks_;
    QString path_;
    std::optional<Stamp> stamp_;
    QMenu* recentMenu_ = nullptr;
};

} // namespace valtrin::plan
