/*
 * Checks the counter file's path, its content after counting and the step from one count to the
 * next. The fixture gives each test a data folder in a temporary environment; tests count through
 * CountClose and read the file back as UTF-16 text or raw bytes. The count rule itself is tested
 * as a plain function without files.
 */
#include "notifier/close_counter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "foundation/text_conversion.h"
#include "notifier/testing/file_text.h"
#include "platform/win32/wide_text.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::ReadUtf16File;
using velmora::testing::TempEnvironment;

// FF FE is the little-endian UTF-16 byte order mark, put ahead of the encoded text.
void WriteUtf16(const fs::path& path, const std::wstring& text) {
    std::ofstream(path, std::ios::binary) << "\xFF\xFE" << WToUtf16Le(text);
}

class CloseCounters : public ::testing::Test {
protected:
    // Creates the viewer's data folder but no config.ini, so a file found later was made by the
    // test or the code it calls.
    void SetUp() override { fs::create_directories(environment.dataHome() / "Velmora"); }
    fs::path Config() const { return environment.dataHome() / "Velmora/config.ini"; }
    std::wstring ConfigW() const { return velmora::win32::Utf8ToWide(Config().string()); }
    TempEnvironment environment;
};

TEST_F(CloseCounters, TheViewersConfigFileIsNamedAfterTheViewer) {
    EXPECT_EQ(CloseCounterFile(L"/opt/Velmora/Velmora"), ConfigW());
    // The extension is dropped, so both program names lead to the same folder.
    EXPECT_EQ(CloseCounterFile(L"/opt/Velmora/Velmora.bin"), ConfigW());
}

TEST_F(CloseCounters, APathThatNamesNoProgramCountsNowhere) {
    // In turn: a name without a folder, an empty path, and a path with nothing after its last
    // slash.
    for (const wchar_t* viewer : {L"Velmora", L"", L"/opt/Velmora/"}) {
        EXPECT_EQ(CloseCounterFile(viewer), L"") << velmora::win32::WideToUtf8(viewer);
        CountClose(CloseCounterFile(viewer), CloseReason::kClosed);
    }
    // A missing program name must not put the file directly into the common folder either.
    EXPECT_FALSE(fs::exists(environment.dataHome() / "config.ini"));
    EXPECT_FALSE(fs::exists(Config()));
}

TEST_F(CloseCounters, AMissingFileIsCreatedAsUtf16WithTheOneKey) {
    CountClose(ConfigW(), CloseReason::kOpenedFile);
    const std::wstring text = ReadUtf16File(Config());
    EXPECT_NE(text.find(L"[TIPSERVER]"), std::wstring::npos) << velmora::win32::WideToUtf8(text);
    EXPECT_NE(text.find(L"Open_File=1"), std::wstring::npos);
    // Only the counted key is written; the other reasons get no zero entries.
    EXPECT_EQ(text.find(L"Close_Popup"), std::wstring::npos);
}

TEST_F(CloseCounters, AnOpenPopupCreatesTheFileButCountsNothing) {
    CountClose(ConfigW(), CloseReason::kNone);
    // The file holds just the byte order mark: without a count not even the section is written.
    EXPECT_EQ(velmora::testing::ReadFileBytes(Config()), "\xFF\xFE");
}

TEST_F(CloseCounters, EachReasonCountsUnderItsKeyAndOtherSectionsStay) {
    // Close_Popup goes from 41 to 42, the two absent keys start at 1, and Open_File keeps its 7
    // because that reason is not counted. The Chinese value in the other section shows that
    // rewriting the file keeps foreign sections and non-ASCII text.
    WriteUtf16(Config(), L"[PUBLIC]\r\nlang=中文\r\n[TIPSERVER]\r\nClose_Popup=41\r\nOpen_File=7\r\n");
    CountClose(ConfigW(), CloseReason::kClosed);
    CountClose(ConfigW(), CloseReason::kAutoClosed);
    CountClose(ConfigW(), CloseReason::kSettings);
    const std::wstring text = ReadUtf16File(Config());
    for (const wchar_t* expected :
         {L"lang=中文", L"Close_Popup=42", L"Open_File=7", L"Auto_Close=1", L"Common_Setting=1"}) {
        EXPECT_NE(text.find(expected), std::wstring::npos) << velmora::win32::WideToUtf8(expected);
    }
}

TEST(CloseCount, RestartsAtOneWhereAddingOneGoesWrong) {
    // The pair around the limit marks the edge: 2147483646 is the last value that still grows, and
    // 2147483647 restarts. "12abc" is read as its leading 12 and gives 13, while "x7" has no
    // leading digits, is read as 0 and gives 1.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"", L"1"},           {L"0", L"1"},           {L"41", L"42"},
        {L"x7", L"1"},         {L"-5", L"1"},          {L"2147483646", L"2147483647"},
        {L"2147483647", L"1"}, {L"99999999999", L"1"},  // clamps to the largest, then restarts
        {L"12abc", L"13"},
    };
    for (const auto& [text, next] : cases) EXPECT_EQ(NextCloseCount(text), next) << velmora::win32::WideToUtf8(text);
}

TEST_F(CloseCounters, PopupsEndingTogetherLoseNoCount) {
    // Popups of several install folders share the viewer's file; every close must count.
    constexpr int kPopups = 8;
    constexpr int kClosesEach = 25;
    std::vector<std::thread> popups;
    for (int n = 0; n < kPopups; ++n) {
        // Each call sets up its own ini object, so the threads share nothing but the file. If two
        // read the same old count, one addition would be lost and the total would fall below 8 *
        // 25 = 200.
        popups.emplace_back([this] {
            for (int close = 0; close < kClosesEach; ++close) CountClose(ConfigW(), CloseReason::kClosed);
        });
    }
    // All threads must be done before the file is read, or the total would still be growing.
    for (auto& popup : popups) popup.join();
    EXPECT_NE(ReadUtf16File(Config()).find(L"Close_Popup=" + std::to_wstring(kPopups * kClosesEach)),
              std::wstring::npos)
        << velmora::win32::WideToUtf8(ReadUtf16File(Config()));
}

}  // namespace
