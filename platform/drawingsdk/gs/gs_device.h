#pragma once
// Output devices: the views drawn into one cairo context, and the raster device and the pixels
// it gives back.

#include <memory>
#include <vector>

#include "platform/drawingsdk/gs/gs_model.h"
#include "platform/drawingsdk/gs/gs_types.h"
#include "platform/drawingsdk/gs/gs_view.h"
#include "platform/drawingsdk/gs/palette.h"
#include "platform/drawingsdk/rx/rx_dictionary.h"
#include "platform/drawingsdk/rx/rx_object.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
struct OdGsPaintStyle;

// A device: its views drawn in order into one output. The drawing itself goes through a
// cairo context, so bitmap, window, PDF and SVG output share it; a derived device says
// where the context comes from.
class OdGsDevice : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdGsDevice);
    OdGsDevice();
    ~OdGsDevice() override;

    OdGsViewPtr createView();
    void addView(OdGsView* view);
    void insertView(int index, OdGsView* view);
    bool eraseView(OdGsView* view);
    void eraseAllViews();
    int numViews() const { return int(views_.size()); }
    OdGsView* viewAt(int index) const;

    OdGsModelPtr createModel();
    virtual void onSize(const OdGsDCRect& outputRect);
    const OdGsDCRect& outputRect() const { return outputRect_; }
    // Draws every view; the rectangle (ignored) is the part the caller needs.
    virtual void update(OdGsDCRect* updatedRect = nullptr);
    // The next update draws everything again; lists of drawables that did not change are kept.
    virtual void invalidate();
    bool setBackgroundColor(ODCOLORREF color);
    // The colour what the device draws lies on: the background, unless a layout device lays it
    // on a sheet of paper (OdGsLayoutHelper).
    virtual ODCOLORREF getBackgroundColor() const { return background_; }
    // The palette is given for the background. On a sheet of paper (a view's paper, see
    // OdGsView::setPaper) the background shows only around the sheet: every view's content is
    // drawn on the paper colour, and the entries that follow the background (0 and 7, the
    // foreground) contrast with the paper instead.
    void setLogicalPalette(const ODCOLORREF* palette, int numColors);
    const ODCOLORREF* getLogicalPalette(int& numColors) const;
    // Whether a view lays the device's drawing on a sheet of paper.
    bool drawsOnPaper() const;
    // Named settings: "BitPerPixel", "WindowHDC", and after an update of a raster device "RasterImage".
    OdRxDictionaryPtr properties() const { return properties_; }
    // Whether plotted lineweights are drawn.
    void setLineweightDisplay(bool on) { lineweights_ = on; }
    // Whether one-pixel lines go on whole pixels (crisp on screen) rather than where they fall.
    void setPixelAligned(bool on) { pixelAligned_ = on; }

    // Draws all views onto a cairo context whose units are device pixels; on an image, thin
    // lines on up to `threads` threads.
    void paint(cairo_t* cr, unsigned threads = 1);

protected:
    // A device that draws through another shares that device's settings.
    void shareProperties(const OdRxDictionaryPtr& properties) { properties_ = properties; }
    static void attachView(OdGsView* view, OdGsDevice* device) { view->attach(device); }
    bool lineweightDisplay() const { return lineweights_; }
    int widthPixels() const;
    int heightPixels() const;
    // The steps of painting one view, for devices that keep pictures of their views: the
    // viewport's outline as the clip, the cached (direct false) or transient (direct true)
    // content within a box of device pixels, the highlighted entities over the cached content,
    // and the border.
    static void clipToViewport(cairo_t* cr, const OdGsView& view);
    void paintContent(cairo_t* cr, const OdGsView& view, const OdGsBox& clip, bool direct, unsigned threads = 1);
    void paintHighlights(cairo_t* cr, const OdGsView& view, const OdGsBox& clip);
    void paintBorder(cairo_t* cr, const OdGsView& view);
    // The view's sheet of paper with its shadow, when it has one; before its content.
    void paintPaper(cairo_t* cr, const OdGsView& view) const;

private:
    void paintView(cairo_t* cr, OdGsView& view, unsigned threads);
    OdGsPaintStyle paintStyleOf(cairo_t* cr, const OdGsModel& model) const;

    std::vector<OdGsViewPtr> views_;
    OdGsDCRect outputRect_;
    ODCOLORREF background_ = ODRGB(0, 0, 0);
    std::vector<ODCOLORREF> palette_;
    std::vector<ODCOLORREF> paperPalette_;  // the palette with the foreground made for the paper
    OdRxDictionaryPtr properties_;
    bool lineweights_ = false;
    bool pixelAligned_ = false;
};
using OdGsDevicePtr = OdSmartPtr<OdGsDevice>;

// Pixels read back from a raster device: 24-bit RGB or 32-bit with alpha.
class OdGiRasterImage : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdGiRasterImage);
    OdGiRasterImage() = default;
    ~OdGiRasterImage() override;
    static OdSmartPtr<OdGiRasterImage> fromSurface(cairo_surface_t* surface, int bitsPerPixel);

    unsigned pixelWidth() const { return width_; }
    unsigned pixelHeight() const { return height_; }
    unsigned colorDepth() const { return bitsPerPixel_; }
    // 0x00RRGGBB (alpha in the top byte for 32-bit images) of a pixel, y from the top.
    std::uint32_t pixel(unsigned x, unsigned y) const;
    // PNG of the image; empty when encoding fails.
    std::vector<std::uint8_t> toPng() const;

private:
    cairo_surface_t* surface_ = nullptr;
    unsigned width_ = 0, height_ = 0, bitsPerPixel_ = 24;
};
using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;

// The raster device: draws into an image surface the size of its output rectangle.
class OdGsBitmapDevice : public OdGsDevice {
    ODRX_DECLARE_MEMBERS(OdGsBitmapDevice);
    OdGsBitmapDevice() = default;
    void update(OdGsDCRect* updatedRect = nullptr) override;
    OdGiRasterImagePtr rasterImage() const;
};
