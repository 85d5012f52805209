#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/gs/glyph_runs.h"

// How the page's colours are changed; the device's "ColorPolicy" property gives it as 0, 1 or 2.
enum class OdSvgColorPolicy { kAsDrawn = 0, kMonochrome = 1, kGrayscale = 2 };

// What the SVG device changes in the page cairo wrote before it hands it out.
struct OdSvgPageSettings {
    std::string imageBase;  // folder for raster images; empty keeps them inside the page
    std::string imageUrl = "./";
    std::string imageExt = ".png";
    std::string imageStem = "image";  // file names are <stem>_<n><ext>
    int imagesNumberedAfter = 0;      // the first image file gets this number + 1
    bool writeImageFiles = true;      // false keeps images inside the page even with an image base
    double lineWeightScale = 1.0;
    double minimalWidth = 0.1;
    OdSvgColorPolicy colorPolicy = OdSvgColorPolicy::kAsDrawn;
};

// Rewrites the page: the glyph runs it was drawn with (in drawing order) back into text
// elements, colours under the policy, stroke widths scaled and kept at least the minimal width,
// embedded raster images written as files beside the page. Throws OdError when the page is no
// SVG or an image cannot be written.
std::string odSvgRewritePage(const std::string& svg, const OdSvgPageSettings& settings,
                             const std::vector<OdGsGlyphRun>& texts = {});
