#pragma once
// Colours in the host's form and the colour-index palettes for light and dark backgrounds.

#include <cstdint>

// Colours as the SDK passes them: 0x00BBGGRR, red in the lowest byte.
using ODCOLORREF = std::uint32_t;

constexpr ODCOLORREF ODRGB(unsigned r, unsigned g, unsigned b) {
    return ODCOLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr unsigned ODGETRED(ODCOLORREF c) { return c & 0xFF; }
constexpr unsigned ODGETGREEN(ODCOLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned ODGETBLUE(ODCOLORREF c) { return (c >> 16) & 0xFF; }

// The 256 colours of the colour-index palette for drawing on the given background: entry 7
// (and the foreground) is white on a dark background and black on a light one. The returned
// table is static and lives for the whole process.
const ODCOLORREF* odcmAcadPalette(ODCOLORREF background);
const ODCOLORREF* odcmAcadDarkPalette();
const ODCOLORREF* odcmAcadLightPalette();
bool odcmIsDarkColor(ODCOLORREF color);
