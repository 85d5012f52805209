#pragma once
// Where display lists become pixels or vector output: devices paint through this one painter,
// whatever cairo surface they draw on.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "platform/drawingsdk/gs/display_list.h"
#include "platform/drawingsdk/gs/paint_style.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// Draws display lists onto any cairo context (image, window, PDF, SVG) in device units.
// Culls through the lists' spatial indexes, tessellates curves to the pixel size, simplifies
// what is smaller than a pixel, and batches strokes of the same pen between filled areas.
class OdGsCairoPainter {
public:
    // On an image, thin lines may be rasterised in bands of rows on up to `threads` threads.
    OdGsCairoPainter(cairo_t* cr, const OdGsPaintStyle& style, const OdAffine2d& worldToDevice, const OdGsBox& clip,
                     unsigned threads = 1);
    ~OdGsCairoPainter();

    // Draws a list whose top-level entities may be restricted to visible layers (per-viewport freeze).
    void draw(const OdGsDisplayList& list, const std::vector<bool>* frozenInViewport = nullptr);
    // Draws, over what is already drawn, the entities the paths lead to in the highlight style:
    // each path holds entity ids from a top-level entity of the list down through the blocks
    // it references.
    void drawHighlights(const OdGsDisplayList& list, const std::set<std::vector<std::uint64_t>>& paths,
                        const std::vector<bool>* frozenInViewport = nullptr);
    void flush();

    // Counts for tests and benchmarks.
    std::size_t entitiesDrawn() const { return entitiesDrawn_; }

private:
    struct Context {
        std::uint32_t layer = 0;       // layer of an entity on layer 0 inside a block
        std::uint32_t rgb = 0xFFFFFF;  // by-block colour
        std::int16_t lineweight = kLnWtByLwDefault;
        std::uint32_t linetype = kGsLinetypeContinuous;
        std::uint8_t alpha = 255;
        bool highlighted = false;
        // drawn over the entity as already drawn: areas, images and filled glyphs are there
        bool overlay = false;
        int depth = 0;
    };
    struct Pen {
        std::uint32_t rgb = 0;
        std::uint8_t alpha = 255;
        float width = 1.0f;
        std::uint32_t linetype = 0;  // 0 solid; highlight uses its own pattern
        float dashScale = 0.0f;      // drawing units -> pixels for the pattern
        bool squareEnds = false;     // ends cut square (wide arcs), not rounded
        bool operator==(const Pen& o) const {
            return std::tie(rgb, alpha, width, linetype, dashScale, squareEnds) ==
                   std::tie(o.rgb, o.alpha, o.width, o.linetype, o.dashScale, o.squareEnds);
        }
        bool operator<(const Pen& o) const {
            return std::tie(rgb, alpha, width, linetype, dashScale, squareEnds) <
                   std::tie(o.rgb, o.alpha, o.width, o.linetype, o.dashScale, o.squareEnds);
        }
    };
    struct Batch {
        std::vector<double> coords;         // x, y pairs
        std::vector<std::uint32_t> starts;  // first pair of each subpath; the top bit marks closed ones
    };
    struct Resolved {
        std::uint32_t layer;
        std::uint32_t rgb;
        std::uint8_t alpha;
        std::int16_t lineweight;
        std::uint32_t linetype;
        double linetypeScale;
    };

    Context topContext() const;
    void drawList(const OdGsDisplayList& list, const OdAffine2d& toDevice, const Context& ctx,
                  const std::vector<bool>* frozen);
    // Calls f(list or part, record) for every entity of the list and its parts that may reach the clip.
    template <class F>
    void forEachVisible(const OdGsDisplayList& list, const OdAffine2d& toDevice, F&& f) const;
    void drawRecord(const OdGsDisplayList& list, const OdGsEntityRecord& record, const OdAffine2d& toDevice,
                    const Context& ctx, const std::vector<bool>* frozen);
    void drawHighlightPath(const OdGsDisplayList& list, const OdGsEntityRecord& record,
                           const std::vector<std::uint64_t>& path, std::size_t next, const OdAffine2d& toDevice,
                           const Context& ctx, const std::vector<bool>* frozen);
    static bool frozenIn(const OdGsDisplayList& list, const OdGsPrimitive& prim, const std::vector<bool>* frozen);
    Context childContext(const Resolved& r, const Context& ctx, bool highlighted) const;
    // Calls f with the block-to-device transform of every copy of the instance that reaches the
    // clip, or dot(box) for a copy smaller than a pixel.
    template <class F, class Dot>
    void forEachCopy(const OdGsInstance& inst, const OdAffine2d& toDevice, F&& f, Dot&& dot) const;
    void drawPrimitive(const OdGsDisplayList& list, const OdGsPrimitive& prim, const OdAffine2d& toDevice,
                       const Context& ctx, bool highlighted);
    bool resolve(const OdGsTraits& traits, const Context& ctx, Resolved& out) const;
    Pen strokePen(const Resolved& r, const OdAffine2d& toDevice, double widthUnits, bool highlighted) const;
    std::uint32_t indexColor(std::uint32_t index, const Resolved* r, const Context& ctx) const;

    void strokePath(const Pen& pen, const std::vector<OdTextPoint>& devicePoints, bool closed);
    void strokeSegment(const Pen& pen, const OdTextPoint& from, const OdTextPoint& to);
    void addStroke(const Pen& pen, const std::vector<OdTextPoint>& devicePoints, bool closed);
    void fillGlyph(std::uint32_t rgb, std::uint8_t alpha, const std::vector<std::vector<OdTextPoint>>& contours);
    void fillGlyphs();
    void drawFill(const OdGsDisplayList& list, const OdGsFill& fill, const OdAffine2d& toDevice, std::uint32_t rgb,
                  std::uint8_t alpha);
    void appendLoops(const OdGsDisplayList& list, const OdGsFill& fill, const OdAffine2d& toDevice);
    void drawImage(const OdGsDisplayList& list, const OdGsImage& image, const OdAffine2d& toDevice, std::uint8_t alpha);
    void drawText(const OdGsDisplayList& list, const OdGsText& text, const OdAffine2d& toDevice, const Resolved& r,
                  const Context& ctx, const Pen& pen);
    void dot(std::uint32_t rgb, std::uint8_t alpha, double x, double y);
    void applyDash(const Pen& pen);
    bool hairline(const Pen& pen) const;
    void rasterize(const std::vector<std::pair<const Pen*, const Batch*>>& batches);

    cairo_t* cr_;
    const OdGsPaintStyle& style_;
    OdAffine2d worldToDevice_;
    OdGsBox clip_;   // device rectangle that is drawn
    OdGsBox reach_;  // the clip grown by how far beyond its box a primitive may colour pixels
    OdGsBox guard_;  // larger rectangle that coordinates are clipped to, so cairo never overflows
    std::map<Pen, Batch> strokes_;
    Pen lastPen_;
    Batch* lastBatch_ = nullptr;        // of lastPen_ in strokes_, whose entries stay while the painter does
    std::vector<OdTextPoint> scratch_;  // a path's device points, kept from path to path
    std::map<std::pair<std::uint32_t, std::uint8_t>, Batch> glyphFills_;
    std::size_t pending_ = 0;
    // thin solid lines go straight into the pixels when the target is an image with a plain
    // rectangular clip and no scaling
    std::unique_ptr<class OdGsHairlineBands> hairlines_;
    // set when the target keeps texts as text
    std::unique_ptr<class OdGsGlyphRunWriter> glyphRuns_;
    // set when the target is such an image: small glyphs are stamped from masks
    std::unique_ptr<class OdGsGlyphMasks> glyphMasks_;
    double rasterOffsetX_ = 0, rasterOffsetY_ = 0;
    cairo_surface_t* rasterSurface_ = nullptr;
    std::size_t entitiesDrawn_ = 0;
};
