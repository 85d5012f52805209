#pragma once
// Lineweights are stored as an index into the standard list; the last indices mean by layer, by
// block and the default.

#include <cstdint>

namespace dwgio {

inline constexpr std::int16_t kLineweightByIndex[32] = {0,   5,   9,  13, 15, 18, 20,  25,  30,  35,  40,
                                                        50,  53,  60, 70, 80, 90, 100, 106, 120, 140, 158,
                                                        200, 211, -3, -3, -3, -3, -3,  -1,  -2,  -3};

inline std::int16_t LineweightFromIndex(unsigned index) { return kLineweightByIndex[index & 31]; }

inline std::uint8_t LineweightIndex(int lineweight) {
    if (lineweight == -1) return 29;
    if (lineweight == -2) return 30;
    for (std::uint8_t i = 0; i < 24; ++i) {
        if (kLineweightByIndex[i] == lineweight) return i;
    }
    return 31;
}

}  // namespace dwgio
