/*
 * Answers caret, hit-test, line and selection questions about a text by asking Pango about a
 * layout from the calling thread's cache. Callers count characters while Pango counts UTF-8 bytes,
 * so each index is converted on the way in and each byte answer on the way out. Every query
 * fetches the layout anew and keeps no pointer to it, since the cache may free it later. The same
 * positive-width test decides both the format and the width given to the cache, so the two must
 * change together.
 */
#include "platform/soui/text_caret.h"

#include <pango/pango.h>

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/text_format.h"
#include "platform/soui/text_layout_cache.h"

namespace SOUI {

namespace {

PangoLayout* LayoutOf(const TextFlow& flow) {
    return TextLayoutCache::ForThread().Get(flow.text, flow.font, flow.scale, flow.Format(),
                                            flow.wrap_width > 0 ? flow.wrap_width : -1);
}

// UTF-8 byte offsets of the layout and character indices of the text, both ways.
int ByteOf(const std::wstring& text, std::size_t index) {
    // Converts the prefix and takes its length: in "a你b" index 2 gives 1 + 3 = 4 bytes. An index
    // past the end is cut to the text's size.
    return static_cast<int>(ToUtf8(std::wstring_view(text).substr(0, std::min(index, text.size()))).size());
}

std::size_t IndexOfByte(const char* utf8, int byte) {
    return static_cast<std::size_t>(g_utf8_pointer_to_offset(utf8, utf8 + byte));
}

// Rounds both edges instead of the width, so neighbouring characters share an edge. With 1024
// units to a pixel, x 500 and width 500 give edges 0 and 1; the width rounded alone would be 0.
CRect FromPango(const PangoRectangle& r) {
    return CRect(PANGO_PIXELS(r.x), PANGO_PIXELS(r.y), PANGO_PIXELS(r.x + r.width), PANGO_PIXELS(r.y + r.height));
}

}  // namespace

UINT TextFlow::Format() const { return (wrap_width > 0 ? DT_WORDBREAK : DT_SINGLELINE) | DT_NOPREFIX; }

CRect CaretRect(const TextFlow& flow, std::size_t index, bool trailing) {
    index = std::min(index, flow.text.size());
    PangoRectangle pos;
    // At a wrap, the right edge of the previous character is on the line that ends there, while
    // the left edge of the next is on the line below. After a line break the caret belongs to the
    // new line, so `trailing` is ignored.
    if (trailing && index > 0 && flow.text[index - 1] != L'\n') {
        pango_layout_index_to_pos(LayoutOf(flow), ByteOf(flow.text, index - 1), &pos);
        pos.x += pos.width;
    } else {
        pango_layout_index_to_pos(LayoutOf(flow), ByteOf(flow.text, index), &pos);
    }
    const CRect r = FromPango(pos);
    return CRect(r.left, r.top, r.left + 1, r.bottom);
}

std::size_t IndexAtPoint(const TextFlow& flow, CPoint point) {
    if (flow.text.empty()) return 0;
    PangoLayout* layout = LayoutOf(flow);
    int byte = 0, trailing = 0;
    // Points left of or above the text count as its edge. `trailing` comes back as 0 for the
    // leading half of a character, otherwise as the number of characters to step over: the right
    // half of "b" in "abc" gives byte 1, trailing 1, so index 2.
    pango_layout_xy_to_index(layout, std::max(0, point.x) * PANGO_SCALE, std::max(0, point.y) * PANGO_SCALE, &byte,
                             &trailing);
    const char* utf8 = pango_layout_get_text(layout);
    const char* at = utf8 + byte;
    // A trailing half past the last character of a line stays before its line break.
    for (; trailing > 0 && *at && *at != '\n'; --trailing) at = g_utf8_next_char(at);
    return std::min(flow.text.size(), IndexOfByte(utf8, static_cast<int>(at - utf8)));
}

std::pair<std::size_t, std::size_t> LineAround(const TextFlow& flow, std::size_t index) {
    PangoLayout* layout = LayoutOf(flow);
    int line_number = 0, x = 0;
    // FALSE asks for the leading edge, so an index where a line wraps belongs to the line below.
    pango_layout_index_to_line_x(layout, ByteOf(flow.text, index), FALSE, &line_number, &x);
    const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, line_number);
    if (!line) return {0, flow.text.size()};
    const char* utf8 = pango_layout_get_text(layout);
    const std::size_t start = IndexOfByte(utf8, line->start_index);
    // Pango's line length leaves out the line break: in "ab\ncd" index 1 gives {0, 2} and index 4
    // gives {3, 5}.
    const std::size_t end = IndexOfByte(utf8, line->start_index + line->length);
    return {start, std::min(end, flow.text.size())};
}

std::vector<CRect> RangeRects(const TextFlow& flow, std::size_t start, std::size_t end) {
    std::vector<CRect> rects;
    if (start >= end) return rects;
    const int from = ByteOf(flow.text, start), to = ByteOf(flow.text, end);
    PangoLayout* layout = LayoutOf(flow);
    const char* utf8 = pango_layout_get_text(layout);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(it, &top, &bottom);
        const int line_end = line->start_index + line->length;
        // Cut to this line, because Pango stretches a range that runs past the line to the
        // layout's edge. For [1, 4) of "ab\ncd" the first line gives "b" and a block for the
        // break, the second gives "c".
        const int first = std::max(from, line->start_index), last = std::min(to, line_end);
        int* ranges = nullptr;
        int count = 0;
        if (first < last) pango_layout_line_get_x_ranges(line, first, last, &ranges, &count);
        // Text of mixed direction can give several separate pieces on one line.
        for (int i = 0; i < count; ++i) {
            rects.emplace_back(PANGO_PIXELS(ranges[2 * i]), PANGO_PIXELS(top), PANGO_PIXELS(ranges[2 * i + 1]),
                               PANGO_PIXELS(bottom));
        }
        g_free(ranges);
        // A selected line break shows as a narrow block after its line.
        if (to > line_end && from <= line_end && utf8[line_end] == '\n') {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            const int x = PANGO_PIXELS(logical.x + logical.width);
            rects.emplace_back(x, PANGO_PIXELS(top), x + std::max(1, PANGO_PIXELS(bottom - top) / 3),
                               PANGO_PIXELS(bottom));
        }
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return rects;
}

CSize FlowSize(const TextFlow& flow) {
    int width = 0, height = 0;
    pango_layout_get_pixel_size(LayoutOf(flow), &width, &height);
    return CSize(width, height);
}

}  // namespace SOUI
