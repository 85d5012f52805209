/*
 * Checks the PDF export from outside: a small drawing is made with a Python script, exported
 * through the registered module, and the resulting file is examined with command-line tools. The
 * fixture prepares drawing, database and module for each test and stores the exported bytes as a
 * file. The helpers turn tool output into page sizes, pixel counts and texts that the tests
 * compare. Python with ezdxf, the PDF tools and suitable fonts have to be installed for the tests
 * to pass.
 */
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/export/pdf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace fs = std::filesystem;
using TD_PDF_2D_EXPORT::PDFExportParams;

namespace {

using dbtest::Services;

// Only the text is passed on, so a tool that fails shows up as missing content in the checks and
// not as an error here.
std::string Output(const std::vector<std::string>& arguments) { return velmora::testing::RunCommand(arguments).output; }

// Model space (its plot settings: A3 portrait): a red line and a Chinese text; "Layout1": an A3 landscape sheet with a blue
// circle and a text; "Empty": nothing, at a tab order with a gap before it. The texts' style names a TrueType font (a
// shape font, found or not, is drawn in strokes).
fs::path WriteTwoLayoutDrawing(const fs::path& folder) {
    fs::path path = folder / "two_layouts.dxf";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python runs it.
    std::ofstream(folder / "make.py") << R"(import ezdxf, sys
doc = ezdxf.new('R2010')
doc.styles.get('Standard').dxf.font = 'arial.ttf'
msp = doc.modelspace()
msp.add_line((0, 0), (100, 50), dxfattribs={'color': 1})
msp.add_text('模型 Model', dxfattribs={'height': 5}).set_placement((10, 30))
sheet = doc.layouts.get('Layout1')
sheet.page_setup(size=(420, 297), margins=(0, 0, 0, 0), units='mm')
sheet.add_circle((200, 150), 50, dxfattribs={'color': 5})
sheet.add_text('图纸 Sheet', dxfattribs={'height': 10}).set_placement((150, 250))
doc.layouts.new('Empty')
doc.saveas(sys.argv[1])
)";
    Output({"/usr/bin/python3", (folder / "make.py").string(), path.string()});
    // The path is returned whether or not the script succeeded; SetUp checks that the file exists.
    return path;
}

struct PageInfo {
    int pages = 0;
    std::vector<std::pair<double, double>> sizes;  // points
};

// The page range makes pdfinfo print one size line per page. Without usable output the result
// stays at 0 pages and no sizes, which the tests then report.
PageInfo Inspect(const fs::path& pdf) {
    PageInfo info;
    std::string text = Output({"pdfinfo", "-f", "1", "-l", "99", pdf.string()});
    // The 6 skips "Pages:", and atoi ignores the blanks before the number.
    if (auto at = text.find("Pages:"); at != std::string::npos) info.pages = std::atoi(text.c_str() + at + 6);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        double w = 0, h = 0;
        // A size line starts with "Page " and contains " size: ", whose 7 characters are skipped
        // to reach "841.89 x 1190.55". The blank after "Page" keeps the "Pages:" line out.
        if (line.rfind("Page ", 0) == 0 && line.find(" size: ") != std::string::npos &&
            std::sscanf(line.c_str() + line.find(" size: ") + 7, "%lf x %lf", &w, &h) == 2)
            info.sizes.push_back({w, h});
    }
    return info;
}

enum class Ink { kRed, kBlue };

// Counts the pixels of a page rendered at 30 dpi in which the ink's channel stands out; thin
// lines come out faint, so a clear tint is enough.
int CountPixels(const fs::path& pdf, int page, Ink ink, const fs::path& folder) {
    fs::path stem = folder / ("page" + std::to_string(page));
    const std::string number = std::to_string(page);
    // With -singlefile the image is named after the stem alone, without a page number added, which
    // is the name opened below.
    Output({"pdftoppm", "-r", "30", "-f", number, "-l", number, "-singlefile", pdf.string(), stem.string()});
    std::ifstream in(stem.string() + ".ppm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace character separates the header from the binary pixels; leaving it in
    // would shift every colour by one byte.
    in.get();
    int count = 0;
    // If no image was made, width and height are still 0 and the count is 0.
    for (int i = 0; i < w * h; ++i) {
        unsigned char px[3];
        in.read(reinterpret_cast<char*>(px), 3);
        const int r = px[0], g = px[1], b = px[2];
        // On white paper a faint red line pixel such as (255, 200, 200) counts, since 255 is more
        // than 225, while (255, 240, 240) does not. Grey and black never count because their
        // channels are equal.
        if (ink == Ink::kRed ? r > g + 25 && r > b + 25 : b > r + 25 && b > g + 25) ++count;
    }
    return count;
}

class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        odPdfExportRegisterModule();
        module_ = OdPdfExportModule::cast(odrxDynamicLinker()->loadModule(L"TD_PdfExport").get());
        ASSERT_TRUE(module_);
        fs::path source = WriteTwoLayoutDrawing(env_.tempDir());
        // Stops the test with a hint about the missing package before the database tries to read
        // the file.
        ASSERT_TRUE(fs::exists(source)) << "python3-ezdxf is needed to make the drawing";
        db_ = services_.readFile(OdString(source.string()));
        ASSERT_TRUE(db_);
    }

    // Exports into memory and then writes the bytes to target, whatever the result, so a refused
    // request leaves an empty file. Any database already set in params is replaced by the
    // fixture's.
    OdResult Export(PDFExportParams& params, const fs::path& target) {
        OdMemoryStreamPtr out = OdMemoryStream::createNew();
        params.setOutput(out.get());
        params.setDatabase(db_.get());
        OdResult result = module_->create()->exportPdf(params);
        // The stream belongs to this call, so the caller's parameters do not keep it.
        params.setOutput(nullptr);
        std::ofstream(target, std::ios::binary)
            .write(reinterpret_cast<const char*>(out->data().data()), std::streamsize(out->data().size()));
        return result;
    }

    // Members are destroyed in reverse order: the database goes first, then the module and the
    // services, and the temporary folder last.
    velmora::testing::TempEnvironment env_;
    Services services_;
    OdPdfExportModulePtr module_;
    OdDbDatabasePtr db_;
};

}  // namespace

TEST_F(PdfExportTest, OnePagePerLayoutOnItsOwnPaperWithItsDrawing) {
    // Taken before the export, so that the last check can tell whether the active layout was put
    // back.
    const OdString before = OdDbLayout::cast(db_->currentLayoutId().openObject().get())->getLayoutName();
    PDFExportParams params;
    params.layouts() = {L"Model", L"Layout1"};
    params.setTitle(L"两个布局");
    fs::path pdf = env_.tempDir() / "layouts.pdf";
    ASSERT_EQ(Export(params, pdf), eOk);

    PageInfo info = Inspect(pdf);
    ASSERT_EQ(info.pages, 2);
    ASSERT_EQ(info.sizes.size(), 2u);
    // A3 portrait in points: 297 / 25.4 * 72 = 841.89 and 420 / 25.4 * 72 = 1190.55. The second
    // page has the same numbers the other way round.
    EXPECT_NEAR(info.sizes[0].first, 841.89, 0.5);
    EXPECT_NEAR(info.sizes[0].second, 1190.55, 0.5);
    // each page on its layout's own paper: the sheet's is A3 landscape
    EXPECT_NEAR(info.sizes[1].first, 1190.55, 0.5);
    EXPECT_NEAR(info.sizes[1].second, 841.89, 0.5);
    EXPECT_NE(Output({"pdfinfo", pdf.string()}).find("两个布局"), std::string::npos);

    // Each page must show its own colour and none of the other's. The positive count also proves
    // that the page was rendered, without which a count of 0 would mean nothing.
    EXPECT_GT(CountPixels(pdf, 1, Ink::kRed, env_.tempDir()), 20) << "the red line on the model page";
    EXPECT_EQ(CountPixels(pdf, 1, Ink::kBlue, env_.tempDir()), 0);
    EXPECT_GT(CountPixels(pdf, 2, Ink::kBlue, env_.tempDir()), 20) << "the blue circle on the sheet";
    EXPECT_EQ(CountPixels(pdf, 2, Ink::kRed, env_.tempDir()), 0);
    // vector output: no embedded pictures
    const std::string images = Output({"pdfimages", "-list", pdf.string()});
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the two heading lines only

    EXPECT_EQ(OdDbLayout::cast(db_->currentLayoutId().openObject().get())->getLayoutName(), before)
        << "the drawing's own active layout is kept";
}

TEST_F(PdfExportTest, TextsAreSearchableTextWithTheirFontsEmbedded) {
    PDFExportParams params;
    params.layouts() = {L"Model", L"Layout1"};
    fs::path pdf = env_.tempDir() / "texts.pdf";
    ASSERT_EQ(Export(params, pdf), eOk);

    std::istringstream fonts(Output({"pdffonts", pdf.string()}));
    std::vector<std::string> names;
    for (std::string line; std::getline(fonts, line);) {
        std::vector<std::string> words;
        std::istringstream split(line);
        for (std::string w; split >> w;) words.push_back(w);
        // Leaves out the two heading lines and anything too short to be a font row.
        if (words.size() < 7 || words[0] == "name" || words[0].rfind("---", 0) == 0) continue;
        names.push_back(words[0]);
        // Columns are counted from the end because the font type can be one word or two. The last
        // five words are embedded, subset, unicode and the two numbers of the object ID.
        EXPECT_EQ(words[words.size() - 5], "yes") << "not embedded: " << line;
        EXPECT_EQ(words[words.size() - 4], "yes") << "not a subset: " << line;
    }
    auto named = [&](const char* part) {
        // Searches within the name, since an embedded subset carries a prefix of letters and a
        // plus sign before the font's own name.
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return n.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(named("WenQuanYi")) << "the Chinese fallback font";
    // Some other font has to be present as well, so the Latin letters did not all come from the
    // fallback.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return n.find("WenQuanYi") == std::string::npos;
    })) << "the Latin font";

    auto pageText = [&](int page) {
        const std::string number = std::to_string(page);
        // The final "-" sends the text to standard output, where Output picks it up.
        return Output({"pdftotext", "-f", number, "-l", number, pdf.string(), "-"});
    };
    const std::string model = pageText(1), sheet = pageText(2);
    EXPECT_NE(model.find("模型 Model"), std::string::npos) << model;
    EXPECT_NE(sheet.find("图纸 Sheet"), std::string::npos) << sheet;
    // The sheet's text must not turn up on the model page.
    EXPECT_EQ(model.find("Sheet"), std::string::npos);
}

TEST_F(PdfExportTest, GivenPaperAndFittingApplyToEveryPage) {
    PDFExportParams params;
    params.layouts() = {L"Layout1", L"Model"};
    // One entry for two layouts: the second page has to reuse it instead of its layout's A3 paper.
    params.pageParams() = {OdGsPageParams(800, 600)};
    params.setExportFlags(PDFExportParams::kZoomToExtentsMode);
    fs::path pdf = env_.tempDir() / "fitted.pdf";
    ASSERT_EQ(Export(params, pdf), eOk);
    PageInfo info = Inspect(pdf);
    ASSERT_EQ(info.pages, 2);
    for (auto [w, h] : info.sizes) {
        // 800 mm are 800 / 25.4 * 72 = 2267.72 points, and 600 mm are 1700.79.
        EXPECT_NEAR(w, 2267.72, 0.5);
        EXPECT_NEAR(h, 1700.79, 0.5);
    }
    // The layouts are asked for in reverse order here, so the blue circle belongs to page 1 and
    // the red line to page 2.
    EXPECT_GT(CountPixels(pdf, 1, Ink::kBlue, env_.tempDir()), 20);
    EXPECT_GT(CountPixels(pdf, 2, Ink::kRed, env_.tempDir()), 20);
}

TEST_F(PdfExportTest, BadRequestsAreRefused) {
    PDFExportParams params;
    // The first name exists, so the refusal must come from the second; one bad name is enough to
    // reject the whole request.
    params.layouts() = {L"Model", L"No such layout"};
    EXPECT_EQ(Export(params, env_.tempDir() / "bad.pdf"), eKeyNotFound);

    PDFExportParams noOutput;
    noOutput.setDatabase(db_.get());
    // Calls the exporter directly because the Export helper would supply an output stream.
    EXPECT_EQ(module_->create()->exportPdf(noOutput), eInvalidInput);
}
