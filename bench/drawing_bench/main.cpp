// drawing-bench: reads, converts and shows drawings from the command line, with timings, so that
// anyone can measure the kernel and the viewer and compare them with other programs. Each command
// prints JSON lines; its header says what it measures.

#include <cstdio>
#include <string_view>

#include "bench/drawing_bench/batch_command.h"
#include "bench/drawing_bench/convert_command.h"
#include "bench/drawing_bench/dialogs_command.h"
#include "bench/drawing_bench/open_command.h"
#include "bench/drawing_bench/page_command.h"
#include "bench/drawing_bench/read_command.h"
#include "bench/drawing_bench/render_command.h"
#include "bench/drawing_bench/startup_command.h"
#include "bench/drawing_bench/view_command.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(int argc, char** argv);  // 2 means the arguments were not understood
    const char* usage;
};

constexpr Command kCommands[] = {
    {"read", readCommand, "read FILE..."},
    {"convert", convertCommand,
     "convert IN OUT --type dxf|dxfb|dwg|pdf|svg|dwf|png|jpg|bmp\n"
     "                             [--version AC1015|AC1018|AC1021|AC1024|AC1027|AC1032]"},
    {"render", renderCommand, "render FILE --size WxH --background 0xRRGGBB --out PICTURE.png [--redraw]"},
    {"view", viewCommand, "view FILE --size WxH"},
    {"startup", startupCommand, "startup [--viewer PATH] [--idle-seconds N] [DRAWING...]"},
    {"page", pageCommand, "page FILE --size WxH   (on a desktop)"},
    {"open", openCommand, "open FILE..."},
    {"dialogs", dialogsCommand, "dialogs FILE [--search TEXT]"},
    {"batch", batchCommand, "batch FOLDER --to pdf|png|dwg2004 --out DIR"},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2)
        for (const Command& command : kCommands)
            if (command.name == argv[1])
                if (int rc = command.run(argc, argv); rc != 2) return rc;
    for (const Command& command : kCommands)
        std::fprintf(stderr, "%s drawing-bench %s\n", &command == kCommands ? "usage:" : "      ", command.usage);
    return 2;
}
