#include "bench/drawing_bench/commands.h"

#include <cstdio>

namespace {

struct Usage {
    std::string_view name;
    bool desktop;
    const char* text;
};

constexpr Usage kUsages[] = {
    {"read", false, "read FILE..."},
    {"convert", true,
     "convert IN OUT --type dxf|dxfb|dwg|pdf|svg|dwf|png|jpg|bmp\n"
     "                             [--version AC1015|AC1018|AC1021|AC1024|AC1027|AC1032]"},
    {"render", false, "render FILE --size WxH --background 0xRRGGBB --out PICTURE.png [--redraw]"},
    {"view", true, "view FILE --size WxH"},
    {"startup", true, "startup [--viewer PATH] [--idle-seconds N] [DRAWING...]"},
    {"page", true, "page FILE --size WxH   (on a desktop)"},
    {"open", true, "open FILE..."},
    {"dialogs", true, "dialogs FILE [--search TEXT]"},
    {"batch", true, "batch FOLDER --to pdf|png|dwg2004 --out DIR"},
    {"save", true, "save DRAWING [--viewer PATH] [--no-window-manager]   (starts its own Xvfb)"},
};

}  // namespace

int RunBenchCommand(std::span<const BenchCommand> commands, int argc, char** argv) {
    if (argc >= 2)
        for (const BenchCommand& command : commands)
            if (command.name == argv[1])
                if (int rc = command.run(argc, argv); rc != 2) return rc;
    for (const Usage& usage : kUsages)
        std::fprintf(stderr, "%s drawing-bench %s\n", &usage == kUsages ? "usage:" : "      ", usage.text);
    return 2;
}

bool RunsOnTheDesktop(std::string_view command) {
    for (const Usage& usage : kUsages)
        if (usage.name == command) return usage.desktop;
    return false;
}
