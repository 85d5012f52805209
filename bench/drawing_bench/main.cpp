// drawing-bench: reads, converts and shows drawings from the command line, with timings, so that
// anyone can measure the kernel and the viewer and compare them with other programs. Each command
// prints JSON lines; its header says what it measures.
//
// This program holds the commands that need the drawing kernel alone and hands the others to
// drawing-bench-desktop (commands.h).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "bench/drawing_bench/commands.h"
#include "bench/drawing_bench/read_command.h"
#include "bench/drawing_bench/render_command.h"

namespace {

constexpr BenchCommand kKernelCommands[] = {
    {"read", readCommand},
    {"render", renderCommand},
};

// Runs the desktop program next to this one in this process, with the same arguments; returns
// only when it cannot be started.
int HandToDesktopProgram(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path program = self.parent_path() / DRAWING_BENCH_DESKTOP;
    if (!error) ::execv(program.c_str(), argv);
    std::fprintf(stderr, "drawing-bench: %s runs in %s, which cannot be started: %s\n", argv[1], program.c_str(),
                 error ? error.message().c_str() : std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && RunsOnTheDesktop(argv[1])) return HandToDesktopProgram(argv);
    return RunBenchCommand(kKernelCommands, argc, argv);
}
