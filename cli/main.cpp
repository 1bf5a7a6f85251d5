// valtrin-plan: the financing plan of a plan file, on the command line.
#include "cli/compareoutput.h"
#include "cli/financingreport.h"
#include "cli/planreport.h"
#include "core/plancsv.h"
#include "core/shown.h"
#include "platform/atomicfile.h"
#include "platform/inputfile.h"
#include "platform/planfile.h"

#include <cstdio>
#include <exception>
#include <malloc.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace valtrin;

namespace {

// Exit statuses.
constexpr int kOk = 0;
// Output that cannot be written, or an exception nobody expected.
constexpr int kFailure = 1;
// Wrong arguments and files that are refused or cannot be read, including a single bad one among
// several summaries.
constexpr int kBadInput = 2;

// Goes to stderr after a wrong argument, and to stdout ahead of the help text when help is asked
// for.
constexpr const char* kUsage =
    "Aufruf: valtrin-plan [--json | --years | --months] [--decimal-point ZEICHEN] [--bom] "
    "[-o DATEI] PLAN.json\n"
    "       valtrin-plan PLAN.json...\n"
    "       valtrin-plan --compare [--json] [--horizon JAHRE] A.json B.json [C.json "
    "D.json]\n"
    "       valtrin-plan --check [--json] PLAN.json BANK.csv\n";

constexpr const char* kHelp =
    "Berechnet den Finanzierungsplan einer Plandatei (JSON) auf den Cent, wie eine Bank ihn rechnet.\n"
    "Eine Finanzierungsdatei (\"format\": \"valtrin-financing\": Kauf, mehrere Darlehen, Haushalt)\n"
    "gibt die Gesamtfinanzierung; --years und --months dann die zusammengefassten Tabellen.\n"
    "\n"
    "Ohne Option: die Eckdaten als Übersicht, bei mehreren Plandateien für jede.\n"
    "  --json               alles als JSON: Eckdaten, Jahre und jeder Monat\n"
    "  --years              die Jahresübersicht als CSV (Semikolon, CR LF, Kopfzeile)\n"
    "  --months             den Monatsplan als CSV\n"
    "  --decimal-point Z    Dezimalzeichen der CSV-Tabellen: ',' (Vorgabe) oder '.'\n"
    "  --bom                CSV für Tabellenkalkulationen: mit Byte-Order-Mark, damit sie\n"
    "                       UTF-8 erkennen (ohne: UTF-8 ohne BOM)\n"
    "  -o, --output DATEI   in DATEI schreiben statt auf die Standardausgabe (die Datei wird\n"
    "                       als Ganzes ersetzt); '-' ist die Standardausgabe\n"
    "\n"
    "  --compare            zwei bis vier Angebote nebeneinander, als Tabelle (TAB, CR LF) wie\n"
    "                       die Kopie des Vergleichsfensters; mit --json als Objekt\n"
    "  --horizon JAHRE      gemeinsamer Vergleichszeitraum (Vorgabe: die kürzeste Zinsbindung,\n"
    "                       ohne Zinsbindung die kürzeste Laufzeit in ganzen Jahren)\n"
    "  --check              den Tilgungsplan einer Bank (Text oder CSV, eine Zeile je Monat)\n"
    "                       gegen den Plan nachrechnen; mit --json als Objekt\n"
    "  -h, --help           diese Hilfe\n"
    "  --version            die Version\n"
    "  --                   alles danach ist ein Dateiname\n"
    "\n"
    "Exit-Status: 0 bei Erfolg, 2 bei fehlerhafter Eingabe, 1 bei jedem anderen Fehler.\n";

// Thrown by the argument parser and by ReadBankFile. It does not derive from std::exception, so
// whoever calls them must catch it by this type; in main it would end as an unexpected error
// without its message.
struct BadInput {
    std::string message;
};

enum class Output { Summary, Json, Years, Months };

enum class Command { Plan, Compare, Check };

// What the command line asked for. ParseArguments checks the combinations, and the Run functions
// rely on that, for instance on the number of plans.
struct Options {
    Command command = Command::Plan;
    std::optional<int> horizon;
    Output output = Output::Summary;
    // Set by the first of --json, --years and --months, so that a different second one can be
    // refused.
    bool outputGiven = false;
    // Empty rather than ',' by default, so that a --decimal-point given without a CSV table can be
    // noticed and refused. Run falls back to the comma.
    std::optional<char> decimalPoint;
    bool bom = false;
    // Without a value the output goes to stdout.
    std::optional<std::string> file;
    // The file arguments in their given order; with --check the second one is the bank's plan, not
    // a plan file.
    std::vector<std::string> plans;
    bool help = false;
    bool version = false;
};

// Repeating the same option is accepted: --json --json passes, --json --years throws.
void SetOutput(Options& o, Output out, std::string_view option) {
    if (o.outputGiven && o.output != out)
        throw BadInput{"nur eine der Optionen --json, --years und --months angeben (" + std::string(option) +
                       ")"};
    o.output = out;
    o.outputGiven = true;
}

// Works in two stages: the loop takes each argument by itself, and the combinations are checked
// only after it. The order of options on the command line therefore does not matter. Throws
// BadInput.
Options ParseArguments(int argc, char** argv) {
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The value of an option, as the next argument or after "=".
        auto value = [&](std::string_view name) -> std::string {
            // For "--horizon=10" the name has 9 characters, arg[9] is '=' and the value is "10".
            // An empty value after '=' is returned as it is, and left to the option's own check.
            if (arg.size() > name.size() && arg[name.size()] == '=')
                return std::string(arg.substr(name.size() + 1));
            if (i + 1 >= argc)
                throw BadInput{"Option " + std::string(name) + " braucht einen Wert"};
            // Advances the loop's own index, so the value is not read again as an argument. It is
            // taken whatever it looks like, even with a leading dash.
            return argv[++i];
        };
        // Matches the bare name or the name followed by '=', so "--horizonx" stays unknown. The
        // length is tested first, which keeps the index inside the view.
        auto is = [&](std::string_view name) {
            return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                                   arg[name.size()] == '=');
        };
        // A lone "-" and an empty argument count as file names, as does everything after "--".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            o.plans.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--compare" || arg == "--check") {
            const Command c = arg == "--compare" ? Command::Compare : Command::Check;
            if (o.command != Command::Plan && o.command != c)
                throw BadInput{"nur eine der Optionen --compare und --check angeben"};
            o.command = c;
        } else if (is("--horizon")) {
            const std::string v = value("--horizon");
            const ScaledValue years = ParseScaled(v, 0);
            if (years.status != DecimalStatus::Ok || years.value < 1 || years.value > kCompareMaxHorizonYears)
                throw BadInput{"--horizon erwartet eine ganze Zahl von 1 bis " +
                               std::to_string(kCompareMaxHorizonYears) + " (Jahre), nicht " +
                               QuotedShown(v, "'", "'")};
            // The range was checked just above, so the narrowing to int loses nothing.
            o.horizon = static_cast<int>(years.value);
        } else if (arg == "--bom") {
            o.bom = true;
        } else if (arg == "--json") {
            SetOutput(o, Output::Json, arg);
        } else if (arg == "--years") {
            SetOutput(o, Output::Years, arg);
        } else if (arg == "--months") {
            SetOutput(o, Output::Months, arg);
        } else if (is("--decimal-point")) {
            const std::string v = value("--decimal-point");
            if (v != "," && v != ".")
                throw BadInput{"--decimal-point erwartet ',' oder '.', nicht " + QuotedShown(v, "'", "'")};
            o.decimalPoint = v[0];
        } else if (arg == "-o" || is("--output")) {
            // The short form takes its value only from the next argument: "-oDATEI" and "-o=DATEI"
            // match neither test and are refused as unknown.
            o.file = value(arg == "-o" ? "-o" : "--output");
            if (o.file->empty())
                throw BadInput{"Option -o braucht einen Dateinamen"};
        } else {
            throw BadInput{"unbekannte Option " + std::string(arg)};
        }
    }
    // Help and version need no file and skip the checks below. A wrong option still fails, even
    // after --help, because the loop has already thrown.
    if (o.help || o.version)
        return o;
    if (o.horizon && o.command != Command::Compare)
        throw BadInput{"--horizon gilt nur mit --compare"};
    // Comparing and checking have their own rules and return from this block. JSON passes, as both
    // can write it; the two tables exist only for a single plan or financing.
    if (o.command != Command::Plan) {
        const char* option = o.command == Command::Compare ? "--compare" : "--check";
        if (o.output == Output::Years || o.output == Output::Months)
            throw BadInput{std::string("--years und --months gelten nicht mit ") + option};
        if (o.decimalPoint)
            throw BadInput{std::string("--decimal-point gilt nicht mit ") + option};
        if (o.command == Command::Compare && (o.plans.size() < std::size_t(kCompareMinOffers) ||
                                              o.plans.size() > std::size_t(kCompareMaxOffers)))
            throw BadInput{"--compare braucht zwei bis vier Plandateien"};
        if (o.command == Command::Check && o.plans.size() != 2)
            throw BadInput{"--check braucht eine Plandatei und den Plan der Bank (PLAN.json BANK.csv)"};
        return o;
    }
    if (o.plans.empty())
        throw BadInput{"keine Plandatei angegeben"};
    // Several plans are possible only as summaries on stdout.
    if (o.plans.size() > 1 && (o.output != Output::Summary || o.file))
        throw BadInput{"--json, --years, --months und -o gelten für genau eine Plandatei"};
    if (o.decimalPoint && o.output != Output::Years && o.output != Output::Months)
        throw BadInput{"--decimal-point gilt nur mit --years oder --months"};
    if (o.bom && o.output != Output::Years && o.output != Output::Months)
        throw BadInput{"--bom gilt nur mit --years oder --months"};
    return o;
}

// Every message goes out through here: a file name or a file's text may hold control characters,
// which must neither cut the message nor reach the terminal raw.
void Complain(const std::string& message) {
    // The message is an argument and not the format string, so a percent sign in a file name is
    // printed as it is.
    std::fprintf(stderr, "valtrin-plan: %s\n", Shown(message).c_str());
}

// Before each summary of several: "== PATH ==", after a blank line from the one before.
void AppendHeading(std::string& text, const std::string& path) {
    if (!text.empty())
        text += '\n';
    text += "== ";
    AppendShown(text, path);
    text += " ==\n";
}

// Flushing is part of the test: stdio buffers, so a full disk may show only here and not in
// fwrite.
bool WriteStdout(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

// The text to print, or the message of a bad input.
struct Produced {
    std::string text;
    // When this is set the text is empty, and Run prints the message and exits with the bad input
    // status.
    std::optional<std::string> error; // "PATH: message"
};

// A bank's plan as bytes; a little more than the check reads, so that it can say the file is too long.
std::string ReadBankFile(const std::string& path) {
    try {
        return ReadInputFileStart(path, kBankPasteMaxBytes + 1);
    } catch (const InputFileError& e) {
        // Turned into BadInput with the path in front, which RunCheck catches and passes on as its
        // error.
        throw BadInput{path + ": " + e.what()};
    }
}

// The file name without folder and ".valtrin.json" or ".json", for an offer without a name.
std::string FileStem(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    std::string stem = path.substr(path.find_last_of('/') + 1);
    // The longer suffix has to come first. "a/haus.valtrin.json" gives "haus"; with ".json" tried
    // first it would give "haus.valtrin".
    for (const std::string_view suffix : {std::string_view(".valtrin.json"), std::string_view(".json")}) {
        // Strictly longer, so that a file called just ".json" keeps its name instead of ending up
        // with an empty one.
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) {
            stem.resize(stem.size() - suffix.size());
            break;
        }
    }
    return stem;
}

// The inputs and their plans are collected in parallel, index for index in command-line order. The
// first file that fails ends the comparison, unlike the run of several summaries, which goes on.
Produced RunCompare(const Options& o) {
    std::vector<PlanInput> offers;
    std::vector<PlanResult> plans;
    for (const std::string& path : o.plans) {
        try {
            ComputedPlanFile file = ReadAndComputePlanFile(path);
            offers.push_back(std::move(file.input));
            plans.push_back(std::move(file.plan));
        } catch (const PlanFileError& e) {
            return {"", path + ": " + e.what()};
        }
        // Asks the moved input in the vector, since `file` has already given its name away.
        if (offers.back().name.empty())
            offers.back().name = FileStem(path);
    }
    try {
        // The plans are handed over and not used again here.
        const Comparison cmp = CompareOffers(offers, std::move(plans), o.horizon);
        return {o.output == Output::Json ? CompareJson(cmp) : CompareCopyText(cmp), std::nullopt};
    } catch (const CompareError& e) {
        return {"", std::string(e.what())};
    }
}

// ParseArguments has made sure that there are exactly two files. The plan is read before the
// bank's file, so when both are bad the plan's error is the one reported.
Produced RunCheck(const Options& o) {
    const std::string& planPath = o.plans[0];
    const std::string& bankPath = o.plans[1];
    PlanInput plan;
    try {
        plan = ReadPlanFile(planPath);
    } catch (const PlanFileError& e) {
        return {"", planPath + ": " + e.what()};
    }
    std::string bank;
    try {
        bank = ReadBankFile(bankPath);
    } catch (const BadInput& e) {
        return {"", e.message};
    }
    try {
        const BankCheckReport report = CheckBankPlan(bank, plan);
        return {o.output == Output::Json ? BankCheckJson(report) : BankCheckReportText(report), std::nullopt};
    } catch (const BankPasteError& e) {
        // Text the check cannot read as a bank's plan is reported under the bank file's path, not
        // the plan's.
        return {"", bankPath + ": " + e.what()};
    }
}

// "-o -", and a name of standard output itself (/dev/stdout, /dev/fd/1: often a pipe or a
// terminal, which cannot be replaced as a file), mean standard output as without -o.
bool IsStandardOutput(const std::string& path) {
    if (path == "-")
        return true;
    struct stat named, out;
    // The same device and inode mean the same file, whatever the name. "-o x.csv" with stdout
    // already redirected to x.csv therefore also goes through stdout. A file that does not exist
    // yet fails the first stat and is written as a file.
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

// Writes to -o FILE or stdout; the exit status.
int Emit(const Options& o, const std::string& plainText) {
    // Spreadsheet programs take a CSV file for UTF-8 only when it starts with the byte-order mark.
    const std::string text = o.bom ? "\xEF\xBB\xBF" + plainText : plainText;
    // Only a file other than stdout is replaced as a whole; everything else is written through the
    // stream.
    if (o.file && !IsStandardOutput(*o.file)) {
        try {
            WriteFileAtomically(*o.file, text);
        } catch (const FileWriteError& e) {
            Complain(e.what());
            return kFailure;
        }
        return kOk;
    }
    if (!WriteStdout(text)) {
        Complain("die Ausgabe kann nicht geschrieben werden");
        return kFailure;
    }
    return kOk;
}

// Parses the arguments, then takes one of three ways: compare or check, several summaries, or a
// single file. Each reports its own input errors and returns the exit status.
int Run(int argc, char** argv) {
    Options o;
    try {
        o = ParseArguments(argc, argv);
    } catch (const BadInput& e) {
        Complain(e.message);
        std::fputs(kUsage, stderr);
        return kBadInput;
    }
    // Help wins when --version is given as well.
    if (o.help)
        return WriteStdout(std::string(kUsage) + "\n" + kHelp) ? kOk : kFailure;
    if (o.version)
        return WriteStdout("valtrin-plan " VALTRIN_VERSION "\n") ? kOk : kFailure;

    if (o.command != Command::Plan) {
        const Produced p = o.command == Command::Compare ? RunCompare(o) : RunCheck(o);
        if (p.error) {
            Complain(*p.error);
            return kBadInput;
        }
        return Emit(o, p.text);
    }

    // Several plans: one summary after the other, each under its file name; a bad one does not stop the rest.
    if (o.plans.size() > 1) {
        // One bad file sets the status for the whole run, though the good summaries are still
        // printed. A failed write replaces it with kFailure.
        int status = kOk;
        std::string text;
        // About 800 bytes a plan's summary, 2 500 a financing's: room for the rest from what the first
        // took, so that megabytes are not copied and touched anew each time the text grows.
        text.reserve(1024 * o.plans.size());
        for (const std::string& path : o.plans) {
            // Comparing addresses makes this true only on the second pass, when the first
            // summary's size is known. With ten plans and 2500 bytes for the first, 25000 exceeds
            // the 10240 reserved, so room is made for 31250. If the first file failed, the text is
            // empty and nothing is reserved.
            if (&path == &o.plans[1] && text.size() * o.plans.size() > text.capacity())
                text.reserve(text.size() * o.plans.size() * 5 / 4);
            try {
                // A new object for each file: a tree or refusal left from the one before would be
                // taken for this file's.
                OtherFile other;
                if (const auto fin = RunFinancingFile(path, FinancingOutput::Summary, ',', other)) {
                    // Thrown so that the handler below reports a refused financing and a refused
                    // plan alike, each with its path.
                    if (fin->error)
                        throw PlanFileError(*fin->error);
                    AppendHeading(text, path);
                    text += fin->text;
                    continue;
                }
                const ComputedPlanFile file = ComputeOtherFile(other, PlanTables::None);
                // Written only once the plan has been computed, so a refused file leaves no
                // heading without a summary.
                AppendHeading(text, path);
                AppendPlanSummary(text, file.input, file.plan);
            } catch (const PlanFileError& e) {
                Complain(path + ": " + e.what());
                status = kBadInput;
            }
        }
        // The summaries go out together at the end, after any messages about bad files have gone
        // to stderr.
        if (!WriteStdout(text)) {
            Complain("die Ausgabe kann nicht geschrieben werden");
            return kFailure;
        }
        return status;
    }

    // Exactly one file is left at this point: an empty list was refused while parsing, and several
    // were dealt with above.
    const std::string& path = o.plans.front();
    const char point = o.decimalPoint.value_or(',');
    // A financing file says so in its "format"; everything else is read as a plan.
    const FinancingOutput finOutput = o.output == Output::Json     ? FinancingOutput::Json
                                      : o.output == Output::Years  ? FinancingOutput::Years
                                      : o.output == Output::Months ? FinancingOutput::Months
                                                                   : FinancingOutput::Summary;
    OtherFile other;
    // When this yields none, `other` has been filled and is passed to ComputeOtherFile below; the
    // file is not opened again.
    if (const auto fin = RunFinancingFile(path, finOutput, point, other)) {
        if (fin->error) {
            Complain(path + ": " + *fin->error);
            return kBadInput;
        }
        return Emit(o, fin->text);
    }
    ComputedPlanFile file;
    try {
        // Only the summary can do without the year and month tables; the JSON and both CSV forms
        // are written from them.
        file = ComputeOtherFile(other, o.output == Output::Summary ? PlanTables::None : PlanTables::All);
    } catch (const PlanFileError& e) {
        Complain(path + ": " + e.what());
        return kBadInput;
    }
    const PlanInput& input = file.input;
    const PlanResult& plan = file.plan;

    std::string text;
    switch (o.output) {
    case Output::Summary:
        text = PlanSummaryText(input, plan);
        break;
    case Output::Json:
        text = PlanJson(plan);
        break;
    case Output::Years:
        text = YearTableCsv(plan, point);
        break;
    case Output::Months:
        text = MonthTableCsv(plan, point);
        break;
    }
    return Emit(o, text);
}

} // namespace

// The last place where exceptions are caught: what Run has not turned into a message is reported
// here and ends as kFailure, not as bad input.
int main(int argc, char** argv) {
    // Each file's plans take and give back a few hundred kilobytes; returned to the system each
    // time, they come back as fresh pages, each a fault.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        Complain(e.what());
    } catch (...) {
        // For exceptions outside std::exception, which carry no message that could be read here.
        Complain("unerwarteter Fehler");
    }
    return kFailure;
}
