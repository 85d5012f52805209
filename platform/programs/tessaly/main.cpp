// Tessaly: makes the viewer the default program for drawings, or stops it being so, and switches
// the new-file reminder (see associations.h). Exit 0 on success, 1 with a message otherwise.

#include <cstdio>

#include "platform/programs/tessaly/associations.h"

int main(int argc, char** argv) {
    const auto result = velmora::programs::RunAssociationCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (result.ok) return 0;
    std::fprintf(stderr, "Tessaly: %s\n", result.error.c_str());
    return 1;
}
