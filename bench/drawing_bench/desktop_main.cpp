// drawing-bench-desktop: the commands of drawing-bench that show windows or go through the
// application's layers (commands.h). drawing-bench starts it with its own arguments.

#include "bench/drawing_bench/batch_command.h"
#include "bench/drawing_bench/commands.h"
#include "bench/drawing_bench/convert_command.h"
#include "bench/drawing_bench/dialogs_command.h"
#include "bench/drawing_bench/open_command.h"
#include "bench/drawing_bench/page_command.h"
#include "bench/drawing_bench/save_command.h"
#include "bench/drawing_bench/startup_command.h"
#include "bench/drawing_bench/view_command.h"

namespace {

constexpr BenchCommand kDesktopCommands[] = {
    {"convert", convertCommand}, {"view", viewCommand},       {"startup", startupCommand}, {"page", pageCommand},
    {"open", openCommand},       {"dialogs", dialogsCommand}, {"batch", batchCommand},
    {"save", saveCommand},
};

}  // namespace

int main(int argc, char** argv) { return RunBenchCommand(kDesktopCommands, argc, argv); }
