/*
 * Answers the text command's colour, content and position requests from a script and checks the
 * text it writes. A shared helper runs the command and returns the single entity cast to a text,
 * or null when nothing was written or the type differs. The tests vary the colour answer and the
 * style's height, each on a fresh drawing.
 */
#include "commands/markup/text_command.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_texts.h"

namespace {

using U = ScriptedUserIO;

OdDbTextPtr placeText(MarkupDrawing& drawing, const wchar_t* colour, std::vector<OdGePoint3d> moves = {}) {
    OdStaticRxObject<CCmdText> command;
    drawing.run(command, {U::Text(colour), U::Text(L"审核意见"), U::Click({20, 30, 0}, std::move(moves))});
    EXPECT_EQ(drawing.entities().size(), 1u);
    return drawing.entities().empty() ? OdDbTextPtr() : OdDbText::cast(drawing.entities()[0].get());
}

TEST(TextCommand, WritesTheAnsweredTextInItsColourWhereClicked) {
    MarkupDrawing drawing;
    // The cursor passes (5, 5) first, so a position left over from the tracker would differ from
    // the click.
    OdDbTextPtr text = placeText(drawing, L"65280", {{5, 5, 0}});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textString(), OdString(L"审核意见"));
    EXPECT_EQ(text->position(), OdGePoint3d(20, 30, 0));
    EXPECT_EQ(text->textStyle(), GetMarkupTextStyle(drawing.database));
    EXPECT_EQ(text->horizontalMode(), OdDb::kTextLeft);
    EXPECT_EQ(text->verticalMode(), OdDb::kTextBase);
    // Two strings and one point. Pinning the order matters because a scripted text answers
    // whichever string request comes next.
    ASSERT_EQ(drawing.user->requests.size(), 3u);
    EXPECT_EQ(drawing.user->requests[0].prompt, OdString(kTextColorRequest));
    EXPECT_EQ(drawing.user->requests[1].prompt, OdString(kTextContentRequest));
    EXPECT_EQ(drawing.user->requests[0].options, 3);
}

TEST(TextCommand, ColourAnswersAreWindowsColourNumbers) {
    struct Case {
        const wchar_t* answer;
        uint8_t r, g, b;
    };
    // The third number is 0xFF0000, which gives blue because red sits in the lowest byte. The word
    // has no leading digits, so it reads as 0 and becomes black.
    for (const Case& test : {Case{L"255", 255, 0, 0}, Case{L"65280", 0, 255, 0}, Case{L"16711680", 0, 0, 255},
                             Case{L"0xFF", 255, 0, 0}, Case{L"blue", 0, 0, 0}}) {
        SCOPED_TRACE(OdString(test.answer).toUtf8());
        MarkupDrawing drawing;
        OdDbTextPtr text = placeText(drawing, test.answer);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->color().red(), test.r);
        EXPECT_EQ(text->color().green(), test.g);
        EXPECT_EQ(text->color().blue(), test.b);
    }
}

TEST(TextCommand, HeightIsTheStylesOrTenPixelsDiagonalAtTheStart) {
    MarkupDrawing drawing;  // 10 pixels a unit: a 10 × 10 pixel diagonal is √2 units
    EXPECT_NEAR(placeText(drawing, L"0")->height(), std::sqrt(2.0), 1e-9);

    MarkupDrawing fixed;
    // Changes the very style record the command will look up, and does so before it runs, because
    // the tracker reads the size when the point request starts. The 2.5 then wins over the height
    // taken from the zoom.
    auto style = OdDbTextStyleTableRecord::cast(GetMarkupTextStyle(fixed.database).openObject(OdDb::kForWrite).get());
    style->setTextSize(2.5);
    EXPECT_DOUBLE_EQ(placeText(fixed, L"0")->height(), 2.5);
}

}  // namespace
