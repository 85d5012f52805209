/*
 * Runs OutputPathWithType over a table of typed names and chosen types, with the exact path
 * expected for each.
 */
#include "mainwindow/viewer_page/output_naming.h"

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"

namespace {

TEST(OutputPathWithType, AppendsTheChosenTypeOnlyWhenTheNameLacksIt) {
    const struct {
        const wchar_t* typed;
        const wchar_t* type;
        const wchar_t* written;
    } cases[] = {
        {L"/d/a.jpg", L"jpg", L"/d/a.jpg"},
        {L"/d/a", L"jpg", L"/d/a.jpg"},
        {L"/d/a.png", L"jpg", L"/d/a.png.jpg"},
        {L"/d/plan.PNG", L"png", L"/d/plan.PNG"},
        {L"/d/a.PDF", L"pdf", L"/d/a.PDF"},
        {L"/d/a.pdf.", L"pdf", L"/d/a.pdf..pdf"},
        {L"/d/x.y/plan", L"bmp", L"/d/x.y/plan.bmp"},
        {L"/d/图纸.Dwg", L"dwg", L"/d/图纸.Dwg"},
        {L"/d/图纸.dwg", L"dxf", L"/d/图纸.dwg.dxf"},
    };
    // A trailing dot leaves no matching extension, so "a.pdf." gains a second dot along with the
    // type: "a.pdf..pdf".
    for (const auto& c : cases) EXPECT_EQ(OutputPathWithType(c.typed, c.type), c.written) << W2Utf8(c.typed);
}

}  // namespace
