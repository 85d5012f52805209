#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/soui/bitmap.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/soui/window.h"
#include "testing/temp_environment.h"
#include "ui/helpers/image_helpers.h"
#include "ui/helpers/path_helpers.h"
#include "ui/helpers/text_helpers.h"
#include "ui/helpers/window_helpers.h"

namespace {

TEST(UiHelpers, ScaleByPercentRoundsHalvesUp) {
    const struct {
        int value, percent, expected;
    } cases[] = {{320, 100, 320}, {320, 125, 400},  {7, 150, 11}, {5, 150, 8},
                 {3, 125, 4},     {800, 175, 1400}, {-2, 125, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleByPercent(c.value, c.percent), c.expected) << c.value << "×" << c.percent;
}

TEST(UiHelpers, KeepRectInsideMovesWhatFitsAndRefusesWhatDoesNot) {
    const RECT bounds{0, 0, 100, 100};
    RECT rect{90, -5, 110, 15};
    EXPECT_TRUE(KeepRectInside(&rect, &bounds));
    EXPECT_EQ(rect.left, 80);
    EXPECT_EQ(rect.top, 0);
    RECT wide{0, 0, 120, 10};
    EXPECT_FALSE(KeepRectInside(&wide, &bounds));
    EXPECT_FALSE(KeepRectInside(nullptr, &bounds));
}

TEST(UiHelpers, MimeTypesComeFromTheFileNamesExtensionWithoutCase) {
    const struct {
        const wchar_t* path;
        const wchar_t* type;  // null: no type
    } cases[] = {
        {L"/tmp/a.png", L"image/png"},      {L"/tmp/A.PNG", L"image/png"},
        {L"/tmp/photo.JPG", L"image/jpeg"}, {L"/tmp/photo.jpeg", L"image/jpeg"},
        {L"/tmp/photo.Jpe", L"image/jpeg"}, {L"/tmp/scan.tif", L"image/tiff"},
        {L"/tmp/scan.TIFF", L"image/tiff"}, {L"/tmp/plan.bmp", L"image/bmp"},
        {L"/tmp/v1.2/drawing", nullptr},    {L"/tmp/name.", nullptr},
        {L"noextension", nullptr},
    };
    for (const auto& c : cases) {
        wchar_t type[50] = L"untouched";
        EXPECT_EQ(GetMimeTypeFromPath(c.path, type, std::size(type)), c.type != nullptr) << SOUI::ToUtf8(c.path);
        if (c.type) {
            EXPECT_STREQ(type, c.type) << SOUI::ToUtf8(c.path);
        }
    }
    // An extension longer than the buffer fails instead of overrunning it.
    const std::wstring long_extension = L"/tmp/a." + std::wstring(100, L'x');
    wchar_t type[50];
    EXPECT_FALSE(GetMimeTypeFromPath(long_extension.c_str(), type, std::size(type)));
    wchar_t tiny[8];
    EXPECT_FALSE(GetMimeTypeFromPath(L"a.png", tiny, std::size(tiny)));
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override { Gdiplus::GdiplusStartup(&token, &input, nullptr); }
    void TearDown() override { Gdiplus::GdiplusShutdown(token); }
    // A 40×40 picture: left half red, right half blue, opaque.
    static std::unique_ptr<Gdiplus::Bitmap> TwoColours() {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(40, 40, Gdiplus::PixelFormat32bppARGB);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x)
                bitmap->SetPixel(x, y, x < 20 ? Gdiplus::Color(255, 0, 0) : Gdiplus::Color(0, 0, 255));
        }
        return bitmap;
    }
    static std::uintmax_t SavedSize(Gdiplus::Image* image, const std::filesystem::path& path, int quality) {
        EXPECT_TRUE(SaveImageToFile(image, path.wstring().c_str(), quality)) << path;
        return std::filesystem::file_size(path);
    }
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    velmora::testing::TempEnvironment env;
};

TEST_F(Pictures, ExtensionsInCapitalsSaveAndTheJpegQualityCounts) {
    auto picture = TwoColours();
    // Detail for the JPEG encoder to spend its quality on.
    for (int i = 0; i < 40; ++i) picture->SetPixel(i, (i * 7) % 40, Gdiplus::Color(0, 255, 0));
    const auto folder = env.tempDir();
    EXPECT_GT(SavedSize(picture.get(), folder / "best.JPG", 95), SavedSize(picture.get(), folder / "worst.jpeg", 5));
    SavedSize(picture.get(), folder / "plan.PNG", 100);
    std::unique_ptr<Gdiplus::Bitmap> back(Gdiplus::Bitmap::FromFile((folder / "plan.PNG").wstring().c_str()));
    Gdiplus::Color colour;
    back->GetPixel(30, 5, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFF0000FFu);
    // No encoder: fails before any file is touched.
    EXPECT_FALSE(SaveImageToFile(picture.get(), (folder / "scan.tif").wstring().c_str(), 100));
    EXPECT_FALSE(std::filesystem::exists(folder / "scan.tif"));
    EXPECT_FALSE(SaveImageToFile(nullptr, (folder / "x.png").wstring().c_str(), 100));
}

TEST_F(Pictures, ACircleCutLeavesTheCornersTransparentAndKeepsTheMiddle) {
    auto picture = TwoColours();
    const struct { int width, height; } sizes[] = {{0, 0}, {20, 20}, {80, 80}};
    for (const auto& s : sizes) {
        std::unique_ptr<Gdiplus::Bitmap> circle(MakeCircleBitmap(picture.get(), s.width, s.height));
        ASSERT_TRUE(circle);
        const int w = static_cast<int>(circle->GetWidth()), h = static_cast<int>(circle->GetHeight());
        EXPECT_EQ(w, s.width > 0 ? s.width : 40);
        Gdiplus::Color colour;
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            circle->GetPixel(x, y, &colour);
            EXPECT_EQ(colour.GetA(), 0) << w << " corner " << x << "," << y;
        }
        circle->GetPixel(w / 4, h / 2, &colour);
        EXPECT_EQ(colour.GetValue(), 0xFFFF0000u) << w;
        circle->GetPixel(w * 3 / 4, h / 2, &colour);
        EXPECT_EQ(colour.GetValue(), 0xFF0000FFu) << w;
    }
    EXPECT_EQ(MakeCircleBitmap(nullptr, 10, 10), nullptr);
}

TEST_F(Pictures, PixelsTravelBetweenPicturesAndKitBitmaps) {
    auto picture = TwoColours();
    picture->SetPixel(0, 0, Gdiplus::Color(128, 255, 255, 255));
    const auto kit = ImageToKitBitmap(picture.get());
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->Size(), SOUI::CSize(40, 40));
    std::unique_ptr<Gdiplus::Bitmap> back(KitBitmapToImage(kit.get()));
    ASSERT_TRUE(back);
    Gdiplus::Color colour;
    back->GetPixel(0, 0, &colour);
    EXPECT_EQ(colour.GetA(), 128);
    EXPECT_EQ(colour.GetR(), 255);
    back->GetPixel(39, 39, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFF0000FFu);
    const std::string png = SOUI::testing::MakePng(3, 2, [](cairo_t*) {});
    const auto decoded = KitBitmapFromMemory(png.data(), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Size(), SOUI::CSize(3, 2));
    EXPECT_EQ(KitBitmapFromMemory("not a picture", 13)->Size(), SOUI::CSize(0, 0));
}

TEST_F(Pictures, PixelsBecomePicturesOnlyInFormatsWithFourBytes) {
    const std::uint32_t pixels[] = {0xFF112233, 0x80FFFFFF, 0xFF0000FF, 0x00000000, 0xFFFF0000, 0xFF00FF00};
    std::unique_ptr<Gdiplus::Bitmap> picture(BitmapFromPixels(pixels, 3, 2, Gdiplus::PixelFormat32bppARGB));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 3u);
    Gdiplus::Color colour;
    picture->GetPixel(0, 0, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFF112233u);
    picture->GetPixel(2, 1, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFF00FF00u);
    EXPECT_EQ(BitmapFromPixels(pixels, 3, 2, Gdiplus::PixelFormat24bppRGB), nullptr);
    EXPECT_EQ(BitmapFromPixels(nullptr, 3, 2, Gdiplus::PixelFormat32bppARGB), nullptr);
    const auto kit = KitBitmapFromPixels(pixels, 3, 2);
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->Pixels()[5], 0xFF00FF00u);
}

TEST(UiHelpers, OnlyTheConvertersLeftoverFilesAreDeleted) {
    velmora::testing::TempEnvironment env;
    const auto folder = env.tempDir() / "leftovers";
    std::filesystem::create_directories(folder / "magick-folder");
    for (const char* name : {"magick-1a2b", "magick-", "Magick-upper", "plan-magick-x", "keep.dwg"})
        std::ofstream(folder / name) << "x";
    EXPECT_EQ(DeleteMagickTempFiles(Utf82W(folder.string() + "/")), 2);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Magick-upper", "keep.dwg", "magick-folder", "plan-magick-x"}));
    EXPECT_EQ(DeleteMagickTempFiles(L"/no/such/folder/"), 0);
}

TEST(UiHelpers, PathsLongerThanTheBufferAreRefusedWhole) {
    wchar_t buffer[MAX_PATH];
    const std::wstring fits(MAX_PATH - 1, L'图'), too_long(MAX_PATH, L'a');
    EXPECT_TRUE(CopyToPathBuffer(buffer, fits.c_str()));
    EXPECT_EQ(std::wstring(buffer), fits);
    EXPECT_FALSE(CopyToPathBuffer(buffer, too_long.c_str()));
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_FALSE(CopyToPathBuffer(buffer, nullptr));
    EXPECT_FALSE(CopyToPathBuffer(nullptr, L"a"));
}

class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit.ok);
        window.SetAttribute(L"font", L"size:14");
        window.Move(SOUI::CRect(0, 0, 400, 30));
    }
    SOUI::testing::KitApp kit{{}};
    SOUI::SWindow window;
};

TEST_F(Texts, ShortenedTextsFitTheirWidthAndKeepWhatFits) {
    const std::wstring text = L"图纸 C:/projects/tower/level-03/structural-plan-final.dwg";
    const LONG full = MeasureWindowText(&window, text).cx;
    ASSERT_GT(full, 100);
    EXPECT_GT(MeasureWindowText(&window, text).cy, 0);
    EXPECT_EQ(MeasureWindowText(&window, L""), SOUI::CSize());
    EXPECT_EQ(MeasureWindowText(nullptr, text), SOUI::CSize());
    const struct { LONG width; } widths[] = {{full + 10}, {full / 2}, {60}, {5}};
    for (const auto& w : widths) {
        const SOUI::CRect rect(0, 0, w.width, 20);
        const std::wstring end = ElideTextEnd(&window, text, rect);
        const std::wstring middle = ElideTextMiddle(text, &window, rect);
        EXPECT_LE(MeasureWindowText(&window, end).cx, w.width) << w.width;
        EXPECT_LE(MeasureWindowText(&window, middle).cx, w.width) << w.width;
        if (w.width > full) {
            EXPECT_EQ(end, text);
            EXPECT_EQ(middle, text);
        } else if (w.width >= 60) {
            EXPECT_EQ(end.substr(end.size() - 3), L"...");
            EXPECT_EQ(text.rfind(end.substr(0, end.size() - 3), 0), 0u) << w.width;
            const std::size_t dots = middle.find(L"...");
            ASSERT_NE(dots, std::wstring::npos) << w.width;
            EXPECT_EQ(text.rfind(middle.substr(0, dots), 0), 0u);
            // the name's end, or where an extension alone would follow the dots, the end before it
            const std::wstring tail = middle.substr(dots + 3);
            EXPECT_TRUE(text.ends_with(tail) || text.substr(0, text.rfind(L'.')).ends_with(tail)) << w.width;
        } else {
            EXPECT_TRUE(end.empty());
            EXPECT_TRUE(middle.empty());
        }
    }
    // Names alike but for their end stay apart when shortened.
    const SOUI::CRect narrow(0, 0, 70, 20);
    EXPECT_NE(ElideTextMiddle(L"example_drawing_2004.dwg", &window, narrow),
              ElideTextMiddle(L"example_drawing_2018.dwg", &window, narrow));
    // An empty rectangle is the element's own content width.
    EXPECT_EQ(ElideTextEnd(&window, text, SOUI::CRect()), ElideTextEnd(&window, text, SOUI::CRect(0, 0, 400, 30)));
}

}  // namespace
