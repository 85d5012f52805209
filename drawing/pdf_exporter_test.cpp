#include "drawing/pdf_exporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/win32/message_box.h"

namespace {

namespace fs = std::filesystem;
using drawing_test::HostTest;
using drawing_test::InspectPdf;
using drawing_test::RenderPdfPage;
using TD_PDF_2D_EXPORT::PDFExportParams;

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

// Every setting reaches the module's parameters as given, clamped or gated.
TEST_F(PdfExportTest, SettingsReachTheParameters) {
    CCadData data;
    Open(data, MakeDrawing("house.dxf", LayoutScript("")));
    const auto filled = [&](const std::function<void(CPDFExporter&)>& change) {
        CPDFExporter exporter;
        exporter.m_pDb = data.GetDatabase();
        change(exporter);
        auto params = std::make_unique<PDFExportParams>();
        exporter.FillParameters(*params);
        return params;
    };
    const auto defaults = filled([](CPDFExporter&) {});
    EXPECT_EQ(defaults->exportFlags(), 0x0906u);
    EXPECT_EQ(defaults->getGeomDPI(), 4800);
    const std::map<unsigned, std::int64_t> expected = {
        {CPDFExporter::kModeX, 0},          {CPDFExporter::kValueW, 0},         {CPDFExporter::kTwoBitField, 0},
        {CPDFExporter::kFixedValue1, 0},    {CPDFExporter::kFixedValue2, 2},    {CPDFExporter::kFixedValue3, 1},
        {CPDFExporter::kResolution2, 4800}, {CPDFExporter::kResolution3, 4800}, {CPDFExporter::kResolution4, 4800},
        {CPDFExporter::kQuality, 100},      {CPDFExporter::kValue41, 41},       {CPDFExporter::kSwitchM, 1},
        {CPDFExporter::kSwitchN, 1},        {CPDFExporter::kSwitchNO, 0},       {CPDFExporter::kSwitchKL, 0},
        {CPDFExporter::kSwitchPQ, 0},       {CPDFExporter::kSwitchS, 0},        {CPDFExporter::kSwitchT, 0},
        {CPDFExporter::kSwitchLast, 1},
    };
    for (const auto& [number, value] : expected) EXPECT_EQ(defaults->setting(number, -1), value) << number;
    // The sixth z switch needs the fourth, the seventh both.
    EXPECT_EQ(defaults->setting(CPDFExporter::kSwitchZ1 + 3, -1), 0);
    EXPECT_EQ(defaults->setting(CPDFExporter::kSwitchZ1 + 5, -1), -1);
    EXPECT_EQ(defaults->setting(CPDFExporter::kSwitchZ1 + 6, -1), -1);

    const auto changed = filled([](CPDFExporter& e) {
        e.m_nSwitchA = e.m_nSwitchG = e.m_nSwitchY = 1;
        e.m_nSwitchF = 0;
        e.m_nSwitchK = e.m_nSwitchL = 1;
        e.m_nSwitchO = 1;
        e.m_nSwitchZ[3] = e.m_nSwitchZ[5] = e.m_nSwitchZ[6] = 1;
        e.m_nQuality = 3;
        e.m_nModeX = 7;
        e.m_nResolution2 = 600;
        e.m_nResolution3 = 700;  // above the second: not passed
        e.m_nResolution4 = 72;
        e.m_extraRecords = {{OdString(L"a"), OdString()}, {OdString(), OdString()}, {OdString(), OdString(L"b")}};
        e.m_strParameterText2 = L"text";
        e.m_strTitle = L"平面图";
    });
    EXPECT_EQ(changed->exportFlags(), 0x0906u - 0x0800 + 0x0001 + 0x0030 + 0x2000);
    EXPECT_EQ(changed->setting(CPDFExporter::kQuality), 10);
    EXPECT_EQ(changed->setting(CPDFExporter::kModeX), 2);
    EXPECT_EQ(changed->setting(CPDFExporter::kTwoBitField), 3);
    EXPECT_EQ(changed->setting(CPDFExporter::kSwitchKL), 1);
    EXPECT_EQ(changed->setting(CPDFExporter::kSwitchNO), 1);
    EXPECT_EQ(changed->setting(CPDFExporter::kSwitchZ1 + 5), 1);
    EXPECT_EQ(changed->setting(CPDFExporter::kSwitchZ1 + 6), 1);
    EXPECT_EQ(changed->setting(CPDFExporter::kResolution2), 600);
    EXPECT_EQ(changed->setting(CPDFExporter::kResolution3, -1), -1);
    EXPECT_EQ(changed->setting(CPDFExporter::kResolution4), 72);
    ASSERT_EQ(changed->extraRecords().size(), 2u);
    EXPECT_EQ(changed->extraRecords()[1].second, OdString(L"b"));
    EXPECT_EQ(changed->settingText(CPDFExporter::kParameterText2), OdString(L"text"));
    EXPECT_EQ(changed->title(), OdString(L"平面图"));
    EXPECT_EQ(filled([](CPDFExporter& e) { e.m_nQuality = 500; })->setting(CPDFExporter::kQuality), 100);
    EXPECT_EQ(filled([](CPDFExporter& e) { e.m_nResolution2 = 50; })->setting(CPDFExporter::kResolution2, -1), -1);
}

// The exported layouts plot with the PDF plot configuration unless they already do or use a
// custom device; their paper stays and the drawing is not marked modified.
TEST_F(PdfExportTest, LayoutsSwitchToThePdfPlotConfiguration) {
    CCadData data;
    Open(data, MakeDrawing("devices.dxf", LayoutScript(R"(
sheet.dxf.plot_configuration_file = 'Office Printer.pc3'
doc.layouts.get('Empty').dxf.plot_configuration_file = 'Office Printer.pc3'
sheet.dxf.paper_size = 'ISO_A3_(420.00_x_297.00_MM)'
for name, device in (('Pdf', 'DWG To PDF.pc3'), ('Custom', 'Custom Device')):
    layout = doc.layouts.new(name)
    layout.add_solid([(0, 0), (50, 0), (0, 50), (50, 50)], dxfattribs={'color': 3})
    layout.dxf.plot_configuration_file = device
)")));
    const fs::path pdf = env_.tempDir() / "devices.pdf";
    ASSERT_TRUE(data.ExportPdf(Utf82W(pdf.string()), {297, 210})) << W2Utf8(data.GetErrorText());
    const auto device = [&](const wchar_t* name) {
        OdDbLayoutPtr layout = data.GetDatabase()->findLayoutNamed(name).safeOpenObject();
        return std::make_pair(layout->getPlotCfgName().toUtf8(), layout->getCanonicalMediaName().toUtf8());
    };
    EXPECT_EQ(device(L"Layout1"),
              std::make_pair(std::string("DWG To PDF.pc3"), std::string("ISO_A3_(420.00_x_297.00_MM)")));
    EXPECT_EQ(device(L"Pdf").first, "DWG To PDF.pc3");
    EXPECT_EQ(device(L"Custom").first, "Custom Device");
    // the empty layout is no page and keeps its device
    EXPECT_EQ(device(L"Empty").first, "Office Printer.pc3");
    EXPECT_FALSE(data.IsModified());
}

// The active layout alone; a layout the database does not know is reported in a message box.
TEST_F(PdfExportTest, ActiveLayoutModeExportsTheActiveLayoutOnly) {
    CCadData data;
    Open(data, MakeDrawing("active.dxf", LayoutScript("")));
    data.GetDatabase()->setCurrentLayout(L"Layout1");
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
    const auto previous =
        velmora::win32::SetMessageBoxResponder([&](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
            boxes.emplace_back(caption, text);
            return IDOK;
        });
    const auto exportActive = [&](const fs::path& pdf) {
        CPDFExporter exporter;
        exporter.m_pDb = data.GetDatabase();
        exporter.m_nLayoutMode = 0;
        return exporter.Export(Utf82W(pdf.string()), 0);
    };
    const fs::path pdf = env_.tempDir() / "active.pdf";
    EXPECT_EQ(exportActive(pdf), 0);
    EXPECT_EQ(PageInks(pdf), (std::vector<std::vector<Ink>>{{Ink::kBlue}}));
    EXPECT_TRUE(boxes.empty());

    OdSmartPtr<OdDbDictionary> layouts = data.GetDatabase()->getLayoutDictionaryId().safeOpenObject(OdDb::kForWrite);
    layouts->remove(L"Layout1");
    exportActive(env_.tempDir() / "none.pdf");
    EXPECT_EQ(
        boxes,
        (std::vector<std::pair<std::wstring, std::wstring>>{{L"Layout error", L"Active layout is uninitialized"}}));
    velmora::win32::SetMessageBoxResponder(previous);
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
