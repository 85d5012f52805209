/*
 * Reads a layout's font text into an SFontDesc, turns that into a pango description, and adds font
 * files to fontconfig. The description carries family, size, weight and style only; underline and
 * strike stay in SFontDesc for the drawing code to apply.
 */
#include "platform/soui/font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "platform/soui/attribute_text.h"

namespace SOUI {

namespace {
// Tried after the layout's face, so Chinese text never shows as boxes.
constexpr char kFallbackFaces[] = "WenQuanYi Micro Hei,Noto Sans CJK SC,sans-serif";
}  // namespace

// One bad item rejects the whole text, while empty items, such as after a trailing comma, are
// skipped. When a key is repeated, the last one wins.
std::optional<SFontDesc> SFontDesc::Parse(std::wstring_view text, const SFontDesc& base) {
    SFontDesc font = base;
    for (const auto& item : SplitList(text, L',')) {
        if (item.empty()) continue;
        const auto colon = item.find(L':');
        if (colon == std::wstring::npos) return std::nullopt;
        const std::wstring key = ToLower(Trim(item.substr(0, colon)));
        const std::wstring value = Trim(item.substr(colon + 1));
        // Handled before the number is parsed, since a face is free text. It may be empty, which
        // leaves ToPango with the fallback faces alone.
        if (key == L"face") {
            font.face = value;
            continue;
        }
        const auto number = ParseInteger(value);
        if (!number) return std::nullopt;
        if (key == L"size") {
            if (*number <= 0 || *number > 1000) return std::nullopt;
            font.size = static_cast<int>(*number);
        } else if (key == L"adding") {
            // Counts from the base, not from a "size" given earlier: with a base of 12,
            // "size:20,adding:2" gives 14. The result is held at 1 or more.
            font.size = std::max(1, base.size + static_cast<int>(*number));
        } else if (key == L"bold") {
            font.bold = *number != 0;
        } else if (key == L"italic") {
            font.italic = *number != 0;
        } else if (key == L"underline") {
            font.underline = *number != 0;
        } else if (key == L"strike") {
            font.strike = *number != 0;
        } else {
            return std::nullopt;
        }
    }
    return font;
}

PangoFontDescription* SFontDesc::ToPango(int scale) const {
    PangoFontDescription* desc = pango_font_description_new();
    std::string families = face.empty() ? std::string() : ToUtf8(face) + ",";
    families += kFallbackFaces;
    pango_font_description_set_family(desc, families.c_str());
    // An absolute size is in device units, so pango applies no resolution of its own. Size 12 at
    // 150 percent is 18 pixels, times PANGO_SCALE (1024) is 18432.
    pango_font_description_set_absolute_size(desc, static_cast<double>(size) * scale / 100.0 * PANGO_SCALE);
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

bool RegisterPrivateFontFile(const std::string& path) {
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    // The default map may already have cached font lookups; this makes it look again with the new
    // file included.
    if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    return true;
}

}  // namespace SOUI
