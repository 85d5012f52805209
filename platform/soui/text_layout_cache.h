#pragma once
// Shaped texts of the calling thread, kept across frames: shaping is the dearest part of
// drawing text, and a window draws the same texts again and again.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/soui/font.h"
#include "platform/soui/soui_types.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace SOUI {

class TextLayoutCache {
public:
    static TextLayoutCache& ForThread();
    ~TextLayoutCache();

    // The layout of a text in a font at a scale, for a format (DT_*) and a width (≤ 0: none).
    // A wrapped text with an ellipsis flag fills at most `height` pixels (≤ 0: no limit) and
    // ends in the ellipsis where it is cut. Owned by the cache; valid until the next call on
    // this thread.
    PangoLayout* Get(const SStringW& text, const SFontDesc& font, int scale, UINT format, int width, int height = 0);

private:
    TextLayoutCache();
    PangoLayout* Make(const std::string& utf8, const SFontDesc& font, int scale, UINT format, int width, int height);

    static constexpr std::size_t kCapacity = 4096;
    PangoContext* context_;
    std::unordered_map<std::string, PangoLayout*> layouts_;
};

}  // namespace SOUI
