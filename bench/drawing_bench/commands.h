#pragma once
// The commands of drawing-bench and the program each runs in. The commands that need the drawing
// kernel alone run in drawing-bench itself, which loads nothing but the kernel's libraries, so
// that a read's figures and start-up are the kernel's own. The others show windows or go through
// the application's layers; drawing-bench hands them, with their arguments unchanged, to
// drawing-bench-desktop, which lies next to it.

#include <span>
#include <string_view>

struct BenchCommand {
    std::string_view name;
    int (*run)(int argc, char** argv);  // 2 means the arguments were not understood
};

// Runs the command argv[1] names among `commands`. Prints the usage of every command of both
// programs and returns 2 when the command is none of them or did not understand its arguments.
int RunBenchCommand(std::span<const BenchCommand> commands, int argc, char** argv);

// Whether the command runs in drawing-bench-desktop.
bool RunsOnTheDesktop(std::string_view command);
