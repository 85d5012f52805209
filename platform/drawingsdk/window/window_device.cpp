#include "platform/drawingsdk/window/window_device.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/drawingsdk/gs/gs_view_picture.h"
#include "platform/drawingsdk/gs/gs_workers.h"
#include "platform/drawingsdk/gs/paint_style.h"
#include "platform/drawingsdk/gs/picture_surface.h"
#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_processors.h"
#include "platform/drawingsdk/rx/rx_variant.h"
#include "platform/win32/paint.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsWindowDevice, OdGsDevice)

namespace {

// Below these a picture is drawn on the calling thread: starting threads would cost more.
constexpr std::size_t kParallelEntities = 20000;
constexpr double kParallelPixels = 512.0 * 512.0;
constexpr unsigned kMaxThreads = 8;
constexpr std::size_t kPageSize = 4096;

HDC windowDC(const OdRxDictionaryPtr& properties) {
    if (auto value = OdRxVariantValue::cast(properties->getAt(L"WindowHDC").get())) {
        try {
            return reinterpret_cast<HDC>(static_cast<std::intptr_t>(value->value().getInt64()));
        } catch (const OdError&) {}
    }
    return nullptr;
}

// Reads a byte of each page of the pixels the window's device context paints into. On some
// machines the first touch of memory costs far more than its use, even when the system has
// already backed it: the first copy of a 1920 × 1080 frame into the window took 15-30 ms, the
// copies after it 0.6 ms. Only reads, so the window's pixels stay as they are.
void touchWindowPixels(HDC dc) {
    cairo_t* cr = dc ? velmora::win32::CairoOfWindowDC(dc) : nullptr;
    cairo_surface_t* target = cr ? cairo_get_target(cr) : nullptr;
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    const volatile unsigned char* pixels = cairo_image_surface_get_data(target);
    if (!pixels) return;
    const std::size_t size =
        std::size_t(cairo_image_surface_get_stride(target)) * std::size_t(cairo_image_surface_get_height(target));
    for (std::size_t at = 0; at < size; at += kPageSize) (void)pixels[at];
}

std::size_t entityCount(const OdGsDisplayList& list) {
    std::size_t n = list.entities().size();
    for (const auto& part : list.parts()) n += part->entities().size();
    return n;
}

// What a drawing's layers and settings look like to the painter. They change in place (when the
// drawing's layers change, when a plot is made of it), so where they are does not tell.
void addPaintStyle(std::vector<std::uintptr_t>& state, const OdGsPaintStyle& style) {
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    state.insert(state.end(), {std::uintptr_t(style.showLineweights), std::uintptr_t(bits(style.linetypeScale)),
                               std::uintptr_t(bits(style.pixelsPerMillimetre)), style.linetypes.size(), style.layerZero,
                               style.layers.size()});
    for (const OdGsLayerState& layer : style.layers) {
        state.insert(state.end(),
                     {std::uintptr_t(layer.color.value) | std::uintptr_t(layer.color.kind) << 32,
                      std::uintptr_t(layer.on) | std::uintptr_t(layer.frozen) << 1 |
                          std::uintptr_t(std::uint16_t(layer.lineweight)) << 8 | std::uintptr_t(layer.alpha) << 24,
                      layer.linetype});
    }
}

}  // namespace

OdGsWindowDevice::OdGsWindowDevice() { setPixelAligned(true); }

OdGsWindowDevice::~OdGsWindowDevice() {
    if (frame_) cairo_surface_destroy(frame_);
}

unsigned OdGsWindowDevice::threadsFor(const OdGsView& view, const OdGsBox& rect) const {
    if (rect.width() * rect.height() < kParallelPixels) return 1;
    std::size_t entities = 0;
    for (const auto& content : view.contents())
        if (content.model && content.model->renderType() != OdGsModel::kDirect)
            // built here, on the caller's thread, before any band asks for them
            if (auto list = content.model->displayList(content.drawable.get(), 0, &view))
                entities += entityCount(*list);
    if (entities < kParallelEntities) return 1;
    const unsigned threads = std::clamp(odrxUsableProcessors(), 1u, kMaxThreads);
    // a view that shows part of a large drawing culls through the lists' indexes: built side by
    // side here rather than one after another by the first band that needs each
    const OdGsBox seen = odgsTransformBox(rect, view.worldToDevice2d().inverse());
    for (const auto& content : view.contents())
        if (content.model && content.model->renderType() != OdGsModel::kDirect)
            if (auto list = content.model->displayList(content.drawable.get(), 0, &view)) {
                const OdGsBox all = list->extents();
                if (all.valid() &&
                    !(seen.minX <= all.minX && seen.minY <= all.minY && seen.maxX >= all.maxX && seen.maxY >= all.maxY))
                    list->buildIndexes(threads);
            }
    return threads;
}

OdGsViewPicture::Key OdGsWindowDevice::pictureKey(const OdGsView& view, const OdAffine2d& toDevice,
                                                  const OdGsBox& rect) const {
    OdGsViewPicture::Key key{toDevice.a, toDevice.b, toDevice.c, toDevice.d, rect, {}};
    // the device's colours decide the picture as much as the contents do
    int paletteSize = 0;
    const ODCOLORREF* palette = getLogicalPalette(paletteSize);
    key.state.assign(palette, palette + paletteSize);
    key.state.insert(key.state.end(), {std::uintptr_t(getBackgroundColor()), std::uintptr_t(lineweightDisplay()),
                                       std::uintptr_t(drawsOnPaper())});
    for (const auto& content : view.contents()) {
        if (!content.model || content.model->renderType() == OdGsModel::kDirect) continue;
        const auto list = content.model->displayList(content.drawable.get(), 0, &view);
        key.state.insert(key.state.end(),
                         {reinterpret_cast<std::uintptr_t>(content.drawable.get()),
                          reinterpret_cast<std::uintptr_t>(content.model.get()),
                          std::uintptr_t(content.model->changeCount()), reinterpret_cast<std::uintptr_t>(list.get())});
        if (const auto style = content.model->paintStyle()) addPaintStyle(key.state, *style);
    }
    for (bool frozen : view.frozenLayers()) key.state.push_back(frozen);
    return key;
}

void OdGsWindowDevice::update(OdGsDCRect*) {
    const int width = std::max(1, widthPixels()), height = std::max(1, heightPixels());
    const double left = std::min(outputRect().m_min.x, outputRect().m_max.x);
    const double top = std::min(outputRect().m_min.y, outputRect().m_max.y);

    // what the window shows of each view, and the view's picture
    struct Shown {
        OdGsView* view;
        OdGsBox rect;
        std::unique_ptr<OdGsViewPicture> picture;
        unsigned threads = 1;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < numViews(); ++i) {
        OdGsView& view = *viewAt(i);
        // only what the window shows of the view is kept: a sheet's viewport zoomed in may be
        // many times larger than the window
        OdGsBox rect = view.deviceRect();
        rect.minX = std::max(rect.minX, left);
        rect.minY = std::max(rect.minY, top);
        rect.maxX = std::min(rect.maxX, left + width);
        rect.maxY = std::min(rect.maxY, top + height);
        if (!(rect.width() > 0 && rect.height() > 0)) continue;
        auto found = std::find_if(pictures_.begin(), pictures_.end(), [&](const auto& p) { return p.first == &view; });
        shown.push_back(
            {&view, rect, found != pictures_.end() ? std::move(found->second) : std::make_unique<OdGsViewPicture>()});
    }
    const auto buildLists = [&] {
        for (Shown& s : shown) s.threads = threadsFor(*s.view, s.rect);
    };
    if (!frame_ || cairo_image_surface_get_width(frame_) != width || cairo_image_surface_get_height(frame_) != height) {
        // a new frame (the first, or after a resize) and the views' new pictures get their
        // memory, and the window's pixels their first touch, while the views' lists are built
        // side by side, as each is a large window's worth of fresh pages
        odgsRunParts(4, 4, [&](std::size_t part) {
            switch (part) {
                case 0: return buildLists();
                case 1:
                    if (frame_) cairo_surface_destroy(frame_);
                    frame_ = odgsCreatePictureSurface(CAIRO_FORMAT_RGB24, width, height);
                    return;
                case 2:
                    for (Shown& s : shown) s.picture->prepare(s.rect);
                    return;
                default: return touchWindowPixels(windowDC(properties()));
            }
        });
    } else {
        buildLists();
    }
    if (cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS)
        throw OdError(eOutOfMemory, OdString(L"the window is too large to draw"));

    std::vector<std::pair<OdGsViewPtr, std::unique_ptr<OdGsViewPicture>>> kept;
    refreshes_ = {};
    cairo_t* cr = cairo_create(frame_);
    cairo_translate(cr, -left, -top);
    cairo_set_source_rgb(cr, ODGETRED(getBackgroundColor()) / 255.0, ODGETGREEN(getBackgroundColor()) / 255.0,
                         ODGETBLUE(getBackgroundColor()) / 255.0);
    cairo_paint(cr);
    for (Shown& s : shown) {
        OdGsView& view = *s.view;
        const OdGsBox& rect = s.rect;
        const OdAffine2d toDevice = view.worldToDevice2d();
        const auto refresh = s.picture->refresh(
            pictureKey(view, toDevice, rect), toDevice,
            [&](cairo_t* c, const OdGsBox& clip) { paintContent(c, view, clip, false); }, s.threads);
        ++(refresh == OdGsViewPicture::Refresh::kKept       ? refreshes_.kept
           : refresh == OdGsViewPicture::Refresh::kScrolled ? refreshes_.scrolled
                                                            : refreshes_.redrawn);

        paintPaper(cr, view);
        cairo_save(cr);
        clipToViewport(cr, view);
        cairo_rectangle(cr, rect.minX, rect.minY, rect.width(), rect.height());
        cairo_clip(cr);
        if (s.picture->surface()) {
            cairo_set_source_surface(cr, s.picture->surface(), std::floor(rect.minX), std::floor(rect.minY));
            cairo_paint(cr);
        }
        paintHighlights(cr, view, rect);
        paintContent(cr, view, rect, true);
        cairo_restore(cr);
        paintBorder(cr, view);
        kept.emplace_back(OdGsViewPtr(&view), std::move(s.picture));
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    pictures_ = std::move(kept);

    const HDC dc = windowDC(properties());
    if (cairo_t* target = dc ? velmora::win32::RefreshWindowDC(dc) : nullptr) {
        cairo_save(target);
        cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(target, frame_, left, top);
        cairo_rectangle(target, left, top, width, height);
        cairo_fill(target);
        cairo_restore(target);
        velmora::win32::PresentWindowDC(dc, nullptr);
    }
}

OdGiRasterImagePtr OdGsWindowDevice::lastFrame() const {
    if (!frame_) return OdGiRasterImagePtr();
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(frame_),
                                                       cairo_image_surface_get_height(frame_));
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, frame_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    OdGiRasterImagePtr image = OdGiRasterImage::fromSurface(copy, 24);
    cairo_surface_destroy(copy);
    return image;
}
