#pragma once
// The kept picture of one view: what its cached models show, in the view's pixels, so that an
// update after a pan moves pixels instead of drawing the drawing again.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/drawingsdk/gs/spatial_index.h"
#include "platform/drawingsdk/text/affine2d.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class OdGsViewPicture {
public:
    // Everything besides the camera's position that decides what the picture shows; a
    // difference in any of it draws the picture anew.
    struct Key {
        double a = 0, b = 0, c = 0, d = 0;  // the camera's scale and rotation
        OdGsBox rect;                       // the view's device rectangle
        std::vector<std::uintptr_t> state;  // contents, model changes, colours, frozen layers

        // The same but for a rectangle moved by whole pixels: that move, in mx and my.
        bool movedFrom(const Key& before, double& mx, double& my) const;
    };
    // Paints the view's content into a context whose units are device pixels, within a box of
    // device pixels. Called from several threads at once for the bands of a large picture.
    using Painter = std::function<void(cairo_t* cr, const OdGsBox& clip)>;
    enum class Refresh { kKept, kScrolled, kRedrawn };

    OdGsViewPicture() = default;
    ~OdGsViewPicture();
    OdGsViewPicture(const OdGsViewPicture&) = delete;
    OdGsViewPicture& operator=(const OdGsViewPicture&) = delete;

    // Brings the picture in line with the view: kept when nothing moved (or the rectangle moved
    // with the camera, as a sheet's viewport does when the sheet pans); scrolled, with only the
    // uncovered strips painted, when the camera moved by whole pixels; otherwise painted anew, in
    // bands on several threads when `threads` is above 1.
    Refresh refresh(const Key& key, const OdAffine2d& worldToDevice, const Painter& paint, unsigned threads);
    // Makes the pixels of a picture of the rectangle ahead of its refresh, on any thread while
    // none refreshes it: a large picture's fresh memory takes the system a while to hand out.
    void prepare(const OdGsBox& rect);

    // Premultiplied ARGB pixels of the view's rectangle, transparent where nothing is drawn.
    cairo_surface_t* surface() const { return surface_; }
    const OdGsBox& rect() const { return key_.rect; }

private:
    void paintAll(const Painter& paint, unsigned threads);
    void paintBox(const Painter& paint, const OdGsBox& box);
    void scroll(int dx, int dy);
    void clear(int x, int y, int width, int height);
    // Makes a transparent surface of that size unless the picture has one.
    void makeSurface(int width, int height);

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    Key key_;
    double e_ = 0, f_ = 0;  // the camera's translation the picture was drawn with
    bool valid_ = false;
    bool blank_ = false;  // the surface is transparent: nothing was painted on it yet
};
