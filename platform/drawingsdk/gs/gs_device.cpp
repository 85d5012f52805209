/*
 * Draws a list of views into one cairo context and, for the raster device, into an image whose
 * pixels can be read or encoded. paint fills the output rectangle with the background, then takes
 * the views in list order: paper, cached content, highlights, direct content, border. Size,
 * colours, palettes and the lineweight and alignment switches are read while painting, so they
 * must be set before update. The raster device stores its finished image in the properties
 * dictionary, where rasterImage finds it.
 */
#include "platform/drawingsdk/gs/gs_device.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/drawingsdk/gs/cairo_painter.h"
#include "platform/drawingsdk/gs/paint_style.h"
#include "platform/drawingsdk/gs/picture_surface.h"
#include "platform/drawingsdk/gs/png_encoder.h"
#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_processors.h"
#include "platform/drawingsdk/rx/rx_variant.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsDevice, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBitmapDevice, OdGsDevice)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiRasterImage, OdRxObject)

namespace {

constexpr int kMaxSide = 32768;
// 268,435,456 pixels, which is 1 GiB at four bytes each. The side limit alone would allow four
// times as many.
constexpr long long kMaxPixels = 1LL << 28;
constexpr unsigned kMaxThreads = 8;

void setRgb(cairo_t* cr, ODCOLORREF c) {
    cairo_set_source_rgb(cr, ODGETRED(c) / 255.0, ODGETGREEN(c) / 255.0, ODGETBLUE(c) / 255.0);
}

// The fallback also covers a value that is no variant and one whose conversion throws.
int intProperty(const OdRxDictionaryPtr& props, const wchar_t* name, int fallback) {
    OdRxObjectPtr value = props->getAt(name);
    if (auto v = OdRxVariantValue::cast(value.get())) {
        try {
            return v->value().getInt32();
        } catch (const OdError&) {}
    }
    return fallback;
}

// The palette for what lies on paper: the given one, but with the foreground (entries 0 and 7)
// contrasting with the paper.
std::vector<ODCOLORREF> onPaper(const std::vector<ODCOLORREF>& palette) {
    std::vector<ODCOLORREF> out = palette;
    const ODCOLORREF foreground = odcmAcadPalette(OdGsView::kPaperColor)[7];
    // The size test leaves a palette too short to have entry 7, or entry 0, without that change.
    for (std::size_t i : {0u, 7u})
        if (i < out.size()) out[i] = foreground;
    return out;
}

// The shadow of a sheet: between the colour around the sheet and a middle grey, so that it
// shows on a dark background as on a light one.
ODCOLORREF shadowOn(ODCOLORREF background) {
    // Black gives 64 in each channel, white gives (255 + 128) / 2 = 191.
    return ODRGB((ODGETRED(background) + 128) / 2, (ODGETGREEN(background) + 128) / 2,
                 (ODGETBLUE(background) + 128) / 2);
}

// How far a sheet's shadow falls right and down, in device pixels.
constexpr double kShadowOffset = 4.0;

}  // namespace

OdGsDevice::OdGsDevice() : properties_(odrxCreateRxDictionary()) {
    // The member initialisers have already run, so this is the standard palette for the default
    // black background.
    const ODCOLORREF* p = odcmAcadPalette(background_);
    palette_.assign(p, p + 256);
    paperPalette_ = onPaper(palette_);
    properties_->putAt(L"BitPerPixel", OdRxVariantValue::createObject(OdVariant(int32_t(24))).get());
}

OdGsDevice::~OdGsDevice() = default;

// The view is not yet part of the device; it is drawn only after addView or insertView.
OdGsViewPtr OdGsDevice::createView() { return OdRxObjectImpl<OdGsView>::createObject(); }

void OdGsDevice::addView(OdGsView* view) {
    if (!view) return;
    view->attach(this);
    views_.emplace_back(view);
}

void OdGsDevice::insertView(int index, OdGsView* view) {
    if (!view) return;
    view->attach(this);
    // With three views, index -1 inserts at the front and index 9 appends.
    index = std::clamp(index, 0, numViews());
    views_.insert(views_.begin() + index, OdGsViewPtr(view));
}

// The view is detached before its entry goes, since erasing may release the last reference to it.
// A view not in the list changes nothing and gives false.
bool OdGsDevice::eraseView(OdGsView* view) {
    for (auto it = views_.begin(); it != views_.end(); ++it)
        if (it->get() == view) {
            (*it)->attach(nullptr);
            views_.erase(it);
            return true;
        }
    return false;
}

void OdGsDevice::eraseAllViews() {
    for (auto& v : views_) v->attach(nullptr);
    views_.clear();
}

OdGsView* OdGsDevice::viewAt(int index) const {
    return index >= 0 && index < numViews() ? views_[std::size_t(index)].get() : nullptr;
}

OdGsModelPtr OdGsDevice::createModel() { return OdRxObjectImpl<OdGsModel>::createObject(); }

void OdGsDevice::onSize(const OdGsDCRect& rect) { outputRect_ = rect; }

// The base device has no output of its own; a derived one creates the context here and calls
// paint.
void OdGsDevice::update(OdGsDCRect*) {}

void OdGsDevice::invalidate() {
    for (auto& v : views_) v->invalidate();
}

// Only the low 24 bits are kept. The palettes are not rebuilt here, so set the background first
// and the palette after it.
bool OdGsDevice::setBackgroundColor(ODCOLORREF color) {
    background_ = color & 0xFFFFFF;
    return true;
}

void OdGsDevice::setLogicalPalette(const ODCOLORREF* palette, int numColors) {
    if (!palette || numColors <= 0) return;
    const ODCOLORREF* base = odcmAcadPalette(background_);
    // Starting from the standard palette fills what the caller leaves out: 16 given colours
    // replace entries 0 to 15, and 16 to 255 stay standard. Entries past 256 are ignored.
    palette_.assign(base, base + 256);
    std::copy(palette, palette + std::min(numColors, 256), palette_.begin());
    paperPalette_ = onPaper(palette_);
}

bool OdGsDevice::drawsOnPaper() const {
    return std::any_of(views_.begin(), views_.end(), [](const OdGsViewPtr& v) { return v->hasPaper(); });
}

// The pointer leads into the device's own palette: it must not outlive the device, and
// setLogicalPalette changes what it points to.
const ODCOLORREF* OdGsDevice::getLogicalPalette(int& numColors) const {
    numColors = int(palette_.size());
    return palette_.data();
}

// The corners may come in either order: 800 to 0 is as wide as 0 to 800.
int OdGsDevice::widthPixels() const {
    return int(std::clamp<long>(std::abs(outputRect_.m_max.x - outputRect_.m_min.x), 0, kMaxSide));
}

int OdGsDevice::heightPixels() const {
    return int(std::clamp<long>(std::abs(outputRect_.m_max.y - outputRect_.m_min.y), 0, kMaxSide));
}

void OdGsDevice::paint(cairo_t* cr, unsigned threads) {
    cairo_save(cr);
    const double left = std::min(outputRect_.m_min.x, outputRect_.m_max.x);
    const double top = std::min(outputRect_.m_min.y, outputRect_.m_max.y);
    cairo_rectangle(cr, left, top, widthPixels(), heightPixels());
    setRgb(cr, background_);
    cairo_fill(cr);
    cairo_restore(cr);
    // direct (transient) content comes last, above every view
    for (auto& view : views_) paintView(cr, *view, threads);
}

// Runs before the viewport clip is set, so the sheet is limited only by the view's device
// rectangle.
void OdGsDevice::paintPaper(cairo_t* cr, const OdGsView& view) const {
    if (!view.hasPaper()) return;
    const OdGsBox sheet = odgsTransformBox(view.paper(), view.worldToDevice2d());
    // The negated test also turns away a box with NaN sizes.
    if (!(sheet.width() > 0 && sheet.height() > 0)) return;
    // far beyond the output a sheet is only cut to it: cairo's coordinates stay in range
    const OdGsBox rect = view.deviceRect();
    // The margin keeps the cut edges out of sight, including those of the shifted shadow. For a
    // view starting at 0 and a sheet starting at -1e7, the sheet is cut at -5 and its shadow at
    // -1, both left of the view.
    const double margin = kShadowOffset + 1;
    const double x0 = std::max(sheet.minX, rect.minX - margin), y0 = std::max(sheet.minY, rect.minY - margin);
    const double x1 = std::min(sheet.maxX, rect.maxX + margin), y1 = std::min(sheet.maxY, rect.maxY + margin);
    if (!(x1 > x0 && y1 > y0)) return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX, rect.minY, rect.width(), rect.height());
    cairo_clip(cr);
    // The shadow goes first, so the sheet then covers all of it but a strip at the right and
    // bottom.
    cairo_rectangle(cr, x0 + kShadowOffset, y0 + kShadowOffset, x1 - x0, y1 - y0);
    setRgb(cr, shadowOn(background_));
    cairo_fill(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    setRgb(cr, OdGsView::kPaperColor);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The order is the stacking order: highlights cover cached content, and direct content covers
// both. The border follows the restore, because the viewport clip would cut away the outer half of
// its stroke.
void OdGsDevice::paintView(cairo_t* cr, OdGsView& view, unsigned threads) {
    const OdGsBox rect = view.deviceRect();
    if (!(rect.width() > 0 && rect.height() > 0)) return;
    paintPaper(cr, view);
    cairo_save(cr);
    clipToViewport(cr, view);
    paintContent(cr, view, rect, false, threads);
    paintHighlights(cr, view, rect);
    paintContent(cr, view, rect, true);
    cairo_restore(cr);
    paintBorder(cr, view);
}

void OdGsDevice::clipToViewport(cairo_t* cr, const OdGsView& view) {
    // Fewer than three points enclose no area and count as no outline, so the context stays
    // unclipped.
    if (view.viewportClipRegion().size() < 3) return;
    cairo_new_path(cr);
    // On an empty path cairo treats the first line_to as a move_to, hence the cairo_new_path
    // before it.
    for (const auto& p : view.viewportClipRegion()) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
}

// The style points into the device's palettes, so it must be used before setLogicalPalette is
// called again.
OdGsPaintStyle OdGsDevice::paintStyleOf(cairo_t* cr, const OdGsModel& model) const {
    // a vector page is printed, so its lineweights keep their widths; on a picture they are
    // shown as on screen
    const cairo_surface_type_t target = cairo_surface_get_type(cairo_get_target(cr));
    const bool page =
        target == CAIRO_SURFACE_TYPE_PDF || target == CAIRO_SURFACE_TYPE_SVG || target == CAIRO_SURFACE_TYPE_PS;
    OdGsPaintStyle style;
    // Taken as a copy, so the device's changes below do not reach the model's shared style.
    if (auto shared = model.paintStyle()) style = *shared;
    const bool paper = drawsOnPaper();
    style.background = paper ? OdGsView::kPaperColor : background_;
    style.palette = paper ? paperPalette_.data() : palette_.data();
    // With lineweights on, a PDF page gets showLineweights and a picture gets screenLineweights. A
    // model's own showLineweights is kept in either case.
    style.showLineweights = style.showLineweights || (lineweights_ && page);
    style.screenLineweights = lineweights_ && !page;
    style.pixelAligned = pixelAligned_ && !page;
    return style;
}

void OdGsDevice::paintContent(cairo_t* cr, const OdGsView& view, const OdGsBox& clip, bool direct,
                              unsigned threads) {
    const OdAffine2d toDevice = view.worldToDevice2d();
    for (const auto& content : view.contents()) {
        // One pass takes one kind: with direct false the kDirect models are skipped, with direct
        // true all others. Content without a model is skipped in both.
        if (!content.model || (content.model->renderType() == OdGsModel::kDirect) != direct) continue;
        auto list = content.model->displayList(content.drawable.get(), 0, &view);
        if (!list) continue;
        const OdGsPaintStyle style = paintStyleOf(cr, *content.model);
        OdGsCairoPainter painter(cr, style, toDevice, clip, threads);
        painter.draw(*list, view.frozenLayers().empty() ? nullptr : &view.frozenLayers());
    }
}

void OdGsDevice::paintHighlights(cairo_t* cr, const OdGsView& view, const OdGsBox& clip) {
    const OdAffine2d toDevice = view.worldToDevice2d();
    for (const auto& content : view.contents()) {
        if (!content.model || content.model->renderType() == OdGsModel::kDirect) continue;
        // Checked before the display list is asked for, so a model with nothing highlighted costs
        // no list.
        const auto paths = content.model->highlighted();
        if (paths.empty()) continue;
        auto list = content.model->displayList(content.drawable.get(), 0, &view);
        if (!list) continue;
        const OdGsPaintStyle style = paintStyleOf(cr, *content.model);
        OdGsCairoPainter painter(cr, style, toDevice, clip);
        painter.drawHighlights(*list, paths, view.frozenLayers().empty() ? nullptr : &view.frozenLayers());
    }
}

void OdGsDevice::paintBorder(cairo_t* cr, const OdGsView& view) {
    if (!view.isViewportBorderVisible()) return;
    const OdGsBox rect = view.deviceRect();
    ODCOLORREF color;
    int width;
    view.getViewportBorderProperties(color, width);
    cairo_save(cr);
    cairo_new_path(cr);
    if (view.viewportClipRegion().size() >= 3) {
        for (const auto& p : view.viewportClipRegion()) cairo_line_to(cr, p.x, p.y);
        cairo_close_path(cr);
    } else {
        // Half a pixel inwards puts a one-pixel line exactly on the outermost pixels: a view from
        // 0 to 100 gets lines at 0.5 and 99.5, filling columns 0 and 99.
        cairo_rectangle(cr, rect.minX + 0.5, rect.minY + 0.5, rect.width() - 1, rect.height() - 1);
    }
    setRgb(cr, color);
    // cairo strokes nothing at width 0, so a visible border is at least one pixel wide.
    cairo_set_line_width(cr, std::max(1, width));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void OdGsBitmapDevice::update(OdGsDCRect*) {
    int w = std::max(1, widthPixels()), h = std::max(1, heightPixels());
    // The height is cut, not scaled: at a width of 32768 at most 8192 rows remain, and the lower
    // part of the drawing falls off.
    if (static_cast<long long>(w) * h > kMaxPixels) h = int(kMaxPixels / w);
    const int bits = intProperty(properties(), L"BitPerPixel", 24);
    // Any depth other than 32 gives a surface without alpha.
    cairo_surface_t* surface = odgsCreatePictureSurface(bits == 32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw OdError(eOutOfMemory, OdString(L"the picture is too large to draw"));
    }
    cairo_t* cr = cairo_create(surface);
    const double left = std::min(outputRect().m_min.x, outputRect().m_max.x);
    const double top = std::min(outputRect().m_min.y, outputRect().m_max.y);
    // Moves the output rectangle's corner to pixel 0, 0: with left = 100, a point at x = 130 lands
    // in column 30.
    cairo_translate(cr, -left, -top);
    paint(cr, std::clamp(odrxUsableProcessors(), 1u, kMaxThreads));
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before the image reads them directly.
    cairo_surface_flush(surface);
    OdGiRasterImagePtr image = OdGiRasterImage::fromSurface(surface, bits == 32 ? 32 : 24);
    // Drops only this function's reference; the image holds its own. Every update makes a new
    // surface, so images handed out earlier keep their pixels.
    cairo_surface_destroy(surface);
    properties()->putAt(L"RasterImage", image.get());
}

OdGiRasterImagePtr OdGsBitmapDevice::rasterImage() const {
    return OdGiRasterImage::cast(properties()->getAt(L"RasterImage").get());
}

OdGiRasterImage::~OdGiRasterImage() {
    if (surface_) cairo_surface_destroy(surface_);
}

// Shares the surface rather than copying it, so later drawing on that surface would show in the
// image.
OdGiRasterImagePtr OdGiRasterImage::fromSurface(cairo_surface_t* surface, int bitsPerPixel) {
    auto image = OdRxObjectImpl<OdGiRasterImage>::createObject();
    image->surface_ = cairo_surface_reference(surface);
    image->width_ = unsigned(cairo_image_surface_get_width(surface));
    image->height_ = unsigned(cairo_image_surface_get_height(surface));
    image->bitsPerPixel_ = unsigned(bitsPerPixel);
    return image;
}

// A position outside the image gives 0, which cannot be told from a black or fully transparent
// pixel.
std::uint32_t OdGiRasterImage::pixel(unsigned x, unsigned y) const {
    if (!surface_ || x >= width_ || y >= height_) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t v;
    // Both formats use four bytes per pixel in native byte order, while rows are a stride apart,
    // which may be more than width * 4.
    std::memcpy(&v, data + std::size_t(y) * std::size_t(stride) + x * 4u, 4);
    // cairo leaves the top byte of RGB24 undefined, so it is masked off. ARGB32 colours are
    // premultiplied: half-transparent red reads as 0x80800000.
    return bitsPerPixel_ == 32 ? v : (v & 0xFFFFFF);
}

std::vector<std::uint8_t> OdGiRasterImage::toPng() const { return odgsEncodePng(surface_); }
