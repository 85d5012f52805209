/*
 * Prints a small page through the dialog and device context calls and inspects the resulting PDF
 * with the pdfinfo and pdftoppm tools. A scripted responder takes the user's place, and a shell
 * script takes the spooler's, recording what it was given. Both are settings of the whole process,
 * so the tests put the previous ones back. PrintRedSquare runs a complete job and is shared by the
 * file, spooler and failure tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/print_dialog.h"
#include "platform/win32/test_window.h"
#include "platform/win32/wide_text.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

using namespace Gdiplus;
using velmora::gdiplus::PrintDialogAnswer;
namespace fs = std::filesystem;

namespace {

std::string PdfInfo(const fs::path& pdf) { return velmora::testing::RunCommand({"pdfinfo", pdf.string()}).output; }

int PdfPages(const fs::path& pdf) {
    std::string info = PdfInfo(pdf);
    auto at = info.find("Pages:");
    // Skips the six characters of the label; atoi then passes over the blanks. -1 marks output
    // without that line, such as when the PDF could not be read.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Installs a responder for one scope and puts the previous one back even when a failed ASSERT
// returns early, so later tests do not inherit it.
struct ResponderScope {
    explicit ResponderScope(velmora::gdiplus::PrintDialogResponder r)
        : previous(velmora::gdiplus::SetPrintDialogResponder(std::move(r))) {}
    ~ResponderScope() { velmora::gdiplus::SetPrintDialogResponder(previous); }
    velmora::gdiplus::PrintDialogResponder previous;
};

// One page: a red square filling the left half of the printable width, drawn in display units.
bool PrintRedSquare(HDC dc, const wchar_t* output = nullptr) {
    DOCINFOW info;
    info.lpszDocName = L"打印";
    info.lpszOutput = output;
    // A failure here leaves the job unfinished; the caller's DeleteDC discards it.
    if (StartDocW(dc, &info) <= 0 || StartPage(dc) <= 0) return false;
    Bitmap red(2, 2, PixelFormat24bppRGB);
    Graphics(&red).Clear(Color(255, 0, 0));
    Graphics g(dc);
    // A display unit is 1/100 inch on a printer: 4961 pixels at 600 dpi give 826 units, and half
    // of that is 413. 300 and 1200 dpi lead to the same 413.
    int side = GetDeviceCaps(dc, HORZRES) * 100 / GetDeviceCaps(dc, LOGPIXELSX) / 2;
    if (g.DrawImage(&red, 0, 0, side, side) != Ok) return false;
    return EndPage(dc) > 0 && EndDoc(dc) > 0;
}

}  // namespace

TEST(PrintDialog, WithoutResponderItIsCancelled) {
    ResponderScope scope(nullptr);
    PRINTDLGW pd;
    pd.Flags = PD_RETURNDC;
    EXPECT_FALSE(PrintDlgW(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDC, nullptr);
    pd.lStructSize = 3;
    EXPECT_FALSE(PrintDlgW(&pd));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST(PrintDialog, PrintToFileMakesAPdfOfThePaperSize) {
    velmora::testing::TempEnvironment env;
    fs::path target = env.tempDir() / "out.pdf";
    velmora::win32::testing::Procedure procedure;
    const HWND owner = velmora::win32::testing::CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (int dpi : {300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        PRINTDLGW seen;
        // Starts as true, so a false below proves that the responder ran and found the owner
        // disabled.
        bool owner_enabled = true;
        ResponderScope scope([&](const PRINTDLGW& dialog) {
            seen = dialog;
            owner_enabled = IsWindowEnabled(dialog.hwndOwner);
            PrintDialogAnswer answer;
            answer.print = true;
            answer.setup.outputFile = target.wstring();
            answer.setup.dpi = dpi;
            return answer;
        });
        PRINTDLGW pd;
        pd.hwndOwner = owner;
        pd.Flags = PD_RETURNDC;
        pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = pd.nCopies = 1;
        ASSERT_TRUE(PrintDlgW(&pd));
        EXPECT_EQ(seen.nMaxPage, 1);
        EXPECT_FALSE(owner_enabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(pd.Flags & PD_PRINTTOFILE);
        ASSERT_NE(pd.hDC, nullptr);
        EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), dpi);
        EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), int(210 / 25.4 * dpi + 0.5));
        ASSERT_TRUE(PrintRedSquare(pd.hDC));
        EXPECT_TRUE(DeleteDC(pd.hDC));
        // The handle is no longer live, so deleting it again is refused rather than freed twice.
        EXPECT_FALSE(DeleteDC(pd.hDC));

        std::string info = PdfInfo(target);
        EXPECT_EQ(PdfPages(target), 1);
        // 210 and 297 mm at 72 points per inch; the setup kept its default paper.
        EXPECT_NE(info.find("595.276 x 841.89 pts"), std::string::npos) << info;
        EXPECT_NE(info.find("打印"), std::string::npos) << info;
        // At 10 dpi the page is 83 x 117 pixels; the square covers the left half of the width
        // whatever the printer resolution was.
        velmora::testing::RunCommand(
            {"pdftoppm", "-r", "10", "-png", "-singlefile", target.string(), (env.tempDir() / "page").string()});
        Bitmap page((env.tempDir() / "page.png").wstring().c_str());
        ASSERT_EQ(page.GetLastStatus(), Ok);
        Color c;
        // The square measures 4.13 inches, about 41 pixels here: (20, 20) lies inside it, (60, 20)
        // to its right and (20, 60) below it.
        page.GetPixel(20, 20, &c);
        EXPECT_EQ(c.GetValue(), Color(255, 0, 0).GetValue());
        page.GetPixel(60, 20, &c);
        EXPECT_EQ(c.GetValue(), Color(255, 255, 255).GetValue());
        page.GetPixel(20, 60, &c);
        EXPECT_EQ(c.GetValue(), Color(255, 255, 255).GetValue());
    }
    DestroyWindow(owner);
}

TEST(PrintDialog, PrinterJobsGoToTheSpoolerAndItsFailureIsReported) {
    velmora::testing::TempEnvironment env;
    fs::path script = env.tempDir() / "fake-lp";
    fs::path log = env.tempDir() / "args.txt";
    fs::path copy = env.tempDir() / "spooled.pdf";
    // The script logs one argument per line, copies its last argument, the PDF, before the job
    // removes it, and exits with FAKE_LP_EXIT or 0.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log.string() << "'\n"
                          << "for a in \"$@\"; do last=\"$a\"; done\ncp \"$last\" '" << copy.string() << "'\n"
                          << "exit ${FAKE_LP_EXIT:-0}\n";
    fs::permissions(script, fs::perms::owner_all);
    std::string previous = velmora::gdiplus::SetSpoolerProgram(script.string());

    velmora::gdiplus::PrinterSetup setup;
    // Shell characters in the name show that it arrives as one argument and is not run.
    setup.printer = L"office; rm -rf x";
    setup.copies = 2;
    HDC dc = velmora::gdiplus::CreatePrinterDC(setup);
    ASSERT_TRUE(PrintRedSquare(dc));
    DeleteDC(dc);
    std::string args = ReadText(log);
    // The path of the spool file varies, so the comparison stops at its first slash; the arguments
    // before it contain none.
    EXPECT_EQ(args.substr(0, args.find('/')), "-d\noffice; rm -rf x\n-t\n打印\n-n\n2\n") << args;
    EXPECT_EQ(PdfPages(copy.string()), 1);
    // The three entries are the script, the log and the copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.tempDir()), fs::directory_iterator()), 3)
        << "the spooled temporary file is removed";

    // The spooler gets this process's environment, so the script sees the variable.
    setenv("FAKE_LP_EXIT", "1", 1);
    dc = velmora::gdiplus::CreatePrinterDC(setup);
    EXPECT_FALSE(PrintRedSquare(dc));
    DeleteDC(dc);
    unsetenv("FAKE_LP_EXIT");

    velmora::gdiplus::SetSpoolerProgram(env.tempDir() / "missing-lp");
    dc = velmora::gdiplus::CreatePrinterDC(setup);
    EXPECT_FALSE(PrintRedSquare(dc));
    DeleteDC(dc);
    velmora::gdiplus::SetSpoolerProgram(previous);
}

TEST(PrintDialog, AFailedFileJobLeavesNoFile) {
    velmora::testing::TempEnvironment env;
    velmora::gdiplus::PrinterSetup setup;
    HDC dc = velmora::gdiplus::CreatePrinterDC(setup);
    fs::path target = env.tempDir() / "missing" / "out.pdf";
    // StartDocW already fails here, because the folder for the output does not exist.
    EXPECT_FALSE(PrintRedSquare(dc, target.wstring().c_str()));
    EXPECT_FALSE(fs::exists(target));
    DeleteDC(dc);
}

// Print to file offers the document's name in the documents folder, never the working folder.
TEST(PrintDialog, PrintToFileOffersTheDocumentsFolder) {
    velmora::testing::TempEnvironment env;
    const std::wstring home = velmora::win32::Utf8ToWide(env.home().string());
    PRINTDLGW request;
    // Order matters: the Documents folder made for the second case stays, so the case without it
    // has to come first.
    const struct {
        bool documents;
        const wchar_t* name;
        std::wstring offered;
    } cases[] = {
        {false, L"示例2018", home + L"/示例2018.pdf"},
        {true, L"示例2018", home + L"/Documents/示例2018.pdf"},
        {true, nullptr, home + L"/Documents/output.pdf"},
    };
    for (const auto& c : cases) {
        if (c.documents) fs::create_directories(env.home() / "Documents");
        request.lpszDocName = c.name;
        EXPECT_EQ(velmora::gdiplus::DefaultPrintFile(request), c.offered);
    }
}
