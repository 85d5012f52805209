/*
 * Checks the 2D geometry that drawings are turned into: hatch lines, depth-clipped shapes, wide
 * polylines, arc boxes, and the texts and records a display list keeps. The hatch, outline and box
 * tests call one function on shapes small enough to work out by hand. The display list tests
 * instead fill a list through its begin, add and end calls and compare what it gives back with a
 * reference, either the layout that was added or a second list filled another way. Those
 * comparisons are mostly exact, down to the bytes, because the two ways are meant to give the same
 * result and not merely a close one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/drawingsdk/gs/display_list.h"
#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/hatch_pattern.h"
#include "platform/drawingsdk/gs/polyline_outline.h"
#include "platform/drawingsdk/text/font_cache.h"
#include "platform/drawingsdk/text/text_layout.h"

namespace {

// A 10 by 10 square and a 2 by 2 island inside it. Both loops run counter-clockwise, so a hatch
// that skips the island cannot be relying on the hole being wound the other way.
const std::vector<std::vector<OdGePoint2d>> kSquareWithIsland = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                                                 {{4, 4}, {6, 4}, {6, 6}, {4, 6}}};

TEST(HatchPattern, HorizontalLinesStopAtTheBoundaryAndSkipTheIsland) {
    OdGsHatchPatternLine line;
    line.base = {0, 0.5};  // no line runs along an edge
    line.offset = {0, 1};
    std::vector<OdGsSegment> segments;
    // Twelve pieces are expected, far below the limit of 1000: eight lines stay whole and the two
    // at y = 4.5 and 5.5 split into 0..4 and 6..10.
    ASSERT_TRUE(odgsHatchPatternSegments(kSquareWithIsland, {line}, 1000, segments));
    double length = 0;
    for (const auto& [a, b] : segments) {
        length += a.distanceTo(b);
        EXPECT_GE(std::min(a.x, b.x), -1e-9);
        EXPECT_LE(std::max(a.x, b.x), 10 + 1e-9);
        const double midX = (a.x + b.x) / 2;
        // The middle of a piece is tested rather than its ends, since a correct piece may end
        // exactly on the island's edge. A line left uncut from 0 to 10 has its middle at 5 and is
        // caught as well.
        EXPECT_FALSE(a.y > 4 && a.y < 6 && midX > 4 && midX < 6) << "inside the island";
    }
    // lines y = 0.5..9.5 (10 lines of 10) minus y = 4.5 and 5.5 crossing the island (2 each)
    EXPECT_NEAR(length, 10 * 10 - 4, 1e-9);
}

TEST(HatchPattern, DashesAndTheSegmentLimit) {
    auto pattern = odgsTransformHatchPattern(odgsPredefinedHatchPattern("ansi31"), 1.0, 0.0);
    ASSERT_EQ(pattern.size(), 1u);
    std::vector<OdGsSegment> segments;
    EXPECT_TRUE(odgsHatchPatternSegments({kSquareWithIsland[0]}, pattern, 100000, segments));
    EXPECT_GT(segments.size(), 4u);
    OdGsHatchPatternLine dashed;
    dashed.offset = {0, 1};
    dashed.dashes = {1, -1};
    // Emptied before each further call, so that the exact count below concerns the dashed pattern
    // alone.
    segments.clear();
    ASSERT_TRUE(odgsHatchPatternSegments({kSquareWithIsland[0]}, {dashed}, 1000, segments));
    // A dash of 1 and a gap of 1 repeat every 2 units, so a row 10 long holds five dashes. Nine
    // rows means y = 1..9: the lines at y = 0 and y = 10 run along edges of the square and add
    // nothing.
    EXPECT_EQ(segments.size(), 9u * 5u);
    // a dense pattern over a huge area gives up instead of exhausting memory
    OdGsHatchPatternLine dense;
    // Lines a millionth apart over a height of a million would be about 1e12 lines, against a
    // limit of 100000 segments.
    dense.offset = {0, 1e-6};
    segments.clear();
    EXPECT_FALSE(odgsHatchPatternSegments({{{0, 0}, {1e6, 0}, {1e6, 1e6}}}, {dense}, 100000, segments));
    EXPECT_TRUE(odgsPredefinedHatchPattern("NO_SUCH").empty());
}

// Looking west along world x, with only world x -10..10 shown: a drawable's lines are cut at
// the planes, a path that leaves and comes back becomes two, fills keep their part in between,
// and what lies wholly outside is not recorded.
TEST(WorldGeometry, DepthClippingCutsPathsAndFillsAtThePlanes) {
    OdGsDisplayList list;
    OdGiWorldDraw wd(list, nullptr);
    wd.setProjection(OdGsProjection::lookingFrom({1, 0, 0}).clippedTo(-10, 10));
    // The first leg has y = x - 20, so it is inside the planes from y = -30 (x = -10) to y = -10
    // (x = 10). The tip at x = 20 is cut off, and the way back is inside from y = 10 to y = 30.
    // That gives the two paths expected below.
    const OdGePoint3d zigzag[] = {{-20, -40, 0}, {20, 0, 0}, {-20, 40, 0}};
    wd.geometry().polyline(3, zigzag);
    wd.subEntityTraits().setFillType(kOdGiFillAlways);
    // The sloping edge has z = x + 30, so cutting at x = 10 lowers the top from 50 to 40, while
    // the level edge keeps the bottom at 10.
    const OdGePoint3d triangle[] = {{-20, 0, 10}, {20, 0, 10}, {20, 0, 50}};
    wd.geometry().polygon(3, triangle);
    // The circle spans x 25..35, in front of the near plane, and the text starts at x = -30,
    // behind the far one. One shape on each side shows that both planes discard.
    wd.geometry().circle({30, 0, 0}, 5, OdGeVector3d::kZAxis);
    wd.geometry().text({-30, 0, 0}, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2, 1, 0, L"behind");
    list.finish();

    // on the screen: world y to the right, world z up
    std::vector<std::vector<OdGePoint2d>> paths;
    for (const OdGsPrimitive& p : list.primitives())
        if (p.kind == OdGsPrimitiveKind::kPolyline)
            paths.emplace_back(list.points().begin() + p.first, list.points().begin() + p.first + p.count);
    // Two paths and no third also means that the filled polygon recorded no polyline for its
    // outline. The check must stop the test on failure, because the next lines index both paths.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], (std::vector<OdGePoint2d>{{-30, 0}, {-10, 0}}));
    EXPECT_EQ(paths[1], (std::vector<OdGePoint2d>{{10, 0}, {30, 0}}));
    ASSERT_EQ(list.fills().size(), 1u);
    // the triangle seen edge-on: its part between x -10 and 10 reaches z 10..40
    const OdGsFill& fill = list.fills()[0];
    double lowest = 1e9, highest = -1e9;
    // Loop ends are positions in the list's shared point array, one past the loop's last point,
    // and not counts. The loop therefore runs from the fill's first point up to that position.
    for (std::uint32_t i = fill.firstPoint; i < list.loopEnds()[fill.firstLoop]; ++i) {
        lowest = std::min(lowest, list.points()[i].y);
        highest = std::max(highest, list.points()[i].y);
    }
    EXPECT_NEAR(lowest, 10, 1e-9);
    EXPECT_NEAR(highest, 40, 1e-9);
    EXPECT_TRUE(list.arcs().empty());
    EXPECT_TRUE(list.texts().empty());
}

TEST(PolylineOutline, WidthsBecomeOutlinesAndBulgesArcs) {
    // A vertex holds its point, then the bulge and the start and end width of the segment leaving
    // it. The first segment is straight and 2 wide, so it becomes an outline reaching 1 to either
    // side. The second has a bulge of 1, a half circle, and no width, so it goes to the thin
    // paths.
    std::vector<OdGsPolylineVertex> v = {{{0, 0}, 0, 2, 2}, {{10, 0}, 1, 0, 0}, {{10, 10}, 0, 0, 0}};
    std::vector<std::vector<OdGePoint2d>> outlines, thin;
    odgsWidePolyline(v, false, 0.01, outlines, thin);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(thin.size(), 1u);
    double minY = 1e9, maxY = -1e9;
    for (const auto& p : outlines[0]) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minY, -1, 1e-9);
    EXPECT_NEAR(maxY, 1, 1e-9);
    // the half circle from (10,0) to (10,10), counter-clockwise: bulges to the right (x = 15)
    double maxX = 0;
    // The half circle has its centre at (10, 5) and radius 5. Flattened into chords it may miss x
    // = 15 slightly, so the tolerance is looser here than for the straight outline.
    for (const auto& p : thin[0]) maxX = std::max(maxX, p.x);
    EXPECT_NEAR(maxX, 15, 0.02);
    const auto centre = odgsPolylinePoints(v, false, 0.01);
    // Three vertices alone would give three points, so more than ten shows that the arc was
    // divided. A chord straying 0.01 from a radius of 5 spans about 0.126 radians, which makes
    // some 25 chords for the half circle.
    EXPECT_GT(centre.size(), 10u);
    EXPECT_NEAR(centre.back().y, 10, 1e-12);
}

// An arc is its centre, two axis vectors and a start and end angle. A box of the end points alone
// would be too small: the arc from 45° to 135° has both ends at y = h, yet reaches 1 between them.
// The arc ending at 5π/2 has its rightmost point at 2π, so angles past a full turn must count too.
// For the turned ellipse the half width is the root of the summed squares of the axes' x parts,
// √(2 + 0.5) = √2.5.
TEST(ArcBox, IsExactForCirclesArcsAndTurnedEllipses) {
    const double h = std::sqrt(0.5);
    struct Case {
        OdGsArc arc;
        OdGsBox expected;
    } cases[] = {
        {{{1, 2}, {3, 0}, {0, 3}, 0, 2 * M_PI}, {-2, -1, 4, 5}},                                   // circle
        {{{0, 0}, {1, 0}, {0, 1}, 0, M_PI / 2}, {0, 0, 1, 1}},                                     // first quarter
        {{{0, 0}, {1, 0}, {0, 1}, M_PI / 4, 3 * M_PI / 4}, {-h, h, h, 1}},                         // over the top
        {{{0, 0}, {1, 0}, {0, 1}, 3 * M_PI / 2 - 0.1, 5 * M_PI / 2}, {-std::sin(0.1), -1, 1, 1}},  // across 0
        {{{0, 0}, {2 * h, 2 * h}, {-h, h}, 0, 2 * M_PI},  // ellipse turned 45°
         {-std::sqrt(2.5), -std::sqrt(2.5), std::sqrt(2.5), std::sqrt(2.5)}},
    };
    for (const auto& c : cases) {
        const OdGsBox b = odgsArcBox(c.arc);
        EXPECT_NEAR(b.minX, c.expected.minX, 1e-9) << c.arc.start;
        EXPECT_NEAR(b.minY, c.expected.minY, 1e-9) << c.arc.start;
        EXPECT_NEAR(b.maxX, c.expected.maxX, 1e-9) << c.arc.start;
        EXPECT_NEAR(b.maxY, c.expected.maxY, 1e-9) << c.arc.start;
    }
}

// Texts are kept in the list's own arrays: every glyph must come back exactly as its layout
// placed it, whichever sizes, slants, widths and colours follow one another, and the runs of
// one text never reach into the next.
TEST(DisplayListTexts, GlyphsComeBackAsTheLayoutPlacedThem) {
    const OdFontSet fonts{OdFontCache::instance().defaultFont(), nullptr};
    // Rotation and position are not zero, so that the glyph transforms hold uneven numbers in
    // which a lost bit would show.
    auto single = [&](double height, double widthFactor, double oblique, const char32_t* text) {
        OdSingleLineText t;
        t.text = text;
        t.fonts = fonts;
        t.height = height;
        t.widthFactor = widthFactor;
        t.oblique = oblique;
        t.rotation = 0.3;
        t.position = {5, 7};
        return layoutSingleLineText(t);
    };
    auto multi = [&](const char32_t* contents) {
        OdMultiLineText t;
        t.contents = contents;
        t.fonts = fonts;
        t.height = 2.5;
        t.width = 40;
        t.location = {1, 2};
        return layoutMultiLineText(t);
    };
    const std::vector<OdTextLayout> layouts = {
        single(2.5, 1.0, 0.0, U"AB12"),
        single(2.5, 1.0, 0.0, U"AB12"),  // the same run values as the text before it
        single(0.7, 0.8, 0.26, U"%%uunder%%u x"),
        multi(U"plain {\\C1;red} \\H2x;tall \\W0.5;narrow \\Q15;slanted \\S1/2; \\Lline\\l\\Pnext {\\c255;blue}"),
    };
    OdGsDisplayList list;
    for (const OdTextLayout& layout : layouts) {
        list.beginEntity(1);
        // The extra rotation belongs to the text as a whole. The glyphs are compared below with
        // the layout's own transforms, so it must not be worked into them.
        list.addText(layout, OdAffine2d::rotation(0.5));
        list.endEntity();
    }
    ASSERT_EQ(list.texts().size(), layouts.size());
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const OdTextLayout& layout = layouts[i];
        const OdGsText& text = list.texts()[i];
        ASSERT_FALSE(layout.glyphs.empty()) << i;
        std::size_t k = 0;
        list.forEachGlyph(text, [&](const OdPlacedGlyph& placed) {
            // A failed ASSERT leaves only this callback, not the test. Surplus glyphs each report
            // a failure without reading past the layout, and the count after the walk finds
            // missing ones.
            ASSERT_LT(k, layout.glyphs.size()) << i;
            const OdPlacedGlyph& expected = layout.glyphs[k++];
            EXPECT_EQ(placed.glyph, expected.glyph) << i << " glyph " << k;
            // Bytes are compared, so a difference in the last bit, or between 0.0 and -0.0, fails.
            EXPECT_EQ(std::memcmp(&placed.transform, &expected.transform, sizeof(OdAffine2d)), 0)
                << i << " glyph " << k;
            EXPECT_EQ(placed.color, expected.color) << i << " glyph " << k;
            EXPECT_EQ(placed.character, expected.character) << i << " glyph " << k;
        });
        EXPECT_EQ(k, layout.glyphs.size()) << i;
        // Must hold before the loop, which indexes the text's strokes by the layout's count.
        ASSERT_EQ(text.strokeCount, layout.strokes.size()) << i;
        for (std::size_t s = 0; s < layout.strokes.size(); ++s) {
            const OdTextStroke& stroke = list.strokesOf(text)[s];
            EXPECT_EQ(stroke.from.x, layout.strokes[s].from.x);
            EXPECT_EQ(stroke.to.y, layout.strokes[s].to.y);
            EXPECT_EQ(stroke.color, layout.strokes[s].color);
        }
        EXPECT_EQ(text.lineHeight, layout.lineHeight) << i;
        EXPECT_EQ(text.minCorner.x, layout.minCorner.x) << i;
        EXPECT_EQ(text.maxCorner.y, layout.maxCorner.y) << i;
    }
    // the mixed text's sizes, slants and colours give it runs of its own
    EXPECT_GT(list.texts()[3].runCount, 4u);
    // The underline switched on and off by %%u is kept as strokes, separate from the glyphs.
    EXPECT_GT(list.texts()[2].strokeCount, 0u);
}

// A single-line text kept without its glyphs gives back, when drawn, what the list of the whole
// layout gives: the same glyphs with the same transforms bit for bit, the same strokes and box,
// whatever its alignment, and whether or not it shares its settings with the text before it.
TEST(DisplayListTexts, TextsKeptWithoutGlyphsLayOutAsTheWholeText) {
    using H = OdTextHorizontalMode;
    using V = OdTextVerticalMode;
    const OdFontSet sans{OdFontCache::instance().defaultFont(), nullptr};
    const OdFontSet strokes{OdFontCache::instance().strokeFont("txt.shx"), nullptr};
    // The position and the alignment point differ, so a kept text that went by the wrong one for
    // its mode would land elsewhere than the laid-out one.
    auto single = [&](const char32_t* text, H h = H::kLeft, V v = V::kBaseline) {
        OdSingleLineText t;
        t.text = text;
        t.fonts = sans;
        t.height = 2.5;
        t.rotation = 0.3;
        t.horizontalMode = h;
        t.verticalMode = v;
        t.position = {5, 7};
        t.alignmentPoint = {25, 11};
        return t;
    };
    // Placed straight after two texts with equal settings, so that a height wrongly carried over
    // from the text before would show.
    OdSingleLineText smaller = single(U"T12347");
    smaller.height = 0.4;
    // The order matters: the last check picks the text with under-, over- and strike-through lines
    // by its index 9. The empty text comes later, so leaving it out does not shift that index.
    std::vector<OdSingleLineText> texts = {
        single(U"T12345"),
        single(U"T12346"),  // shares the settings of the text before it
        smaller,
        single(U"centre", H::kCenter),
        single(U"right top", H::kRight, V::kTop),
        single(U"middle", H::kMiddle),
        single(U"aligned", H::kAligned),
        single(U"fitted", H::kFit),
        single(U"bottom", H::kLeft, V::kBottom),
        single(U"%%uunder%%u %%oover%%o %%kstruck"),
        single(U"\\U+4E2D?%%c5 \\U+E000"),
        single(U"   "),
        single(U""),  // nothing to show: neither list keeps it
    };
    texts.push_back(single(U"slanted, narrow, mirrored"));
    texts.back().oblique = 0.26;
    texts.back().widthFactor = 0.7;
    texts.back().backward = texts.back().upsideDown = true;
    // The stroke font may not be found; the test then goes on without this text, and the counts
    // below follow the number of texts.
    if (strokes.primary) {
        texts.push_back(single(U"stroked 42"));
        texts.back().fonts = strokes;
    }
    OdGsDisplayList laidOut, kept;
    const OdAffine2d toWorld = OdAffine2d::rotation(0.5).then(OdAffine2d::translation(3, -2));
    for (const OdSingleLineText& t : texts) {
        // Both lists open and close an entity for each text, the empty one too, so their entities
        // can be compared index by index.
        for (OdGsDisplayList* list : {&laidOut, &kept}) list->beginEntity(1);
        laidOut.addText(layoutSingleLineText(t), toWorld);
        kept.addText(t, toWorld);
        for (OdGsDisplayList* list : {&laidOut, &kept}) list->endEntity();
    }
    // Only the empty text is left out. The one made of three spaces is still kept, although it
    // shows nothing.
    ASSERT_EQ(kept.texts().size(), texts.size() - 1);
    ASSERT_EQ(laidOut.texts().size(), kept.texts().size());
    for (std::size_t i = 0; i < kept.entities().size(); ++i)
        EXPECT_EQ(std::memcmp(&kept.entities()[i].box, &laidOut.entities()[i].box, sizeof(OdGsBox)), 0) << i;
    for (std::size_t i = 0; i < kept.texts().size(); ++i) {
        const OdGsText &expected = laidOut.texts()[i], &text = kept.texts()[i];
        std::vector<OdPlacedGlyph> glyphs;
        // The glyphs are handed out through a callback, so two lists cannot be walked side by
        // side; one side is gathered first and the other checked against it.
        laidOut.forEachGlyph(expected, [&](const OdPlacedGlyph& placed) { glyphs.push_back(placed); });
        std::size_t k = 0;
        kept.forEachGlyph(text, [&](const OdPlacedGlyph& placed) {
            ASSERT_LT(k, glyphs.size()) << i;
            EXPECT_EQ(placed.glyph, glyphs[k].glyph) << i << " glyph " << k;
            EXPECT_EQ(std::memcmp(&placed.transform, &glyphs[k].transform, sizeof(OdAffine2d)), 0)
                << i << " glyph " << k;
            EXPECT_EQ(placed.color, glyphs[k].color) << i << " glyph " << k;
            EXPECT_EQ(placed.character, glyphs[k].character) << i << " glyph " << k;
            ++k;
        });
        EXPECT_EQ(k, glyphs.size()) << i;
        // Shows that the text really was kept without glyphs, so those just compared were laid out
        // again when asked for.
        EXPECT_EQ(text.glyphCount, 0u) << i;
        ASSERT_EQ(text.strokeCount, expected.strokeCount) << i;
        for (std::uint32_t s = 0; s < text.strokeCount; ++s) {
            const OdTextStroke &stroke = kept.strokesOf(text)[s], &expectedStroke = laidOut.strokesOf(expected)[s];
            EXPECT_EQ(std::memcmp(&stroke.from, &expectedStroke.from, sizeof(OdTextPoint)), 0) << i << " stroke " << s;
            EXPECT_EQ(std::memcmp(&stroke.to, &expectedStroke.to, sizeof(OdTextPoint)), 0) << i << " stroke " << s;
            EXPECT_EQ(stroke.color, expectedStroke.color) << i << " stroke " << s;
        }
        EXPECT_EQ(std::memcmp(&kept.placementOf(text), &laidOut.placementOf(expected), sizeof(OdAffine2d)), 0) << i;
        EXPECT_EQ(text.lineHeight, expected.lineHeight) << i;
        EXPECT_EQ(std::memcmp(&text.minCorner, &expected.minCorner, sizeof(OdTextPoint)), 0) << i;
        EXPECT_EQ(std::memcmp(&text.maxCorner, &expected.maxCorner, sizeof(OdTextPoint)), 0) << i;
    }
    // Under-, over- and strike-through lines make at least three strokes. Without this, two lists
    // that both lost them would still agree.
    EXPECT_GT(kept.texts()[9].strokeCount, 2u);
}

}  // namespace

namespace {

// Entities of every kind that keeps its own records: the first thousand are lines only, so
// that a list sized from them gives too little room to the arcs, fills and points after.
void addManyEntities(OdGsDisplayList& list, bool reserveFromTheFirst) {
    constexpr int kSample = 1000, kEntities = 60000;
    for (int i = 0; i < kEntities; ++i) {
        // Room is made between two entities, once the first 1000 are complete, scaled by 60000 /
        // 1000 = 60. Those hold no arcs or fills, and 60 times none is none, so these arrays must
        // still grow afterwards.
        if (reserveFromTheFirst && i == kSample) list.reserveScaled(double(kEntities) / kSample);
        // Integer division lays the entities out in 200 rows of 300, giving each its own place so
        // that swapped records differ.
        const double x = i % 300, y = i / 300;
        list.beginEntity(std::uint64_t(i) + 1);
        list.setTraits({OdGsColor::index(1 + unsigned(i % 7)), std::uint32_t(i % 3)});
        // From the thousandth on the four kinds take turns, 14750 entities of each.
        const int kind = i < kSample ? 0 : i % 4;
        if (kind == 0) list.addPolyline({{x, y}, {x + 0.5, y + 0.25}}, false);
        if (kind == 1) list.addArc({{x, y}, {0.4, 0}, {0, 0.4}, 0.0, 2 * M_PI});
        if (kind == 2) list.addFill({{{x, y}, {x + 1, y}, {x, y + 1}}});
        if (kind == 3) list.addPoint({x, y});
        list.endEntity();
    }
    list.finish();
}

// Records without padding, as bytes; the others field by field.
template <class Array>
std::vector<unsigned char> bytesOf(const Array& a) {
    // Needs the array's records to lie in one piece in memory. The sizeof below does not evaluate
    // a[0], so an empty array is fine.
    const auto* p = reinterpret_cast<const unsigned char*>(a.data());
    return {p, p + a.size() * sizeof(a[0])};
}

// Padding bytes have no defined value, so equal records could differ as bytes. Tuples compare only
// the fields, and comparing the vectors also covers their length and order.
std::vector<std::tuple<int, bool, std::uint32_t, std::uint32_t, std::uint32_t, double>> fieldsOf(
    const OdGsListArray<OdGsPrimitive>& primitives) {
    std::vector<std::tuple<int, bool, std::uint32_t, std::uint32_t, std::uint32_t, double>> out;
    for (const OdGsPrimitive& p : primitives)
        out.emplace_back(int(p.kind), p.closed, p.traits, p.first, p.count, p.width);
    return out;
}

std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, bool>> fieldsOf(
    const OdGsListArray<OdGsFill>& fills) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, bool>> out;
    for (const OdGsFill& f : fills) out.emplace_back(f.firstPoint, f.firstLoop, f.loopCount, f.gradient, f.wipeout);
    return out;
}

// Making room ahead may change only where the records are stored. Offsets into the shared arrays
// are compared as well, so records must have been appended in the same order and at the same
// positions.
TEST(DisplayListMemory, ListsMadeRoomForKeepTheSameRecordsAsListsGrownStepByStep) {
    OdGsDisplayList grown, reserved;
    addManyEntities(grown, false);
    addManyEntities(reserved, true);
    EXPECT_EQ(bytesOf(grown.entities()), bytesOf(reserved.entities()));
    EXPECT_EQ(fieldsOf(grown.primitives()), fieldsOf(reserved.primitives()));
    EXPECT_EQ(bytesOf(grown.points()), bytesOf(reserved.points()));
    EXPECT_EQ(bytesOf(grown.arcs()), bytesOf(reserved.arcs()));
    EXPECT_EQ(fieldsOf(grown.fills()), fieldsOf(reserved.fills()));
    EXPECT_EQ(bytesOf(grown.loopEnds()), bytesOf(reserved.loopEnds()));
    // Two lists that had both dropped entities would pass the comparisons above, so the number is
    // checked on its own.
    EXPECT_EQ(reserved.entities().size(), 60000u);
}

}  // namespace
