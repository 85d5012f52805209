/*
 * Pins down how conversion options start, persist and load, together with the page names that
 * serve as section names in the option file. The first-start test reads the defaults from freshly
 * built mode models. The round trip lets models write the file as they are destroyed, then checks
 * it with Python's parser and with a new model. The stored-format test calls SaveOptions and
 * LoadOptions directly on an explicit path.
 */
#include "convert/cnv_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "convert/mdl_cnv.h"
#include "foundation/sys_special_folder.h"
#include "foundation/text_conversion.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

class OptionsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own environment
    // and no options saved by another test.
    velmora::testing::TempEnvironment env_;
};

TEST_F(OptionsTest, FirstStartGivesEachModeItsDefaults) {
    const std::wstring desktopFolder = CSysSpecialFolder::GetDesktopDir() + L"VelmoraCAD看图/";
    const struct {
        std::shared_ptr<CMdlCnv> model;
        int mode;
        const wchar_t* format;
        int fmtVal, fmtVer, background, lines, quality, pageX, pageY;
    } cases[] = {
        {std::make_shared<CMdlCad2Bmp>(), 0, L"jpg", -1, -1, 0, 1, 50, 0, 0},
        {std::make_shared<CMdlCad2Pdf>(), 1, L"pdf", -1, -1, -1, 1, 0, 210, 297},
        {std::make_shared<CMdlPdf2Cad>(), 4, L"dwg", 0, 33, -1, 1, 100, 0, 0},
        {std::make_shared<CMdlCad2Ver>(), 3, L"dwg", 0, 23, -1, 1, 100, 0, 0},
        {std::make_shared<CMdlCad2Cad>(), 3, L"dwf", -1, -1, -1, 1, 100, 0, 0},
    };
    for (const auto& c : cases) {
        const CCnvOptions& o = c.model->Options();
        // The version and format rows both expect mode 3, so the page id, not the mode, tells
        // which row failed.
        SCOPED_TRACE(c.model->GetPageId());
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.outDir, desktopFolder);
        EXPECT_FALSE(o.srcToOutDir);
        EXPECT_EQ(o.fmtStr, c.format);
        EXPECT_EQ(o.fmtVal, c.fmtVal);
        EXPECT_EQ(o.fmtVer, c.fmtVer);
        EXPECT_EQ(o.colorBkgnd, c.background);
        EXPECT_EQ(o.colorLine, c.lines);
        EXPECT_EQ(o.quality, c.quality);
        EXPECT_EQ(o.pageX, c.pageX);
        EXPECT_EQ(o.pageY, c.pageY);
    }
}

// The inner block matters: the models must be destroyed, and their sections written, before the
// file is read.
TEST_F(OptionsTest, ModesWriteTheirSectionsOnExitAndReadThemBack) {
    {
        CMdlCad2Pdf pdf;
        pdf.Options().pageX = 297;
        pdf.Options().pageY = 420;
        pdf.Options().outDir = L"/srv/图纸/VelmoraCAD看图/";
        CMdlCad2Bmp images;
        CMdlPdf2Cad pdfToCad;
        CMdlCad2Ver versions;
        CMdlCad2Cad formats;
    }
    // An independent INI reader sees five sections of fourteen keys.
    const std::string listing =
        velmora::testing::RunCommand(
            {"/usr/bin/python3", "-c",
             "import sys, configparser\nc = configparser.ConfigParser()\n"
             "c.read(sys.argv[1], encoding='utf-16')\n"
             "print(' '.join('%s:%d' % (s, len(c[s])) for s in sorted(c.sections())), c['cad2pdf']['out_dir'], end='')\n",
             W2Utf8(GetOptionIniPath())},
            {.captureErrors = true})
            .output;
    // The sections come out sorted by name, whatever order the models were destroyed in. The
    // folder at the end shows that Chinese characters survive the UTF-16 file.
    EXPECT_EQ(listing, "cad2bmp:14 cad2cad:14 cad2pdf:14 cad2ver:14 pdf2cad:14 /srv/图纸/VelmoraCAD看图/");
    CMdlCad2Pdf again;
    EXPECT_EQ(again.Options().pageX, 297);
    EXPECT_EQ(again.Options().pageY, 420);
    EXPECT_EQ(again.Options().outDir, L"/srv/图纸/VelmoraCAD看图/");
}

// The PDF mode's only output format is "pdf", so "png" coming back shows that loading does not
// check a value against the mode's list.
TEST_F(OptionsTest, AStoredFormatTheModeDoesNotOfferIsKept) {
    const std::wstring ini = Utf82W((env_.tempDir() / "option_convert.ini").string());
    CCnvOptions stored;
    stored.fmtStr = L"png";
    stored.colorLine = 2;
    SaveOptions(stored, kPageCad2Pdf, ini);
    CCnvOptions read;
    LoadOptions(read, kPageCad2Pdf, ini);
    EXPECT_EQ(read.fmtStr, L"png");
    EXPECT_EQ(read.colorLine, 2);
    // Another mode's section is untouched.
    CCnvOptions other;
    // Nothing was saved for this page, so the preset "jpg" must stay; "png" here would mean that
    // the PDF section had been read.
    other.fmtStr = L"jpg";
    LoadOptions(other, kPageCad2Bmp, ini);
    EXPECT_EQ(other.fmtStr, L"jpg");
}

TEST(PageNames, EachModePageNamesItsSection) {
    EXPECT_EQ(CnvPageName(kPageCad2Pdf), L"cad2pdf");
    EXPECT_EQ(CnvPageName(kPageCad2Bmp), L"cad2bmp");
    EXPECT_EQ(CnvPageName(kPagePdf2Cad), L"pdf2cad");
    EXPECT_EQ(CnvPageName(kPageCad2Ver), L"cad2ver");
    EXPECT_EQ(CnvPageName(kPageCad2Cad), L"cad2cad");
    // 2 lies just below the lowest page id, 3.
    EXPECT_EQ(CnvPageName(2), L"");
}

}  // namespace
