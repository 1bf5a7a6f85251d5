// The program's command line: valtrin [OPTION...] [FILE...]. Each FILE is a plan or a
// financing, opened in its window in front of the main window.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace valtrin {

// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadOption = 2;

// --help and --version, answered before Qt is started (so they need no display), and an option
// that is neither ours nor Qt's, refused then: the exit status, or nothing when the program is
// to start.
std::optional<int> AnswerInfoOptions(int argc, char** argv);

// The arguments as QCoreApplication::arguments() has them, but each as its bytes (ui/shown.h),
// so that a file name that is no UTF-8 still names its file. Read after QApplication has taken
// out its own options.
QStringList ArgumentsOf(int argc, char** argv);

// The files named on the command line Qt leaves (QCoreApplication::arguments(), Qt's own
// options taken out). An option of neither is reported on stderr and gives the exit status.
struct DocumentArguments {
    QStringList files;
    std::optional<int> exitStatus;
    // --settings-dir DIR (or --desktop-settings, the desktop's folder); empty: the working directory.
    QString settingsDir;
    // --new-instance: no hand-over to a running program, and none to this one.
    bool newInstance = false;
};
DocumentArguments ReadDocumentArguments(const QStringList& arguments);

// Whether the command line (-style NAME, -style=NAME, --style …) or QT_STYLE_OVERRIDE names a
// widget style; without one the program takes Fusion. Read before Qt takes the options out.
bool StyleChosenExplicitly(int argc, char** argv);

// What a file holds, by its "format" key: a financing, or else a plan (whose window then
// names any other fault).
enum class DocumentKind { Plan, Financing };
DocumentKind DocumentKindOf(const QString& path);

// Opens one file in its window; throws Error with a German message when the file is no
// regular, readable file or its window cannot open it.
void OpenDocument(const QString& path);

// Opens each file in turn once the event loop runs, each through the handler frame, so a
// file that cannot be opened shows its message and the program goes on.
void OpenDocumentsLater(const QStringList& files);

} // namespace valtrin
