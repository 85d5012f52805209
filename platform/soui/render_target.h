#pragma once
// Drawing for elements and skins, over a cairo context: clips, fills, one-pixel lines, text
// with alignment and ellipsis (pango), and bitmaps stretched, tiled or at their natural size.

#include <memory>
#include <vector>

#include "platform/soui/bitmap.h"
#include "platform/soui/font.h"
#include "platform/soui/soui_types.h"

typedef struct _cairo cairo_t;

namespace SOUI {

enum class ExpandMode { kStretch, kTile, kNatural };

class SRenderTarget {
public:
    // Draws through `cr`, which the caller keeps.
    explicit SRenderTarget(cairo_t* cr);
    ~SRenderTarget();
    SRenderTarget(const SRenderTarget&) = delete;
    SRenderTarget& operator=(const SRenderTarget&) = delete;

    cairo_t* cr() const { return cr_; }

    void PushClipRect(const CRect& rect);
    // The union of the rectangles.
    void PushClipRegion(const std::vector<CRect>& rects);
    // The rectangle with its corners rounded by `radius` (pixels), intersected with the current clip.
    void PushClipRoundRect(const CRect& rect, CSize radius);
    // The ellipse inside the rectangle, intersected with the current clip.
    void PushClipEllipse(const CRect& rect);
    void PopClip();

    // Clears to transparent (for translucent hosts).
    void Clear(const CRect& rect);
    void FillSolidRect(const CRect& rect, COLORREF colour);
    void FillRoundRect(const CRect& rect, CSize radius, COLORREF colour);
    // One-pixel lines on the pixel grid; `last` included.
    void DrawLine(CPoint first, CPoint last, COLORREF colour);
    void DrawRectangle(const CRect& rect, COLORREF colour);

    // Fonts are in dp; the scale in percent turns them into pixels.
    void SelectFont(const SFontDesc& font, int scale);
    void DrawText(const SStringW& text, const CRect& rect, UINT format, COLORREF colour);
    // The extent of the text in the selected font; with DT_WORDBREAK and a width above 0 the text
    // wraps at that width.
    CSize MeasureText(const SStringW& text, UINT format = 0, int width = -1);

    // Without smoothing a scaled picture takes the nearest pixels.
    void DrawBitmap(const CRect& dest, const SBitmap& bitmap, const CRect& source, BYTE alpha = 255,
                    ExpandMode mode = ExpandMode::kStretch, bool smooth = true);
    // Nine-grid: the corners of `margins` (in source pixels) keep their size times `scale` / 100,
    // the edges stretch along, the middle fills.
    void DrawBitmap9Patch(const CRect& dest, const SBitmap& bitmap, const CRect& source, const RECT& margins, int scale,
                          BYTE alpha = 255, ExpandMode mode = ExpandMode::kStretch);

private:
    void DrawBitmapPart(const CRect& dest, const SBitmap& bitmap, const CRect& source, BYTE alpha, ExpandMode mode,
                        bool smooth);

    cairo_t* cr_;
    int clip_depth_ = 0;
    SFontDesc font_;
    int font_scale_ = 100;
};

// The kit draws into an image of its own for screenshots and benchmarks.
class SOffscreen {
public:
    SOffscreen(int width, int height);
    ~SOffscreen();
    SOffscreen(const SOffscreen&) = delete;
    SOffscreen& operator=(const SOffscreen&) = delete;
    SRenderTarget& target() { return *target_; }
    // Premultiplied ARGB, rows top down.
    std::uint32_t Pixel(int x, int y) const;
    bool SavePng(const std::string& path) const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::unique_ptr<SRenderTarget> target_;
};

}  // namespace SOUI
