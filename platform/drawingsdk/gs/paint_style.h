#pragma once
// What painting a drawing needs besides its primitives: layers, linetypes and colour
// settings, kept per drawing and rebuilt when its layers change.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/gs/display_list.h"
#include "platform/drawingsdk/gs/palette.h"

// What the painter needs to know of a layer; rebuilt from the database when layers change.
struct OdGsLayerState {
    OdGsColor color = OdGsColor::index(7);
    bool on = true;
    bool frozen = false;
    std::int16_t lineweight = kLnWtByLwDefault;
    std::uint32_t linetype = kGsLinetypeContinuous;
    std::uint8_t alpha = 255;
};

// A simple linetype: dash lengths in drawing units, positive drawn, negative gaps, 0 dots.
struct OdGsLinetype {
    std::vector<double> dashes;
    double patternLength = 0.0;
};

// Shared settings and tables of one drawing for painting.
struct OdGsPaintStyle {
    ODCOLORREF background = ODRGB(0, 0, 0);
    const ODCOLORREF* palette = odcmAcadDarkPalette();
    std::vector<OdGsLayerState> layers;
    std::uint32_t layerZero = 0;
    std::vector<OdGsLinetype> linetypes;  // index 0 is continuous
    double linetypeScale = 1.0;           // the drawing's global linetype scale
    bool showLineweights = false;         // at their printed widths, as plots and PDFs show them
    bool screenLineweights = false;       // a few pixels at most, as a drawing window shows them
    double pixelsPerMillimetre = 96.0 / 25.4;
    bool pixelAligned = false;  // one-pixel lines on whole pixels, as a window shows them
};
