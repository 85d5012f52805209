/*
 * Checks drawing by rendering into offscreen images and comparing single pixels. The fixture holds
 * a nine-grid picture, its skins and a layout; a test adds any further resources before it builds
 * the app from them. Host tests then create the window and render it, while the others call the
 * render target or a skin directly. Exact comparisons are kept for flat colours, and text and
 * blended colours get tolerances or bounds.
 */
#include "platform/soui/render_target.h"

#include <gtest/gtest.h>

#include "platform/soui/host_wnd.h"
#include "platform/soui/skin_scrollbar.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/soui/text_format.h"

namespace SOUI {
namespace {

using testing::KitApp;
using testing::MakePng;
using testing::ResourceFiles;

// Opaque colours, so the premultiplied values that Pixel returns equal the plain ones.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// 9×9: red 2-pixel corners, green edges, blue middle.
std::string NineGridPng() {
    return MakePng(9, 9, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 2, 2, 5, 5);
        cairo_fill(cr);
        // Painted last, over the green: squares of 2 pixels starting at 0 and 7 fill the four
        // corners of the 9-pixel picture.
        cairo_set_source_rgb(cr, 1, 0, 0);
        for (int x : {0, 7}) {
            for (int y : {0, 7}) cairo_rectangle(cr, x, y, 2, 2);
        }
        cairo_fill(cr);
    });
}

class Rendering : public ::testing::Test {
protected:
    Rendering() {
        files.Add("PNG", "grid", NineGridPng());
        files.Add("UIDEF", "init", R"(<uidef><skin>
            <imgframe name="frame" src="grid" margin="2,2,2,2"/>
            <colorrect name="states" normal="#ff0000" hover="#00ff00" cornerSize="0"/>
          </skin></uidef>)");
        // The blue window covers the whole host, and the other three lie on top of it, so the
        // faded one blends with blue.
        files.Add("LAYOUT", "card", R"(<SOUI size="100,60" translucent="1"><root>
            <window name="round" pos="0,0,100,60" colorBkgnd="#0000ff" round="10"/>
            <window name="frame" pos="10,10,50,50" skin="frame"/>
            <window name="states" pos="60,10,90,30" skin="states"/>
            <window name="faded" pos="60,40,90,50" colorBkgnd="#ffffff" alpha="128"/>
          </root></SOUI>)");
    }
    ResourceFiles files;
};

TEST_F(Rendering, TranslucentHostsRoundCornersNineGridsAndStates) {
    KitApp kit(files, L"UIDEF:init");
    ASSERT_TRUE(kit.ok) << ToUtf8(kit.app.LastError());
    SHostWnd host(L"card");
    ASSERT_TRUE(host.Create(nullptr)) << ToUtf8(kit.app.LastError());
    SOffscreen image(100, 60);
    host.RenderTo(image.target(), CRect(0, 0, 100, 60));

    // The corner's circle has its centre at (10,10) and radius 10. The middle of pixel (0,0) is
    // about 13.4 away, so it stays uncovered.
    EXPECT_EQ(image.Pixel(0, 0) >> 24, 0u);  // outside the rounded corner: see-through
    EXPECT_EQ(image.Pixel(55, 5), kBlue);
    // The nine-grid keeps 2-pixel corners and stretches the edges and the middle.
    EXPECT_EQ(image.Pixel(10, 10), kRed);
    EXPECT_EQ(image.Pixel(11, 11), kRed);
    EXPECT_EQ(image.Pixel(30, 10), kGreen);
    EXPECT_EQ(image.Pixel(10, 30), kGreen);
    EXPECT_EQ(image.Pixel(30, 30), kBlue);
    // The frame spans 10 to 50, so its last corner covers 48 and 49.
    EXPECT_EQ(image.Pixel(49, 49), kRed);
    EXPECT_EQ(image.Pixel(75, 20), kRed);
    // Half-transparent white over blue.
    const std::uint32_t faded = image.Pixel(75, 45);
    // Red comes from the white alone, 255 × 128 / 255 = 128. Blue gets 128 from the white and 127
    // from below, which makes 255 again.
    EXPECT_NEAR(static_cast<int>((faded >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(faded & 0xFF, 0xFFu);

    // The second rendering checks the hover colour and the scale together. At 200 percent the
    // middle of the state window moves from (75,20) to (150,40).
    host.FindChildByName(L"states")->ModifyState(WndState_Hover, 0);
    host.SetHostScale(200);
    SOffscreen scaled(200, 120);
    // The host's rectangle is in pixels, so it is doubled along with the scale.
    host.Move(CRect(0, 0, 200, 120));
    host.RenderTo(scaled.target(), CRect(0, 0, 200, 120));
    EXPECT_EQ(scaled.Pixel(150, 40), kGreen);
    EXPECT_EQ(scaled.Pixel(23, 23), kRed);  // corners grow with the scale: 20..24
    // The first pixels past the scaled corner already belong to the middle.
    EXPECT_EQ(scaled.Pixel(25, 25), kBlue);
}

TEST_F(Rendering, TextIsAlignedInsideItsRectangleAndShortenedWithAnEllipsis) {
    KitApp kit(files);
    SOffscreen image(200, 40);
    SRenderTarget& rt = image.target();
    // On an opaque white ground any other value counts as ink, the soft edges of glyphs included.
    rt.FillSolidRect(CRect(0, 0, 200, 40), RGBA(255, 255, 255, 255));
    SFontDesc font;
    font.size = 16;
    rt.SelectFont(font, 100);
    const std::wstring text = L"中文 Latin";
    const CSize extent = rt.MeasureText(text);
    // Loose bounds, since the exact extent depends on the fonts installed.
    EXPECT_GT(extent.cx, 40);
    EXPECT_GT(extent.cy, 10);
    rt.DrawText(text, CRect(0, 0, 200, 40), DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGBA(0, 0, 0, 255));
    // Ink only between the centred text's ends.
    int left = 200, right = -1;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 40; ++y) {
            if (image.Pixel(x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The tolerance takes up the blank space beside the outer glyphs and the rounding to whole
    // pixels.
    EXPECT_NEAR((left + right) / 2, 100, 3);
    EXPECT_LE(right - left, extent.cx);

    // Too long for 60 pixels: the end becomes "…" and nothing is drawn past the rectangle.
    SOffscreen narrow(100, 30);
    // A new image starts out transparent, so it needs its white ground before the comparison with
    // kWhite.
    narrow.target().FillSolidRect(CRect(0, 0, 100, 30), RGBA(255, 255, 255, 255));
    narrow.target().SelectFont(font, 100);
    narrow.target().DrawText(L"a rather long caption", CRect(0, 0, 60, 30), DT_END_ELLIPSIS | DT_SINGLELINE,
                             RGBA(0, 0, 0, 255));
    for (int y = 0; y < 30; ++y) {
        // ASSERT ends the test at the first stray pixel instead of reporting hundreds.
        for (int x = 60; x < 100; ++x) ASSERT_EQ(narrow.Pixel(x, y), kWhite) << x << "," << y;
    }
    // Wrapped at a width, the text grows downwards.
    EXPECT_GT(rt.MeasureText(L"one two three four five", DT_WORDBREAK, 60).cy, extent.cy);
}

TEST(Lines, OnePixelLinesCoverWholePixelsEndsIncluded) {
    SOffscreen image(12, 12);
    image.target().DrawLine(CPoint(2, 5), CPoint(8, 5), RGBA(0, 0, 0, 255));
    // Right and bottom are exclusive: the outline's last column is 10 and its last row 11.
    image.target().DrawRectangle(CRect(1, 8, 11, 12), RGBA(255, 0, 0, 255));
    for (int x = 2; x <= 8; ++x) EXPECT_EQ(image.Pixel(x, 5), 0xFF000000u) << x;
    // The pixels before, after, above and below stay untouched. A line off the pixel centres would
    // spill into them as half-transparent ink.
    EXPECT_EQ(image.Pixel(1, 5), 0u);
    EXPECT_EQ(image.Pixel(9, 5), 0u);
    EXPECT_EQ(image.Pixel(5, 4), 0u);
    EXPECT_EQ(image.Pixel(5, 6), 0u);
    EXPECT_EQ(image.Pixel(1, 8), kRed);
    EXPECT_EQ(image.Pixel(10, 11), kRed);
    EXPECT_EQ(image.Pixel(5, 10), 0u);  // only the outline
}

TEST(PrivateFonts, AProgramsFontFileJoinsTheFontsAndABadOneIsRefused) {
    // This check needs the font file to be present on the machine that runs the tests.
    EXPECT_TRUE(RegisterPrivateFontFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
    EXPECT_FALSE(RegisterPrivateFontFile("/nonexistent/font.ttf"));
}

TEST_F(Rendering, BitmapsStretchTileOrKeepTheirSize) {
    KitApp kit(files);
    std::wstring error;
    const auto grid = SBitmap::Decode(NineGridPng(), error);
    ASSERT_TRUE(grid) << ToUtf8(error);
    SOffscreen image(40, 20);
    image.target().DrawBitmap(CRect(0, 0, 18, 18), *grid, CRect(0, 0, 9, 9), 255, ExpandMode::kStretch);
    image.target().DrawBitmap(CRect(20, 0, 40, 20), *grid, CRect(0, 0, 2, 2), 255, ExpandMode::kTile);
    EXPECT_EQ(image.Pixel(1, 1), kRed);  // a 2-pixel corner doubled
    // The middle of pixel (2,2) reads source position 1.25, between the centres of source pixels 0
    // and 1. Both are red, so smoothing cannot change the colour.
    EXPECT_EQ(image.Pixel(2, 2), kRed);
    EXPECT_EQ(image.Pixel(9, 9), kBlue);
    // The source is just the red corner. Green here would mean that tiling had picked up
    // neighbouring pixels.
    EXPECT_EQ(image.Pixel(39, 19), kRed);  // red tiles all over
    SOffscreen natural(20, 20);
    natural.target().DrawBitmap(CRect(0, 0, 20, 20), *grid, CRect(0, 0, 9, 9), 255, ExpandMode::kNatural);
    // The last pixel of the 9-pixel picture, drawn unscaled.
    EXPECT_EQ(natural.Pixel(8, 8), kRed);
    EXPECT_EQ(natural.Pixel(12, 12) >> 24, 0u);  // nothing beyond its own size
}

TEST_F(Rendering, ScrollBarSkinsPickPartsByColumnAndStatesByRow) {
    // 8 columns × 4 rows of 6×6 cells; a cell's red is its column × 30, its green its row × 60.
    files.Add("PNG", "bars", MakePng(48, 24, [](cairo_t* cr) {
                  for (int col = 0; col < 8; ++col) {
                      for (int row = 0; row < 4; ++row) {
                          cairo_set_source_rgb(cr, col * 30 / 255.0, row * 60 / 255.0, 0);
                          cairo_rectangle(cr, col * 6, row * 6, 6, 6);
                          cairo_fill(cr);
                      }
                  }
              }));
    // Eight parts in 48 pixels and four states in 24 give the cells of 6×6.
    files.Add("UIDEF", "bars",
              R"(<uidef><skin><scrollbar name="bars" src="bars" parts="8" margin="1,1,1,1"/></skin></uidef>)");
    KitApp kit(files, L"UIDEF:bars");
    ASSERT_TRUE(kit.ok) << ToUtf8(kit.app.LastError());
    // The cast gives null if the name belongs to another kind of skin, and the next check stops
    // before it is used.
    auto* bars = dynamic_cast<SSkinScrollbar*>(kit.app.GetSkin(L"bars", 100));
    ASSERT_NE(bars, nullptr);
    SOffscreen image(40, 40);
    bars->DrawPart(image.target(), CRect(0, 0, 10, 30), ScrollBarPart::kThumb, true, WndState_Hover);
    bars->DrawPart(image.target(), CRect(20, 0, 40, 10), ScrollBarPart::kLineDown, false, WndState_PushDown);
    // Red 60 is column 2, the vertical thumb, and green 60 is row 1, hover.
    EXPECT_EQ(image.Pixel(5, 15), 0xFF000000u | (60u << 16) | (60u << 8));
    // Red 150 is column 5, the horizontal line-down button, and green 120 is row 2, pushed.
    EXPECT_EQ(image.Pixel(30, 5), 0xFF000000u | (150u << 16) | (120u << 8));
    EXPECT_EQ(bars->GetSkinSize(), CSize(6, 6));
    // The size of one cell follows the scale: 6 × 150 / 100 = 9.
    EXPECT_EQ(kit.app.GetSkin(L"bars", 150)->GetSkinSize(), CSize(9, 9));
}

TEST_F(Rendering, ColouriseGivesSkinsTheHueOfTheColourAndKeepsTransparency) {
    KitApp kit(files, L"UIDEF:init");
    SHostWnd host(L"card");
    ASSERT_TRUE(host.Create(nullptr));
    host.FindChildByName(L"states")->SetColorize(RGBA(0, 0, 255, 255));
    SOffscreen image(100, 60);
    host.RenderTo(image.target(), CRect(0, 0, 100, 60));
    const std::uint32_t tinted = image.Pixel(75, 20);  // the red state skin
    // A comparison of channels is enough, as the exact tint depends on how the colour is
    // converted.
    EXPECT_GT(tinted & 0xFF, (tinted >> 16) & 0xFF);   // now bluer than red
    EXPECT_EQ(tinted >> 24, 0xFFu);
    EXPECT_EQ(image.Pixel(0, 0) >> 24, 0u);
}

}  // namespace
}  // namespace SOUI
