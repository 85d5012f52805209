// R14 objects built bit by bit where the sample corpus has none: the reader takes what R14 keeps
// in extended data into the fields later files store.
#include <gtest/gtest.h>

#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"

namespace dwgio {
namespace {

constexpr std::uint64_t kAcadApp = 0x12, kLayer = 0x10, kFrozenLayer = 0x11, kViewport = 0x50;

// The "ACAD" extended data of an R14 viewport: its view, as the DXF of the release lists it.
std::vector<std::uint8_t> MviewData(bool withView) {
    DwgBitWriter d(DwgVersion::R14);
    const std::string name = withView ? "MVIEW" : "OTHER";
    d.RC(0);
    d.RC(static_cast<std::uint8_t>(name.size()));
    d.RS(0);
    d.rawBytes(name.data(), name.size());
    d.RC(2);
    d.RC(0);
    d.RC(70);
    d.RS(16);
    d.RC(10);
    d.RD3({1, 2, 3});  // target
    d.RC(10);
    d.RD3({0, 0, 1});                                         // direction
    for (double v : {0.5, 40.0, 7.0, 8.0, 50.0, 0.0, 0.0}) {  // twist, height, centre, lens, clips
        d.RC(40);
        d.RD(v);
    }
    for (int v : {0, 250, 1, 1, 0, 0, 0, 0}) {  // view mode, circle zoom, fast zoom, icon, snap, grid, style, pair
        d.RC(70);
        d.RS(static_cast<std::int16_t>(v));
    }
    for (double v : {0.0, 0.0, 0.0, 1.0, 1.0, 2.0, 2.0}) {  // snap angle, base, spacing; grid spacing
        d.RC(40);
        d.RD(v);
    }
    d.RC(70);
    d.RS(0);
    d.RC(2);
    d.RC(0);
    d.RC(3);
    for (int i = 0; i < 8; ++i) d.RC(static_cast<std::uint8_t>(i == 0 ? kFrozenLayer : 0));
    d.RC(2);
    d.RC(1);
    d.RC(2);
    d.RC(1);
    d.alignToByte();
    return d.bytes();
}

// A paper-space viewport of an R14 file, framed as the objects section holds it.
std::vector<std::uint8_t> R14Viewport(bool withView) {
    DwgBitWriter body(DwgVersion::R14);
    body.BS(34);
    body.H(0, kViewport);
    const std::vector<std::uint8_t> eed = MviewData(withView);
    body.BS(static_cast<std::int16_t>(eed.size()));
    body.H(5, kAcadApp);
    body.rawBytes(eed.data(), eed.size());
    body.BS(0);
    body.B(false);  // no graphics
    const std::size_t sizeAt = body.position();
    body.RL(0);
    body.BB(1);    // paper space
    body.BL(0);    // reactors
    body.B(true);  // by-layer linetype
    body.B(true);  // no links
    body.BS(256);  // colour by layer
    body.BD(1);    // linetype scale
    body.BS(0);    // visible
    body.BD3({5, 4, 0});
    body.BD(6);
    body.BD(3);
    body.patchRL(sizeAt, static_cast<std::uint32_t>(body.position()));
    body.H(3, 0);  // extension dictionary
    body.H(5, kLayer);
    body.H(5, 0x40);  // its entry in the VX table
    body.alignToByte();
    DwgBitWriter head(DwgVersion::R14);
    head.MS(static_cast<std::uint32_t>(body.bytes().size()));
    std::vector<std::uint8_t> out = head.bytes();
    out.insert(out.end(), body.bytes().begin(), body.bytes().end());
    out.push_back(0);  // CRC, not checked here
    out.push_back(0);
    return out;
}

std::vector<testing::Group> Decode(const std::vector<std::uint8_t>& bytes, DecodedObject& decoded) {
    DwgFile file;
    file.version = DwgVersion::R14;
    file.bytes = {bytes.data(), bytes.size()};
    file.objects = {bytes.data(), bytes.size()};
    DwgClasses classes;
    DecodeContext context;
    context.file = &file;
    context.classes = &classes;
    context.names = {{kAcadApp, L"ACAD"}, {kLayer, L"0"}, {kFrozenLayer, L"HIDDEN"}};
    std::string arena;
    decoded = DecodeObject(context, 0, 0, arena, 0);
    return testing::ParseAsciiDxf(BinaryDxfToAscii(arena.substr(decoded.groupsOffset, decoded.groupsLength())));
}

std::string First(const std::vector<testing::Group>& groups, int code) {
    for (const auto& g : groups) {
        if (g.code == code) return g.value;
    }
    return "none";
}

TEST(DwgR14Decoding, ViewportTakesItsViewFromItsExtendedData) {
    DecodedObject decoded;
    const auto groups = Decode(R14Viewport(true), decoded);
    ASSERT_EQ(decoded.kind, ObjectKind::Entity);
    EXPECT_FALSE(decoded.keptAsData);
    EXPECT_EQ(First(groups, 0), "VIEWPORT");
    const std::pair<int, const char*> expected[] = {
        {10, "5"}, {20, "4"}, {40, "6"},  {41, "3"},  {12, "7"},   {22, "8"}, {17, "1"}, {27, "2"},   {37, "3"},
        {16, "0"}, {36, "1"}, {45, "40"}, {42, "50"}, {72, "250"}, {14, "1"}, {15, "2"}, {331, "11"}, {67, "1"},
    };
    for (const auto& [code, value] : expected) EXPECT_EQ(First(groups, code), value) << code;
}

TEST(DwgR14Decoding, ViewportWithoutItsViewIsKeptAsData) {
    DecodedObject decoded;
    const auto groups = Decode(R14Viewport(false), decoded);
    EXPECT_EQ(decoded.kind, ObjectKind::Entity);
    EXPECT_TRUE(decoded.keptAsData);
    EXPECT_EQ(First(groups, 0), "ACAD_PROXY_ENTITY");
}

}  // namespace
}  // namespace dwgio
