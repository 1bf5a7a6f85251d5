// The settings file on any content: read as the program reads it, the program's six keys written and
// saved, then the saved file compared with the original line by line. Every line the program does not
// own survives in order and byte for byte; the new lines are only the six keys and their sections, in
// the file's own line end; the saved values read back; and saving the same values again changes
// nothing.
#include "fuzzcheck.h"

#include "platform/inifile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using fuzzcheck::Show;
using valtrin::IniFile;

namespace {

struct Key {
    const char* section;
    const char* name;
    bool isBool;
};

// As the main window writes them when it is destroyed, in this order.
constexpr Key kKeys[] = {
    {"Einstellungen", "Monate", true},  {"Einstellungen", "Trennzeichen", true},
    {"Ansicht", "SaveWindowPos", true}, {"Ansicht", "Background", false},
    {"Position", "Left", false},        {"Position", "Top", false},
};
constexpr int kKeyCount = 6;
constexpr const char* kSections[] = {"Einstellungen", "Ansicht", "Position"};

// One working directory per process, on a RAM disk where there is one: Save() syncs every file.
class WorkDir {
public:
    WorkDir() {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/valtrin-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir_ = pattern;
    }
    ~WorkDir() {
        ::unlink(File().c_str());
        ::rmdir(dir_.c_str());
    }
    std::string File() const { return dir_ + "/valtrin.ini"; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir_.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                    names.emplace_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }

private:
    std::string dir_;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        std::abort();
}

// Lines with their line ends; only the last may lack one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

std::string_view LineEnd(std::string_view line) {
    if (line.ends_with("\r\n"))
        return line.substr(line.size() - 2);
    if (line.ends_with('\n'))
        return line.substr(line.size() - 1);
    return {};
}

std::string_view Content(std::string_view line) {
    return line.substr(0, line.size() - LineEnd(line).size());
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

int KeyIndex(std::string_view name) {
    for (int k = 0; k < kKeyCount; ++k)
        if (SameName(name, kKeys[k].name))
            return k;
    return -1;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The key an original line holds, if it is one of the program's (whatever its section).
int OriginalKey(std::string_view line, std::string_view* spelling) {
    std::string_view t = Trimmed(Content(line));
    if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[')
        return -1;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return -1;
    *spelling = Trimmed(t.substr(0, eq));
    return KeyIndex(*spelling);
}

// A line the save may have written: a section header of the program's, or key=value with the value
// just written. Returns the key index, kKeyCount for a header, -1 otherwise.
int WrittenLine(std::string_view line, const std::string (&values)[kKeyCount]) {
    std::string_view c = Content(line);
    for (const char* s : kSections)
        if (c == "[" + std::string(s) + "]")
            return kKeyCount;
    std::size_t eq = c.find('=');
    if (eq == std::string_view::npos)
        return -1;
    int k = KeyIndex(c.substr(0, eq));
    return k >= 0 && c.substr(eq + 1) == values[k] ? k : -1;
}

std::uint64_t Hash(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 14695981039346656037ULL;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ULL;
    return h;
}

// The saved file against the original: each original line is kept as it was, or it is one of the
// program's keys rewritten where it stands (in the file's spelling of the key, with the line's own line
// end); every other saved line is one the save added, in the file's line end. Each key is written once.
// Whether a written key line replaced an original one or was added beside it is tried both ways.
struct Comparison {
    std::vector<std::string> before, after;
    std::string eol;
    const std::string (&values)[kKeyCount];

    // The last line can gain a line end when the save appends after it; a CR it ended with then
    // belongs to that line end.
    bool GainsEnd(std::size_t i) const { return i + 1 == before.size() && LineEnd(before[i]).empty(); }

    bool Kept(std::size_t i, std::size_t j) const {
        return i < before.size() && (after[j] == before[i] || (GainsEnd(i) && after[j] == before[i] + eol));
    }

    bool Rewritten(std::size_t i, std::size_t j, int key) const {
        std::string_view spelling;
        if (i >= before.size() || OriginalKey(before[i], &spelling) != key)
            return false;
        if (Content(after[j]).substr(0, spelling.size()) != spelling)
            return false;
        const std::string_view end = LineEnd(after[j]);
        return end == LineEnd(before[i]) ||
               (GainsEnd(i) && (end == eol || (before[i].ends_with('\r') && end == "\r\n")));
    }

    bool Matches(std::size_t i, std::size_t j, std::array<int, kKeyCount> touched) const {
        for (; j < after.size(); ++j) {
            if (Kept(i, j)) {
                ++i;
                continue;
            }
            const int key = WrittenLine(after[j], values);
            if (key < 0)
                return false;
            if (key < kKeyCount && touched[key]++ > 0)
                return false;
            if (key < kKeyCount && Rewritten(i, j, key) && Matches(i + 1, j + 1, touched))
                return true;
            if (LineEnd(after[j]) != eol)
                return false;
        }
        return i == before.size();
    }
};

void WriteKeys(IniFile& ini, const std::int32_t (&values)[kKeyCount]) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (kKeys[k].isBool)
            ini.WriteBool(kKeys[k].section, kKeys[k].name, values[k] != 0);
        else
            ini.WriteInteger(kKeys[k].section, kKeys[k].name, values[k]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static WorkDir work;
    const std::string path = work.File();
    const std::string original(reinterpret_cast<const char*>(data), size);
    ::unlink(path.c_str());
    // An empty input stands for a missing file.
    if (size > 0)
        WriteAll(path, original);

    // The values a run could leave: check marks, a colour, a window position anywhere.
    std::uint64_t h = Hash(data, size);
    std::int32_t values[kKeyCount];
    for (int k = 0; k < kKeyCount; ++k) {
        values[k] = kKeys[k].isBool ? static_cast<std::int32_t>(h & 1) : static_cast<std::int32_t>(h >> 8);
        h = h * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    std::string texts[kKeyCount];
    for (int k = 0; k < kKeyCount; ++k)
        texts[k] = std::to_string(values[k]);

    IniFile ini(path);
    for (const Key& key : kKeys) {
        const std::int32_t def = key.isBool ? 0 : 12345;
        const std::int32_t got = ini.ReadInteger(key.section, key.name, def);
        const auto parsed = valtrin::ParseProfileInteger(ini.ReadString(key.section, key.name, ""));
        FUZZ_CHECK(got == parsed.value_or(def), std::string(key.name) + " read inconsistently");
        FUZZ_CHECK(ini.ReadBool(key.section, key.name, false) == (got != 0 && parsed.has_value()),
                   std::string(key.name) + " as a check mark");
    }

    WriteKeys(ini, values);
    ini.Save();
    const std::string saved = ReadAll(path);
    const std::vector<std::string> entries = work.Entries();
    FUZZ_CHECK(entries.size() == 1 && entries[0] == "valtrin.ini", "temporary file left beside the settings");

    const std::size_t firstNl = original.find('\n');
    const bool crlf = firstNl != std::string::npos && firstNl > 0 && original[firstNl - 1] == '\r';
    const Comparison cmp{Lines(original), Lines(saved), crlf ? "\r\n" : "\n", texts};
    FUZZ_CHECK(cmp.Matches(0, 0, {}),
               "the saved file is not the original with the six keys written\n  original " + Show(original) +
                   "\n  saved " + Show(saved));

    const IniFile reread(path);
    for (int k = 0; k < kKeyCount; ++k)
        FUZZ_CHECK(reread.ReadInteger(kKeys[k].section, kKeys[k].name, -7) == values[k],
                   std::string(kKeys[k].name) + " does not read back\n  original " + Show(original) +
                       "\n  saved " + Show(saved));

    IniFile again(path);
    WriteKeys(again, values);
    again.Save();
    FUZZ_CHECK(ReadAll(path) == saved, "saving the same values again changed the file");
    return 0;
}
