#pragma once

#include <string>

#include "platform/drawingsdk/io/dwf/w2d_stream.h"

// Logical W2D units per SVG pixel of a sheet.
constexpr double kDwfUnitsPerPixel = 100.0;

// Turns an SVG page as the SVG device draws it (texts as outlines) into W2D graphics: stroked
// and filled paths, curves as short chords; the page height in pixels flips y.
// Throws OdError when the page is not SVG.
OdW2dSheetGraphics odW2dGraphicsFromSvg(const std::string& svg);
