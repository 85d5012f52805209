/*
 * Holds what the skins share: choosing a picture for a state, the common attributes, and drawing
 * with an optional hue. SetAttribute and Draw do the common part and leave the rest to the class's
 * OnAttribute and OnDraw. A hue needs the drawing twice, as picture and as mask, so it is first
 * rendered into a group.
 */
#include "platform/soui/skin.h"

#include <cairo.h>

#include "platform/soui/attribute_text.h"

namespace SOUI {

// Disabled wins over pushed and pushed over hover; a state with no picture of its own falls
// through to the next. Hover with check (0x05) gives 1 + 4 = 5 of eight pictures, but 1 of four.
int StateIndex(DWORD state, int states) {
    int index = 0;
    if ((state & WndState_Disable) && states > 3)
        index = 3;
    else if ((state & WndState_PushDown) && states > 2)
        index = 2;
    else if ((state & WndState_Hover) && states > 1)
        index = 1;
    if ((state & WndState_Check) && states >= 8) index += 4;
    return index;
}

HRESULT ISkinObj::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"name")) {
        name_ = std::wstring(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"scale")) {
        const auto v = ParseInteger(value);
        if (!v || *v < 100 || *v > 300) return E_INVALIDARG;
        scale_ = static_cast<int>(*v);
        return S_OK;
    }
    return OnAttribute(name, value);
}

void ISkinObj::Draw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha, COLORREF colorize) const {
    if (GetAValue(colorize) == 0) {
        OnDraw(rt, rect, state, alpha);
        return;
    }
    // The hue of the colour over the drawing, masked by the drawing's own alpha so transparent
    // parts stay transparent.
    cairo_t* cr = rt.cr();
    cairo_push_group(cr);
    OnDraw(rt, rect, state, alpha);
    cairo_pattern_t* drawing = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, drawing);
    cairo_paint(cr);
    // The opaque colour also fills the transparent parts of this group, hence the mask below.
    // Popping the group restores the operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_HSL_HUE);
    cairo_set_source_rgb(cr, GetRValue(colorize) / 255.0, GetGValue(colorize) / 255.0, GetBValue(colorize) / 255.0);
    cairo_paint(cr);
    cairo_pattern_t* hued = cairo_pop_group(cr);
    cairo_set_source(cr, hued);
    cairo_mask(cr, drawing);
    cairo_pattern_destroy(hued);
    cairo_pattern_destroy(drawing);
}

}  // namespace SOUI
