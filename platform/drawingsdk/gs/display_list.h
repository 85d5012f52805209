#pragma once
// Display lists: the tessellated primitives of a block or space, kept per model so that a
// redraw never visits the database again.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/gs/list_memory.h"
#include "platform/drawingsdk/gs/spatial_index.h"
#include "platform/drawingsdk/text/affine2d.h"
#include "platform/drawingsdk/text/text_layout.h"

typedef struct _cairo_surface cairo_surface_t;

// Colour of a primitive as the drawing gives it; layer and block colours are resolved when drawn.
struct OdGsColor {
    enum class Kind : std::uint8_t { kByLayer, kByBlock, kIndex, kTrueColor };
    Kind kind = Kind::kByLayer;
    std::uint32_t value = 7;  // colour index, or 0xRRGGBB
    bool operator==(const OdGsColor&) const = default;
    static OdGsColor index(unsigned i) { return {Kind::kIndex, i}; }
    static OdGsColor rgb(std::uint32_t rgb) { return {Kind::kTrueColor, rgb}; }
};

// Line weights in hundredths of a millimetre, with the drawing format's special values.
constexpr std::int16_t kLnWtByLayer = -1;
constexpr std::int16_t kLnWtByBlock = -2;
constexpr std::int16_t kLnWtByLwDefault = -3;

constexpr std::uint32_t kGsLinetypeByLayer = 0xFFFFFFFF;
constexpr std::uint32_t kGsLinetypeByBlock = 0xFFFFFFFE;
constexpr std::uint32_t kGsLinetypeContinuous = 0;

// How an entity is drawn besides its geometry.
struct OdGsTraits {
    OdGsColor color;
    std::uint32_t layer = 0;  // index into the layer table
    std::int16_t lineweight = kLnWtByLayer;
    std::uint32_t linetype = kGsLinetypeByLayer;  // index into the linetype table
    double linetypeScale = 1.0;
    // 0..255 opacity; -1 by layer, -2 by block
    std::int16_t alpha = -1;
    bool operator==(const OdGsTraits&) const = default;
};

enum class OdGsPrimitiveKind : std::uint8_t { kPolyline, kArc, kFill, kText, kImage, kInstance, kPoint };

struct OdGsPrimitive {
    OdGsPrimitiveKind kind = OdGsPrimitiveKind::kPolyline;
    bool closed = false;
    std::uint32_t traits = 0;  // index into the traits table
    std::uint32_t first = 0;   // points of a polyline or point; index of the payload otherwise
    std::uint32_t count = 0;
    double width = 0.0;  // constant width of a polyline in drawing units
};

// Circle, circular or elliptical arc: points at angle t are center + major cos t + minor sin t.
struct OdGsArc {
    OdGePoint2d center;
    OdGeVector2d major, minor;
    double start = 0.0, end = 0.0;  // end > start; a full ellipse spans 2π
};

struct OdGsGradient {
    std::uint32_t color2 = 0xFFFFFF;  // 0xRRGGBB of the second colour; the first is the fill colour
    double angle = 0.0;
    bool oneColor = false;
    double tint = 0.0;
};

// Filled area: loops of points under the even-odd rule.
struct OdGsFill {
    std::uint32_t firstPoint = 0;
    std::uint32_t firstLoop = 0, loopCount = 0;  // into loopEnds: each loop ends where the next starts
    std::int32_t gradient = -1;                  // into gradients, or -1 for a solid fill
    bool wipeout = false;                        // drawn in the background colour
};

// A laid-out text kept in its list's own arrays, so that the thousands of texts of a drawing
// take no allocation of their own: glyphs sharing a size, slant and colour form a run, and each
// glyph keeps only where its origin lies. Texts alike share their placement and their runs' looks.
// A single-line text may keep what it says instead of its glyphs (see OdGsTextSource).
struct OdGsText {
    static constexpr std::uint32_t kGlyphsKept = 0xFFFFFFFF;
    OdTextPoint minCorner, maxCorner;  // the layout's box, in its plane
    double lineHeight = 0.0;
    std::uint32_t placement = 0;  // into the list's placements: from the layout's plane to the list's
    std::uint32_t firstRun = 0, runCount = 0;
    std::uint32_t firstGlyph = 0, glyphCount = 0;
    std::uint32_t firstStroke = 0, strokeCount = 0;
    std::uint32_t source = kGlyphsKept;  // into the list's text sources, for texts without glyphs
};

// What a single-line text says and where, for a text whose glyphs are placed again whenever it
// is drawn large enough to read: most texts of a large drawing are only ever seen as bars, drawn
// from the box alone. Its other settings are shared with the texts before it (the list's styles).
struct OdGsTextSource {
    OdTextPoint position, alignmentPoint;
    double rotation = 0.0;
    std::uint32_t firstCharacter = 0, characterCount = 0;  // into the list's characters
    std::uint32_t style = 0;
};

// The linear part of the transform of a run's glyphs, and their colour.
struct OdGsTextLook {
    double a = 1, b = 0, c = 0, d = 1;
    OdTextColor color;
};

// Glyphs of a text that look alike.
struct OdGsTextRun {
    std::uint32_t firstGlyph = 0;  // into the list's glyphs; the run ends where the next starts
    std::uint32_t look = 0;        // into the list's looks
};

struct OdGsTextGlyph {
    const OdGlyph* glyph = nullptr;
    double e = 0, f = 0;  // the glyph's origin in the text's plane
};

struct OdGsImage {
    std::shared_ptr<cairo_surface_t> surface;
    OdAffine2d pixelToWorld;     // pixel (0,0) top-left corner to drawing units
    std::int32_t clipFill = -1;  // fill index whose loops clip the image, or -1
};

class OdGsDisplayList;

// A block reference: the block's list drawn through a transform, repeated for arrays.
struct OdGsInstance {
    std::shared_ptr<const OdGsDisplayList> block;
    OdAffine2d transform;
    int columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;  // along the transform's rotated axes, drawing units
    double rotation = 0.0;
};

// One entity's primitives, for culling, picking and highlighting.
struct OdGsEntityRecord {
    std::uint64_t id = 0;
    std::uint32_t firstPrimitive = 0, primitiveCount = 0;
    OdGsBox box;
};

// The primitives of a block or a space, tessellated once and drawn through any transform.
class OdGsDisplayList {
public:
    // Entities are added between beginEntity and endEntity; every add* needs traits set first.
    void beginEntity(std::uint64_t id);
    void reserve(std::size_t entities);
    // Makes room for `factor` times what the list holds now, in every kind of primitive: a list
    // whose first entities show what the rest will be like grows once instead of doubling.
    void reserveScaled(double factor);
    void endEntity();
    void setTraits(const OdGsTraits& traits);

    void addPolyline(const std::vector<OdGePoint2d>& points, bool closed, double width = 0.0);
    void addPolyline(const OdGePoint2d* points, std::size_t count, bool closed, double width = 0.0);
    // An arc with a width (drawing units) is stroked that wide at every zoom.
    void addArc(const OdGsArc& arc, double width = 0.0);
    void addPoint(const OdGePoint2d& point);
    // Loops under the even-odd rule; returns the fill's index.
    std::int32_t addFill(const std::vector<std::vector<OdGePoint2d>>& loops, const OdGsGradient* gradient = nullptr,
                         bool wipeout = false);
    // Copies the layout's glyphs and strokes into the list.
    void addText(const OdTextLayout& layout, const OdAffine2d& toWorld);
    // Keeps the text's box and strokes, and what it says in place of its glyphs: they are laid
    // out when drawn, exactly as the layout of the whole text places them.
    void addText(const OdSingleLineText& text, const OdAffine2d& toWorld);
    void addImage(std::shared_ptr<cairo_surface_t> surface, const OdAffine2d& pixelToWorld,
                  const std::vector<OdGePoint2d>& clip);
    void addInstance(const OdGsInstance& instance);
    // Of the current entity only this point counts for the extents (the base point of an
    // infinite construction line), so a drawing of nothing else still has a place to show.
    void limitExtentsTo(const OdGePoint2d& point) {
        excludeEntity_ = true;
        anchor_ = point;
    }

    // Where the current entity's recording stands, to move what it records after this point.
    struct Mark {
        std::size_t primitive = 0;
        OdGsBox box;
    };
    Mark mark() const { return {primitives_.size(), inEntity_ ? entityBox_ : OdGsBox{}}; }
    // Moves what the current entity recorded since the mark through a map of the plane: kinds
    // that draw themselves on the world's x-y plane are placed so on a projected view's plane.
    void transformSince(const Mark& mark, const OdAffine2d& t);

    // Ends the last entity; call once all entities are in.
    void finish();
    // Adds a finished list as the next part: parts are drawn after the list's own entities, in
    // order, and kept whole (the slices of a space drawn on several threads are joined so).
    void addPart(std::shared_ptr<const OdGsDisplayList> part);

    const OdGsListArray<OdGsEntityRecord>& entities() const { return entities_; }
    const OdGsListArray<OdGsPrimitive>& primitives() const { return primitives_; }
    const OdGsListArray<OdGePoint2d>& points() const { return points_; }
    const std::vector<OdGsTraits>& traits() const { return traits_; }
    const OdGsListArray<OdGsArc>& arcs() const { return arcs_; }
    const OdGsListArray<OdGsFill>& fills() const { return fills_; }
    const OdGsListArray<std::uint32_t>& loopEnds() const { return loopEnds_; }
    const std::vector<OdGsGradient>& gradients() const { return gradients_; }
    const OdGsListArray<OdGsText>& texts() const { return texts_; }
    // Calls f(OdPlacedGlyph) for each glyph of a text of this list, in order, placed as its layout
    // placed it (a text kept without glyphs is laid out again for the call).
    template <class F>
    void forEachGlyph(const OdGsText& text, F&& f) const;
    const OdTextStroke* strokesOf(const OdGsText& text) const { return textStrokes_.data() + text.firstStroke; }
    const OdAffine2d& placementOf(const OdGsText& text) const { return textPlacements_[text.placement]; }
    const std::vector<OdGsImage>& images() const { return images_; }
    const OdGsListArray<OdGsInstance>& instances() const { return instances_; }
    const std::vector<std::shared_ptr<const OdGsDisplayList>>& parts() const { return parts_; }
    // Built on first use: a list that is always seen whole never needs one.
    const OdGsSpatialIndex& index() const;
    // Builds the indexes of the list and of its parts on up to `threads` threads at once, so that
    // bands painted side by side do not wait on one another for each part's index.
    void buildIndexes(unsigned threads) const;
    OdGsBox extents() const { return extents_; }
    // What the list draws seen through t: each primitive through t, which bounds it tighter than
    // the list's box through t when t turns or shears it; nested instances likewise.
    OdGsBox extentsThrough(const OdAffine2d& t, int depth = 0) const;
    bool empty() const { return entities_.empty() && parts_.empty(); }

private:
    void push(OdGsPrimitiveKind kind, std::uint32_t first, std::uint32_t count, bool closed = false,
              double width = 0.0);
    void grow(const OdGsBox& box);
    // A text's record with its box, placement and strokes taken from the layout; glyphs follow.
    OdGsText placeText(const OdTextLayout& layout, const OdAffine2d& toWorld);
    void pushText(const OdGsText& text);
    // The glyphs of a text kept without them.
    OdTextLayout layoutOf(const OdGsText& text) const;
    void grow(double x, double y);

    // before the arrays it holds, so that it goes after them
    OdGsListMemory memory_;
    OdGsListArray<OdGsEntityRecord> entities_{&memory_};
    OdGsListArray<OdGsPrimitive> primitives_{&memory_};
    OdGsListArray<OdGePoint2d> points_{&memory_};
    std::vector<OdGsTraits> traits_;
    OdGsListArray<OdGsArc> arcs_{&memory_};
    OdGsListArray<OdGsFill> fills_{&memory_};
    OdGsListArray<std::uint32_t> loopEnds_{&memory_};
    std::vector<OdGsGradient> gradients_;
    OdGsListArray<OdGsText> texts_{&memory_};
    std::vector<OdAffine2d> textPlacements_;
    std::vector<OdGsTextLook> textLooks_;
    OdGsListArray<OdGsTextRun> textRuns_{&memory_};
    OdGsListArray<OdGsTextGlyph> textGlyphs_{&memory_};
    // one per kept glyph, and what each text source says
    std::basic_string<char32_t, std::char_traits<char32_t>, OdGsListAllocator<char32_t>> textCharacters_{&memory_};
    OdGsListArray<OdGsTextSource> textSources_{&memory_};
    std::vector<OdSingleLineText> textStyles_;  // without the text, its place and its rotation
    std::vector<OdTextStroke> textStrokes_;
    std::vector<OdGsImage> images_;
    OdGsListArray<OdGsInstance> instances_{&memory_};
    std::vector<std::shared_ptr<const OdGsDisplayList>> parts_;
    std::uint32_t currentTraits_ = 0;
    struct TraitsHash {
        std::size_t operator()(const OdGsTraits& t) const noexcept;
    };
    std::unordered_map<OdGsTraits, std::uint32_t, TraitsHash> traitsIndex_;
    bool inEntity_ = false;
    bool excludeEntity_ = false;
    OdGePoint2d anchor_;
    OdGsBox entityBox_;
    OdGsBox extents_;
    mutable std::once_flag indexOnce_;
    mutable OdGsSpatialIndex index_;
    mutable std::atomic<bool> indexed_{false};
};

using OdGsDisplayListPtr = std::shared_ptr<OdGsDisplayList>;

template <class F>
void OdGsDisplayList::forEachGlyph(const OdGsText& text, F&& f) const {
    if (text.source != OdGsText::kGlyphsKept) {
        const OdTextLayout layout = layoutOf(text);
        for (const OdPlacedGlyph& placed : layout.glyphs) f(placed);
        return;
    }
    const OdGsTextRun* run = textRuns_.data() + text.firstRun;
    const OdGsTextRun* const runsEnd = run + text.runCount;
    for (std::uint32_t i = text.firstGlyph, end = text.firstGlyph + text.glyphCount; i < end; ++i) {
        while (run + 1 < runsEnd && run[1].firstGlyph <= i) ++run;
        const OdGsTextGlyph& g = textGlyphs_[i];
        const OdGsTextLook& look = textLooks_[run->look];
        f(OdPlacedGlyph{g.glyph, {look.a, look.b, look.c, look.d, g.e, g.f}, look.color, textCharacters_[i]});
    }
}

// Calls f(list, record) for every entity of the list and of its parts, in drawing order.
template <class F>
void odgsForEachRecord(const OdGsDisplayList& list, F&& f) {
    for (const OdGsEntityRecord& record : list.entities()) f(list, record);
    for (const auto& part : list.parts())
        if (part) odgsForEachRecord(*part, f);
}

// Calls f(list, record) for the entities of the list and of its parts that may meet the box (in
// the list's coordinates), in drawing order: every entity of a list the box holds whole, those its
// index finds in a larger list, skipping parts the box misses.
template <class F>
void odgsForEachRecordMeeting(const OdGsDisplayList& list, const OdGsBox& box, F&& f) {
    const auto& entities = list.entities();
    const OdGsBox all = list.extents();
    const bool everything =
        all.valid() && box.minX <= all.minX && box.minY <= all.minY && box.maxX >= all.maxX && box.maxY >= all.maxY;
    if (everything) {
        for (const auto& e : entities) f(list, e);
    } else if (entities.size() > 32) {
        for (std::uint32_t i : list.index().query(box)) f(list, entities[i]);
    } else {
        for (const auto& e : entities)
            if (e.box.intersects(box)) f(list, e);
    }
    for (const auto& part : list.parts())
        if (part && part->extents().intersects(box)) odgsForEachRecordMeeting(*part, box, f);
}

// Extents of an arc (exact for circles, sampled for ellipses) and of a transformed box.
OdGsBox odgsArcBox(const OdGsArc& arc);
OdGsBox odgsTransformBox(const OdGsBox& box, const OdAffine2d& t);
