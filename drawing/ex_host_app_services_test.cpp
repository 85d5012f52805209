#include "drawing/ex_host_app_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/oda_mgr.h"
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
    {
        std::ofstream out(path);
        out << "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < 20000; ++i)
            out << "0\nLINE\n8\n0\n10\n" << i << "\n20\n0\n30\n0\n11\n" << i << "\n21\n1\n31\n0\n";
        out << "0\nENDSEC\n0\nEOF\n";
    }
    ConsoleCapture console;
    OdDbDatabasePtr db = g_OdaMgr.readFile(OdString(std::string_view(path.string())));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->appServices(), static_cast<OdDbHostAppServices*>(&g_OdaMgr));
    EXPECT_EQ(console.count(L"------- Started"), 1u);
    EXPECT_EQ(console.count(L"Meter Limit: "), 1u);
    EXPECT_GT(console.count(L"Progress: "), 50u);
    EXPECT_EQ(console.lines.back(), L"------- Stopped\n");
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
