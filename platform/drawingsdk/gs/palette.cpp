#include "platform/drawingsdk/gs/palette.h"

#include <array>

namespace {

using Palette = std::array<ODCOLORREF, 256>;

// Index colours 10..249 run through 24 hues in steps of 15 degrees; within a hue, pairs of
// full and half saturation at five brightness levels.
ODCOLORREF hueColor(int index) {
    static const double kLevels[5] = {255, 165, 127, 76, 38};
    const int hue = (index - 10) / 10;
    const int shade = (index - 10) % 10;
    const double value = kLevels[shade / 2];
    const double low = shade % 2 ? value / 2 : 0.0;
    const double h = hue * 15.0;
    auto channel = [&](double offset) {
        double x = h - offset;
        while (x < 0) x += 360;
        while (x >= 360) x -= 360;
        double f;  // 1 on the hue's side of the wheel, ramps over 60 degrees
        if (x < 60 || x >= 300)
            f = 1;
        else if (x < 120)
            f = 1 - (x - 60) / 60;
        else if (x < 240)
            f = 0;
        else
            f = (x - 240) / 60;
        return unsigned(low + (value - low) * f);
    };
    // red peaks at 0, green at 120, blue at 240
    return ODRGB(channel(0), channel(120), channel(240));
}

Palette makePalette(bool dark) {
    Palette p{};
    const ODCOLORREF fg = dark ? ODRGB(255, 255, 255) : ODRGB(0, 0, 0);
    p[0] = fg;
    p[1] = ODRGB(255, 0, 0);
    p[2] = ODRGB(255, 255, 0);
    p[3] = ODRGB(0, 255, 0);
    p[4] = ODRGB(0, 255, 255);
    p[5] = ODRGB(0, 0, 255);
    p[6] = ODRGB(255, 0, 255);
    p[7] = fg;
    p[8] = ODRGB(65, 65, 65);
    p[9] = ODRGB(128, 128, 128);
    for (int i = 10; i < 250; ++i) p[i] = hueColor(i);
    const unsigned grays[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i) p[250 + i] = ODRGB(grays[i], grays[i], grays[i]);
    return p;
}

}  // namespace

bool odcmIsDarkColor(ODCOLORREF c) {
    // perceived brightness below the middle
    return ODGETRED(c) * 299 + ODGETGREEN(c) * 587 + ODGETBLUE(c) * 114 < 128 * 1000;
}

const ODCOLORREF* odcmAcadDarkPalette() {
    static const Palette palette = makePalette(true);
    return palette.data();
}

const ODCOLORREF* odcmAcadLightPalette() {
    static const Palette palette = makePalette(false);
    return palette.data();
}

const ODCOLORREF* odcmAcadPalette(ODCOLORREF background) {
    return odcmIsDarkColor(background) ? odcmAcadDarkPalette() : odcmAcadLightPalette();
}
