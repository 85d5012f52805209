#include "platform/drawingsdk/text/font_match.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

namespace {

enum class Look { kSans, kSerif };

// Sans and serif as the installed families' names tell them (DejaVu, Liberation, Nimbus).
Look lookOf(const std::string& family) {
    return family.find("Serif") != std::string::npos || family.find("Roman") != std::string::npos ? Look::kSerif
                                                                                                  : Look::kSans;
}

// Families the machine lacks are stood in for by a face of the weight and slant asked for, in
// the look of the family: a casual sans is no calligraphic face, a heavy sans no regular one.
TEST(FontMatch, SubstitutesKeepTheWeightSlantAndLookAskedFor) {
    struct Case {
        const char* pattern;
        bool bold, italic;
        Look look;
    };
    const Case cases[] = {
        {"Comic Sans MS", false, false, Look::kSans},       {"Comic Sans MS:bold", true, false, Look::kSans},
        {"Comic Sans MS:italic", false, true, Look::kSans}, {"Arial Black", true, false, Look::kSans},
        {"Arial Black:italic", true, true, Look::kSans},    {"Arial", false, false, Look::kSans},
        {"Arial:bold:italic", true, true, Look::kSans},     {"Times New Roman", false, false, Look::kSerif},
        {"Times New Roman:bold", true, false, Look::kSerif}, {"sans-serif", false, false, Look::kSans},
    };
    for (const Case& c : cases) {
        const std::optional<OdFontFace> face = odMatchFontFace(c.pattern);
        ASSERT_TRUE(face) << c.pattern;
        EXPECT_EQ(face->weight >= FC_WEIGHT_DEMIBOLD, c.bold) << c.pattern << ": " << face->family << " " << face->weight;
        EXPECT_EQ(face->slant != FC_SLANT_ROMAN, c.italic) << c.pattern << ": " << face->family << " " << face->slant;
        EXPECT_EQ(lookOf(face->family), c.look) << c.pattern << ": " << face->family;
    }
}

// An installed family answers itself, in the style asked for.
TEST(FontMatch, InstalledFamiliesAnswerThemselves) {
    for (const char* family : {"Liberation Serif", "DejaVu Sans", "Liberation Sans Narrow"}) {
        const std::optional<OdFontFace> face = odMatchFontFace(std::string(family) + ":bold");
        ASSERT_TRUE(face) << family;
        EXPECT_EQ(face->family, family);
        EXPECT_GE(face->weight, FC_WEIGHT_DEMIBOLD) << family;
    }
}

}  // namespace
