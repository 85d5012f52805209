#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <iterator>
#include <vector>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "platform/drawingsdk/rx/utf8.h"
#include "platform/drawingsdk/text/font_cache.h"
#include "platform/drawingsdk/text/text_layout.h"
#include "testing/samples.h"

namespace {

// What the layout shows of a text: its characters without white space, and each one's colour as
// one letter: the colour index, "7" for the entity's own, "t" for a true colour.
struct Shown {
    std::string characters, colours;
};

Shown shown(const OdTextLayout& layout) {
    Shown out;
    for (const OdPlacedGlyph& g : layout.glyphs) {
        if (g.character == U' ' || g.character == U'\u00A0') continue;
        odAppendUtf8(out.characters, g.character);
        switch (g.color.kind) {
            case OdTextColor::Kind::kEntity: out.colours += '7'; break;
            case OdTextColor::Kind::kTrueColor: out.colours += 't'; break;
            case OdTextColor::Kind::kIndex:
                out.colours += g.color.value < 10 ? char('0' + g.color.value) : '?';
                break;
        }
    }
    return out;
}

// Inline codes written without their ';' (a colour code straight before its words, as some
// writers save it) change the style and leave every character in place, as ezdxf reads them.
TEST(MultiLineTextCodes, CodesWithoutTheirSemicolonKeepTheTextAsEzdxfReadsIt) {
    const auto file = velmora::testing::SamplesDir("dxf") / "mtext_codes_without_semicolon.dxf";
    const auto expected = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/text/testdata/ezdxf_mtext_characters.py", {file});
    ASSERT_EQ(expected.size(), 2u);

    dbtest::Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
    ASSERT_TRUE(db);
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model);
    std::size_t n = 0;
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        OdSmartPtr<OdDbEntity> entity = it->entity();
        auto mtext = OdDbMText::cast(entity.get());
        if (!mtext) continue;
        ASSERT_LT(n, expected.size());
        OdMultiLineText t;
        const std::wstring contents = mtext->contents().str();
        t.contents.assign(contents.begin(), contents.end());
        t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
        t.width = mtext->width();
        const Shown ours = shown(layoutMultiLineText(t));
        EXPECT_EQ(ours.characters, expected[n]["characters"].get<std::string>()) << "text " << n;
        EXPECT_EQ(ours.colours, expected[n]["colours"].get<std::string>()) << "text " << n;
        ++n;
    }
    EXPECT_EQ(n, expected.size());
}

// The multi-line texts of a drawing's model space, in the default font.
std::vector<OdMultiLineText> textsOf(const std::filesystem::path& file) {
    dbtest::Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
    std::vector<OdMultiLineText> texts;
    auto model = db ? OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get()) : nullptr;
    if (!model) return texts;
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        OdSmartPtr<OdDbEntity> entity = it->entity();
        auto mtext = OdDbMText::cast(entity.get());
        if (!mtext) continue;
        OdMultiLineText t;
        const std::wstring contents = mtext->contents().str();
        t.contents.assign(contents.begin(), contents.end());
        t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
        t.height = mtext->textHeight();
        t.width = mtext->width();
        texts.push_back(std::move(t));
    }
    return texts;
}

// A laid-out line, from the top: where its glyphs begin and end, its words and its glyphs.
struct ShownLine {
    double left = 1e300, right = -1e300;
    int words = 0;
    std::vector<const OdPlacedGlyph*> glyphs;  // spaces left out
};

std::vector<ShownLine> linesOf(const OdTextLayout& layout) {
    std::map<double, ShownLine, std::greater<>> lines;
    const OdPlacedGlyph* previous = nullptr;
    for (const OdPlacedGlyph& g : layout.glyphs) {
        ShownLine& line = lines[g.transform.f];
        if (g.character != U' ') {
            if (line.glyphs.empty() || previous->character == U' ') ++line.words;
            line.left = std::min(line.left, g.transform.e);
            line.right = std::max(line.right, g.transform.e + g.glyph->advance * g.transform.a);
            line.glyphs.push_back(&g);
        }
        previous = &g;
    }
    std::vector<ShownLine> out;
    for (auto& [baseline, line] : lines) out.push_back(std::move(line));
    return out;
}

// A justified paragraph fills the text's width with every line but its last, which stays left
// aligned, as ezdxf lays it out; the words keep their order and the letters their widths.
TEST(MultiLineTextParagraphs, JustifiedLinesFillTheWidthButTheLast) {
    const auto file = velmora::testing::SourceTree() / "platform/drawingsdk/text/testdata/mtext_justified.dxf";
    const auto expected = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/text/testdata/ezdxf_mtext_lines.py", {file});
    ASSERT_EQ(expected.size(), 1u);
    const double width = expected[0]["width"].get<double>();
    const auto& ezdxfLines = expected[0]["lines"];
    ASSERT_GE(ezdxfLines.size(), 3u);
    for (std::size_t i = 0; i < ezdxfLines.size(); ++i) {
        EXPECT_NEAR(ezdxfLines[i][0].get<double>(), 0.0, 1e-6);
        const double right = ezdxfLines[i][1].get<double>();
        if (i + 1 < ezdxfLines.size())
            EXPECT_NEAR(right, width, 0.02) << "ezdxf line " << i;
        else
            EXPECT_LT(right, width / 2) << "ezdxf's last line";
    }

    const std::vector<OdMultiLineText> texts = textsOf(file);
    ASSERT_EQ(texts.size(), 1u);
    const OdMultiLineText& t = texts[0];
    ASSERT_DOUBLE_EQ(t.width, width);
    const OdTextLayout layout = layoutMultiLineText(t);
    const std::vector<ShownLine> lines = linesOf(layout);
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lines[i].left, 0.0, 1e-9);
        if (i + 1 < lines.size())
            EXPECT_NEAR(lines[i].right, width, 1e-6);
        else
            EXPECT_LT(lines[i].right, width - t.height);
    }
    EXPECT_EQ(shown(layout).characters, "Loremipsumdolorsitamet,consetetursadipscingelitr,seddiamnonumyeirmodtempor"
                                        "inviduntutlaboreetdoloremagnaaliquyamerat.");
}

// Paragraph codes with indents in drawing units (first line from the left one, left, right) and
// alignments: the first line and the others start (or, right aligned, end) at their indents, no
// line reaches into the right indent, and a distributed paragraph fills the width with every
// line, its last too, by spreading the letters apart.
TEST(MultiLineTextParagraphs, IndentsAndAlignmentsPlaceTheLines) {
    struct Case {
        std::u32string codes;
        double first, others;  // where the first and the other lines start or, right aligned, end
        double rightLimit;     // the width less the right indent
        bool rightAligned;
        bool distributed;
    };
    const Case cases[] = {
        {U"\\pi2;", 2, 0, 60, false, false},
        {U"\\pxi-2,l3,r4;", 1, 3, 56, false, false},
        {U"\\pxi1,l2,r3,qr;", 57, 57, 57, true, false},
        {U"\\pxi-2,l3,r4;\\pi*,l*,r*;", 0, 0, 60, false, false},  // set, then reset
        {U"\\pqd;", 0, 0, 60, false, true},
        {U"\\pi4,qd;", 4, 0, 60, false, true},
    };
    for (const Case& c : cases) {
        std::string label;
        for (char32_t ch : c.codes) odAppendUtf8(label, ch);
        SCOPED_TRACE(label);
        OdMultiLineText t;
        t.contents = c.codes + U"Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed diam nonumy eirmod "
                               U"tempor invidunt ut labore et dolore magna aliquyam erat.";
        t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
        t.height = 2.5;
        t.width = 60;
        const OdTextLayout layout = layoutMultiLineText(t);
        const std::vector<ShownLine> lines = linesOf(layout);
        ASSERT_GE(lines.size(), 4u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            const ShownLine& line = lines[i];
            EXPECT_NEAR(c.rightAligned ? line.right : line.left, i == 0 ? c.first : c.others, 1e-6);
            EXPECT_LE(line.right, c.rightLimit + 1e-6);
            if (c.distributed) {
                EXPECT_NEAR(line.right, c.rightLimit, 1e-6);
            }
        }
        if (c.distributed) {  // the letters of the last line, not only its words, stand apart
            const ShownLine& last = lines.back();
            ASSERT_GE(last.glyphs.size(), 2u);
            const OdPlacedGlyph& a = *last.glyphs[0];
            const OdPlacedGlyph& b = *last.glyphs[1];
            EXPECT_GT(b.transform.e - a.transform.e, a.glyph->advance * a.transform.a + 0.5);
        }
        EXPECT_EQ(shown(layout).characters, "Loremipsumdolorsitamet,consetetursadipscingelitr,seddiamnonumyeirmod"
                                            "temporinviduntutlaboreetdoloremagnaaliquyamerat.");
    }
}

}  // namespace
