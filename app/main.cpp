#include "app/commandline.h"
#include "app/firstframe.h"
#include "app/forms.h"
#include "app/mainunit.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <clocale>

int main(int argc, char* argv[]) {
    if (const std::optional<int> rc = valtrin::AnswerInfoOptions(argc, argv))
        return *rc;
    QApplication app(argc, argv);
    // Number texts are ours; the C library must not read or write with the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // No display name: Qt would append it to every window title that does not end with it,
    // and each window's caption is its whole title.
    QApplication::setApplicationName(QStringLiteral("Valtrin"));
    QApplication::setApplicationVersion(QStringLiteral(VALTRIN_VERSION));
    // The installed desktop entry: desktops match the window to it (name, icon).
    QApplication::setDesktopFileName(QStringLiteral(VALTRIN_APP_ID));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The main window's end, not the last visible window, ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    const valtrin::DocumentArguments documents =
        valtrin::ReadDocumentArguments(QCoreApplication::arguments());
    if (documents.exitStatus)
        return *documents.exitStatus;

    // The settings directory is captured once, here: a later change of the working directory
    // does not move the settings file.
    CreateForms(QDir::currentPath());
    valtrin::ReportFirstFrame(MainForm);
    MainForm->show();
    valtrin::OpenDocumentsLater(documents.files);
    const int rc = QApplication::exec();
    DestroyForms();
    return rc;
}
