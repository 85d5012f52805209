#pragma once
// Fonts as layouts describe them ("face:微软雅黑,size:14,bold:1,underline:1") and the font
// files a program brings along. Faces resolve through fontconfig; Chinese text falls back to a
// CJK font when the face has no such glyphs.

#include <optional>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;

namespace SOUI {

struct SFontDesc {
    std::wstring face;
    int size = 12;  // in dp
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    // Keys not given keep the values of `base`; nothing for unknown keys or bad values.
    static std::optional<SFontDesc> Parse(std::wstring_view text, const SFontDesc& base);
    // A new pango description at a scale in percent; free it with pango_font_description_free.
    PangoFontDescription* ToPango(int scale) const;
    bool operator==(const SFontDesc&) const = default;
};

// Makes a font file available to every text drawn afterwards; false when fontconfig refused it.
bool RegisterPrivateFontFile(const std::string& path);

}  // namespace SOUI
