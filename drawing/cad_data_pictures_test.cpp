#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/db/db_solid.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/print_dialog.h"
#include "testing/samples.h"

namespace {

namespace fs = std::filesystem;
using drawing_test::HostTest;

enum class Ink { kRed, kBlue, kWhite, kBlack, kOther };

Ink Classify(unsigned r, unsigned g, unsigned b) {
    if (r > 200 && g < 60 && b < 60) return Ink::kRed;
    if (b > 200 && r < 60 && g < 60) return Ink::kBlue;
    if (r > 230 && g > 230 && b > 230) return Ink::kWhite;
    if (r < 25 && g < 25 && b < 25) return Ink::kBlack;
    return Ink::kOther;
}

Ink InkAt(const Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color color;
    if (bitmap.GetPixel(x, y, &color) != Gdiplus::Ok) return Ink::kOther;
    return Classify(color.GetR(), color.GetG(), color.GetB());
}

struct ResponderScope {
    explicit ResponderScope(velmora::gdiplus::PrintDialogResponder responder)
        : previous(velmora::gdiplus::SetPrintDialogResponder(std::move(responder))) {}
    ~ResponderScope() { velmora::gdiplus::SetPrintDialogResponder(previous); }
    velmora::gdiplus::PrintDialogResponder previous;
};

// A drawing 200 wide and 100 high: a red square on the left, a blue one on the right.
class CadDataPicturesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(data_.NewDrawing());
        OdSmartPtr<OdDbBlockTableRecord> model = data_.GetDatabase()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        for (int i = 0; i < 2; ++i) {
            OdSmartPtr<OdDbSolid> square = OdDbSolid::createObject();
            const double x = 100.0 * i;
            square->setPointAt(0, OdGePoint3d(x, 0, 0));
            square->setPointAt(1, OdGePoint3d(x + 100, 0, 0));
            square->setPointAt(2, OdGePoint3d(x, 100, 0));
            square->setPointAt(3, OdGePoint3d(x + 100, 100, 0));
            model->appendOdDbEntity(square.get());
            square->setColorIndex(i == 0 ? 1 : 5);
        }
    }

    CCadData data_;
};

TEST_F(CadDataPicturesTest, RenderFramesTheExtentsInThePicture) {
    const struct {
        const char* name;
        SIZE size;
        uint32_t background;
        int framing;
        UINT width, height;
        std::vector<std::tuple<int, int, Ink>> pixels;
    } cases[] = {
        // about 4 pixels a unit: the drawing fills the width but for a margin of 8 pixels, as the
        // view's zoom to extents leaves one, with bands above and below
        {"fit 800 x 600",
         {800, 600},
         0xFFFFFFFF,
         1,
         800,
         600,
         {{200, 300, Ink::kRed},
          {600, 300, Ink::kBlue},
          {400, 50, Ink::kWhite},
          {400, 550, Ink::kWhite},
          {10, 300, Ink::kRed},
          {790, 300, Ink::kBlue},
          {3, 300, Ink::kWhite},
          {796, 300, Ink::kWhite}}},
        {"black background",
         {800, 600},
         0x000000,
         1,
         800,
         600,
         {{200, 300, Ink::kRed}, {400, 50, Ink::kBlack}, {400, 550, Ink::kBlack}}},
        // no size: the extents fitted into 1920 x 1080
        {"0 x 0", {0, 0}, 0xFFFFFF, 1, 1920, 960, {{480, 480, Ink::kRed}, {1440, 480, Ink::kBlue}}},
        {"one side 0", {800, 0}, 0xFFFFFF, 1, 1920, 960, {{480, 480, Ink::kRed}}},
        // as wide as the drawing's proportions make the height: 1600 x 600, drawn 1200 x 600 in the middle
        {"fit to height",
         {800, 600},
         0xFFFFFF,
         2,
         1600,
         600,
         {{500, 300, Ink::kRed},
          {1100, 300, Ink::kBlue},
          {100, 300, Ink::kWhite},
          {1500, 300, Ink::kWhite},
          {500, 10, Ink::kRed},
          {500, 2, Ink::kWhite},
          {500, 597, Ink::kWhite}}},
        {"saved view", {800, 600}, 0xFFFFFF, 0, 800, 600, {}},
    };
    for (const auto& c : cases) {
        std::shared_ptr<Gdiplus::Bitmap> bitmap = data_.RenderToBitmap(c.size, c.background, c.framing);
        ASSERT_TRUE(bitmap) << c.name << ": " << W2Utf8(data_.GetErrorText());
        EXPECT_EQ(bitmap->GetWidth(), c.width) << c.name;
        EXPECT_EQ(bitmap->GetHeight(), c.height) << c.name;
        for (const auto& [x, y, ink] : c.pixels)
            EXPECT_EQ(InkAt(*bitmap, x, y), ink) << c.name << " at " << x << "," << y;
    }
}

TEST_F(CadDataPicturesTest, SaveImageWritesEachFormatAndReportsFailures) {
    for (const char* name : {"plan.png", "plan.jpg", "plan.JPEG", "plan.bmp"}) {
        const fs::path path = env_.tempDir() / name;
        ASSERT_TRUE(data_.SaveImage(Utf82W(path.string()), {400, 300}, 0xFFFFFFFF, 1)) << W2Utf8(data_.GetErrorText());
        Gdiplus::Bitmap back(Utf82W(path.string()).c_str());
        EXPECT_EQ(back.GetWidth(), 400u) << name;
        EXPECT_EQ(back.GetHeight(), 300u) << name;
        EXPECT_EQ(InkAt(back, 100, 150), Ink::kRed) << name;
        EXPECT_EQ(InkAt(back, 300, 150), Ink::kBlue) << name;
    }
    for (const fs::path& path :
         {env_.tempDir() / "missing" / "plan.png", env_.tempDir() / "plan.xyz", env_.tempDir() / "plan"}) {
        EXPECT_FALSE(data_.SaveImage(Utf82W(path.string()), {400, 300}, 0xFFFFFFFF, 1)) << path;
        EXPECT_NE(data_.GetErrorText(), L"") << path;
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}

// An empty drawing gives no picture at all, rather than a blank pixel reported as a success.
TEST_F(CadDataPicturesTest, AnEmptyDrawingGivesNoPicture) {
    CCadData empty;
    ASSERT_TRUE(empty.NewDrawing());
    for (SIZE size : {SIZE{0, 0}, SIZE{400, 300}}) {
        const fs::path path = env_.tempDir() / "empty.png";
        EXPECT_FALSE(empty.RenderToBitmap(size, 0xFFFFFFFF, 1));
        EXPECT_FALSE(empty.SaveImage(Utf82W(path.string()), size, 0xFFFFFFFF, 1));
        EXPECT_NE(empty.GetErrorText().find(L"nothing to make a picture of"), std::wstring::npos)
            << W2Utf8(empty.GetErrorText());
        EXPECT_FALSE(fs::exists(path));
    }
}

// The picture is centred on the printable area and touches two of its sides, whatever the
// printer's resolution.
TEST_F(CadDataPicturesTest, PrintCentresThePictureOnThePage) {
    for (int dpi : {300, 600, 1200}) {
        const fs::path pdf = env_.tempDir() / ("print" + std::to_string(dpi) + ".pdf");
        ResponderScope scope([&](const PRINTDLGW& dialog) {
            EXPECT_EQ(dialog.Flags & PD_RETURNDC, PD_RETURNDC);
            EXPECT_EQ(dialog.nCopies, 1);
            velmora::gdiplus::PrintDialogAnswer answer;
            answer.print = true;
            answer.setup.outputFile = Utf82W(pdf.string());
            answer.setup.dpi = dpi;
            return answer;
        });
        ASSERT_TRUE(data_.Print(nullptr, {800, 400}, 0xFFFFFFFF, 1)) << W2Utf8(data_.GetErrorText());
        const drawing_test::PdfInfo info = drawing_test::InspectPdf(pdf);
        ASSERT_EQ(info.pages, 1);
        EXPECT_NEAR(info.sizes[0].first, 595.3, 1);
        EXPECT_NEAR(info.sizes[0].second, 841.9, 1);

        // At 20 dpi the page is 165 x 234 pixels; the 2:1 picture fills the width, 83 high, centred.
        const drawing_test::Picture page = drawing_test::RenderPdfPage(pdf, 1, 20, env_.tempDir());
        ASSERT_GT(page.width, 0);
        int top = page.height, bottom = -1, left = page.width, right = -1;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const unsigned char* p = page.at(x, y);
                const Ink ink = Classify(p[0], p[1], p[2]);
                if (ink != Ink::kRed && ink != Ink::kBlue) continue;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        SCOPED_TRACE(dpi);
        EXPECT_LE(left, 2);
        EXPECT_GE(right, page.width - 3);
        EXPECT_NEAR(bottom - top + 1, page.width / 2, 3);
        EXPECT_NEAR(top, page.height - 1 - bottom, 2);
    }
}

TEST_F(CadDataPicturesTest, CancelledAndFailedPrintsAreNotSuccesses) {
    {
        ResponderScope scope([](const PRINTDLGW&) { return velmora::gdiplus::PrintDialogAnswer{}; });
        EXPECT_FALSE(data_.Print(nullptr, {800, 400}, 0xFFFFFFFF, 1));
        EXPECT_EQ(data_.GetErrorText(), L"");
    }
    const fs::path unreachable = env_.tempDir() / "missing" / "print.pdf";
    ResponderScope scope([&](const PRINTDLGW&) {
        velmora::gdiplus::PrintDialogAnswer answer;
        answer.print = true;
        answer.setup.outputFile = Utf82W(unreachable.string());
        return answer;
    });
    EXPECT_FALSE(data_.Print(nullptr, {800, 400}, 0xFFFFFFFF, 1));
    EXPECT_NE(data_.GetErrorText(), L"");
    EXPECT_FALSE(fs::exists(unreachable));
}


// Ink's bounding box in a picture as fractions of its width and height, from the top left.
struct InkBox {
    double left = 1, top = 1, right = 0, bottom = 0;
    int pixels = 0;
    void Add(double x, double y) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        ++pixels;
    }
};

using PdfPictureTest = HostTest;

// An imported PDF opens on its content: the drawing's own view (what the viewer shows first)
// holds the page's ink where the page has it, compared with the page as pdftoppm renders it.
TEST_F(PdfPictureTest, AnImportedPdfOpensOnItsPage) {
    const fs::path pdf = velmora::testing::SamplesDir("pdf") / "ezdxf-text.pdf";
    CCadData data;
    ASSERT_TRUE(data.OpenDrawing(Utf82W(pdf.string()), [](int) { return true; }, {})) << W2Utf8(data.GetErrorText());

    const drawing_test::Picture page = drawing_test::RenderPdfPage(pdf, 1, 50, env_.tempDir());
    ASSERT_GT(page.width, 0);
    InkBox expected;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (const unsigned char* p = page.at(x, y); Classify(p[0], p[1], p[2]) != Ink::kWhite)
                expected.Add(double(x) / page.width, double(y) / page.height);
    ASSERT_GT(expected.pixels, 100) << "pdftoppm found no ink on the page";

    // The picture of the saved view, in the page's proportions; the view keeps a small margin
    // around the page, which is taken off before comparing.
    const SIZE size{page.width, page.height};
    std::shared_ptr<Gdiplus::Bitmap> shown = data.RenderToBitmap(size, 0xFFFFFF, 0);
    ASSERT_TRUE(shown) << W2Utf8(data.GetErrorText());
    const double margin = 1.02;
    InkBox seen;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (InkAt(*shown, x, y) != Ink::kWhite)
                seen.Add(0.5 + (double(x) / size.cx - 0.5) * margin, 0.5 + (double(y) / size.cy - 0.5) * margin);
    ASSERT_GT(seen.pixels, expected.pixels / 4) << "the view shows next to nothing of the page";
    EXPECT_NEAR(seen.left, expected.left, 0.03);
    EXPECT_NEAR(seen.right, expected.right, 0.03);
    EXPECT_NEAR(seen.top, expected.top, 0.03);
    EXPECT_NEAR(seen.bottom, expected.bottom, 0.03);
}

}  // namespace
