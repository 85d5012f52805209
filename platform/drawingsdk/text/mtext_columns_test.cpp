/*
 * Checks how numbered lines spread over text columns, at two levels. The first test sends whole
 * texts through layoutMultiLineText(), finds the lines again from their glyphs and compares their
 * columns with the expected ones; the second calls odPlaceLinesInColumns() directly with bare line
 * heights. Lines are recognised by their characters, so the sample texts have to keep the form
 * "Line N" with a single digit.
 */
#include "platform/drawingsdk/text/mtext_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/drawingsdk/text/font_cache.h"
#include "platform/drawingsdk/text/text_layout.h"

namespace {

using Type = OdDbMTextColumns::Type;

// Where each "Line N" of a laid-out text landed: its column and its row within the column.
struct Spot {
    int column = -1;
    double top = 0.0;
};

std::map<int, Spot> spotsOf(const OdTextLayout& layout, double pitch) {
    std::map<int, Spot> spots;
    for (std::size_t i = 0; i + 5 < layout.glyphs.size(); ++i) {
        if (layout.glyphs[i].character != U'L' || layout.glyphs[i + 1].character != U'i') continue;
        const int number = static_cast<int>(layout.glyphs[i + 5].character - U'0');
        const double x = layout.glyphs[i].transform.apply({0, 0}).x;
        const double y = layout.glyphs[i].transform.apply({0, 0}).y;
        spots[number] = {static_cast<int>(std::floor(x / pitch + 1e-6)), y};
    }
    return spots;
}

// The cases of a drawing that frames each column the CAD program laid out (text height 2.5):
// the column every line must land in comes from those frames.
struct Case {
    const char* name;
    std::u32string contents;
    OdDbMTextColumns columns;
    // Lines left out here are not checked for their column, but still take part in the comparison
    // of the column tops.
    std::map<int, int> columnOfLine;
};

OdDbMTextColumns columns(Type type, int count, double width, double gutter, double height,
                         std::vector<double> heights = {}, bool autoHeight = false) {
    OdDbMTextColumns c;
    c.type = type;
    c.count = count;
    c.width = width;
    c.gutter = gutter;
    c.height = height;
    c.heights = std::move(heights);
    c.autoHeight = autoHeight;
    return c;
}

TEST(MultiLineTextColumns, LinesLandInTheColumnsTheirFramesShow) {
    // At a line spacing factor of 1 the baselines of 2.5 high lines lie 2.5 * 5/3 = 4.17 apart:
    // two lines reach 6.67 and fit into 7.0885, a third would need 10.83.
    const OdDbMTextColumns fixed = columns(Type::kStatic, 3, 23.145, 5.463, 7.0885);
    const Case cases[] = {
        {"static, flowing", U"Line 1\\PLine 2\\PLine 3\\PLine 4", fixed, {{1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {"static, break after the first line",
         U"Line 1\\NLine 2\\PLine 3\\PLine 4",
         fixed,
         {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"static, break with its paragraph end",
         U"Line 1\\PLine 2\\N\\PLine 3\\PLine 4",
         fixed,
         {{1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {"static, breaks past the last column",
         U"Line 1\\PLine 2\\N\\N\\N\\PLine 3\\N\\PLine 4",
         fixed,
         {{1, 0}, {2, 0}, {3, 2}, {4, 2}}},
        {"dynamic, auto height",
         U"Line 1\\PLine 2\\PLine 3\\PLine 4\\PLine 5\\PLine 6\\PLine 7\\PLine 8\\PLine 9",
         columns(Type::kDynamic, 3, 24.613, 1.2005, 12.0, {}, true),
         {{1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}}},
        {"dynamic, own heights",
         U"Line 1\\PLine 2\\PLine 3\\PLine 4\\PLine 5\\PLine 6",
         columns(Type::kDynamic, 3, 21.675, 1.2005, 12.0, {11.777, 3.7942, 19.586}),
         {{1, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 2}}},
        {"dynamic, own heights and breaks",
         U"Line 1\\PLine 2\\NLine 3\\PLine 4\\PLine 5\\NLine 6",
         columns(Type::kDynamic, 4, 21.675, 1.2005, 12.0, {11.777, 3.7942, 19.586, 0.0}),
         {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OdMultiLineText t;
        t.contents = c.contents;
        t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
        t.height = 2.5;
        t.width = 80;  // the whole frame: columns wrap at their own width instead
        t.columns = c.columns;
        const auto spots = spotsOf(layoutMultiLineText(t), c.columns.width + c.columns.gutter);
        for (const auto& [line, column] : c.columnOfLine) {
            // ASSERT leaves the test here, since spots.at() below would throw for a missing line.
            ASSERT_TRUE(spots.count(line)) << "Line " << line;
            EXPECT_EQ(spots.at(line).column, column) << "Line " << line;
        }
        // every column starts at the top
        std::map<int, double> topOfColumn;
        // The map runs in order of line number, so the first line met in a column is its top one.
        for (const auto& [line, spot] : spots)
            if (!topOfColumn.count(spot.column)) topOfColumn[spot.column] = spot.top;
        for (const auto& [column, top] : topOfColumn) EXPECT_NEAR(top, topOfColumn.begin()->second, 1e-9);
    }
}

TEST(MultiLineTextColumns, ReversedFlowAndPlainTexts) {
    OdDbMTextColumns reversed = columns(Type::kStatic, 2, 10, 2, 3);
    reversed.flowReversed = true;
    const std::vector<OdColumnLine> three{{1, false}, {1, false}, {1, false}};
    // Two lines of height 1 at spacing 1.5 reach 2.5 and fit into the height 3; the third would
    // reach 4. Reversed flow fills the right column first, hence 1, 1, 0.
    const OdColumnPlacement placed = odPlaceLinesInColumns(three, 1.5, reversed);
    EXPECT_EQ(placed.columns, 2);
    EXPECT_EQ(placed.column, (std::vector<int>{1, 1, 0}));

    // without columns a column break is an ordinary line end, and blank lines keep their room
    const std::vector<OdColumnLine> broken{{1, true, false}, {1, true, true}, {1, false}};
    // The first baseline lies one line height below the top, the next ones 1.5 lower each, across
    // both breaks.
    const OdColumnPlacement plain = odPlaceLinesInColumns(broken, 1.5, {});
    EXPECT_EQ(plain.column, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(plain.baseline, (std::vector<double>{-1.0, -2.5, -4.0}));

    // a zero column height cannot make a column per line without end
    OdDbMTextColumns flat = columns(Type::kDynamic, 0, 10, 1, 0.0, {}, true);
    const OdColumnPlacement one = odPlaceLinesInColumns(three, 1.5, flat);
    EXPECT_EQ(one.columns, 1);
}

}  // namespace
