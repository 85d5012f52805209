/*
 * Hands out shaped Pango layouts from a map that each thread has to itself, so no lock is needed.
 * Get() turns everything that affects the layout into a key, returns the stored layout on a hit
 * and has Make() build one on a miss. The cache owns the reference, so callers must neither unref
 * a layout nor keep it past another Get().
 */
#include "platform/soui/text_layout_cache.h"

#include <pango/pangocairo.h>

#include "platform/soui/attribute_text.h"
#include "platform/soui/text_format.h"
#include "platform/win32/wide_text.h"

namespace SOUI {

TextLayoutCache& TextLayoutCache::ForThread() {
    thread_local TextLayoutCache cache;
    return cache;
}

TextLayoutCache::TextLayoutCache() : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}

TextLayoutCache::~TextLayoutCache() {
    for (auto& [key, layout] : layouts_) g_object_unref(layout);
    g_object_unref(context_);
}

PangoLayout* TextLayoutCache::Get(const SStringW& text, const SFontDesc& font, int scale, UINT format, int width,
                                  int height) {
    const bool wraps = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    // Height matters only to wrapped text with an ellipsis. Zeroing it otherwise lets the same
    // single-line text drawn in boxes 20 and 30 pixels high share one entry.
    if (!wraps || !(format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))) height = 0;
    // Shown text must be valid UTF-8: a name's bytes that are not are shown as what they most
    // likely are.
    const std::string utf8 = velmora::win32::WideToDisplayUtf8(text);
    std::string key = utf8;
    key += '\0';
    key += ToUtf8(font.face);
    key += '\0';
    // Whatever Make() reads must be in the key, or a layout made for other settings would be
    // returned. The commas keep 1,23 apart from 12,3.
    for (const int part :
         {font.size, static_cast<int>(font.bold), static_cast<int>(font.italic), static_cast<int>(font.underline),
          static_cast<int>(font.strike), scale, static_cast<int>(format), width, height}) {
        key += std::to_string(part);
        key += ',';
    }
    if (const auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    // A miss on a full map frees every layout at once, including the one returned last.
    if (layouts_.size() >= kCapacity) {
        for (auto& [old_key, layout] : layouts_) g_object_unref(layout);
        layouts_.clear();
    }
    PangoLayout* layout = Make(utf8, font, scale, format, width, height);
    layouts_.emplace(std::move(key), layout);
    return layout;
}

PangoLayout* TextLayoutCache::Make(const std::string& utf8, const SFontDesc& font, int scale, UINT format, int width,
                                   int height) {
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* desc = font.ToPango(scale);
    pango_layout_set_font_description(layout, desc);
    // The layout has copied the description, so this one can go.
    pango_font_description_free(desc);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // New attributes span the whole text. The list takes ownership of each attribute and the
    // layout holds its own reference to the list, so only the list is released here.
    if (font.underline || font.strike) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.strike) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    const bool wraps = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    // Without wrapping or an ellipsis the width is left unset and the text keeps its natural
    // width, even if that is wider than asked.
    if (width > 0 && (wraps || (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)))) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        // Breaks between words where it can, and inside a word only when the word alone is too
        // wide.
        if (wraps) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // The path ellipsis wins when an end ellipsis is asked for too.
        if (format & DT_PATH_ELLIPSIS)
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
        else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // One line, ellipsized; wrapped text fills its height (pango's default would cut every
        // paragraph after its first line).
        pango_layout_set_height(layout, !wraps ? 0 : (height > 0 ? height * PANGO_SCALE : G_MAXINT));
    }
    // Centre wins over right. With no width set, lines are aligned against the widest line.
    if (format & DT_CENTER)
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    else if (format & DT_RIGHT)
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    return layout;
}

}  // namespace SOUI
