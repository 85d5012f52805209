#include "platform/drawingsdk/io/dwf/w2d_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/drawingsdk/rx/od_error.h"

namespace {

// Little-endian operands after the header.
struct Bytes {
    std::string s = "(W2D V06.00)";
    Bytes& op(char c) { return s += c, *this; }
    Bytes& text(const std::string& t) { return s += t, *this; }
    Bytes& u8(unsigned v) { return s += char(v & 0xFF), *this; }
    Bytes& i16(int v) { return u8(unsigned(v)).u8(unsigned(v) >> 8); }
    Bytes& i32(std::int32_t v) { return i16(v & 0xFFFF).i16(int(std::uint32_t(v) >> 16)); }
};

TEST(W2dStream, WrittenGraphicsReadBack) {
    OdW2dSheetGraphics g;
    g.paths.push_back({0xFF0000FF, false, {0, 0, 1000, -5000}});
    g.paths.push_back({0x00FF00FF, true, {0, 0, 10, 0, 10, 10, 0, 0}});
    OdW2dPath longLine{0x000000FF, false, {}};
    for (int i = 0; i < 300; ++i) longLine.xy.insert(longLine.xy.end(), {i * 7, (i % 2) * 9});
    g.paths.push_back(longLine);
    g.texts.push_back({0x0000FFFF, 50, 60, 250, 16384, L"Plan 平面图 \U0001F600"});
    const OdW2dDrawing back = odW2dRead(odW2dWrite(g));
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.version, "06.00");
    ASSERT_EQ(back.primitives.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.primitives[i].kind, g.paths[i].filled ? OdW2dPrimitive::kPolygon : OdW2dPrimitive::kPolyline);
        EXPECT_EQ(back.primitives[i].rgba, g.paths[i].rgba);
        EXPECT_EQ(std::vector<std::int32_t>(back.primitives[i].xy.begin(), back.primitives[i].xy.end()), g.paths[i].xy);
    }
    const OdW2dPrimitive& text = back.primitives[3];
    EXPECT_EQ(text.kind, OdW2dPrimitive::kText);
    EXPECT_EQ(text.text, g.texts[0].text);
    EXPECT_EQ(text.rgba, 0x0000FFFFu);
    EXPECT_EQ(text.height, 250);
    EXPECT_EQ(text.rotation, 16384);
    EXPECT_EQ(text.xy, (std::vector<std::int64_t>{50, 60}));

    // a path longer than one count holds is split, the pieces joined at a shared point
    OdW2dSheetGraphics huge;
    huge.paths.push_back({0x000000FF, false, {}});
    for (int i = 0; i < 70000; ++i) huge.paths[0].xy.insert(huge.paths[0].xy.end(), {i, 0});
    const OdW2dDrawing pieces = odW2dRead(odW2dWrite(huge));
    ASSERT_EQ(pieces.primitives.size(), 2u);
    EXPECT_EQ(pieces.primitives[0].xy.size() / 2 + pieces.primitives[1].xy.size() / 2, 70001u);
}

TEST(W2dStream, ReadsTheCommonOpcodes) {
    struct Case {
        const char* what;
        Bytes stream;
        OdW2dPrimitive::Kind kind;
        std::vector<std::int64_t> xy;
        std::uint32_t rgba;
    } cases[] = {
        {"16-bit polyline",
         Bytes().op(0x10).u8(2).i16(5).i16(6).i16(-1).i16(1),
         OdW2dPrimitive::kPolyline,
         {5, 6, 4, 7},
         0x000000FF},
        {"32-bit polygon in fill mode",
         Bytes().op('F').op('p').u8(3).i32(100000).i32(0).i32(1).i32(1).i32(-1).i32(0),
         OdW2dPrimitive::kPolygon,
         {100000, 0, 100001, 1, 100000, 1},
         0x000000FF},
        {"ASCII polyline", Bytes().text("P 2 10,20 -30,40"), OdW2dPrimitive::kPolyline, {10, 20, -30, 40}, 0x000000FF},
        {"ASCII line", Bytes().text("L 1,2 3,4"), OdW2dPrimitive::kPolyline, {1, 2, 3, 4}, 0x000000FF},
        {"32-bit line after RGBA colour",
         Bytes().op(0x03).u8(10).u8(20).u8(30).u8(255).op('l').i32(7).i32(8).i32(1).i32(1),
         OdW2dPrimitive::kPolyline,
         {7, 8, 8, 9},
         0x0A141EFF},
        {"16-bit line, extended ASCII colour",
         Bytes().text("(Color 1,2,3,255)").op(0x0C).i16(1).i16(1).i16(2).i16(2),
         OdW2dPrimitive::kPolyline,
         {1, 1, 3, 3},
         0x010203FF},
        {"indexed colour of a colour map",
         Bytes().text("(ColorMap 2 9,9,9,255 40,50,60,255)").op('c').u8(1).op('P').text("2 0,0 1,1"),
         OdW2dPrimitive::kPolyline,
         {0, 0, 1, 1},
         0x28323CFF},
        {"polytriangle",
         Bytes().op('t').u8(3).i32(0).i32(0).i32(10).i32(0).i32(0).i32(10),
         OdW2dPrimitive::kPolytriangle,
         {0, 0, 10, 0, 10, 10},
         0x000000FF},
        {"contour set",
         Bytes()
             .op('k')
             .u8(2)
             .u8(3)
             .u8(3)
             .i32(0)
             .i32(0)
             .i32(9)
             .i32(0)
             .i32(0)
             .i32(9)
             .i32(1)
             .i32(1)
             .i32(1)
             .i32(0)
             .i32(-1)
             .i32(0),
         OdW2dPrimitive::kContourSet,
         {0, 0, 9, 0, 9, 9, 10, 10, 11, 10, 10, 10},
         0x000000FF},
        {"circle", Bytes().op('r').i32(50).i32(60).i32(7), OdW2dPrimitive::kEllipse, {50, 60}, 0x000000FF},
        {"extended binary skipped",
         Bytes().op('{').i32(7).i16(0x0123).text("abcd").op('}').op('r').i32(1).i32(1).i32(7),
         OdW2dPrimitive::kEllipse,
         {1, 1},
         0x000000FF},
        {"Bezier flattened",
         Bytes().op('b').u8(1).i32(0).i32(0).i32(0).i32(10).i32(10).i32(0).i32(0).i32(-10),
         OdW2dPrimitive::kPolyline,
         {},
         0x000000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OdW2dDrawing d = odW2dRead(c.stream.s);
        EXPECT_EQ(d.problem, "");
        ASSERT_EQ(d.primitives.size(), 1u);
        EXPECT_EQ(d.primitives[0].kind, c.kind);
        if (!c.xy.empty()) {
            EXPECT_EQ(d.primitives[0].xy, c.xy);
        }
        EXPECT_EQ(d.primitives[0].rgba, c.rgba);
    }
    const OdW2dDrawing bezier = odW2dRead(cases[11].stream.s);
    EXPECT_EQ(bezier.primitives[0].xy.size(), 2u * 9);
    EXPECT_EQ(bezier.primitives[0].xy.back(), 0);

    // arcs, ellipses, layers, visibility, text
    const OdW2dDrawing d = odW2dRead(Bytes()
                                         .text("(Layer 3 'Walls and doors')")
                                         .op(0x92)
                                         .i32(5)
                                         .i32(5)
                                         .i32(4)
                                         .i16(0)
                                         .i16(16384)
                                         .op('e')
                                         .i32(0)
                                         .i32(0)
                                         .i32(8)
                                         .i32(3)
                                         .i16(0)
                                         .i16(0)
                                         .i16(8192)
                                         .op('v')
                                         .text("P 2 0,0 1,1")
                                         .op('V')
                                         .text("(Font (Height 120) (Rotation 0))(Text 3,4 'Hi there')")
                                         .s);
    EXPECT_EQ(d.problem, "");
    ASSERT_EQ(d.primitives.size(), 3u);
    EXPECT_EQ(d.layerNames.at(3), L"Walls and doors");
    EXPECT_EQ(d.primitives[0].layer, 3);
    EXPECT_EQ(d.primitives[0].end, 16384);
    EXPECT_EQ(d.primitives[0].xy, (std::vector<std::int64_t>{5, 5}));
    EXPECT_EQ(d.primitives[1].xy, (std::vector<std::int64_t>{5, 5}));  // relative to the arc's centre
    EXPECT_EQ(d.primitives[1].major, 8u);
    EXPECT_EQ(d.primitives[1].minor, 3u);
    EXPECT_EQ(d.primitives[1].tilt, 8192);
    EXPECT_EQ(d.primitives[2].text, L"Hi there");
    EXPECT_EQ(d.primitives[2].height, 120);
}

TEST(W2dStream, DamagedStreamsEndCleanly) {
    EXPECT_THROW(odW2dRead("(DWF V06.00"), OdError);
    EXPECT_THROW(odW2dRead("PK\x03\x04"), OdError);
    // reading stops at the fault and keeps what came before
    const OdW2dDrawing early = odW2dRead(Bytes().text("L 1,2 3,4").op(0x01).text("L 5,6 7,8").s);
    EXPECT_EQ(early.primitives.size(), 1u);
    EXPECT_NE(early.problem.find("unknown opcode 0x01"), std::string::npos);
    EXPECT_NE(odW2dRead(Bytes().op('p').u8(0).i16(0xFFFF).s).problem.find("truncated"), std::string::npos);
    EXPECT_NE(odW2dRead(Bytes().op('{').i32(0x7FFFFFFF).s).problem.find("bad size"), std::string::npos);
    std::string deep = Bytes().s;
    for (int i = 0; i < 200; ++i) deep += "(X ";
    EXPECT_NE(odW2dRead(deep).problem.find("nested"), std::string::npos);

    // every cut and random damage of a real stream ends in a result or an OdError
    OdW2dSheetGraphics g;
    g.paths.push_back({0x123456FF, true, {0, 0, 500, 0, 500, 500, 0, 0}});
    g.paths.push_back({0x000000FF, false, {1, 2, 3, 4, 5, 6}});
    g.texts.push_back({0x000000FF, 1, 1, 10, 0, L"text"});
    const std::string good =
        odW2dWrite(g) +
        Bytes().text("(ColorMap 1 1,2,3,4)").op('k').u8(1).u8(2).i32(1).i32(1).i32(2).i32(2).s.substr(12);
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        try {
            odW2dRead(good.substr(0, cut));
        } catch (const OdError&) {}
    }
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string bad = good;
        for (int k = 0; k < 4; ++k) bad[12 + random() % (bad.size() - 12)] = char(random());
        try {
            odW2dRead(bad);
        } catch (const OdError&) {}
    }
}

}  // namespace
