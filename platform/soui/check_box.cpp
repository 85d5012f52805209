/*
 * Paints the built-in mark of a check box from its window state: a filled square with a white tick
 * when checked, otherwise an outlined box whose border reacts to the pointer.
 */
#include "platform/soui/check_box.h"

#include <cairo.h>

#include "platform/soui/attribute_text.h"
#include "platform/soui/control_palette.h"

namespace SOUI {

bool SCheckBox::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

void SCheckBox::DrawDefaultMark(SRenderTarget& rt, const CRect& mark) {
    const DWORD state = GetState();
    const bool disabled = (state & WndState_Disable) != 0;
    const CSize radius(LengthToPixels(SLayoutSize{3.0f}), LengthToPixels(SLayoutSize{3.0f}));
    if (IsChecked()) {
        rt.FillRoundRect(mark, radius, disabled ? palette::kAccentDisabled : palette::kAccent);
        cairo_t* cr = rt.cr();
        // The tick's points are fractions of the mark, so it scales along. A 16-pixel mark gets a
        // 2-pixel line; at 12 pixels and below the line stays 1.5 wide.
        const double w = mark.Width(), h = mark.Height();
        cairo_save(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, std::max(1.5, w / 8.0));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, mark.left + w * 0.24, mark.top + h * 0.52);
        cairo_line_to(cr, mark.left + w * 0.43, mark.top + h * 0.70);
        cairo_line_to(cr, mark.left + w * 0.77, mark.top + h * 0.32);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    const bool hot = (state & (WndState_Hover | WndState_PushDown)) && !disabled;
    // The outline is made of two fills: the border colour over the whole mark, then the face one
    // pixel smaller on each side, its corner radius one less so that the rim keeps an even width.
    rt.FillRoundRect(mark, radius, disabled ? palette::kBorderDisabled : (hot ? palette::kAccent : palette::kBorder));
    CRect inner = mark;
    inner.DeflateRect(RECT{1, 1, 1, 1});
    rt.FillRoundRect(inner, CSize(radius.cx - 1, radius.cy - 1), disabled ? palette::kFaceDisabled : palette::kWhite);
}

}  // namespace SOUI
