#include "app/commandline.h"

#include "app/planmenu.h"
#include "app/settingsdir.h"
#include "core/shown.h"
#include "core/xfloat.h"
#include "platform/financingfile.h"
#include "platform/inputfile.h"
#include "ui/handler.h"
#include "ui/shown.h"

#include <QDir>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace valtrin {

namespace {

constexpr const char* kUsage = "Aufruf: valtrin [OPTION...] [DATEI...]\n";

constexpr const char* kHelp =
    "Rechner für Annuitätendarlehen mit monatlicher Verrechnung von Zins und Tilgung.\n"
    "\n"
    "Jede DATEI öffnet in ihrem Fenster vor dem Hauptfenster: ein Finanzierungsplan\n"
    "(\"format\": \"valtrin-plan\", meist *.valtrin.json oder *.json) im Fenster\n"
    "„Finanzierungsplan“, eine Gesamtfinanzierung (\"format\": \"valtrin-financing\") im\n"
    "Finanzierungsfenster. Eine Datei, die sich nicht öffnen lässt, meldet ihren Fehler;\n"
    "das Programm startet trotzdem.\n"
    "\n"
    "Läuft Valtrin schon (mit denselben Einstellungen), öffnet es die Dateien dort.\n"
    "\n"
    "  -h, --help             diese Hilfe\n"
    "  --version              die Version\n"
    "  --settings-dir ORDNER  valtrin.ini in ORDNER statt im Arbeitsverzeichnis\n"
    "  --desktop-settings     valtrin.ini in $XDG_CONFIG_HOME/valtrin (~/.config/valtrin)\n"
    "  --new-instance         ein eigenes Programm, auch wenn Valtrin schon läuft\n"
    "  --                     alles danach ist ein Dateiname\n"
    "\n"
    "Dazu die Optionen von Qt, etwa -platform NAME oder -style NAME (sonst Fusion).\n"
    "Ohne --settings-dir stehen die Einstellungen in valtrin.ini im Arbeitsverzeichnis.\n"
    "\n"
    "Exit-Status: 0 nach dem Beenden, 2 bei einer unbekannten Option.\n";

// Qt's own options, which QApplication takes out of the arguments (its documentation's list):
// those that take a value, as the next argument or after "=", and those that stand alone.
constexpr std::string_view kQtValueOptions[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "name",          "style",
    "stylesheet",      "qmljsdebugger"};
constexpr std::string_view kQtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                               "dograb",  "sync",        "testability"};

// How many arguments a Qt option at argv[i] takes (1 or 2), or 0 when it is none of Qt's. Qt
// takes each also with two dashes.
int QtOptionLength(std::string_view arg) {
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    for (const std::string_view name : kQtFlagOptions) {
        if (arg == name)
            return 1;
    }
    for (const std::string_view name : kQtValueOptions) {
        if (arg == name)
            return 2;
        if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
            return 1;
    }
    return 0;
}

int RefuseOption(const QString& arg) {
    std::fprintf(stderr, "valtrin: unbekannte Option %s\n%s", qPrintable(Escaped(arg)), kUsage);
    return kExitBadOption;
}

} // namespace

std::optional<int> AnswerInfoOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? kExitOk : 1;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::fputs("valtrin " VALTRIN_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? kExitOk : 1;
        }
    }
    // Refused before Qt starts, which without a display would abort the program instead.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (!arg.starts_with('-') || arg == "-")
            continue;
        // Ours, read with the files once Qt has started (a missing folder is refused there).
        if (arg == "--new-instance" || arg == "--desktop-settings" || arg.starts_with("--settings-dir="))
            continue;
        if (arg == "--settings-dir") {
            ++i;
            continue;
        }
        const int length = QtOptionLength(arg);
        if (length == 0)
            return RefuseOption(FileNameFromBytes(QByteArray(argv[i])));
        i += length - 1;
    }
    return std::nullopt;
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << FileNameFromBytes(QByteArray(argv[i]));
    return arguments;
}

DocumentArguments ReadDocumentArguments(const QStringList& arguments) {
    DocumentArguments result;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg == QLatin1String("--new-instance")) {
            result.newInstance = true;
        } else if (!optionsEnded && arg == QLatin1String("--desktop-settings")) {
            result.settingsDir = DesktopSettingsDir();
        } else if (!optionsEnded && arg.startsWith(QLatin1String("--settings-dir="))) {
            result.settingsDir = arg.mid(int(std::strlen("--settings-dir=")));
        } else if (!optionsEnded && arg == QLatin1String("--settings-dir")) {
            if (i + 1 == arguments.size() || arguments[i + 1].isEmpty()) {
                std::fprintf(stderr, "valtrin: --settings-dir braucht einen Ordner\n%s", kUsage);
                result.exitStatus = kExitBadOption;
                return result;
            }
            result.settingsDir = arguments[++i];
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            result.exitStatus = RefuseOption(arg);
            return result;
        } else if (!arg.isEmpty()) {
            result.files << arg;
        }
    }
    return result;
}

bool StyleChosenExplicitly(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        return true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        // Qt takes its options with one dash or two, the value apart or after "=".
        const char* name = arg[0] == '-' ? arg + (arg[1] == '-' ? 2 : 1) : nullptr;
        if (name && (std::strcmp(name, "style") == 0 ? i + 1 < argc : std::strncmp(name, "style=", 6) == 0))
            return true;
    }
    return false;
}

DocumentKind DocumentKindOf(const QString& path) {
    // Read without blocking: the file checked a moment ago may since have become a FIFO. What
    // cannot be read is left to the plan window, which says why.
    // As much as the file readers take: a financing they read is told for one.
    std::string start;
    try {
        start = ReadInputFileStart(FileNameBytes(path).toStdString(), PlanFileMaxBytes());
    } catch (const InputFileError&) {
        return DocumentKind::Plan;
    }
    return FileFormatOf(start) == kFinancingFormat ? DocumentKind::Financing : DocumentKind::Plan;
}

void OpenDocument(const QString& path) {
    const std::string bytes = FileNameBytes(path).toStdString();
    const std::string name = "„" + Shown(bytes) + "“";
    // Checked before any read: a FIFO or a device would block the program at its start.
    struct stat st;
    if (::stat(bytes.c_str(), &st) != 0) {
        if (errno == ENOENT)
            throw Error(name + " gibt es nicht");
        throw Error(name + " kann nicht gelesen werden: " + ErrorReason(errno));
    }
    if (S_ISDIR(st.st_mode))
        throw Error(name + " ist ein Ordner, keine Plandatei");
    if (!S_ISREG(st.st_mode))
        throw Error(name + " ist keine gewöhnliche Datei");
    if (::access(bytes.c_str(), R_OK) != 0)
        throw Error(name + " kann nicht gelesen werden: keine Leseberechtigung");
    // Made absolute as text: QFileInfo would pass a relative name through the system's encoding,
    // and a name that is no UTF-8 would lose its bytes.
    const QString absolute =
        QDir::isRelativePath(path) ? QDir::currentPath() + QLatin1Char('/') + path : path;
    if (DocumentKindOf(absolute) == DocumentKind::Financing)
        OpenFinancingFile(absolute);
    else
        OpenPlanFile(absolute);
}

void OpenDocumentsLater(const QStringList& files) {
    if (files.isEmpty())
        return;
    // After the main window is on screen, so each document window opens in front of it.
    QTimer::singleShot(0, [files] {
        for (const QString& path : files)
            RunHandler([&path] { OpenDocument(path); });
    });
}

} // namespace valtrin
