// Plays the viewer for the popup's tests: appends its arguments (after the program path), joined
// by single blanks, as one line to the file named by VELMORA_STUB_VIEWER_LOG.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* log = std::getenv("VELMORA_STUB_VIEWER_LOG");
    if (!log) return 2;
    std::string line;
    for (int n = 1; n < argc; ++n) line += (n > 1 ? " " : "") + std::string(argv[n]);
    FILE* file = std::fopen(log, "a");
    if (!file) return 3;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
    return 0;
}
