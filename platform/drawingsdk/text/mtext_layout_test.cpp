#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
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

    dbtest::Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
    ASSERT_TRUE(db);
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model);
    OdDbObjectIteratorPtr it = model->newIterator();
    ASSERT_FALSE(it->done());
    OdSmartPtr<OdDbEntity> entity = it->entity();
    auto mtext = OdDbMText::cast(entity.get());
    ASSERT_TRUE(mtext);
    OdMultiLineText t;
    const std::wstring contents = mtext->contents().str();
    t.contents.assign(contents.begin(), contents.end());
    t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
    t.height = mtext->textHeight();
    t.width = mtext->width();
    ASSERT_DOUBLE_EQ(t.width, width);
    const OdTextLayout layout = layoutMultiLineText(t);
    // each line's left and right end, from the top
    std::map<double, std::pair<double, double>, std::greater<>> lines;
    for (const OdPlacedGlyph& g : layout.glyphs) {
        if (g.character == U' ') continue;
        auto [line, added] = lines.try_emplace(g.transform.f, 1e300, -1e300);
        line->second.first = std::min(line->second.first, g.transform.e);
        line->second.second = std::max(line->second.second, g.transform.e + g.glyph->advance * g.transform.a);
    }
    ASSERT_GE(lines.size(), 3u);
    std::size_t i = 0;
    for (const auto& [baseline, ends] : lines) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(ends.first, 0.0, 1e-9);
        if (++i < lines.size())
            EXPECT_NEAR(ends.second, width, 1e-6);
        else
            EXPECT_LT(ends.second, width - t.height);
    }
    EXPECT_EQ(shown(layout).characters, "Loremipsumdolorsitamet,consetetursadipscingelitr,seddiamnonumyeirmodtempor"
                                        "inviduntutlaboreetdoloremagnaaliquyamerat.");
}

}  // namespace
