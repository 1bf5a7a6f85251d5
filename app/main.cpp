#include "app/commandline.h"
#include "app/firstframe.h"
#include "app/forms.h"
#include "app/instance.h"
#include "app/mainunit.h"
#include "app/planmenu.h"
#include "app/settingsdir.h"
#include "ui/handler.h"
#include "ui/qttranslations.h"
#include "ui/shown.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStyleFactory>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The end signals reach the event loop through this pipe: a signal handler may do little more
// than write a byte.
int gSignalPipe[2] = {-1, -1};
bool gEndedBySignal = false;

void NoteEndSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds a signal that ends the program.
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

// SIGTERM (logout, systemctl), SIGINT (Ctrl+C) and SIGHUP (terminal gone) end the program as
// "Beenden" does, from the event loop: every modal dialog and question is left unanswered, so the
// plan window's unsaved changes are not saved, and the settings are written at the end as usual,
// the open plan windows' places with them.
// A signal the parent set to be ignored (nohup) stays ignored.
void EndOnSignals(QApplication& app) {
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        gEndedBySignal = true;
        // A second signal ends the program at once, should the end itself get stuck.
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction action {};
            if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == NoteEndSignal)
                std::signal(signal, SIG_DFL);
        }
        // Leaves every running event loop, nested ones (open dialogs) included.
        QCoreApplication::exit(0);
    });
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = NoteEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

// After a signal nobody may be there to answer a box: what the end has to say goes to stderr.
void ReportToStderrAfterSignal() {
    if (!gEndedBySignal)
        return;
    valtrin::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "valtrin: %s\n", qPrintable(valtrin::Escaped(text)));
    });
}

} // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<int> rc = valtrin::AnswerInfoOptions(argc, argv))
        return *rc;
    // Before Qt takes its options out of the command line.
    const bool explicitStyle = valtrin::StyleChosenExplicitly(argc, argv);
    QApplication app(argc, argv);
    // Number texts are ours; the C library must not read or write with the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // No display name: Qt would append it to every window title that does not end with it,
    // and each window's caption is its whole title.
    QApplication::setApplicationName(QStringLiteral("Valtrin"));
    QApplication::setApplicationVersion(QStringLiteral(VALTRIN_VERSION));
    // The installed desktop entry: desktops match the window to it (name, icon).
    QApplication::setDesktopFileName(QStringLiteral(VALTRIN_APP_ID));
    // The style asked for, else Fusion: the same look on every desktop.
    if (!explicitStyle)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The main window's end, not the last visible window, ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    valtrin::LoadQtTranslations();
    EndOnSignals(app);
    const valtrin::DocumentArguments documents =
        valtrin::ReadDocumentArguments(valtrin::ArgumentsOf(argc, argv));
    if (documents.exitStatus)
        return *documents.exitStatus;

    // The settings directory is captured once, here: a later change of the working directory
    // does not move the settings file.
    const QString settingsDir = documents.settingsDir.isEmpty()
                                    ? QDir::currentPath()
                                    : valtrin::PrepareSettingsDir(documents.settingsDir);

    // A program already running with these settings opens the files itself (as named here) and
    // comes to the front; this one ends.
    valtrin::InstanceServer* instance = nullptr;
    if (!documents.newInstance) {
        const QString socket = valtrin::InstanceSocketPath(settingsDir);
        QStringList absolute;
        // Joined as text: a name's bytes that are not UTF-8 stay as they are.
        for (const QString& f : documents.files)
            absolute << (QDir::isAbsolutePath(f) ? f : QDir::currentPath() + QLatin1Char('/') + f);
        if (valtrin::HandToRunningInstance(socket, absolute))
            return valtrin::kExitOk;
        instance = new valtrin::InstanceServer(&app);
        instance->Listen(socket);
    }

    CreateForms(settingsDir);
    if (instance) {
        QObject::connect(instance, &valtrin::InstanceServer::FilesReceived, [](const QStringList& files) {
            if (MainForm->isMinimized())
                MainForm->showNormal();
            MainForm->raise();
            MainForm->activateWindow();
            valtrin::OpenDocumentsLater(files);
        });
    }
    valtrin::ReportFirstFrame(MainForm);
    MainForm->show();
    valtrin::OpenDocumentsLater(documents.files);
    const int rc = QApplication::exec();
    ReportToStderrAfterSignal();
    if (gEndedBySignal)
        valtrin::SavePlanWindowPlaces();
    DestroyForms();
    return rc;
}
