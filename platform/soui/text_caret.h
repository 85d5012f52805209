#pragma once
// Caret positions in text as an edit lays it out: on one line, or in lines wrapped at a width
// (Chinese may break between any two characters). Points and rectangles are in pixels from the
// top left of the laid-out text; indices count characters.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/soui/font.h"
#include "platform/soui/soui_types.h"

namespace SOUI {

struct TextFlow {
    const std::wstring& text;
    SFontDesc font;
    int scale = 100;
    int wrap_width = 0;  // > 0: lines wrap at this width; line breaks in the text start new lines

    // The text format (DT_*) that draws the text as the flow lays it out.
    UINT Format() const;
};

// The caret before character `index`: its x, and the top and bottom of its line. Where a line
// wraps, the index after its last character is also the first of the next line: `trailing` puts
// the caret at the end of the line it ends.
CRect CaretRect(const TextFlow& flow, std::size_t index, bool trailing = false);
// The index whose caret lies nearest `point`.
std::size_t IndexAtPoint(const TextFlow& flow, CPoint point);
// The first index of the line that holds the caret before `index`, and the index at its end
// (before the line break, or where it wraps).
std::pair<std::size_t, std::size_t> LineAround(const TextFlow& flow, std::size_t index);
// What shows characters [start, end) as one block: a rectangle per line they cover.
std::vector<CRect> RangeRects(const TextFlow& flow, std::size_t start, std::size_t end);
// The extent of the laid-out text (one line's height when empty).
CSize FlowSize(const TextFlow& flow);

}  // namespace SOUI
