// AC1024 and later tables built bit by bit, for what the one sample file with such a table does
// not hold: a two by two table with a merged title, a text cell and a block cell reads into the
// groups of the older table form (the block cell with an attribute value, a block that scales to
// fit and an alignment of its own); damaged ones stay kept as data. The same content as a
// TABLECONTENT object reads into its own DXF form, or stays data where that form is not confirmed.
#include <gtest/gtest.h>

#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/sections/dwg_classes.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"
#include "platform/drawingsdk/io/dwg/container/object_writer.h"

namespace dwgio {
namespace {

constexpr std::uint16_t kTableType = 500, kContentType = 501;
constexpr std::uint64_t kLayer = 0x10, kTextStyle = 0x11, kBlock = 0x30, kCellBlockRecord = 0x31,
                        kAttributeDefinition = 0x32, kStyle = 0x40, kModelSpace = 0x1F, kTable = 0x80, kContent = 0x81;

enum class Damage {
    None,
    ExtraDataBit,
    ExtraText,
    ExtraHandle,
    Truncated,
    MergedOutside,
    MergedOverlap,
    ShortRow,
    UnknownContent,
    HugeColumnCount,
    GeometryCount,
};

std::vector<std::uint8_t> ClassesSection(DwgVersion v) {
    ObjectStreamsOut s(v, nullptr);
    s.data.BS(kContentType);
    s.data.RC(0);
    s.data.RC(0);
    s.data.B(true);
    const struct {
        std::uint16_t type;
        const wchar_t *cpp, *dxf;
        bool entity;
    } classes[] = {{kTableType, L"AcDbTable", L"ACAD_TABLE", true},
                   {kContentType, L"AcDbTableContent", L"TABLECONTENT", false}};
    for (const auto& c : classes) {
        s.data.BS(c.type);
        s.data.BS(0);
        s.text().TV(L"ObjectDBX Classes");
        s.text().TV(c.cpp);
        s.text().TV(c.dxf);
        s.data.B(false);
        s.data.BS(c.entity ? 0x1F2 : 0x1F3);
        for (int i = 0; i < 5; ++i) s.data.BL(i == 0 ? 1 : 0);
    }
    DwgBitWriter body(v);
    body.RL(0);
    body.append(s.data);
    AppendStringStream(body, s.strings);
    body.patchRL(0, static_cast<std::uint32_t>(body.position()));
    body.alignToByte();
    return body.release();
}

void NoFormat(ObjectStreamsOut& o) {
    o.data.BL(0);  // cell style type
    o.data.BS(0);  // no data
}

void Value(ObjectStreamsOut& o, const std::wstring& text) {
    o.data.BL(0);
    o.data.BL(4);  // string
    std::vector<std::uint16_t> units = Utf16FromWide(text);
    units.push_back(0);
    o.data.BL(static_cast<std::int32_t>(units.size() * 2));
    for (std::uint16_t u : units) o.data.RS(static_cast<std::int16_t>(u));
    o.data.BL(0);  // unit type
    o.text().TV(L"");
    o.text().TV(text);
}

// A cell format whose content sets its own alignment, and nothing else.
void AlignedFormat(ObjectStreamsOut& o, int alignment) {
    o.data.BL(1);     // a cell's format
    o.data.BS(1);     // data follow
    o.data.BL(0x10);  // the content's alignment overridden
    o.data.BL(0);
    o.data.BS(0);  // no background
    o.data.BL(static_cast<std::int32_t>(0xC8000000u));
    o.data.RC(0);
    o.data.BL(1);
    o.data.BL(0x10);
    o.data.BL(0);
    o.data.BL(512);
    o.data.BL(0);
    o.text().TV(L"");
    o.data.BD(0);
    o.data.BD(1);
    o.data.BL(alignment);
    o.data.BS(0);
    o.data.BL(static_cast<std::int32_t>(0xC1000000u));
    o.data.RC(0);
    o.handles.H(5, 0);
    o.data.BD(0.18);
    o.data.BS(0);  // no margins
    o.data.BL(0);  // no borders
}

void ContentFormat(ObjectStreamsOut& o, double scale, bool autoScale) {
    o.data.BL(autoScale ? 0x108 : 0);
    o.data.BL(autoScale ? 0x100 : 0);
    o.data.BL(512);
    o.data.BL(0);
    o.text().TV(L"");
    o.data.BD(0);  // rotation
    o.data.BD(scale);
    o.data.BL(5);  // alignment
    o.data.BS(0);  // colour by block
    o.data.BL(static_cast<std::int32_t>(0xC1000000u));
    o.data.RC(0);
    o.handles.H(5, kTextStyle);
    o.data.BD(0.25);
}

// kind: 0 empty, 1 text, 4 block.
void Cell(ObjectStreamsOut& o, int kind, const std::wstring& text, Damage damage) {
    o.data.BL(0);
    o.text().TV(L"");
    o.data.BL(0);
    o.data.BL(0);  // custom data
    o.data.BL(0);  // linked data
    o.data.BL(kind == 0 ? 0 : 1);
    if (kind != 0) {
        o.data.BL(damage == Damage::UnknownContent ? 3 : kind);
        if (kind == 1)
            Value(o, text);
        else
            o.handles.H(5, kCellBlockRecord);
        if (kind == 4) {
            o.data.BL(1);  // one attribute value
            o.handles.H(4, kAttributeDefinition);
            o.text().TV(L"B-7");
            o.data.BL(1);
        } else {
            o.data.BL(0);
        }
        o.data.BS(1);
        ContentFormat(o, kind == 4 ? 2.0 : 1.0, kind == 4);
    }
    if (kind == 4)
        AlignedFormat(o, 5);
    else
        NoFormat(o);
    o.data.BL(0);  // cell style
    if (kind == 4 && damage == Damage::GeometryCount) {
        o.data.BL(1);
        o.data.BL(0);
        o.data.BD(1);
        o.data.BD(1);
        o.data.BL(2);  // two geometries: the descriptions differ on how they are stored
        o.handles.H(4, 0);
    } else {
        o.data.BL(0);
    }
}

// The content of a two by two table with a merged title; the last cell shows a block or a text.
void Content(ObjectStreamsOut& o, Damage damage, bool withBlock) {
    DwgBitWriter& d = o.data;
    o.text().TV(L"");
    o.text().TV(L"");
    d.BL(damage == Damage::HugeColumnCount ? 90000 : 2);
    for (double width : {3.0, 4.5}) {
        o.text().TV(L"");
        d.BL(0);
        d.BL(0);
        NoFormat(o);
        d.BL(0);
        d.BD(width);
    }
    d.BL(2);
    const int kinds[2][2] = {{1, 0}, {1, withBlock ? 4 : 1}};
    const wchar_t* texts[2] = {L"Title", L"A1"};
    for (int row = 0; row < 2; ++row) {
        const int cells = damage == Damage::ShortRow && row == 1 ? 1 : 2;
        d.BL(cells);
        for (int c = 0; c < cells; ++c) Cell(o, kinds[row][c], texts[row], damage);
        d.BL(0);
        d.BL(0);
        NoFormat(o);
        d.BL(0);
        d.BD(row == 0 ? 1.5 : 0.9);
    }
    d.BL(0);  // fields
    NoFormat(o);
    d.BL(damage == Damage::MergedOverlap ? 2 : 1);
    for (int i = 0; i < (damage == Damage::MergedOverlap ? 2 : 1); ++i) {
        d.BL(0);
        d.BL(0);
        d.BL(0);
        d.BL(damage == Damage::MergedOutside ? 2 : 1);
    }
    o.handles.H(5, kStyle);
}

std::vector<std::uint8_t> TableObject(DwgVersion v, Damage damage) {
    ObjectStreamsOut o(v, nullptr);
    DwgBitWriter& d = o.data;
    // Common entity data: no extended data or graphics, model space, by-layer everything.
    d.BS(0);
    d.B(false);
    d.BB(2);
    d.BL(0);
    d.B(true);
    if (v >= DwgVersion::R2013) d.B(false);
    d.ENC(DwgColor{});
    d.BD(1);
    d.BB(0);
    d.BB(0);
    d.BB(0);
    d.RC(0);
    d.B(false);
    d.B(false);
    d.B(false);
    d.BS(0);
    d.RC(0x1D);
    o.handles.H(5, kLayer);
    // Insert data.
    d.BD3({5, 6, 0});
    d.BB(3);
    d.BD(0);
    d.BD3({0, 0, 1});
    d.B(false);
    o.handles.H(5, kBlock);
    d.RC(0);
    o.handles.H(5, 0);
    d.BL(0);
    if (v >= DwgVersion::R2013)
        d.BL(0);
    else
        d.B(true);
    Content(o, damage, true);
    // The table's own fields.
    d.BS(38);
    d.BD3({1, 0, 0});
    d.BL(0);
    if (damage != Damage::Truncated) {
        d.BL(1);
        d.BD3({5, 6, 0});
        d.BL(0);
        d.BL(1);
    }
    if (damage == Damage::ExtraDataBit) d.B(true);
    if (damage == Damage::ExtraText) o.text().TV(L"left over");
    if (damage == Damage::ExtraHandle) o.handles.H(5, kStyle);
    std::vector<std::uint8_t> out;
    o.Frame(kTableType, kTable, out);
    return out;
}

// The same content as a TABLECONTENT object of its own.
std::vector<std::uint8_t> ContentObject(DwgVersion v, bool withBlock) {
    ObjectStreamsOut o(v, nullptr);
    o.data.BS(0);    // no extended data
    o.data.BL(0);    // no reactors
    o.data.B(true);  // no extension dictionary
    if (v >= DwgVersion::R2013) o.data.B(false);
    o.handles.H(4, kTable);
    Content(o, Damage::None, withBlock);
    std::vector<std::uint8_t> out;
    o.Frame(kContentType, kContent, out);
    return out;
}

struct Decoded {
    DecodedObject object;
    std::vector<testing::Group> groups;
};

Decoded Decode(DwgVersion v, const std::vector<std::uint8_t>& objects) {
    const std::vector<std::uint8_t> classesBytes = ClassesSection(v);
    DwgFile file;
    file.version = v;
    file.objects = {objects.data(), objects.size()};
    file.classes = {classesBytes.data(), classesBytes.size()};
    DwgClasses classes;
    classes.Read(file, nullptr);
    DecodeContext context;
    context.file = &file;
    context.classes = &classes;
    context.modelSpace = kModelSpace;
    context.names = {{kLayer, L"0"}, {kBlock, L"*T1"}, {kTextStyle, L"Standard"}};
    std::string arena;
    Decoded out;
    out.object = DecodeObject(context, 0, 0, arena, 0);
    out.groups =
        testing::ParseAsciiDxf(BinaryDxfToAscii(arena.substr(out.object.groupsOffset, out.object.groupsLength())));
    return out;
}

std::vector<std::string> All(const std::vector<testing::Group>& groups, int code) {
    std::vector<std::string> values;
    for (const auto& g : groups) {
        if (g.code == code) values.push_back(g.value);
    }
    return values;
}

using Strings = std::vector<std::string>;

TEST(DwgTableContent, ReadsIntoTheGroupsOfTheOlderForm) {
    for (DwgVersion v : {DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018}) {
        SCOPED_TRACE(static_cast<int>(v));
        const Decoded t = Decode(v, TableObject(v, Damage::None));
        ASSERT_FALSE(t.object.keptAsData) << (t.object.details ? t.object.details->error : "");
        ASSERT_FALSE(t.groups.empty());
        EXPECT_EQ(t.groups[0].value, "ACAD_TABLE");
        EXPECT_EQ(All(t.groups, 2), Strings{"*T1"});
        EXPECT_EQ(All(t.groups, 10), Strings{"5"});
        EXPECT_EQ(All(t.groups, 342), Strings{"40"});
        EXPECT_EQ(All(t.groups, 343), Strings{"30"});
        EXPECT_EQ(All(t.groups, 141), (Strings{"1.5", "0.9"}));
        EXPECT_EQ(All(t.groups, 142), (Strings{"3", "4.5"}));
        // Cells row by row: the title spans both columns, the last cell shows a block.
        EXPECT_EQ(All(t.groups, 171), (Strings{"1", "1", "1", "2"}));
        EXPECT_EQ(All(t.groups, 173), (Strings{"0", "1", "0", "0"}));
        EXPECT_EQ(All(t.groups, 175), (Strings{"2", "1", "1", "1"}));
        EXPECT_EQ(All(t.groups, 176), (Strings{"1", "1", "1", "1"}));
        EXPECT_EQ(All(t.groups, 1), (Strings{"Title", "A1"}));
        EXPECT_EQ(All(t.groups, 302), (Strings{"Title", "", "A1", ""}));
        EXPECT_EQ(All(t.groups, 340), Strings{"31"});
        EXPECT_EQ(All(t.groups, 144), Strings{"2"});
        EXPECT_EQ(All(t.groups, 174), (Strings{"0", "0", "0", "1"}));
        EXPECT_EQ(All(t.groups, 170), Strings{"5"});
        EXPECT_EQ(All(t.groups, 91), (Strings{"2", "0", "0", "0", "1"}));  // rows, then each cell's overrides
        EXPECT_EQ(All(t.groups, 331), Strings{"32"});
        EXPECT_EQ(All(t.groups, 179), (Strings{"1", "1"}));
        EXPECT_EQ(All(t.groups, 300), (Strings{"", "", "", "B-7", ""}));
        EXPECT_EQ(All(t.groups, 304).size(), 4u);
    }
}

TEST(DwgTableContent, DamagedTablesStayKeptAsData) {
    for (Damage damage : {Damage::ExtraDataBit, Damage::ExtraText, Damage::ExtraHandle, Damage::Truncated,
                          Damage::MergedOutside, Damage::MergedOverlap, Damage::ShortRow, Damage::UnknownContent,
                          Damage::HugeColumnCount, Damage::GeometryCount}) {
        SCOPED_TRACE(static_cast<int>(damage));
        const Decoded t = Decode(DwgVersion::R2013, TableObject(DwgVersion::R2013, damage));
        EXPECT_TRUE(t.object.keptAsData);
        ASSERT_FALSE(t.groups.empty());
        EXPECT_EQ(t.groups[0].value, "ACAD_PROXY_ENTITY");
        EXPECT_TRUE(All(t.groups, 171).empty());
    }
}

// Standalone contents read through the same reader into the groups of their DXF form, in the
// versions whose layout is confirmed; a block cell, whose groups no DXF file confirms, keeps the
// object as data.
TEST(DwgTableContent, ContentObjectsReadAsTheirDxfFormWhereConfirmed) {
    const struct {
        DwgVersion version;
        bool withBlock, decoded;
    } cases[] = {{DwgVersion::R2013, false, true},
                 {DwgVersion::R2013, true, false},
                 {DwgVersion::R2010, false, true},
                 {DwgVersion::R2018, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.version)) + (c.withBlock ? " with a block" : ""));
        const Decoded t = Decode(c.version, ContentObject(c.version, c.withBlock));
        ASSERT_FALSE(t.groups.empty());
        EXPECT_EQ(t.groups[0].value, "TABLECONTENT");
        EXPECT_EQ(t.object.keptAsData, !c.decoded) << (t.object.details ? t.object.details->error : "");
        if (!c.decoded) {
            // Refused, not found damaged.
            EXPECT_TRUE(!t.object.details || t.object.details->error.empty()) << t.object.details->error;
            EXPECT_EQ(All(t.groups, 100), Strings{"AcDbProxyObject"});
            continue;
        }
        EXPECT_EQ(All(t.groups, 100),
                  (Strings{"AcDbLinkedData", "AcDbLinkedTableData", "AcDbFormattedTableData", "AcDbTableContent"}));
        // Column widths, then each row's contents' rotations and its height.
        EXPECT_EQ(All(t.groups, 40), (Strings{"3", "4.5", "0", "1.5", "0", "0", "0.9"}));
        EXPECT_EQ(All(t.groups, 302), (Strings{"CONTENT", "Title", "CONTENT", "A1", "CONTENT", "A1"}));
        EXPECT_EQ(All(t.groups, 94).back(), "1");  // the title's merged range ends in the second column
        EXPECT_EQ(All(t.groups, 340).back(), "40");
    }
}

}  // namespace
}  // namespace dwgio
