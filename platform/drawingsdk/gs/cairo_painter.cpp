#include "platform/drawingsdk/gs/cairo_painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/drawingsdk/gs/glyph_masks.h"
#include "platform/drawingsdk/gs/glyph_runs.h"
#include "platform/drawingsdk/gs/hairline_bands.h"

namespace {

constexpr int kMaxNesting = 32;
constexpr double kGuard = 4096.0;          // pixels beyond the clip that paths may reach
constexpr double kTextGreekPixels = 1.5;   // texts lower than this are drawn as a bar
constexpr double kMinPatternPixels = 3.0;  // a linetype pattern shorter than this is drawn solid
// batches stay small enough to live in the cache; their buffers are kept from flush to flush
constexpr std::size_t kFlushThreshold = 1u << 16;
constexpr std::uint32_t kHighlightDash = 0xFFFFFFF0;
// the gaps between the highlight's dashes, in the background colour, so that the dashes show
// over the entity as already drawn
constexpr std::uint32_t kHighlightGap = 0xFFFFFFF1;
constexpr int kDefaultLineweight = 25;  // hundredths of a millimetre

// On screen a lineweight is a thickness class, not a size: the default and thinner ones are
// one pixel, the heaviest (2.11 mm) four, so that heavy lines stay readable at any zoom.
constexpr int kHeaviestLineweight = 211;
// how far past a primitive's box its antialiased edge and round caps may colour pixels
constexpr double kAntialiasReach = 2.0;

double screenLineweightPixels(int lineweight) {
    constexpr double kHeaviestPixels = 4.0;
    if (lineweight <= kDefaultLineweight) return 1.0;
    const double t = double(std::min(lineweight, kHeaviestLineweight) - kDefaultLineweight) /
                     (kHeaviestLineweight - kDefaultLineweight);
    return std::round(1.0 + t * (kHeaviestPixels - 1.0));
}

OdTextPoint apply(const OdAffine2d& t, const OdGePoint2d& p) { return t.apply({p.x, p.y}); }

std::uint32_t rgbOf(ODCOLORREF c) { return (ODGETRED(c) << 16) | (ODGETGREEN(c) << 8) | ODGETBLUE(c); }

void setSource(cairo_t* cr, std::uint32_t rgb, std::uint8_t alpha) {
    const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    if (alpha == 255)
        cairo_set_source_rgb(cr, r, g, b);
    else
        cairo_set_source_rgba(cr, r, g, b, alpha / 255.0);
}

// Liang-Barsky: cuts the segment to the box; false when nothing of it is inside.
bool clipSegment(const OdGsBox& box, OdTextPoint& p0, OdTextPoint& p1) {
    double t0 = 0, t1 = 1;
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {p0.x - box.minX, box.maxX - p0.x, p0.y - box.minY, box.maxY - p0.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    const OdTextPoint a{p0.x + t0 * dx, p0.y + t0 * dy}, b{p0.x + t1 * dx, p0.y + t1 * dy};
    p0 = a;
    p1 = b;
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
}

bool inside(const OdGsBox& box, const OdTextPoint& p) {
    return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
}

int arcSegments(double radiusPixels, double sweep) {
    if (!(radiusPixels > 0.25)) return 1;
    const double step = 2 * std::acos(std::max(-1.0, 1 - 0.3 / radiusPixels));
    const double n = std::ceil(std::abs(sweep) / std::max(step, 1e-4));
    return int(std::clamp(n, 4.0, 8192.0));
}

}  // namespace

OdGsCairoPainter::OdGsCairoPainter(cairo_t* cr, const OdGsPaintStyle& style, const OdAffine2d& worldToDevice,
                                   const OdGsBox& clip, unsigned threads)
    : cr_(cr), style_(style), worldToDevice_(worldToDevice), clip_(clip) {
    guard_ = {clip.minX - kGuard, clip.minY - kGuard, clip.maxX + kGuard, clip.maxY + kGuard};
    // what lies just outside still reaches in: antialiased edges and caps, half the widest pen
    const double widest = style_.showLineweights     ? kHeaviestLineweight / 100.0 * style_.pixelsPerMillimetre
                          : style_.screenLineweights ? screenLineweightPixels(kHeaviestLineweight)
                                                     : 1.0;
    const double reach = kAntialiasReach + (std::isfinite(widest) ? std::max(widest, 1.0) / 2 : 0.0);
    reach_ = {clip.minX - reach, clip.minY - reach, clip.maxX + reach, clip.maxY + reach};
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, clip.minX, clip.minY, clip.width(), clip.height());
    cairo_clip(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    glyphRuns_ = OdGsGlyphRunWriter::forTarget(cr_, guard_);

    cairo_surface_t* target = cairo_get_target(cr_);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(cr_);
    const bool plainClip = rects->status == CAIRO_STATUS_SUCCESS && rects->num_rectangles == 1;
    if (plainClip && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE && m.xx == 1 && m.yy == 1 &&
        m.xy == 0 && m.yx == 0 &&
        (cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24 ||
         cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32)) {
        const cairo_rectangle_t& r = rects->rectangles[0];
        rasterOffsetX_ = m.x0;
        rasterOffsetY_ = m.y0;
        rasterSurface_ = target;
        glyphMasks_ = std::make_unique<OdGsGlyphMasks>();
        hairlines_ = std::make_unique<OdGsHairlineBands>(
            cairo_image_surface_get_data(target), cairo_image_surface_get_width(target),
            cairo_image_surface_get_height(target), cairo_image_surface_get_stride(target), int(std::floor(r.x + m.x0)),
            int(std::floor(r.y + m.y0)), int(std::ceil(r.x + r.width + m.x0)), int(std::ceil(r.y + r.height + m.y0)),
            threads, style_.pixelAligned);
    }
    cairo_rectangle_list_destroy(rects);
}

bool OdGsCairoPainter::hairline(const Pen& pen) const { return hairlines_ && pen.linetype == 0 && pen.width <= 1.01f; }

// The batches in order, in every band at once.
void OdGsCairoPainter::rasterize(const std::vector<std::pair<const Pen*, const Batch*>>& batches) {
    if (batches.empty()) return;
    const double ox = rasterOffsetX_, oy = rasterOffsetY_;
    hairlines_->run([&](OdGsHairlineRaster& raster) {
        for (const auto& [pen, batch] : batches) {
            raster.setColor(pen->rgb, pen->alpha);
            const std::size_t count = batch->coords.size() / 2;
            const double* c = batch->coords.data();
            for (std::size_t s = 0; s < batch->starts.size(); ++s) {
                const std::size_t first = batch->starts[s] & 0x7FFFFFFFu;
                const bool closed = batch->starts[s] & 0x80000000u;
                const std::size_t end = s + 1 < batch->starts.size() ? (batch->starts[s + 1] & 0x7FFFFFFFu) : count;
                if (end - first == 2 && c[2 * first] == c[2 * first + 2] && c[2 * first + 1] == c[2 * first + 3]) {
                    raster.dot(c[2 * first] + ox, c[2 * first + 1] + oy);
                    continue;
                }
                for (std::size_t i = first + 1; i < end; ++i)
                    raster.line(c[2 * i - 2] + ox, c[2 * i - 1] + oy, c[2 * i] + ox, c[2 * i + 1] + oy);
                if (closed && end - first > 2)
                    raster.line(c[2 * end - 2] + ox, c[2 * end - 1] + oy, c[2 * first] + ox, c[2 * first + 1] + oy);
            }
        }
    });
}

OdGsCairoPainter::~OdGsCairoPainter() {
    flush();
    cairo_restore(cr_);
}

OdGsCairoPainter::Context OdGsCairoPainter::topContext() const {
    Context ctx;
    ctx.rgb = rgbOf(style_.palette[7]);
    ctx.layer = style_.layerZero;
    return ctx;
}

void OdGsCairoPainter::draw(const OdGsDisplayList& list, const std::vector<bool>* frozenInViewport) {
    drawList(list, worldToDevice_, topContext(), frozenInViewport);
}

bool OdGsCairoPainter::resolve(const OdGsTraits& t, const Context& ctx, Resolved& out) const {
    std::uint32_t layer = t.layer;
    if (ctx.depth > 0 && layer == style_.layerZero) layer = ctx.layer;
    const OdGsLayerState* state = layer < style_.layers.size() ? &style_.layers[layer] : nullptr;
    if (state && (!state->on || state->frozen)) return false;
    out.layer = layer;
    switch (t.color.kind) {
        case OdGsColor::Kind::kByLayer:
            out.rgb = state ? (state->color.kind == OdGsColor::Kind::kTrueColor
                                   ? state->color.value
                                   : rgbOf(style_.palette[state->color.value & 0xFF]))
                            : rgbOf(style_.palette[7]);
            break;
        case OdGsColor::Kind::kByBlock: out.rgb = ctx.rgb; break;
        case OdGsColor::Kind::kIndex: out.rgb = rgbOf(style_.palette[t.color.value & 0xFF]); break;
        case OdGsColor::Kind::kTrueColor: out.rgb = t.color.value & 0xFFFFFF; break;
    }
    out.lineweight = t.lineweight == kLnWtByLayer   ? (state ? state->lineweight : kLnWtByLwDefault)
                     : t.lineweight == kLnWtByBlock ? ctx.lineweight
                                                    : t.lineweight;
    out.linetype = t.linetype == kGsLinetypeByLayer   ? (state ? state->linetype : kGsLinetypeContinuous)
                   : t.linetype == kGsLinetypeByBlock ? ctx.linetype
                                                      : t.linetype;
    out.alpha = t.alpha == -1 ? (state ? state->alpha : 255) : t.alpha == -2 ? ctx.alpha : std::uint8_t(t.alpha);
    out.linetypeScale = t.linetypeScale;
    return true;
}

std::uint32_t OdGsCairoPainter::indexColor(std::uint32_t index, const Resolved* r, const Context& ctx) const {
    if (index == 0) return ctx.rgb;
    if (index == 256 && r) {
        const OdGsLayerState* state = r->layer < style_.layers.size() ? &style_.layers[r->layer] : nullptr;
        if (state)
            return state->color.kind == OdGsColor::Kind::kTrueColor ? state->color.value
                                                                    : rgbOf(style_.palette[state->color.value & 0xFF]);
    }
    return rgbOf(style_.palette[index & 0xFF]);
}

OdGsCairoPainter::Pen OdGsCairoPainter::strokePen(const Resolved& r, const OdAffine2d& toDevice, double widthUnits,
                                                  bool highlighted) const {
    Pen pen;
    pen.rgb = r.rgb;
    pen.alpha = r.alpha;
    const double scale = toDevice.scale();
    double width = 1.0;
    const int lw = r.lineweight >= 0 ? r.lineweight : kDefaultLineweight;
    if (style_.showLineweights)
        width = std::max(1.0, lw / 100.0 * style_.pixelsPerMillimetre);
    else if (style_.screenLineweights)
        width = screenLineweightPixels(lw);
    if (widthUnits > 0) width = std::max(width, widthUnits * scale);
    pen.width = float(std::min(width, 1e5));
    if (highlighted) {
        pen.linetype = kHighlightDash;
        pen.dashScale = 1.0f;
    } else if (r.linetype != kGsLinetypeContinuous && r.linetype < style_.linetypes.size()) {
        const OdGsLinetype& lt = style_.linetypes[r.linetype];
        const double unitsToPixels = std::abs(r.linetypeScale * style_.linetypeScale) * scale;
        if (lt.patternLength > 0 && lt.patternLength * unitsToPixels >= kMinPatternPixels &&
            std::isfinite(unitsToPixels)) {
            pen.linetype = r.linetype;
            pen.dashScale = float(unitsToPixels);
        }
    }
    return pen;
}

void OdGsCairoPainter::drawList(const OdGsDisplayList& list, const OdAffine2d& toDevice, const Context& ctx,
                                const std::vector<bool>* frozen) {
    if (ctx.depth > kMaxNesting) return;
    forEachVisible(list, toDevice, [&](const OdGsDisplayList& owner, const OdGsEntityRecord& e) {
        drawRecord(owner, e, toDevice, ctx, frozen);
    });
}

template <class F>
void OdGsCairoPainter::forEachVisible(const OdGsDisplayList& list, const OdAffine2d& toDevice, F&& f) const {
    // the part of the list that can colour pixels of the clip, in its own coordinates
    odgsForEachRecordMeeting(list, odgsTransformBox(reach_, toDevice.inverse()), f);
}

void OdGsCairoPainter::drawRecord(const OdGsDisplayList& list, const OdGsEntityRecord& record,
                                  const OdAffine2d& toDevice, const Context& ctx, const std::vector<bool>* frozen) {
    for (std::uint32_t k = 0; k < record.primitiveCount; ++k) {
        const OdGsPrimitive& prim = list.primitives()[record.firstPrimitive + k];
        if (!frozenIn(list, prim, frozen)) drawPrimitive(list, prim, toDevice, ctx, ctx.highlighted);
    }
    ++entitiesDrawn_;
}

bool OdGsCairoPainter::frozenIn(const OdGsDisplayList& list, const OdGsPrimitive& prim,
                                const std::vector<bool>* frozen) {
    if (!frozen) return false;
    const std::uint32_t layer = list.traits()[prim.traits].layer;
    return layer < frozen->size() && (*frozen)[layer];
}

void OdGsCairoPainter::drawHighlights(const OdGsDisplayList& list, const std::set<std::vector<std::uint64_t>>& paths,
                                      const std::vector<bool>* frozenInViewport) {
    std::unordered_map<std::uint64_t, std::vector<const std::vector<std::uint64_t>*>> byEntity;
    for (const auto& path : paths)
        if (!path.empty()) byEntity[path.front()].push_back(&path);
    if (byEntity.empty()) return;
    Context ctx = topContext();
    ctx.highlighted = ctx.overlay = true;
    forEachVisible(list, worldToDevice_, [&](const OdGsDisplayList& owner, const OdGsEntityRecord& record) {
        const auto found = byEntity.find(record.id);
        if (found == byEntity.end()) return;
        for (const auto* path : found->second)
            drawHighlightPath(owner, record, *path, 1, worldToDevice_, ctx, frozenInViewport);
    });
    flush();
}

void OdGsCairoPainter::drawHighlightPath(const OdGsDisplayList& list, const OdGsEntityRecord& record,
                                         const std::vector<std::uint64_t>& path, std::size_t next,
                                         const OdAffine2d& toDevice, const Context& ctx,
                                         const std::vector<bool>* frozen) {
    if (next == path.size()) {
        drawRecord(list, record, toDevice, ctx, frozen);
        return;
    }
    if (ctx.depth > kMaxNesting) return;
    for (std::uint32_t k = 0; k < record.primitiveCount; ++k) {
        const OdGsPrimitive& prim = list.primitives()[record.firstPrimitive + k];
        Resolved r;
        if (prim.kind != OdGsPrimitiveKind::kInstance || frozenIn(list, prim, frozen) ||
            !resolve(list.traits()[prim.traits], ctx, r))
            continue;
        const Context child = childContext(r, ctx, true);
        forEachCopy(
            list.instances()[prim.first], toDevice,
            [&](const OdGsDisplayList& block, const OdAffine2d& childToDevice) {
                odgsForEachRecord(block, [&](const OdGsDisplayList& owner, const OdGsEntityRecord& inner) {
                    if (inner.id == path[next])
                        drawHighlightPath(owner, inner, path, next + 1, childToDevice, child, nullptr);
                });
            },
            [](const OdGsBox&) {});
    }
}

void OdGsCairoPainter::drawPrimitive(const OdGsDisplayList& list, const OdGsPrimitive& prim, const OdAffine2d& toDevice,
                                     const Context& ctx, bool highlighted) {
    Resolved r;
    if (!resolve(list.traits()[prim.traits], ctx, r)) return;
    switch (prim.kind) {
        case OdGsPrimitiveKind::kPoint: {
            const OdTextPoint p = apply(toDevice, list.points()[prim.first]);
            dot(r.rgb, r.alpha, p.x, p.y);
            break;
        }
        case OdGsPrimitiveKind::kPolyline: {
            const Pen pen = strokePen(r, toDevice, prim.width, highlighted);
            std::vector<OdTextPoint>& pts = scratch_;
            pts.clear();
            for (std::uint32_t i = 0; i < prim.count; ++i)
                pts.push_back(apply(toDevice, list.points()[prim.first + i]));
            strokePath(pen, pts, prim.closed);
            break;
        }
        case OdGsPrimitiveKind::kArc: {
            const OdGsArc& arc = list.arcs()[prim.first];
            const OdTextPoint c = apply(toDevice, arc.center);
            const double m = toDevice.scale();
            const double radius = std::max(arc.major.length(), arc.minor.length()) * m;
            if (!(radius >= 0.5)) {
                dot(r.rgb, r.alpha, c.x, c.y);
                break;
            }
            const int n = arcSegments(radius, arc.end - arc.start);
            std::vector<OdTextPoint>& pts = scratch_;
            pts.clear();
            const bool full = arc.end - arc.start >= 2 * M_PI - 1e-12;
            const int last = full ? n - 1 : n;
            for (int i = 0; i <= last; ++i) {
                const double t = arc.start + (arc.end - arc.start) * i / n;
                const double ct = std::cos(t), st = std::sin(t);
                pts.push_back(toDevice.apply({arc.center.x + arc.major.x * ct + arc.minor.x * st,
                                              arc.center.y + arc.major.y * ct + arc.minor.y * st}));
            }
            // a wide arc (a segment of a polyline with width) ends square, as its outline would
            Pen pen = strokePen(r, toDevice, prim.width, highlighted);
            pen.squareEnds = prim.width > 0;
            strokePath(pen, pts, full);
            break;
        }
        case OdGsPrimitiveKind::kFill: {
            const OdGsFill& fill = list.fills()[prim.first];
            if (!ctx.overlay) drawFill(list, fill, toDevice, fill.wipeout ? rgbOf(style_.background) : r.rgb, r.alpha);
            if (highlighted) {
                // outline the area so that a highlighted fill is told apart
                const Pen pen = strokePen(r, toDevice, 0.0, true);
                std::uint32_t start = fill.firstPoint;
                for (std::uint32_t l = 0; l < fill.loopCount; ++l) {
                    const std::uint32_t end = list.loopEnds()[fill.firstLoop + l];
                    std::vector<OdTextPoint> pts;
                    for (std::uint32_t i = start; i < end; ++i) pts.push_back(apply(toDevice, list.points()[i]));
                    strokePath(pen, pts, true);
                    start = end;
                }
            }
            break;
        }
        case OdGsPrimitiveKind::kText:
            drawText(list, list.texts()[prim.first], toDevice, r, ctx, strokePen(r, toDevice, 0.0, highlighted));
            break;
        case OdGsPrimitiveKind::kImage:
            if (!ctx.overlay) drawImage(list, list.images()[prim.first], toDevice, r.alpha);
            break;
        case OdGsPrimitiveKind::kInstance: {
            const Context child = childContext(r, ctx, highlighted);
            forEachCopy(
                list.instances()[prim.first], toDevice,
                [&](const OdGsDisplayList& block, const OdAffine2d& childToDevice) {
                    drawList(block, childToDevice, child, nullptr);
                },
                [&](const OdGsBox& box) { dot(r.rgb, r.alpha, (box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2); });
            break;
        }
    }
}

OdGsCairoPainter::Context OdGsCairoPainter::childContext(const Resolved& r, const Context& ctx,
                                                         bool highlighted) const {
    Context child = ctx;
    child.depth = ctx.depth + 1;
    child.layer = r.layer;
    child.rgb = r.rgb;
    child.lineweight = r.lineweight;
    child.linetype = r.linetype;
    child.alpha = r.alpha;
    child.highlighted = highlighted;
    return child;
}

template <class F, class Dot>
void OdGsCairoPainter::forEachCopy(const OdGsInstance& inst, const OdAffine2d& toDevice, F&& f, Dot&& dot) const {
    const double c = std::cos(inst.rotation), s = std::sin(inst.rotation);
    const OdGsBox blockBox = inst.block->extents();
    for (int row = 0; row < inst.rows; ++row) {
        for (int col = 0; col < inst.columns; ++col) {
            const double ox = col * inst.columnSpacing, oy = row * inst.rowSpacing;
            const OdAffine2d placed = inst.transform.then(OdAffine2d::translation(ox * c - oy * s, ox * s + oy * c));
            const OdAffine2d childToDevice = placed.then(toDevice);
            const OdGsBox deviceBox = odgsTransformBox(blockBox, childToDevice);
            if (!deviceBox.intersects(reach_)) continue;
            if (deviceBox.width() < 1.0 && deviceBox.height() < 1.0)
                dot(deviceBox);
            else
                f(*inst.block, childToDevice);
        }
    }
}

void OdGsCairoPainter::strokePath(const Pen& pen, const std::vector<OdTextPoint>& pts, bool closed) {
    if (pts.empty()) return;
    if (pen.linetype == kHighlightDash) {
        Pen gap = pen;
        gap.linetype = kHighlightGap;
        gap.rgb = rgbOf(style_.background);
        gap.alpha = 255;
        addStroke(gap, pts, closed);
    }
    addStroke(pen, pts, closed);
}

void OdGsCairoPainter::strokeSegment(const Pen& pen, const OdTextPoint& from, const OdTextPoint& to) {
    scratch_.assign({from, to});
    strokePath(pen, scratch_, false);
}

void OdGsCairoPainter::addStroke(const Pen& pen, const std::vector<OdTextPoint>& pts, bool closed) {
    // most strokes come in runs of one pen: the batch of the last is looked up once
    if (!lastBatch_ || !(lastPen_ == pen)) {
        lastPen_ = pen;
        lastBatch_ = &strokes_[pen];
    }
    Batch& batch = *lastBatch_;
    bool allInside = true;
    for (const auto& p : pts)
        if (!inside(guard_, p)) {
            allInside = false;
            break;
        }
    if (allInside) {
        batch.starts.push_back(std::uint32_t(batch.coords.size() / 2) | (closed ? 0x80000000u : 0u));
        for (const auto& p : pts) {
            batch.coords.push_back(p.x);
            batch.coords.push_back(p.y);
        }
        pending_ += pts.size();
    } else {
        // cut each segment to the guard box; pieces become separate subpaths
        const std::size_t n = pts.size();
        const std::size_t segments = closed ? n : n - 1;
        bool open = false;
        OdTextPoint lastEnd{};
        for (std::size_t i = 0; i < segments; ++i) {
            OdTextPoint a = pts[i], b = pts[(i + 1) % n];
            if (!clipSegment(guard_, a, b)) {
                open = false;
                continue;
            }
            if (!open || a.x != lastEnd.x || a.y != lastEnd.y) {
                batch.starts.push_back(std::uint32_t(batch.coords.size() / 2));
                batch.coords.push_back(a.x);
                batch.coords.push_back(a.y);
            }
            batch.coords.push_back(b.x);
            batch.coords.push_back(b.y);
            lastEnd = b;
            open = true;
            pending_ += 2;
        }
    }
    if (pending_ > kFlushThreshold) flush();
}

void OdGsCairoPainter::dot(std::uint32_t rgb, std::uint8_t alpha, double x, double y) {
    if (!inside(clip_, {x, y})) return;
    Pen pen;
    pen.rgb = rgb;
    pen.alpha = alpha;
    strokeSegment(pen, {x, y}, {x, y});
}

void OdGsCairoPainter::applyDash(const Pen& pen) {
    if (pen.linetype == 0) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    if (pen.linetype == kHighlightDash) {
        const double dashes[2] = {4.0, 3.0};
        cairo_set_dash(cr_, dashes, 2, 0);
        return;
    }
    if (pen.linetype == kHighlightGap) {
        const double gaps[2] = {3.0, 4.0};
        cairo_set_dash(cr_, gaps, 2, 3.0);
        return;
    }
    // alternate on/off lengths in pixels, starting with "on"
    std::vector<double> on;
    double offset = 0.0;
    bool wantOn = true;
    for (double d : style_.linetypes[pen.linetype].dashes) {
        const bool isOn = d >= 0;
        const double length = d == 0 ? 0.5 : std::abs(d) * pen.dashScale;
        if (on.empty() && !isOn) {
            offset += length;  // a leading gap moves to the end
            continue;
        }
        if (isOn == wantOn)
            on.push_back(length);
        else
            on.back() += length;
        wantOn = on.size() % 2 == 0;
    }
    if (offset > 0) {
        if (on.size() % 2 == 1)
            on.push_back(offset);
        else if (!on.empty())
            on.back() += offset;
    }
    if (on.size() % 2 == 1) on.push_back(0.0);
    if (on.empty()) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    double total = 0;
    for (double d : on) total += d;
    if (total < kMinPatternPixels) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    const double start = offset > 0 ? total - offset : 0.0;
    cairo_set_dash(cr_, on.data(), int(on.size()), start);
}

void OdGsCairoPainter::flush() {
    bool touched = false;
    // runs of thin lines between strokes through cairo go to the bands together
    std::vector<std::pair<const Pen*, const Batch*>> thin;
    for (auto& [pen, batch] : strokes_) {
        if (batch.starts.empty()) continue;
        if (hairline(pen)) {
            if (!touched) cairo_surface_flush(rasterSurface_);
            touched = true;
            thin.emplace_back(&pen, &batch);
            continue;
        }
        rasterize(thin);
        thin.clear();
        cairo_new_path(cr_);
        const std::size_t count = batch.coords.size() / 2;
        for (std::size_t s = 0; s < batch.starts.size(); ++s) {
            const std::uint32_t first = batch.starts[s] & 0x7FFFFFFFu;
            const bool closed = batch.starts[s] & 0x80000000u;
            const std::size_t end = s + 1 < batch.starts.size() ? (batch.starts[s + 1] & 0x7FFFFFFFu) : count;
            cairo_move_to(cr_, batch.coords[2 * first], batch.coords[2 * first + 1]);
            for (std::size_t i = first + 1; i < end; ++i)
                cairo_line_to(cr_, batch.coords[2 * i], batch.coords[2 * i + 1]);
            if (closed) cairo_close_path(cr_);
        }
        setSource(cr_, pen.rgb, pen.alpha);
        cairo_set_line_width(cr_, pen.width);
        applyDash(pen);
        if (pen.squareEnds) cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr_);
        if (pen.squareEnds) cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    }
    rasterize(thin);
    for (auto& [pen, batch] : strokes_) {
        batch.coords.clear();
        batch.starts.clear();
    }
    if (touched) cairo_surface_mark_dirty(rasterSurface_);
    fillGlyphs();
    if (glyphRuns_) glyphRuns_->show(cr_);
    cairo_set_dash(cr_, nullptr, 0, 0);
    pending_ = 0;
}

// Glyphs are filled text by text: one path over the whole picture would make the rasteriser
// cover all of it for every batch.
void OdGsCairoPainter::fillGlyphs() {
    for (auto& [key, batch] : glyphFills_) {
        if (batch.starts.empty()) continue;
        cairo_new_path(cr_);
        const std::size_t count = batch.coords.size() / 2;
        for (std::size_t s = 0; s < batch.starts.size(); ++s) {
            const std::size_t first = batch.starts[s];
            const std::size_t end = s + 1 < batch.starts.size() ? batch.starts[s + 1] : count;
            cairo_move_to(cr_, batch.coords[2 * first], batch.coords[2 * first + 1]);
            for (std::size_t i = first + 1; i < end; ++i)
                cairo_line_to(cr_, batch.coords[2 * i], batch.coords[2 * i + 1]);
            cairo_close_path(cr_);
        }
        setSource(cr_, key.first, key.second);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
    }
    for (auto& [key, batch] : glyphFills_) {
        batch.coords.clear();
        batch.starts.clear();
    }
}

void OdGsCairoPainter::fillGlyph(std::uint32_t rgb, std::uint8_t alpha,
                                 const std::vector<std::vector<OdTextPoint>>& contours) {
    Batch& batch = glyphFills_[{rgb, alpha}];
    for (const auto& contour : contours) {
        if (contour.size() < 3) continue;
        bool ok = true;
        for (const auto& p : contour) ok = ok && inside(guard_, p);
        if (!ok) continue;
        batch.starts.push_back(std::uint32_t(batch.coords.size() / 2));
        for (const auto& p : contour) {
            batch.coords.push_back(p.x);
            batch.coords.push_back(p.y);
        }
        pending_ += contour.size();
    }
}

void OdGsCairoPainter::appendLoops(const OdGsDisplayList& list, const OdGsFill& fill, const OdAffine2d& toDevice) {
    std::uint32_t start = fill.firstPoint;
    for (std::uint32_t l = 0; l < fill.loopCount; ++l) {
        const std::uint32_t end = list.loopEnds()[fill.firstLoop + l];
        bool first = true;
        for (std::uint32_t i = start; i < end; ++i) {
            OdTextPoint p = apply(toDevice, list.points()[i]);
            // far-away vertices are pulled onto the guard box: the area inside the clip is unchanged
            p.x = std::clamp(p.x, guard_.minX, guard_.maxX);
            p.y = std::clamp(p.y, guard_.minY, guard_.maxY);
            if (first)
                cairo_move_to(cr_, p.x, p.y);
            else
                cairo_line_to(cr_, p.x, p.y);
            first = false;
        }
        cairo_close_path(cr_);
        start = end;
    }
}

void OdGsCairoPainter::drawFill(const OdGsDisplayList& list, const OdGsFill& fill, const OdAffine2d& toDevice,
                                std::uint32_t rgb, std::uint8_t alpha) {
    flush();  // fills keep their place in the drawing order
    cairo_new_path(cr_);
    appendLoops(list, fill, toDevice);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    if (fill.gradient >= 0) {
        const OdGsGradient& g = list.gradients()[std::size_t(fill.gradient)];
        double x0, y0, x1, y1;
        cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const double half = std::hypot(x1 - x0, y1 - y0) / 2;
        // device y runs down: the gradient angle turns the other way
        const double dx = std::cos(g.angle) * half, dy = -std::sin(g.angle) * half;
        cairo_pattern_t* pattern = cairo_pattern_create_linear(cx - dx, cy - dy, cx + dx, cy + dy);
        auto stop = [&](double at, std::uint32_t c) {
            cairo_pattern_add_color_stop_rgba(pattern, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                              (c & 0xFF) / 255.0, alpha / 255.0);
        };
        stop(0, rgb);
        stop(1, g.oneColor ? 0xFFFFFF : g.color2);
        cairo_set_source(cr_, pattern);
        cairo_fill(cr_);
        cairo_pattern_destroy(pattern);
    } else {
        setSource(cr_, rgb, alpha);
        // a hairline edge closes the seams between neighbouring fills
        cairo_fill_preserve(cr_);
        cairo_set_line_width(cr_, 0.5);
        cairo_stroke(cr_);
    }
}

void OdGsCairoPainter::drawImage(const OdGsDisplayList& list, const OdGsImage& image, const OdAffine2d& toDevice,
                                 std::uint8_t alpha) {
    flush();
    const OdAffine2d m = image.pixelToWorld.then(toDevice);
    const int w = cairo_image_surface_get_width(image.surface.get());
    const int h = cairo_image_surface_get_height(image.surface.get());
    const OdGsBox box = odgsTransformBox({0, 0, double(w), double(h)}, m);
    if (!box.intersects(reach_) || !(std::abs(m.a * m.d - m.b * m.c) > 1e-12)) return;
    cairo_save(cr_);
    if (image.clipFill >= 0) {
        cairo_new_path(cr_);
        appendLoops(list, list.fills()[std::size_t(image.clipFill)], toDevice);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr_);
    }
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.e, m.f);
    cairo_transform(cr_, &matrix);
    cairo_set_source_surface(cr_, image.surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), m.scale() > 2 ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
    cairo_rectangle(cr_, 0, 0, w, h);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, alpha / 255.0);
    cairo_restore(cr_);
}

void OdGsCairoPainter::drawText(const OdGsDisplayList& list, const OdGsText& text, const OdAffine2d& toDevice,
                                const Resolved& r, const Context& ctx, const Pen& pen) {
    const OdAffine2d toPixels = list.placementOf(text).then(toDevice);
    const double heightPixels = text.lineHeight * toPixels.scale();
    if (!(heightPixels >= kTextGreekPixels)) {
        // too small to read: a bar through the middle of the text's box
        const double midY = (text.minCorner.y + text.maxCorner.y) / 2;
        strokeSegment(pen, toPixels.apply({text.minCorner.x, midY}), toPixels.apply({text.maxCorner.x, midY}));
        return;
    }
    std::vector<std::vector<OdTextPoint>> contours;
    std::vector<OdTextPoint> pts;
    list.forEachGlyph(text, [&](const OdPlacedGlyph& placed) {
        const OdAffine2d m = placed.transform.then(toPixels);
        std::uint32_t rgb = r.rgb;
        if (placed.color.kind == OdTextColor::Kind::kIndex)
            rgb = indexColor(placed.color.value, &r, ctx);
        else if (placed.color.kind == OdTextColor::Kind::kTrueColor)
            rgb = placed.color.value;
        if (placed.glyph->filled && ctx.overlay) return;
        if (glyphRuns_ && glyphRuns_->add(placed, m, rgb, r.alpha)) {
            ++pending_;
            return;
        }
        if (placed.glyph->filled && glyphMasks_ && glyphMasks_->draw(cr_, *placed.glyph, m, rgb, r.alpha)) return;
        if (placed.glyph->filled) {
            contours.clear();
            for (const auto& contour : placed.glyph->contours) {
                contours.emplace_back();
                contours.back().reserve(contour.size());
                for (const auto& p : contour) contours.back().push_back(m.apply(p));
            }
            fillGlyph(rgb, r.alpha, contours);
        } else {
            Pen glyphPen = pen;
            glyphPen.rgb = rgb;
            for (const auto& contour : placed.glyph->contours) {
                pts.clear();
                for (const auto& p : contour) pts.push_back(m.apply(p));
                strokePath(glyphPen, pts, false);
            }
        }
    });
    if (glyphRuns_) glyphRuns_->endText();
    fillGlyphs();
    const OdTextStroke* strokes = list.strokesOf(text);
    for (std::uint32_t i = 0; i < text.strokeCount; ++i) {
        const OdTextStroke& stroke = strokes[i];
        Pen strokePen = pen;
        if (stroke.color.kind == OdTextColor::Kind::kIndex)
            strokePen.rgb = indexColor(stroke.color.value, &r, ctx);
        else if (stroke.color.kind == OdTextColor::Kind::kTrueColor)
            strokePen.rgb = stroke.color.value;
        strokeSegment(strokePen, toPixels.apply(stroke.from), toPixels.apply(stroke.to));
    }
}
