#pragma once

#include <vector>

#include <pugixml.hpp>

#include "platform/drawingsdk/gs/glyph_runs.h"

// cairo writes a glyph run as a group of references to glyph outlines. Each such group that
// matches a run (same glyph count, same glyph positions; runs in drawing order) becomes an SVG
// text element in its place, so the stacking order stays; the outlines nobody uses any more
// leave the page. Groups that match nothing stay as they are.
void odSvgRestoreTexts(pugi::xml_node root, const std::vector<OdGsGlyphRun>& runs);
