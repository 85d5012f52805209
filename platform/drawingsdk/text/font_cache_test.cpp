#include "platform/drawingsdk/text/font_cache.h"

#include <gtest/gtest.h>

namespace {

// Whether a face has serifs, from its own OS/2 table or fontconfig's configuration, whichever
// knows: Liberation's tables say it, the URW faces' tables are empty (fontconfig files Nimbus
// Roman under serif), and the Ming face's PANOSE calls it sans while fontconfig files it as serif.
TEST(FontCache, FacesKnowWhetherTheyHaveSerifs) {
    const struct {
        const char* family;
        OdFontLook look;
    } cases[] = {
        {"Liberation Serif", OdFontLook::kSerif}, {"DejaVu Serif", OdFontLook::kSerif},
        {"Nimbus Roman", OdFontLook::kSerif},     {"AR PL UMing CN", OdFontLook::kSerif},
        {"Liberation Sans", OdFontLook::kSans},   {"DejaVu Sans", OdFontLook::kSans},
        {"Liberation Mono", OdFontLook::kSans},   {"WenQuanYi Micro Hei", OdFontLook::kSans},
    };
    for (const auto& c : cases) {
        const auto font = OdFontCache::instance().family(c.family);
        ASSERT_TRUE(font && font->faceInfo()) << c.family;
        ASSERT_EQ(font->faceInfo()->family, c.family) << "setup.sh installs it";
        EXPECT_EQ(font->faceInfo()->look, c.look) << c.family;
    }
}

const OdFontFaceInfo* faceOfGlyph(const OdFontSet& set, char32_t ch) {
    const OdGlyph* g = set.glyph(ch);
    return g && g->font ? g->font->faceInfo() : nullptr;
}

// The Chinese characters of a style in a serif face come from a serif (Ming) CJK face, those of
// a style in a sans face, or in a shape font, from a sans (Hei) one: a serif Latin text does not
// carry sans Chinese.
TEST(FontCache, ChineseTakesTheLookOfTheStylesLatinFace) {
    auto& cache = OdFontCache::instance();
    const OdFontSet serif{cache.family("Times New Roman"), nullptr};
    const OdFontSet sans{cache.family("Arial"), nullptr};
    const OdFontSet shapes = cache.fontSet("txt", "", {});
    ASSERT_TRUE(serif.primary && sans.primary && shapes.primary);
    EXPECT_EQ(serif.look(), OdFontLook::kSerif);
    EXPECT_EQ(sans.look(), OdFontLook::kSans);
    EXPECT_EQ(shapes.look(), OdFontLook::kSans);
    EXPECT_FALSE(serif.primary->glyph(U'中')) << "the Latin face has no Chinese: the fallback draws it";

    const OdFontFaceInfo* ming = faceOfGlyph(serif, U'中');
    const OdFontFaceInfo* hei = faceOfGlyph(sans, U'中');
    ASSERT_TRUE(ming && hei);
    EXPECT_EQ(ming->look, OdFontLook::kSerif) << ming->family;
    EXPECT_EQ(hei->look, OdFontLook::kSans) << hei->family;
    EXPECT_NE(ming->file, hei->file);
    const OdFontFaceInfo* shapeCjk = faceOfGlyph(shapes, U'中');
    ASSERT_TRUE(shapeCjk);
    EXPECT_EQ(shapeCjk->file, hei->file);
    EXPECT_EQ(shapeCjk->faceIndex, hei->faceIndex);
    // the same faces as the cache's fallbacks of either look
    EXPECT_EQ(cache.cjkFont(OdFontLook::kSerif)->faceInfo()->file, ming->file);
    EXPECT_EQ(cache.cjkFont(OdFontLook::kSans)->faceInfo()->file, hei->file);
}

// A style that names a big font draws the characters the big font lacks in its cells, one text
// height wide, from the CJK face of its Latin face's look.
TEST(FontCache, BigFontCellsTakeTheLookOfTheStylesLatinFace) {
    auto& cache = OdFontCache::instance();
    for (const auto& [family, look] :
         {std::pair{"Times New Roman", OdFontLook::kSerif}, std::pair{"Arial", OdFontLook::kSans}}) {
        SCOPED_TRACE(family);
        OdFontSet set{cache.family(family), nullptr};
        set.bigFontCells = true;
        const OdGlyph* cell = set.glyph(U'中');
        ASSERT_TRUE(cell);
        const auto cells = cache.cjkCellFont(look);
        const auto cjk = cache.cjkFont(look);
        ASSERT_TRUE(cells && cjk);
        EXPECT_EQ(cell, cells->glyph(U'中'));
        EXPECT_EQ(cells->path(), cjk->path());
        // the em square of the CJK face fills one text height
        const OdGlyph* own = cjk->glyph(U'中');
        ASSERT_TRUE(own && cjk->faceInfo());
        EXPECT_NEAR(cell->advance, own->advance / cjk->faceInfo()->emSize, 1e-9);
    }
    EXPECT_NE(cache.cjkCellFont(OdFontLook::kSerif)->path(), cache.cjkCellFont(OdFontLook::kSans)->path());
}

}  // namespace
