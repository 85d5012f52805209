/*
 * Walks the arguments in name and value pairs, storing a size only once its value has passed every
 * check.
 */
#include "bench/drawing_bench/size_option.h"

#include <cstdio>
#include <cstring>

bool ParseSizeOption(int argc, char** argv, int first, int& width, int& height) {
    for (int i = first; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") != 0 || i + 1 == argc) return false;
        int w = 0, h = 0;
        char rest = 0;
        // The extra %c catches trailing text: "800x600" converts two fields, "800x600a" three and
        // is refused.
        if (std::sscanf(argv[i + 1], "%dx%d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
            return false;
        width = w;
        height = h;
    }
    return true;
}
