#pragma once
// Shared by the conversion tests: a host with a temporary folder, a coloured drawing made with
// ezdxf, a job run to its end, and what an independent decoder sees in a picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "convert/cnv_options.h"
#include "convert/convert_file.h"
#include "drawing/drawing_test_support.h"
#include "foundation/text_conversion.h"
#include "testing/run_command.h"
#include "testing/samples.h"

namespace convert_test {

namespace fs = std::filesystem;

// Red, green and blue solid squares side by side, outlined.
inline const char kColouredDrawing[] = R"(
doc = ezdxf.new('R2013')
msp = doc.modelspace()
for i, colour in enumerate((1, 3, 5)):
    x = i * 120
    hatch = msp.add_hatch(color=colour)
    hatch.paths.add_polyline_path([(x, 0), (x + 100, 0), (x + 100, 100), (x, 100)])
    msp.add_lwpolyline([(x, 0), (x + 100, 0), (x + 100, 100), (x, 100)], close=True, dxfattribs={'color': colour})
doc.saveas(sys.argv[1])
)";

// What Pillow sees in a picture: its size and how many pixels are not grey.
struct PictureFacts {
    int width = 0, height = 0;
    long colouredPixels = -1;
    std::string format;
};

inline PictureFacts InspectPicture(const fs::path& picture) {
    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nfmt = im.format\nim = im.convert('RGB')\n"
        "n = sum(1 for r, g, b in im.getdata() if max(r, g, b) - min(r, g, b) > 24)\n"
        "print(fmt, im.width, im.height, n)\n";
    const std::string output =
        velmora::testing::RunCommand({"/usr/bin/python3", "-c", script, picture.string()}, {.captureErrors = true}).output;
    PictureFacts facts;
    std::istringstream in(output);
    in >> facts.format >> facts.width >> facts.height >> facts.colouredPixels;
    return facts;
}

class ConvertTest : public drawing_test::HostTest {
protected:
    fs::path Out() const { return env_.tempDir() / "out"; }
    std::wstring OutDir() const { return Utf82W(Out().string()) + L"/"; }
    std::wstring ColouredDrawing() { return MakeDrawing("plan.dxf", kColouredDrawing); }
    static std::wstring Sample(const char* relative) {
        return Utf82W((velmora::testing::SamplesDir() / relative).string());
    }

    // Options of a job writing into Out().
    CCnvOptions Options(int mode, const std::wstring& source, const std::wstring& format) const {
        CCnvOptions options;
        options.mode = mode;
        options.sourcePath = source;
        options.outDir = OutDir();
        options.fmtStr = format;
        options.colorBkgnd = -1;
        options.progress = std::make_shared<std::atomic<int>>(0);
        return options;
    }

    // Runs a job to its end (optionally stopping it after its run) and gives its result.
    static CConvertResult Convert(const CCnvOptions& options, bool stopAfterRun = false) {
        CConvertResult result;
        auto job = std::make_unique<CConvertFile>();
        job->Options() = options;
        job->Options().resultSink = [&result](CConvertResult delivered) { result = std::move(delivered); };
        job->Run();
        if (stopAfterRun) job->Stop();
        job.reset();
        return result;
    }

    // Every file below the output folder, relative to it.
    std::vector<std::string> OutputFiles() const {
        std::vector<std::string> files;
        if (!fs::exists(Out())) return files;
        for (const auto& entry : fs::recursive_directory_iterator(Out()))
            files.push_back(fs::relative(entry.path(), Out()).string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

}  // namespace convert_test
