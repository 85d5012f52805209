#include "testing/child_parts.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace velmora::testing {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void WaitForInputEnd() {
    char byte;
    while (::read(0, &byte, 1) > 0) {}
}

ChildParts CommonChildParts() {
    return {
        {"args",
         [](const ChildArguments& args) {
             for (const auto& argument : args) Say("[" + argument + "]");
             return 0;
         }},
        {"sleep",
         [](const ChildArguments&) {
             for (;;) ::pause();
             return 0;
         }},
        {"exit", [](const ChildArguments& args) { return std::atoi(args.at(0).c_str()); }},
    };
}

int RunChildPart(const ChildParts& parts, int argc, char** argv) {
    if (argc < 2 || !parts.count(argv[1])) {
        std::fprintf(stderr, "usage: %s part [arguments]\n", argv[0]);
        return 2;
    }
    return parts.at(argv[1])(ChildArguments(argv + 2, argv + argc));
}

}  // namespace velmora::testing
