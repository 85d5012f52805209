#include "drawing/ex_host_app_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/cad_data.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "testing/many_lines_drawing.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

std::vector<std::wstring>* g_lines = nullptr;

class ConsoleCapture {
public:
    ConsoleCapture() {
        g_lines = &lines;
        odSetPrintConsoleFunc([](const wchar_t* text) { g_lines->push_back(text); });
    }
    ~ConsoleCapture() {
        odSetPrintConsoleFunc(nullptr);
        g_lines = nullptr;
    }
    size_t count(const std::wstring& start) const {
        size_t n = 0;
        for (const auto& line : lines) n += line.starts_with(start);
        return n;
    }
    std::vector<std::wstring> lines;
};

TEST(ProgressMeterTest, PrintsALineAboutEverySevenTenthsOfAPercent) {
    ConsoleCapture console;
    OdStaticRxObject<ExHostAppServices> meter;
    meter.setLimit(1000);
    std::vector<int> stepsWithLine;
    for (int step = 1; step <= 1000; ++step) {
        const size_t before = console.lines.size();
        meter.meterProgress();
        if (console.lines.size() > before) stepsWithLine.push_back(step);
    }
    ASSERT_EQ(stepsWithLine.size(), 133u);
    EXPECT_EQ(std::vector<int>(stepsWithLine.begin(), stepsWithLine.begin() + 5),
              (std::vector<int>{7, 14, 22, 29, 37}));
    EXPECT_EQ(stepsWithLine.back(), 994);
    EXPECT_EQ(console.lines[0], L"Meter Limit: 1000\n");
    EXPECT_EQ(console.lines[1], L"Progress: 0.70%\n");

    console.lines.clear();
    meter.setLimit(100);
    for (int step = 0; step < 100; ++step) meter.meterProgress();
    EXPECT_EQ(console.count(L"Progress: "), 100u);

    console.lines.clear();
    meter.setLimit(0);
    for (int step = 0; step < 10; ++step) meter.meterProgress();
    EXPECT_EQ(console.lines, std::vector<std::wstring>{L"Meter Limit: 0\n"});

    console.lines.clear();
    meter.setMeterPrefix(L"> ");
    meter.stop();
    meter.start(L"Reading");
    EXPECT_EQ(console.lines, (std::vector<std::wstring>{L"> ------- Stopped\n", L"> ------- Started Reading\n"}));
}

class HostReadTest : public ::testing::Test {
protected:
    void SetUp() override { g_OdaMgr.Init(); }
    void TearDown() override { g_OdaMgr.Uninit(); }
    velmora::testing::TempEnvironment env_;
};

TEST_F(HostReadTest, LongReadReportsProgress) {
    // A drawing of many lines, so the reader steps the meter through the whole file.
    const auto path = env_.tempDir() / "lines.dxf";
    velmora::testing::WriteManyLinesDxf(path, 20000);
    ConsoleCapture console;
    OdDbDatabasePtr db = g_OdaMgr.readFile(OdString(std::string_view(path.string())));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->appServices(), static_cast<OdDbHostAppServices*>(&g_OdaMgr));
    EXPECT_EQ(console.count(L"------- Started"), 1u);
    EXPECT_EQ(console.count(L"Meter Limit: "), 1u);
    EXPECT_GT(console.count(L"Progress: "), 50u);
    ASSERT_GE(console.lines.size(), 2u);
    EXPECT_EQ(console.lines[console.lines.size() - 2], L"Progress: 100.00%\n");
    EXPECT_EQ(console.lines.back(), L"------- Stopped\n");
}

// What is written to the process's standard output while it lives.
class StdoutCapture {
public:
    explicit StdoutCapture(const std::filesystem::path& file) : file_(file) {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        std::FILE* out = std::fopen(file.c_str(), "w");
        ::dup2(::fileno(out), STDOUT_FILENO);
        std::fclose(out);
    }
    ~StdoutCapture() { Release(); }
    std::string Release() {
        if (saved_ >= 0) {
            std::fflush(stdout);
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path file_;
    int saved_ = -1;
};

// Reading and saving report to the host's meter only: nothing reaches standard output, and
// every phase that starts ends at 100 %.
TEST_F(HostReadTest, ReadsAndSavesKeepStandardOutputClean) {
    const auto dwg = velmora::testing::SamplesDir("corpus/2018") / "Arc.dwg";
    const auto dxf = velmora::testing::SamplesDir("dxf") / "MODEL.dxf";
    StdoutCapture output(env_.tempDir() / "stdout.txt");
    for (const auto& sample : {dwg, dxf}) {
        SCOPED_TRACE(sample.filename().string());
        CCadData data;
        ASSERT_TRUE(data.ReadDrawingFile(Utf82W(sample.string()))) << W2Utf8(data.GetErrorText());
        for (OdDb::SaveType type : {OdDb::kDwg, OdDb::kDxf}) {
            const auto target = env_.tempDir() / (type == OdDb::kDwg ? "saved.dwg" : "saved.dxf");
            ASSERT_TRUE(data.SaveAs(Utf82W(target.string()), type, OdDb::vAC32)) << W2Utf8(data.GetErrorText());
        }
    }
    EXPECT_EQ(output.Release(), "");

    ConsoleCapture console;
    ASSERT_TRUE(g_OdaMgr.readFile(OdString(std::string_view(dwg.string()))));
    std::vector<std::wstring> phases;
    std::wstring last;
    for (const std::wstring& line : console.lines) {
        if (line.starts_with(L"------- Started ")) phases.push_back(line);
        if (line == L"------- Stopped\n") {
            EXPECT_EQ(last, L"Progress: 100.00%\n") << W2Utf8(phases.back());
        }
        last = line;
    }
    EXPECT_FALSE(phases.empty());
}

TEST_F(HostReadTest, ReadsSamplesAndReportsMissingFiles) {
    const auto sample = velmora::testing::SamplesDir("dxf") / "MODEL.dxf";
    OdDbDatabasePtr db = g_OdaMgr.readFile(OdString(std::string_view(sample.string())));
    ASSERT_TRUE(db);
    EXPECT_GT(db->numObjects(), 0u);
    try {
        g_OdaMgr.readFile(OdString(std::string_view((env_.tempDir() / "missing.dwg").string())));
        FAIL() << "read a missing file";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eFileNotFound);
    }
}

}  // namespace
