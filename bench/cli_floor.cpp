// The floor of valtrin-plan on many plan files: each file read whole, as the program reads it,
// then the bytes the program prints for them (taken once from EXPECTED) written to stdout.
//
//   cli_floor EXPECTED PLAN.json...
#include <cstdio>
#include <string>

namespace {

bool ReadWhole(const char* path, std::string& text) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cli_floor EXPECTED PLAN.json...\n");
        return 2;
    }
    std::string expected;
    std::size_t read = 0;
    for (int i = 2; i < argc; ++i) {
        std::string text;
        if (!ReadWhole(argv[i], text)) {
            std::fprintf(stderr, "cli_floor: cannot read %s\n", argv[i]);
            return 1;
        }
        read += text.size();
    }
    if (!ReadWhole(argv[1], expected) || read == 0)
        return 1;
    return std::fwrite(expected.data(), 1, expected.size(), stdout) == expected.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
