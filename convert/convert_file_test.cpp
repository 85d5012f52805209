/*
 * Runs whole conversion jobs on sample drawings and PDFs and reads the outputs back with other
 * tools: ezdxf, Pillow, a PDF renderer and an independent DWG reader. The ConvertTest fixture
 * supplies the options, the output folder and Convert, which returns what the job gave its result
 * sink. Tests about stopping build the job by hand instead, because they must choose the moment of
 * Stop and of dropping the last reference. Page splitting and the colour policy are tested as
 * plain functions without files. The last test plays a network service that stays silent, to show
 * that a stop ends the wait for it.
 */
#include "convert/convert_file.h"

#include <gtest/gtest.h>

#include <thread>

#include "convert/cnv_check.h"
#include "convert/convert_test_support.h"
#include "drawing/tangent/settings.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using convert_test::ConvertTest;
using convert_test::InspectPicture;
namespace fs = std::filesystem;

// The arguments follow the script, so the first is sys.argv[1]. The scripts print with end='' so
// that the output can be compared without a trailing newline.
std::string Python(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"/usr/bin/python3", "-c", script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return velmora::testing::RunCommand(command, {.captureErrors = true}).output;
}

// The DXF's version and how many entities its model space holds, as ezdxf reads it.
std::string EzdxfFacts(const fs::path& dxf) {
    // Gives a text such as "AC1032 6". The version takes six characters and a space follows, which
    // callers rely on when they cut the text up.
    return Python("import sys, ezdxf\ndoc = ezdxf.readfile(sys.argv[1])\n"
                  "print(doc.dxfversion, len(doc.modelspace()), end='')\n",
                  {dxf.string()});
}

// Covers three raster formats and the three line colours: 1 keeps the colours, while 2 and 3 both
// have to come out grey.
TEST_F(ConvertTest, PicturesHaveTheAskedSizeAndGreyLinesWhenAsked) {
    const std::wstring source = ColouredDrawing();
    struct Case {
        const wchar_t* format;
        int colorLine, width, height;
        const char* decoded;
        bool grey;
    } cases[] = {
        {L"png", 1, 800, 600, "PNG", false},
        {L"jpg", 3, 640, 480, "JPEG", true},
        {L"bmp", 2, 400, 300, "BMP", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(W2Utf8(c.format));
        CCnvOptions options = Options(kCnvCad2Image, source, c.format);
        options.colorLine = c.colorLine;
        options.pageX = c.width;
        options.pageY = c.height;
        options.quality = 80;
        const CConvertResult result = Convert(options);
        ASSERT_EQ(result.code, 0);
        // The formats differ in extension, so no name is taken yet and none gets a "(1)".
        EXPECT_EQ(result.outputPath, OutDir() + L"plan." + c.format);
        EXPECT_EQ(options.progress->load(), 100);
        const auto facts = InspectPicture(W2Utf8(result.outputPath));
        // The decoded format is compared as well as the name, so a picture written in the wrong
        // format under the right extension fails.
        EXPECT_EQ(facts.format, c.decoded);
        EXPECT_EQ(facts.width, c.width);
        EXPECT_EQ(facts.height, c.height);
        // Grey output may not hold a single coloured pixel. Coloured output needs more than 1000,
        // so a few stray pixels do not pass for drawn lines.
        if (c.grey)
            EXPECT_EQ(facts.colouredPixels, 0);
        else
            EXPECT_GT(facts.colouredPixels, 1000);
    }
}

TEST_F(ConvertTest, PictureWithoutSizeFitsTheDrawingInto1920By1080) {
    const CConvertResult result = Convert(Options(kCnvCad2Image, ColouredDrawing(), L"png"));
    ASSERT_EQ(result.code, 0);
    const auto facts = InspectPicture(W2Utf8(result.outputPath));
    // The drawing keeps its proportions, so one side is enough to reach its limit; the two checks
    // below keep the other side inside.
    EXPECT_TRUE(facts.width == 1920 || facts.height == 1080) << facts.width << " x " << facts.height;
    EXPECT_LE(facts.width, 1920);
    EXPECT_LE(facts.height, 1080);
}

TEST_F(ConvertTest, SvgTakesTheAskedSizeOrTheFittedExtents) {
    const std::wstring source = ColouredDrawing();
    const std::string readSize =
        "import sys, xml.etree.ElementTree as ET\nr = ET.parse(sys.argv[1]).getroot()\n"
        "print(r.get('width'), r.get('height'), end='')\n";
    CCnvOptions sized = Options(kCnvCad2Image, source, L"svg");
    // Both sides are set here, which selects the asked size in WriteImage. The second conversion
    // leaves them alone and gets the fitted one.
    sized.pageX = 800;
    sized.pageY = 600;
    const CConvertResult first = Convert(sized);
    ASSERT_EQ(first.code, 0);
    EXPECT_EQ(Python(readSize, {W2Utf8(first.outputPath)}), "800 600");

    const CConvertResult fitted = Convert(Options(kCnvCad2Image, source, L"svg"));
    ASSERT_EQ(fitted.code, 0);
    // The first SVG is still in the folder, so the same source and extension now yield the
    // numbered name.
    EXPECT_EQ(fitted.outputPath, OutDir() + L"plan(1).svg");
    int width = 0, height = 0;
    std::istringstream(Python(readSize, {W2Utf8(fitted.outputPath)})) >> width >> height;
    // The three squares span 340 x 100 drawing units.
    EXPECT_EQ(width, 1920);
    // In whole numbers this is 564. The tolerance of 2 leaves room for another way of rounding.
    EXPECT_NEAR(height, 1920 * 100 / 340, 2);
}

TEST_F(ConvertTest, PdfHasThePaperTheColourPolicyAndTheBackgroundAsked) {
    const std::wstring source = ColouredDrawing();
    struct Case {
        int colorLine, background;
        bool coloured;
        int cornerAtLeast, cornerAtMost;
    } cases[] = {
        {1, -1, true, 250, 255},  // colours on white
        {2, -1, false, 250, 255},  // black and white
        {3, 0, false, 0, 5},     // greys on black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorLine);
        CCnvOptions options = Options(kCnvCad2Pdf, source, L"pdf");
        options.pageX = 297;  // A3
        options.pageY = 420;
        options.colorLine = c.colorLine;
        // The exporter gets the low three bytes: -1 becomes white and 0 stays black, which is what
        // the corner limits of the cases expect.
        options.colorBkgnd = c.background;
        const CConvertResult result = Convert(options);
        ASSERT_EQ(result.code, 0);
        const fs::path pdf = W2Utf8(result.outputPath);
        const auto info = drawing_test::InspectPdf(pdf);
        ASSERT_EQ(info.pages, 1);
        // Paper is asked for in millimetres and PDF sizes are in points, 72 to an inch of 25.4 mm:
        // 297 gives about 841.9 and 420 about 1190.6.
        EXPECT_NEAR(info.sizes[0].first, 297 / 25.4 * 72, 1);
        EXPECT_NEAR(info.sizes[0].second, 420 / 25.4 * 72, 1);
        const auto picture = drawing_test::RenderPdfPage(pdf, 1, 20, env_.tempDir());
        ASSERT_GT(picture.width, 0);
        long coloured = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const unsigned char* p = picture.at(x, y);
                // Grey has three equal channels, so the spread between the largest and the
                // smallest measures colour: pure red gives 255, black, white and greys 0. The
                // margin of 40 ignores small rendering differences.
                if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40) ++coloured;
            }
        EXPECT_EQ(coloured > 0, c.coloured) << coloured;
        // A pixel just inside the corner stands for the background; its first channel is enough to
        // tell white from black.
        EXPECT_GE(picture.at(1, 1)[0], c.cornerAtLeast);
        EXPECT_LE(picture.at(1, 1)[0], c.cornerAtMost);
    }
}

TEST_F(ConvertTest, EveryDwgVersionTheKernelWritesIsReadByTheIndependentReader) {
    // Without the independent reader there is nothing to compare with, so the test is skipped, not
    // failed.
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const std::wstring source = ColouredDrawing();
    // The files are gathered first and then read in one call, which is why they all have to stay
    // in the folder.
    std::vector<fs::path> outputs;
    for (int version : {23, 25, 27, 29, 31, 33}) {
        CCnvOptions options = Options(kCnvCad2CadVersion, source, L"dwg");
        options.fmtVal = 0;
        options.fmtVer = version;
        const CConvertResult result = Convert(options);
        ASSERT_EQ(result.code, 0) << version;
        outputs.push_back(W2Utf8(result.outputPath));
    }
    // Each version writes the same stem and extension, so from the second on the names are
    // numbered.
    EXPECT_EQ(outputs[1].filename(), "plan(1).dwg");
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(outputs);
    // Must hold before the loop, since a missing view would otherwise go unnoticed.
    ASSERT_EQ(views.size(), outputs.size());
    for (const auto& view : views) {
        SCOPED_TRACE(view.file);
        EXPECT_TRUE(view.failure.empty()) << view.failure;
        // Errors below the critical level are accepted, but the hatch has to survive in each
        // version.
        EXPECT_LT(view.error, dwgio::testing::kIndependentCritical);
        EXPECT_EQ(view.entities.count("HATCH"), 1u);
    }
}

TEST_F(ConvertTest, DxfAndDwfOutputsAreReadByIndependentTools) {
    const std::wstring source = ColouredDrawing();
    CCnvOptions ascii = Options(kCnvCad2CadFormat, source, L"dxf");
    ascii.fmtVal = 1;
    ascii.fmtVer = 33;
    CCnvOptions binary = ascii;
    // Both files are DXF and differ in the save type, 1 or 2, and in the version.
    binary.fmtVal = 2;
    binary.fmtVer = 27;
    for (const CCnvOptions& options : {ascii, binary}) {
        const CConvertResult result = Convert(options);
        ASSERT_EQ(result.code, 0);
        // Version 33 reads back as AC1032 and 27 as AC1021. The six model space entities must be
        // there in both forms.
        EXPECT_EQ(EzdxfFacts(W2Utf8(result.outputPath)), options.fmtVer == 33 ? "AC1032 6" : "AC1021 6");
    }
    const CConvertResult dwf = Convert(Options(kCnvCad2CadFormat, source, L"dwf"));
    ASSERT_EQ(dwf.code, 0);
    // The job copies the export's error text even after a success, so it has to be empty here.
    EXPECT_TRUE(dwf.errorText.empty());
    EXPECT_NE(Python("import sys, zipfile\nprint(len(zipfile.ZipFile(sys.argv[1]).namelist()), end='')\n",
                     {W2Utf8(dwf.outputPath)}),
              "0");
}

TEST_F(ConvertTest, MergedPdfImportsTheRowsPagesIntoOneDrawing) {
    CCnvOptions options = Options(kCnvPdf2Cad, Sample("convert/five_pages.pdf"), L"dxf");
    options.fmtVal = 1;
    options.fmtVer = 33;
    options.pdfMerge = true;
    // Pages count from 0, so start 1 with count 3 asks for the second to the fourth of the five
    // pages.
    options.pageStart = 1;
    options.pageCount = 3;
    const CConvertResult result = Convert(options);
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(result.outputPath, OutDir() + L"five_pages.dxf");
    // A merged import ends at 100, unlike a split, which stops at the value of its last page.
    EXPECT_EQ(options.progress->load(), 100);
    const std::string facts = EzdxfFacts(W2Utf8(result.outputPath));
    EXPECT_EQ(facts.substr(0, 7), "AC1032 ") << facts;
    // Offset 7 skips "AC1032 " and leaves the entity count, which must be above zero to show that
    // something was imported.
    EXPECT_GT(std::atoi(facts.c_str() + 7), 0);
}

TEST_F(ConvertTest, SplitPdfWritesOneDrawingPerPageInAFolderNamedAfterTheSource) {
    CCnvOptions options = Options(kCnvPdf2Cad, Sample("convert/five_pages.pdf"), L"dxf");
    options.fmtVal = 1;
    options.fmtVer = 33;
    options.pdfMerge = false;
    options.pageStart = 0;
    options.pageCount = 5;
    const CConvertResult result = Convert(options);
    ASSERT_EQ(result.code, 0);
    // The list also shows that no "five_pages.dxf" is left beside the folder: a split gives up the
    // single file name before it writes pages.
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"five_pages", "five_pages/1.dxf", "five_pages/2.dxf",
                                                       "five_pages/3.dxf", "five_pages/4.dxf", "five_pages/5.dxf"}));
    // Each page overwrites the reported path, so the last one remains.
    EXPECT_EQ(result.outputPath, OutDir() + L"five_pages/5.dxf");
    // The fifth page has index 4, and 4 * 100 / 5 is 80; nothing raises the value after the loop.
    EXPECT_EQ(options.progress->load(), 80);
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(EzdxfFacts(Out() / "five_pages" / (std::to_string(page) + ".dxf")).substr(0, 6), "AC1032");
}

TEST_F(ConvertTest, ARangeWithoutPagesIsRefusedWithAMessageAndLeavesNothing) {
    // First page 4, last page 2 gives a count of -1; merged, it once converted 4 to the end.
    for (const bool merge : {true, false}) {
        // Both counts fail the same test for less than 1, which comes before the choice between
        // merging and splitting.
        for (const int count : {0, -1}) {
            SCOPED_TRACE(::testing::Message() << "merge " << merge << ", count " << count);
            CCnvOptions options = Options(kCnvPdf2Cad, Sample("convert/five_pages.pdf"), L"dwg");
            options.fmtVal = 0;
            options.fmtVer = 33;
            options.pdfMerge = merge;
            options.pageStart = 3;
            options.pageCount = count;
            const CConvertResult result = Convert(options);
            EXPECT_EQ(result.code, -1);
            EXPECT_EQ(result.errorText, kReversedPageRangeText);
            // The refusal happens after Run has picked an output name, so an empty folder shows
            // that the clean-up ran as well.
            EXPECT_TRUE(OutputFiles().empty());
        }
    }
}

// With "five_pages" already present, the split goes into a numbered folder of its own. The stop
// then removes that folder and must leave the earlier one with its note.
TEST_F(ConvertTest, SplitKeepsWhatThePageFolderHeldBefore) {
    fs::create_directories(Out() / "five_pages");
    std::ofstream(Out() / "five_pages" / "notes.txt") << "mine";
    CCnvOptions options = Options(kCnvPdf2Cad, Sample("convert/five_pages.pdf"), L"dxf");
    options.fmtVal = 1;
    options.fmtVer = 33;
    options.pdfMerge = false;
    options.pageCount = 2;
    // Run has already succeeded when the stop arrives, so the removal is the destructor's work and
    // the code changes from 0 to -2.
    EXPECT_EQ(Convert(options, /*stopAfterRun=*/true).code, -2);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"five_pages", "five_pages/notes.txt"}));
}

TEST_F(ConvertTest, DrawingsOfKindsWithoutExtentsOfTheirOwnGivePictures) {
    // Each holds one kind that draws without a box of its own; an empty model space still fails.
    for (const char* name : {"Helix", "Multiline", "RAY", "ConstructionLine"}) {
        SCOPED_TRACE(name);
        // No size is asked for, so the picture has to be fitted to the drawing's extents. A ray or
        // a construction line runs on without end and offers no finite box for that.
        const CConvertResult result = Convert(Options(kCnvCad2Image, Sample((std::string("corpus/2018/") + name + ".dwg").c_str()), L"png"));
        ASSERT_EQ(result.code, 0) << W2Utf8(result.errorText);
        // Pillow: more than one colour, so something was drawn on the background.
        EXPECT_EQ(Python("import sys\nfrom PIL import Image\n"
                         "print(len(Image.open(sys.argv[1]).convert('RGB').getcolors(1 << 24)) > 1, end='')\n",
                         {W2Utf8(result.outputPath)}),
                  "True");
    }
    const CConvertResult empty = Convert(Options(kCnvCad2Image, Sample("corpus/2000/PolyLine2D.dxf"), L"png"));
    EXPECT_EQ(empty.code, -1);
}

TEST_F(ConvertTest, AFolderThatCannotBeWrittenIsNamedAsTheCause) {
    // A file where the output folder should be: nothing can be made below it.
    fs::create_directories(Out());
    std::ofstream(Out() / "blocker") << "x";
    const struct {
        int mode;
        const wchar_t* format;
    } cases[] = {{kCnvCad2Pdf, L"pdf"}, {kCnvCad2Image, L"png"}, {kCnvCad2CadFormat, L"dxf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(W2Utf8(c.format));
        CCnvOptions options = Options(c.mode, ColouredDrawing(), c.format);
        options.fmtVal = 1;
        options.fmtVer = 33;
        // The path leads through the file made above, so CreateDirectories cannot produce the
        // folder.
        options.outDir = OutDir() + L"blocker/sub/";
        const CConvertResult result = Convert(options);
        EXPECT_EQ(result.code, -1);
        // The writers leave the error text empty in these modes, so Run asks OutputFolderProblem,
        // whose answer is expected here.
        EXPECT_EQ(result.errorText, L"输出文件夹不存在或无法创建");
    }
}

TEST_F(ConvertTest, AStoppedJobLeavesNoOutput) {
    const std::wstring source = ColouredDrawing();
    // Before it ran: nothing is written and the output path stays empty.
    {
        CConvertResult result;
        auto job = std::make_shared<CConvertFile>();
        job->Options() = Options(kCnvCad2Pdf, source, L"pdf");
        // The sink writes into a local by reference, so the job must be gone before that variable
        // is.
        job->Options().resultSink = [&](CConvertResult r) { result = std::move(r); };
        job->Stop();
        // Run was never called. Dropping the only reference runs the destructor, which delivers
        // the initial code -2.
        job.reset();
        EXPECT_EQ(result.code, -2);
        EXPECT_TRUE(result.outputPath.empty());
        EXPECT_TRUE(OutputFiles().empty());
    }
    // After its write, in every mode: the output goes again.
    const struct {
        int mode;
        std::wstring source, format;
    } cases[] = {{kCnvCad2Image, source, L"png"},
                 {kCnvCad2Pdf, source, L"pdf"},
                 {kCnvCad2CadVersion, source, L"dwg"},
                 {kCnvPdf2Cad, Sample("convert/plan.PDF"), L"dwg"}};
    for (const auto& c : cases) {
        CCnvOptions options = Options(c.mode, c.source, c.format);
        options.fmtVal = 0;
        options.fmtVer = 33;
        // The job stops after a finished run, so each mode has a complete output that the
        // destructor must take away.
        const CConvertResult result = Convert(options, /*stopAfterRun=*/true);
        EXPECT_EQ(result.code, -2) << c.mode;
        // The path is still reported although its file is gone, which shows that the job really
        // ran and did not stop at the start.
        EXPECT_FALSE(result.outputPath.empty());
        EXPECT_TRUE(OutputFiles().empty()) << c.mode;
    }
}

// Stops from another thread in the middle of a run. The loop waits for 50, which ConvertDrawing
// sets when the opening is over, so the stop falls into the export or later. Either Run or the
// destructor may do the removal, and the expected outcome is the same.
TEST_F(ConvertTest, AJobStoppedWhileItRunsLeavesNoOutput) {
    CCnvOptions options = Options(kCnvCad2Pdf, Sample("corpus/example_2000.dxf"), L"pdf");
    CConvertResult result;
    auto job = std::make_shared<CConvertFile>();
    job->Options() = options;
    job->Options().resultSink = [&](CConvertResult r) { result = std::move(r); };
    // The worker holds its own reference, so the job stays alive while it runs, whatever this
    // thread does.
    std::thread worker([job] { job->Run(); });
    while (options.progress->load() < 50) std::this_thread::yield();
    job->Stop();
    worker.join();
    // The worker's reference ended with its thread, so this one is the last and the sink has
    // filled `result` before the checks.
    job.reset();
    EXPECT_EQ(result.code, -2);
    EXPECT_TRUE(OutputFiles().empty());
}

// Three failures at different depths: the writer refuses the version, the source cannot be opened,
// and the mode has no case in Run's switch.
TEST_F(ConvertTest, AFailedWriteLeavesNoPartFile) {
    const std::wstring source = ColouredDrawing();
    CCnvOptions badVersion = Options(kCnvCad2CadVersion, source, L"dwg");
    badVersion.fmtVal = 0;
    badVersion.fmtVer = 7;
    CCnvOptions missingSource = Options(kCnvCad2Pdf, OutDir() + L"missing.dwg", L"pdf");
    CCnvOptions badMode = Options(9, source, L"pdf");
    for (const CCnvOptions& options : {badVersion, missingSource, badMode}) {
        const CConvertResult result = Convert(options);
        EXPECT_EQ(result.code, -1);
        EXPECT_TRUE(OutputFiles().empty()) << W2Utf8(result.outputPath);
    }
}

// The split starts at page 3, so index 0 is file "4.dwg". A failing page still reports progress
// but is missing from `written`, so five pages with one failure give four. Stopping before index 2
// leaves two pages and the values 0 and 20. A count of 0 is a failure without a call.
TEST(SplitPages, TheJobSucceedsOnlyWhenEveryPageWasWritten) {
    struct Case {
        int count;
        int failingPage;   // -1 none
        int stopBeforePage;  // -1 never
        bool result;
        size_t written;
        std::vector<int> progress;
    } cases[] = {
        {5, -1, -1, true, 5, {0, 20, 40, 60, 80}},
        {5, 2, -1, false, 4, {0, 20, 40, 60, 80}},  // a middle page fails
        {5, 4, -1, false, 4, {0, 20, 40, 60, 80}},  // the last page fails
        {5, -1, 2, false, 2, {0, 20}},
        {0, -1, -1, false, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> written;
        std::vector<int> progress;
        int started = 0;
        const bool result = WritePagesOneByOne(
            PageSplit{3, c.count, L"/out/plan/", L"dwg"},
            [&](int page, const std::wstring& path) {
                EXPECT_EQ(path, L"/out/plan/" + std::to_wstring(page + 1) + L".dwg");
                // Turns the page number back into an index from 0, to match failingPage. The value
                // -1 matches no index, so no page fails.
                return page - 3 != c.failingPage;
            },
            [&] { return started++ != c.stopBeforePage; }, [&](int value) { progress.push_back(value); }, written);
        EXPECT_EQ(result, c.result) << c.count << " " << c.failingPage << " " << c.stopBeforePage;
        EXPECT_EQ(written.size(), c.written);
        EXPECT_EQ(progress, c.progress);
    }
}

TEST(ColourPolicy, LineColoursMapToThePolicyOfTheExports) {
    EXPECT_EQ(ColourPolicyOf(1), 0);
    EXPECT_EQ(ColourPolicyOf(2), 1);
    EXPECT_EQ(ColourPolicyOf(3), 2);
    // The value 7 stands for numbers outside the known choices, which fall back to policy 0 like 1
    // does.
    EXPECT_EQ(ColourPolicyOf(7), 0);
}

}  // namespace

namespace {

// A conversion service on 127.0.0.1 at the port the converter uses, which takes the connection
// and never answers.
class SilentService {
public:
    SilentService() {
        // Close-on-exec keeps the socket out of child processes, which could otherwise hold the
        // port open after this object is gone.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Taken from default settings, so that the service listens where a converter with default
        // settings connects.
        address.sin_port = htons(TangentSettings{}.serverPort);
        // A port in use is not an error here: listening_ stays false, no thread starts, and the
        // test skips itself.
        listening_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(listener_, 1) == 0;
        // accept blocks until a client comes, so it needs a thread of its own. The connection is
        // kept open and neither read nor answered.
        if (listening_) thread_ = std::thread([this] { client_ = ::accept(listener_, nullptr, nullptr); });
    }
    ~SilentService() {
        ::shutdown(listener_, SHUT_RDWR);
        // The shutdown above wakes an accept that is still waiting; without it this join could
        // block for good. The listener is closed only afterwards, so the thread does not work on a
        // closed descriptor.
        if (thread_.joinable()) thread_.join();
        if (client_ >= 0) ::close(client_);
        ::close(listener_);
    }
    bool listening() const { return listening_; }
    bool connected() const { return client_ >= 0; }

private:
    int listener_ = -1;
    // Written by the accepting thread and polled by the test through connected(), hence atomic. It
    // is -1 until a client has been accepted.
    std::atomic<int> client_{-1};
    bool listening_ = false;
    std::thread thread_;
};

// The stop is sent once the connection exists, so the job has already reached the service. Without
// that wait it could stop earlier, and the test would say nothing about waiting.
TEST_F(ConvertTest, StoppingWhileTheTangentServiceIsAwaitedEndsTheWait) {
    SilentService service;
    if (!service.listening()) GTEST_SKIP() << "the conversion service's port is taken on this machine";
    CCnvOptions options = Options(kCnvCad2Pdf, Sample("convert/wall_tangent.dxf"), L"pdf");
    CConvertResult result;
    auto job = std::make_shared<CConvertFile>();
    job->Options() = options;
    job->Options().resultSink = [&](CConvertResult r) { result = std::move(r); };
    std::thread worker([job] { job->Run(); });
    while (!service.connected()) std::this_thread::yield();
    job->Stop();  // the service still has not answered: the job stops waiting for it
    // The service lives until the end of the test and does not close the connection before then,
    // so the worker has to finish without an answer from it.
    worker.join();
    job.reset();
    EXPECT_EQ(result.code, -2);
    EXPECT_TRUE(OutputFiles().empty());
}

}  // namespace
