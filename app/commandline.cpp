#include "app/commandline.h"

#include "app/planmenu.h"
#include "app/settingsdir.h"
#include "core/xfloat.h"
#include "platform/financingfile.h"
#include "platform/inputfile.h"
#include "ui/handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>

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

// A plan file is a few kilobytes; anything far larger is no file of ours, and its window
// says so when it reads it.
constexpr std::size_t kSniffLimit = std::size_t{1} << 20;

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
    return std::nullopt;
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
            std::fprintf(stderr, "valtrin: unbekannte Option %s\n%s", qPrintable(arg), kUsage);
            result.exitStatus = kExitBadOption;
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
    std::string start;
    try {
        start = ReadInputFileStart(QFile::encodeName(path).toStdString(), kSniffLimit);
    } catch (const InputFileError&) {
        return DocumentKind::Plan;
    }
    return FileFormatOf(start) == kFinancingFormat ? DocumentKind::Financing : DocumentKind::Plan;
}

void OpenDocument(const QString& path) {
    const QFileInfo info(path);
    const std::string name = "„" + QDir::toNativeSeparators(path).toStdString() + "“";
    // Checked before any read: a FIFO or a device would block the program at its start.
    if (!info.exists())
        throw Error(name + " gibt es nicht");
    if (info.isDir())
        throw Error(name + " ist ein Ordner, keine Plandatei");
    if (!info.isFile())
        throw Error(name + " ist keine gewöhnliche Datei");
    if (!info.isReadable())
        throw Error(name + " kann nicht gelesen werden: keine Leseberechtigung");
    if (DocumentKindOf(path) == DocumentKind::Financing)
        OpenFinancingFile(path);
    else
        OpenPlanFile(path);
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
