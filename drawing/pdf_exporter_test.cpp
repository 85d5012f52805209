#include "drawing/pdf_exporter.h"

#include <gtest/gtest.h>

#include "drawing/drawing_test_support.h"

namespace {

namespace fs = std::filesystem;
using drawing_test::HostTest;
using drawing_test::InspectPdf;
using drawing_test::RenderPdfPage;

constexpr double kPointsPerMm = 72.0 / 25.4;

// Model space: a red square and a Chinese text; "Layout1": an A3 sheet with a blue square;
// "Empty": nothing. Further layouts come from the extra lines of each test.
std::string LayoutScript(const std::string& extra) {
    return R"(
doc = ezdxf.new('R2010')
msp = doc.modelspace()
msp.add_solid([(0, 0), (100, 0), (0, 100), (100, 100)], dxfattribs={'color': 1})
msp.add_text('平面图 Plan', dxfattribs={'height': 5}).set_placement((10, 110))
sheet = doc.layouts.get('Layout1')
sheet.page_setup(size=(420, 297), margins=(0, 0, 0, 0), units='mm')
sheet.add_solid([(100, 100), (300, 100), (100, 200), (300, 200)], dxfattribs={'color': 5})
doc.layouts.new('Empty')
)" + extra +
           "doc.saveas(sys.argv[1])\n";
}

enum class Ink { kRed, kBlue, kGreen };

int Count(const drawing_test::Picture& page, Ink ink) {
    int count = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const unsigned char* p = page.at(x, y);
            const int r = p[0], g = p[1], b = p[2];
            const bool match = ink == Ink::kRed    ? r > 200 && g < 80 && b < 80
                               : ink == Ink::kBlue ? b > 200 && r < 80 && g < 80
                                                   : g > 200 && r < 80 && b < 80;
            count += match;
        }
    return count;
}

class PdfExportTest : public HostTest {
protected:
    // The inks of each page, in page order.
    std::vector<std::vector<Ink>> PageInks(const fs::path& pdf) {
        std::vector<std::vector<Ink>> pages;
        for (int page = 1; page <= InspectPdf(pdf).pages; ++page) {
            const drawing_test::Picture picture = RenderPdfPage(pdf, page, 10, env_.tempDir());
            std::vector<Ink> inks;
            for (Ink ink : {Ink::kRed, Ink::kBlue, Ink::kGreen})
                if (Count(picture, ink) > 20) inks.push_back(ink);
            pages.push_back(inks);
        }
        return pages;
    }
};

TEST_F(PdfExportTest, LayoutsWithEntitiesBecomePagesOfTheGivenSize) {
    CCadData data;
    Open(data, MakeDrawing("住宅 house.dxf", LayoutScript("")));
    const fs::path pdf = env_.tempDir() / "house.pdf";
    ASSERT_TRUE(data.ExportPdf(Utf82W(pdf.string()), {400, 300})) << W2Utf8(data.GetErrorText());
    const drawing_test::PdfInfo info = InspectPdf(pdf);
    ASSERT_EQ(info.pages, 2);
    for (const auto& [width, height] : info.sizes) {
        EXPECT_NEAR(width, 400 * kPointsPerMm, 0.5);
        EXPECT_NEAR(height, 300 * kPointsPerMm, 0.5);
    }
    EXPECT_EQ(PageInks(pdf), (std::vector<std::vector<Ink>>{{Ink::kRed}, {Ink::kBlue}}));
    // each page is bookmarked with the file's stem and its layout
    const std::string outline =
        velmora::testing::RunCommand({"pdftohtml", "-stdout", "-xml", "-i", pdf.string()}).output;
    EXPECT_NE(outline.find("<item page=\"1\">住宅 house - Model</item>"), std::string::npos) << outline;
    EXPECT_NE(outline.find("<item page=\"2\">住宅 house - Layout1</item>"), std::string::npos) << outline;
    EXPECT_FALSE(data.IsModified());

    // No size: A4 portrait.
    ASSERT_TRUE(data.ExportPdf(Utf82W(pdf.string()), {0, 300}));
    for (const auto& [width, height] : InspectPdf(pdf).sizes) {
        EXPECT_NEAR(width, 210 * kPointsPerMm, 0.5);
        EXPECT_NEAR(height, 297 * kPointsPerMm, 0.5);
    }
}

// Tab orders only sort the pages: a gap, an order beyond the number of layouts or two layouts
// sharing one lose no page.
TEST_F(PdfExportTest, TabOrdersWithGapsAndTiesKeepEveryPage) {
    CCadData data;
    Open(data, MakeDrawing("gaps.dxf", LayoutScript(R"(
sheet.dxf.taborder = 9
third = doc.layouts.new('Third')
third.add_solid([(0, 0), (50, 0), (0, 50), (50, 50)], dxfattribs={'color': 3})
third.dxf.taborder = 4
fourth = doc.layouts.new('Fourth')
fourth.add_solid([(0, 0), (50, 0), (0, 50), (50, 50)], dxfattribs={'color': 1})
fourth.dxf.taborder = 4
)")));
    const fs::path pdf = env_.tempDir() / "gaps.pdf";
    ASSERT_TRUE(data.ExportPdf(Utf82W(pdf.string()), {297, 210})) << W2Utf8(data.GetErrorText());
    EXPECT_EQ(PageInks(pdf), (std::vector<std::vector<Ink>>{{Ink::kRed}, {Ink::kGreen}, {Ink::kRed}, {Ink::kBlue}}));
}

// Another drawing open at the same time is not part of this drawing's document.
TEST_F(PdfExportTest, OnlyThisDrawingIsExported) {
    CCadData house, other;
    Open(house, MakeDrawing("house.dxf", LayoutScript("")));
    Open(other, MakeDrawing("other.dxf", R"(
doc = ezdxf.new('R2010')
doc.modelspace().add_solid([(0, 0), (10, 0), (0, 10), (10, 10)], dxfattribs={'color': 3})
doc.saveas(sys.argv[1])
)"));
    const fs::path pdf = env_.tempDir() / "other.pdf";
    ASSERT_TRUE(other.ExportPdf(Utf82W(pdf.string()), {100, 100}));
    EXPECT_EQ(PageInks(pdf), (std::vector<std::vector<Ink>>{{Ink::kGreen}}));
    ASSERT_TRUE(house.ExportPdf(Utf82W(pdf.string()), {100, 100}));
    EXPECT_EQ(InspectPdf(pdf).pages, 2);
}

TEST_F(PdfExportTest, FailedExportsKeepTheOldFileAndSayWhy) {
    CCadData data;
    Open(data, MakeDrawing("house.dxf", LayoutScript("")));
    const fs::path kept = env_.tempDir() / "kept.pdf";
    std::ofstream(kept) << "old";
    fs::permissions(kept, fs::perms::owner_read);
    EXPECT_FALSE(data.ExportPdf(Utf82W(kept.string()), {400, 300}));
    EXPECT_NE(data.GetErrorText(), L"");
    EXPECT_EQ(fs::file_size(kept), 3u);
    EXPECT_FALSE(data.ExportPdf(Utf82W((env_.tempDir() / "missing" / "a.pdf").string()), {400, 300}));

    CPDFExporter exporter;
    EXPECT_NE(exporter.Export(Utf82W((env_.tempDir() / "empty.pdf").string()), 0), 0);
    EXPECT_FALSE(fs::exists(env_.tempDir() / "empty.pdf"));
}

}  // namespace
