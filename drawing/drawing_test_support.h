#pragma once
// Shared by the drawing document's tests: PDF inspection, drawings made with ezdxf, and a
// host started for each test.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>
#include <string>

#include "drawing/cad_console_base.h"
#include "drawing/cad_data.h"
#include "drawing/cad_view.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "platform/win32/test_window.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace drawing_test {

namespace fs = std::filesystem;

// Runs a Python script with ezdxf (imported as ezdxf) and the arguments; returns what it
// wrote to standard output and standard error.
inline std::string RunEzdxf(const fs::path& folder, const std::string& script, std::vector<std::string> arguments) {
    const fs::path file = folder / "script.py";
    std::ofstream(file) << "import ezdxf, sys\n" << script;
    arguments.insert(arguments.begin(), {"/usr/bin/python3", file.string()});
    return velmora::testing::RunCommand(arguments, {.captureErrors = true}).output;
}

// A picture rendered by pdftoppm: 8-bit RGB rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Page (from 1) of a PDF file at the resolution.
inline Picture RenderPdfPage(const fs::path& pdf, int page, int dpi, const fs::path& folder) {
    const fs::path stem = folder / ("page" + std::to_string(page));
    const std::string number = std::to_string(page);
    velmora::testing::RunCommand({"pdftoppm", "-r", std::to_string(dpi), "-f", number, "-l", number, "-singlefile",
                                  pdf.string(), stem.string()});
    Picture picture;
    std::ifstream in(stem.string() + ".ppm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> picture.width >> picture.height >> max;
    in.get();
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    if (!in) picture = Picture{};
    return picture;
}

// Pages and their sizes in points, as pdfinfo reports them.
struct PdfInfo {
    int pages = 0;
    std::vector<std::pair<double, double>> sizes;
};

inline PdfInfo InspectPdf(const fs::path& pdf) {
    PdfInfo info;
    const std::string text = velmora::testing::RunCommand({"pdfinfo", "-f", "1", "-l", "99", pdf.string()}).output;
    if (auto at = text.find("Pages:"); at != std::string::npos) info.pages = std::atoi(text.c_str() + at + 6);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        double w = 0, h = 0;
        const auto at = line.find(" size: ");
        if (line.rfind("Page ", 0) == 0 && at != std::string::npos &&
            std::sscanf(line.c_str() + at + 7, "%lf x %lf", &w, &h) == 2)
            info.sizes.push_back({w, h});
    }
    return info;
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { g_OdaMgr.Init(); }
    void TearDown() override { g_OdaMgr.Uninit(); }

    // A drawing made by the ezdxf script, which saves doc to sys.argv[1].
    std::wstring MakeDrawing(const char* name, const std::string& script) {
        const fs::path path = env_.tempDir() / name;
        const std::string output = RunEzdxf(env_.tempDir(), script, {path.string()});
        EXPECT_TRUE(fs::exists(path)) << "python3-ezdxf could not make the drawing: " << output;
        return Utf82W(path.string());
    }
    void Open(CCadData& data, const std::wstring& path) {
        ASSERT_TRUE(data.ReadDrawingFile(path)) << W2Utf8(data.GetErrorText());
    }
    // A 320x240 headless view of the console's drawing, set up and zoomed to its extents.
    void ShowView(std::unique_ptr<CCadView>& view, CCadConsoleBase& console) {
        view = std::make_unique<CCadView>();
        ASSERT_TRUE(view->Create(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 240}));
        view->AttachConsole(&console);
        velmora::win32::testing::PumpPending();
        ASSERT_TRUE(view->IsSetUp());
        view->ZoomExtents(false);
    }

    velmora::testing::TempEnvironment env_;
};

}  // namespace drawing_test
