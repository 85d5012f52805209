/*
 * Checks the readers of attribute text together with the kit's other small text formats: layout
 * sizes, position items, resource ids, fonts and accelerators. Each test feeds literal text to a
 * parser and compares the result, including text that must be refused. The tests share no fixture
 * or state, so they can run in any order. Where a parsed optional is kept for several checks, an
 * ASSERT stops the test before an empty one is dereferenced.
 */
#include "platform/soui/attribute_text.h"

#include <gtest/gtest.h>

#include "platform/soui/accelerator.h"
#include "platform/soui/font.h"
#include "platform/soui/layout_param.h"
#include "platform/soui/res_id.h"
#include "platform/win32/window_constants.h"

namespace SOUI {
namespace {

// An empty pair of braces in the table means the text must be refused. The last row is all digits
// but passes the parser's size limit, and "1e3" shows that exponents aren't integers.
TEST(AttributeText, IntegersReadDecimalOrHexAndNothingElse) {
    const struct {
        const wchar_t* text;
        std::optional<long long> value;
    } cases[] = {{L"12", 12},
                 {L"-7", -7},
                 {L"0x1F", 31},
                 {L"0XfF", 255},
                 {L" 42 ", 42},
                 {L"", {}},
                 {L"12px", {}},
                 {L"0x", {}},
                 {L"1e3", {}},
                 {L"--1", {}},
                 {L"0x1G", {}},
                 {L"+5", 5},
                 {L"999999999999999999999", {}}};
    // EXPECT lets the remaining rows run after a mismatch, and the streamed text tells which row
    // failed.
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << ToUtf8(c.text);
}

TEST(AttributeText, BooleansAreOffOnlyForZeroAndFalse) {
    for (const wchar_t* off : {L"0", L"false", L"FALSE", L" False "}) EXPECT_FALSE(ParseBool(off));
    // Empty text is on, so an attribute written without a value switches its feature on.
    for (const wchar_t* on : {L"1", L"true", L"yes", L"2", L""}) EXPECT_TRUE(ParseBool(on));
}

TEST(AttributeText, ColoursKeepRedLowAndAlphaHigh) {
    EXPECT_EQ(ParseColor(L"#FF0000"), RGBA(255, 0, 0, 255));
    // The last pair is the alpha, not the first, which matters when colours are copied from a
    // source that writes ARGB.
    EXPECT_EQ(ParseColor(L"#33333388"), RGBA(0x33, 0x33, 0x33, 0x88));
    EXPECT_EQ(ParseColor(L"#0f0"), RGBA(0, 255, 0, 255));
    EXPECT_EQ(ParseColor(L"rgb(1,2,3)"), RGBA(1, 2, 3, 255));
    EXPECT_EQ(ParseColor(L"RGBA(1, 2, 3, 4)"), RGBA(1, 2, 3, 4));
    // The refused forms cover a colour name, five hex digits, a missing channel, a channel above
    // 255, a letter past F and empty text.
    for (const wchar_t* bad : {L"red", L"#12345", L"rgb(1,2)", L"rgb(1,2,300)", L"#GG0000", L""}) {
        EXPECT_FALSE(ParseColor(bad).has_value()) << ToUtf8(bad);
    }
}

TEST(AttributeText, SidesTakeOneTwoOrFourNumbers) {
    const auto one = ParseSides(L"4");
    ASSERT_TRUE(one);
    // Four sides of 4 add up to 16, so one sum covers them all.
    EXPECT_EQ(one->left + one->top + one->right + one->bottom, 16);
    const auto two = ParseSides(L"16,10");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->left, 16);
    EXPECT_EQ(two->top, 10);
    EXPECT_EQ(two->right, 16);
    const auto four = ParseSides(L"1,2,3,4");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->bottom, 4);
    // Three numbers match none of the accepted forms, so no side is guessed.
    EXPECT_FALSE(ParseSides(L"1,2,3"));
    EXPECT_FALSE(ParseSides(L"a"));
}

TEST(LayoutSizes, UnitsMarkersAndScale) {
    const auto dp = SLayoutSize::Parse(L"10", SizeUnit::kDp);
    ASSERT_TRUE(dp);
    EXPECT_EQ(dp->ToPixels(100), 10);
    // The argument is a scale in percent: 10 * 150 / 100 = 15. The px size further down keeps its
    // 10 even at 200.
    EXPECT_EQ(dp->ToPixels(150), 15);
    EXPECT_EQ(dp->ToPixels(125), 13);  // 12.5 rounds away from zero
    const auto px = SLayoutSize::Parse(L"10px", SizeUnit::kDp);
    ASSERT_TRUE(px);
    EXPECT_EQ(px->ToPixels(200), 10);
    EXPECT_TRUE(SLayoutSize::Parse(L"-1", SizeUnit::kDp)->IsWrap());
    EXPECT_TRUE(SLayoutSize::Parse(L"wrap_content", SizeUnit::kDp)->IsWrap());
    EXPECT_TRUE(SLayoutSize::Parse(L"-2", SizeUnit::kDp)->IsFill());
    EXPECT_TRUE(SLayoutSize::Parse(L"match_parent", SizeUnit::kDp)->IsFill());
    // The numbers -1 and -2 are markers, not lengths, and other negative sizes such as -3 are
    // refused.
    EXPECT_FALSE(SLayoutSize::Parse(L"-3", SizeUnit::kDp));
    EXPECT_FALSE(SLayoutSize::Parse(L"10em", SizeUnit::kDp));
}

// The leading character picks the kind. For "-5" the minus is used up as the marker for kEnd and
// the offset is a positive 5, while in "|-20" the bar is the marker and the offset keeps its sign.
TEST(LayoutSizes, PosItemsReadTheirForms) {
    using Kind = PosItem::Kind;
    const struct {
        const wchar_t* text;
        Kind kind;
        float value;
    } cases[] = {{L"5", Kind::kStart, 5},      {L"-5", Kind::kEnd, 5},       {L"|-20", Kind::kCenter, -20},
                 {L"%50", Kind::kPercent, 50}, {L"[4", Kind::kAfterPrev, 4}, {L"]4", Kind::kBeforePrev, 4},
                 {L"@30", Kind::kSize, 30}};
    for (const auto& c : cases) {
        const auto item = PosItem::Parse(c.text, SizeUnit::kDp);
        ASSERT_TRUE(item) << c.value;
        EXPECT_EQ(item->kind, c.kind);
        // Exact comparison of floats works here because these small whole numbers have exact
        // representations.
        EXPECT_EQ(item->offset.value, c.value);
    }
    EXPECT_FALSE(PosItem::Parse(L"x", SizeUnit::kDp));
}

TEST(ResourceIds, SplitAtTheFirstColonAndDefaultToLayout) {
    std::wstring type, name;
    // The result counts the pieces found: 2 with a type, 1 for a bare name.
    EXPECT_EQ(SplitResourceId(L"LAYOUTGLOBAL:part_main_bottom", type, name), 2);
    EXPECT_EQ(type, L"LAYOUTGLOBAL");
    EXPECT_EQ(name, L"part_main_bottom");
    EXPECT_EQ(SplitResourceId(L"page_home", type, name), 1);
    EXPECT_EQ(name, L"page_home");
    // The split is made once, so later colons remain part of the name.
    EXPECT_EQ(SplitResourceId(L"xml:a:b", type, name), 2);
    EXPECT_EQ(name, L"a:b");
    EXPECT_EQ(ResourceId::Parse(L"page_home").ToString(), L"LAYOUT:page_home");
    // Parse raises the type to upper case and leaves the name as written.
    EXPECT_EQ(ResourceId::Parse(L"uidef:xml_init").ToString(), L"UIDEF:xml_init");
}

TEST(Fonts, DescriptionsOverrideTheBaseKeyByKey) {
    SFontDesc base;
    base.face = L"宋体";
    base.size = 12;
    const auto font = SFontDesc::Parse(L"size:14,bold:1,underline:1", base);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, L"宋体");
    EXPECT_EQ(font->size, 14);
    EXPECT_TRUE(font->bold);
    EXPECT_TRUE(font->underline);
    EXPECT_FALSE(font->italic);
    // "adding" is relative to the base size: 12 + 2 = 14, where "size" replaces it.
    EXPECT_EQ(SFontDesc::Parse(L"adding:2", base)->size, 14);
    EXPECT_EQ(SFontDesc::Parse(L"face:微软雅黑", base)->face, L"微软雅黑");
    // An unknown key or an unreadable number fails the whole description; it isn't skipped in
    // favour of the base.
    EXPECT_FALSE(SFontDesc::Parse(L"weight:3", base));
    EXPECT_FALSE(SFontDesc::Parse(L"size:big", base));
}

TEST(Accelerators, ParseModifiersInAnyOrderAndPrintThemBack) {
    const auto a = SAccelerator::Parse(L"Shift+ctrl+ALT+f5");
    ASSERT_TRUE(a);
    // Function keys have consecutive codes from VK_F1, so F5 is four further on.
    EXPECT_EQ(a->GetKey(), VK_F1 + 4);
    EXPECT_EQ(a->GetModifiers(), SAccelerator::kCtrl | SAccelerator::kAlt | SAccelerator::kShift);
    // Printing uses a fixed order of ctrl, alt, shift, whatever order was read.
    EXPECT_EQ(a->ToString(), L"ctrl+alt+shift+F5");
    EXPECT_EQ(SAccelerator::Parse(L"ctrl+o")->GetKey(), 'O');
    EXPECT_EQ(SAccelerator::Parse(L"esc")->GetKey(), VK_ESCAPE);
    EXPECT_EQ(SAccelerator::Parse(L"ctrl+del")->ToString(), L"ctrl+del");
    EXPECT_FALSE(SAccelerator::Parse(L"hyper+a"));
    EXPECT_FALSE(SAccelerator::Parse(L"ctrl+"));
    // The virtual key codes for function keys end at F24.
    EXPECT_FALSE(SAccelerator::Parse(L"ctrl+f25"));
}

}  // namespace
}  // namespace SOUI
