/*
 * Turns drawing calls into cairo and pango operations on a borrowed context. A clip push saves the
 * cairo state and raises clip_depth_, PopClip undoes one push, and the destructor undoes those
 * left over. SelectFont sets the font that later DrawText and MeasureText calls use, with layouts
 * taken from a per-thread cache. Whole bitmaps and the nine cells of a nine-grid both go through
 * DrawBitmapPart. SOffscreen owns an image surface, a context on it and a target on that context,
 * built in this order and released in reverse.
 */
#include "platform/soui/render_target.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "platform/soui/attribute_text.h"
#include "platform/soui/text_format.h"
#include "platform/soui/text_layout_cache.h"

namespace SOUI {

namespace {

void SetSource(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgba(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, GetAValue(c) / 255.0);
}

// Radii are cut to half the side, so a radius of 10 on a rectangle 12 wide becomes 6. A zero
// radius in either direction gives a plain rectangle. The corners run clockwise from the top
// right, and cairo joins them with straight edges.
void RoundRectPath(cairo_t* cr, const CRect& r, CSize radius) {
    const double rx = std::min<double>(radius.cx, r.Width() / 2.0);
    const double ry = std::min<double>(radius.cy, r.Height() / 2.0);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        return;
    }
    cairo_new_sub_path(cr);
    const double corners[4][3] = {{r.right - rx, r.top + ry, -M_PI / 2},
                                  {r.right - rx, r.bottom - ry, 0},
                                  {r.left + rx, r.bottom - ry, M_PI / 2},
                                  {r.left + rx, r.top + ry, M_PI}};
    for (const auto& c : corners) {
        // An arc is a quarter of the unit circle scaled to rx by ry. The restore drops the scaling
        // but keeps the path, because cairo's path is not part of the saved state.
        cairo_save(cr);
        cairo_translate(cr, c[0], c[1]);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, c[2], c[2] + M_PI / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

}  // namespace

SRenderTarget::SRenderTarget(cairo_t* cr) : cr_(cr) {}

// Balances the saves made by clip pushes, so the caller gets its context back without this
// target's clips.
SRenderTarget::~SRenderTarget() {
    while (clip_depth_ > 0) PopClip();
}

void SRenderTarget::PushClipRect(const CRect& rect) { PushClipRegion({rect}); }

// An empty list leaves an empty path, and clipping to that hides everything until PopClip. The old
// path is dropped first, or its shapes would join the clip.
void SRenderTarget::PushClipRegion(const std::vector<CRect>& rects) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    for (const auto& r : rects) cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
    cairo_clip(cr_);
    ++clip_depth_;
}

void SRenderTarget::PushClipRoundRect(const CRect& rect, CSize radius) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    RoundRectPath(cr_, rect, radius);
    cairo_clip(cr_);
    ++clip_depth_;
}

void SRenderTarget::PushClipEllipse(const CRect& rect) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    // A zero scale would put the cairo context into an error state. An empty rectangle therefore
    // skips the arc and clips everything away.
    if (rect.Width() > 0 && rect.Height() > 0) {
        cairo_save(cr_);
        cairo_translate(cr_, rect.left + rect.Width() / 2.0, rect.top + rect.Height() / 2.0);
        cairo_scale(cr_, rect.Width() / 2.0, rect.Height() / 2.0);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr_);
    }
    cairo_clip(cr_);
    ++clip_depth_;
}

void SRenderTarget::PopClip() {
    // An extra pop is ignored; it would otherwise restore a state that the caller had saved. The
    // restore also brings back the colour and line settings from before the push.
    if (clip_depth_ == 0) return;
    cairo_restore(cr_);
    --clip_depth_;
}

void SRenderTarget::Clear(const CRect& rect) {
    cairo_save(cr_);
    // The operator stays inside the save and restore, or later fills would erase as well. The
    // current clip still limits the cleared area.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void SRenderTarget::FillSolidRect(const CRect& rect, COLORREF colour) { FillRoundRect(rect, CSize(), colour); }

void SRenderTarget::FillRoundRect(const CRect& rect, CSize radius, COLORREF colour) {
    if (rect.IsRectEmpty() || GetAValue(colour) == 0) return;
    SetSource(cr_, colour);
    RoundRectPath(cr_, rect, radius);
    cairo_fill(cr_);
}

void SRenderTarget::DrawLine(CPoint first, CPoint last, COLORREF colour) {
    // Each end pixel's centre, so the line covers whole pixels.
    SetSource(cr_, colour);
    cairo_set_line_width(cr_, 1.0);
    // The square cap adds half a pixel at both ends: from x 2 to 8 the stroke runs from 2.0 to
    // 9.0, so pixel 8 is covered.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr_, first.x + 0.5, first.y + 0.5);
    cairo_line_to(cr_, last.x + 0.5, last.y + 0.5);
    cairo_stroke(cr_);
}

void SRenderTarget::DrawRectangle(const CRect& rect, COLORREF colour) {
    if (rect.IsRectEmpty()) return;
    SetSource(cr_, colour);
    cairo_set_line_width(cr_, 1.0);
    // Inset by half a pixel so the stroke stays inside the rectangle: left 1 and right 11 put the
    // side lines on pixel columns 1 and 10.
    cairo_rectangle(cr_, rect.left + 0.5, rect.top + 0.5, rect.Width() - 1, rect.Height() - 1);
    cairo_stroke(cr_);
}

void SRenderTarget::SelectFont(const SFontDesc& font, int scale) {
    font_ = font;
    font_scale_ = scale;
}

void SRenderTarget::DrawText(const SStringW& text, const CRect& rect, UINT format, COLORREF colour) {
    if (text.empty() || rect.IsRectEmpty() || GetAValue(colour) == 0) return;
    // The layout stays with the cache, so it is not released here.
    PangoLayout* layout =
        TextLayoutCache::ForThread().Get(text, font_, font_scale_, format, rect.Width(), rect.Height());
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    double y = rect.top;
    // DT_VCENTER wins over DT_BOTTOM when both are set. Text taller than the rectangle then starts
    // above it, and the clip below cuts off what sticks out.
    if (format & DT_VCENTER)
        y = rect.top + (rect.Height() - h) / 2.0;
    else if (format & DT_BOTTOM)
        y = rect.bottom - h;
    double x = rect.left;
    if (pango_layout_get_width(layout) < 0) {  // no width set: align by hand
        if (format & DT_CENTER)
            x = rect.left + (rect.Width() - w) / 2.0;
        else if (format & DT_RIGHT)
            x = rect.right - w;
    }
    cairo_save(cr_);
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr_);
    SetSource(cr_, colour);
    // Whole pixels keep glyphs on the grid: a text 19 high in a rectangle 40 high from 0 gets y
    // 10.5 and is drawn at 10.
    cairo_move_to(cr_, std::floor(x), std::floor(y));
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
}

CSize SRenderTarget::MeasureText(const SStringW& text, UINT format, int width) {
    if (text.empty()) return CSize();
    // Without the ellipsis flags the result is the extent of the full text, not of a shortened
    // one.
    PangoLayout* layout = TextLayoutCache::ForThread().Get(
        text, font_, font_scale_, format & ~(DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS), width);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return CSize(w, h);
}

void SRenderTarget::DrawBitmap(const CRect& dest, const SBitmap& bitmap, const CRect& source, BYTE alpha,
                               ExpandMode mode, bool smooth) {
    DrawBitmapPart(dest, bitmap, source, alpha, mode, smooth);
}

void SRenderTarget::DrawBitmapPart(const CRect& dest, const SBitmap& bitmap, const CRect& source, BYTE alpha,
                                   ExpandMode mode, bool smooth) {
    if (dest.IsRectEmpty() || source.IsRectEmpty() || alpha == 0) return;
    // A sub-surface keeps stretching and tiling from pulling in neighbouring pixels of the image.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(bitmap.surface(), source.left, source.top, source.Width(), source.Height());
    // The pattern holds its own reference to the sub-surface, so ours can go at once.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
    cairo_surface_destroy(part);
    cairo_matrix_t m;
    CRect area = dest;
    if (mode == ExpandMode::kStretch) {
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST);
        // A pattern matrix maps from the target to the picture, so the factor is source over
        // destination. The translation applies first: 9 pixels stretched to 18 give 0.5, and a
        // point 4 pixels right of dest.left reads source x 2.
        cairo_matrix_init_scale(&m, static_cast<double>(source.Width()) / dest.Width(),
                                static_cast<double>(source.Height()) / dest.Height());
        cairo_matrix_translate(&m, -dest.left, -dest.top);
    } else {
        cairo_pattern_set_extend(pattern, mode == ExpandMode::kTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
        // Tiles and natural-size pictures start at the top left of dest, one source pixel to one
        // target pixel.
        cairo_matrix_init_translate(&m, -dest.left, -dest.top);
        if (mode == ExpandMode::kNatural) {
            area.right = std::min(dest.right, dest.left + source.Width());
            area.bottom = std::min(dest.bottom, dest.top + source.Height());
        }
    }
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr_, pattern);
    cairo_rectangle(cr_, area.left, area.top, area.Width(), area.Height());
    if (alpha == 255) {
        cairo_fill(cr_);
    } else {
        // cairo_fill takes no extra opacity, so the area becomes a clip for a paint that does. The
        // restore removes that clip again.
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha / 255.0);
        cairo_restore(cr_);
    }
    cairo_pattern_destroy(pattern);
}

void SRenderTarget::DrawBitmap9Patch(const CRect& dest, const SBitmap& bitmap, const CRect& source, const RECT& margins,
                                     int scale, BYTE alpha, ExpandMode mode) {
    // Margins cut the source unscaled and the destination scaled, rounded to whole pixels: 3 at
    // 150 percent gives 4.5 and so 5.
    auto scaled = [scale](LONG v) { return static_cast<LONG>(std::lround(v * scale / 100.0)); };
    const LONG sx[4] = {source.left, source.left + margins.left, source.right - margins.right, source.right};
    const LONG sy[4] = {source.top, source.top + margins.top, source.bottom - margins.bottom, source.bottom};
    const LONG dx[4] = {dest.left, dest.left + scaled(margins.left), dest.right - scaled(margins.right), dest.right};
    const LONG dy[4] = {dest.top, dest.top + scaled(margins.top), dest.bottom - scaled(margins.bottom), dest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const CRect s(sx[col], sy[row], sx[col + 1], sy[row + 1]);
            const CRect d(dx[col], dy[row], dx[col + 1], dy[row + 1]);
            // Edges and the middle stretch along parts a nine-grid keeps uniform: no smoothing needed.
            const bool middle = row == 1 || col == 1;
            // A zero margin makes empty cells, which DrawBitmapPart skips. The mode applies to the
            // edges and the middle, while corners are always stretched to their scaled size.
            DrawBitmapPart(d, bitmap, s, alpha, middle ? mode : ExpandMode::kStretch, !middle);
        }
    }
}

SOffscreen::SOffscreen(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)),
      target_(std::make_unique<SRenderTarget>(cr_)) {}

SOffscreen::~SOffscreen() {
    // The target goes first, because its destructor may still pop clips on cr_.
    target_.reset();
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::uint32_t SOffscreen::Pixel(int x, int y) const {
    // cairo may hold back drawing, so it is flushed before the memory is read. The stride counts
    // bytes, which is why the row offset is added before the cast to 32-bit pixels. x and y are
    // not checked and must lie inside the image.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
}

bool SOffscreen::SavePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace SOUI
