/*
 * Drives the StatParams singleton through two fakes: Switch supplies the report switch text, and
 * Recorded keeps what was sent as the kind, a space and the JSON. The fixture binds both for one
 * test and unbinds them afterwards. Most expectations compare the full text, so a change in member
 * order, escaping or number format fails them too.
 */
#include "online/stat_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/file_format.h"
#include "foundation/text_conversion.h"
#include "platform/partners/morvane_export.h"
#include "testing/temp_environment.h"

namespace {

// Only the report switch matters to these tests. GetReportSwitch points into value, so assigning
// value changes what the next IsReportEnabled call sees.
struct Switch : IMorvaneServerConfig {
    const wchar_t* GetLatestVersion() override { return L""; }
    bool IsAccountUiEnabled() override { return true; }
    const wchar_t* GetOfficialSiteUrl() override { return L""; }
    void SetOfficialSiteUrl(const wchar_t*) override {}
    bool IsAdvertEnabled() override { return false; }
    const wchar_t* GetReportSwitch() override { return value.c_str(); }
    const wchar_t* GetValue(const wchar_t*) override { return nullptr; }
    bool Load(const wchar_t*) override { return true; }
    void SetLoadOption(bool) override {}
    std::wstring value = L"1";
};

// Send copies both texts at once, because the pointers StatParams::Send passes are not valid after
// the call.
struct Recorded : IMorvaneReporter {
    void Start() override {}
    void Stop() override {}
    void Send(const wchar_t* kind, const wchar_t* json) override { sent.push_back(std::wstring(kind) + L" " + json); }
    const wchar_t* GetSessionId() override { return L""; }
    void SetAppKey(const wchar_t*) override {}
    void SetAppId(const wchar_t*) override {}
    void SetOption(int) override {}
    std::vector<std::wstring> sent;
};

class StatParamsTest : public ::testing::Test {
protected:
    StatParamsTest() { StatParams::Instance().Bind(&reportSwitch, &reporter); }
    // The singleton outlives the fixture and would otherwise keep pointers to destroyed fakes.
    ~StatParamsTest() override { StatParams::Instance().Bind(nullptr, nullptr); }
    StatParams& stats = StatParams::Instance();
    Switch reportSwitch;
    Recorded reporter;
};

TEST_F(StatParamsTest, NothingIsSentUnlessTheSwitchIsExactlyOne) {
    // The values with a space show that the text is compared without trimming.
    for (const wchar_t* value : {L"0", L"", L"1 ", L" 1", L"true"}) {
        reportSwitch.value = value;
        // Id 24 has an event name, so its silence comes from the switch and not from the table.
        // The batch below names a succeeded file for the same reason: an empty batch would send
        // nothing anyway.
        stats.ReportFunctionClick(24);
        stats.ReportOpenResult(L"/x/a.dwg", 0, L"", false);
        stats.ReportRenderTime(L"/x/a.dwg", 12);
        stats.ReportPageLoadFail(L"https://127.0.0.1/");
        ConvertBatchReport batch;
        batch.function_module = L"cad2pdf";
        batch.succeeded = {L"/x/a.dwg"};
        stats.ReportConvertResult(batch);
    }
    EXPECT_TRUE(reporter.sent.empty());
}

TEST_F(StatParamsTest, ClicksOfCommandsWithAnEventName) {
    // 6, 7 and 22 are gaps inside the table, 0 and 28 lie just outside it; 1 and 27, used below,
    // are its first and last entries.
    for (int id : {0, 6, 7, 22, 28}) stats.ReportFunctionClick(id);
    EXPECT_TRUE(reporter.sent.empty());
    stats.ReportFunctionClick(1);
    stats.ReportFunctionClick(27);
    EXPECT_EQ(reporter.sent,
              (std::vector<std::wstring>{
                  LR"(1 {"button":"","ext_data":{"event_type":"parameter","function_module":"revoke"},"type":"click","window":""})",
                  LR"(1 {"button":"","ext_data":{"event_type":"parameter","function_module":"cadtopic"},"type":"click","window":""})"}));
}

TEST_F(StatParamsTest, OpenResultsRenderTimesAndPageFailures) {
    velmora::testing::TempEnvironment environment;
    const auto drawing = environment.root() / "图纸 1.dwg";
    // 1536 bytes are 1.5 times 1024, hence the "1.50KB" expected below. The unnamed stream closes
    // at the end of this statement, so the bytes are on file before the size is read.
    std::ofstream(drawing) << std::string(1536, 'x');
    const std::wstring path = Utf82W(drawing.string());
    // One path covers three cases: quotes that need escaping, an upper-case extension that is
    // reported as written, and a missing file whose volume becomes "0.00B".
    const std::wstring gone = L"/no/such/\"plan\".DXF";
    stats.ReportOpenResult(path, 0, L"ignored", true);
    stats.ReportOpenResult(gone, -1, L"文件不存在", false);
    stats.ReportRenderTime(path, 345);
    stats.ReportPageLoadFail(L"https://127.0.0.1/页");
    const std::wstring name = Utf82W(drawing.string());
    EXPECT_EQ(reporter.sent, (std::vector<std::wstring>{
        LR"(1 {"button":"","ext_data":{"details":{"filename":")" + name +
            LR"(","format":"dwg","reason":"","result":"victory","tianzheng":"1","volume":"1.50KB"},)"
            LR"("event_type":"parameter","function_module":"open"},"type":"process","window":""})",
        LR"(1 {"button":"","ext_data":{"details":{"filename":"/no/such/\"plan\".DXF","format":"DXF",)"
            LR"("reason":"文件不存在","result":"defeat","tianzheng":"0","volume":"0.00B"},)"
            LR"("event_type":"parameter","function_module":"open"},"type":"process","window":""})",
        LR"(1 {"button":"","ext_data":{"details":{"filename":")" + name +
            LR"(","format":"dwg","ms":"345","volume":"1.50KB"},"event_type":"rendering"},"type":"process","window":""})",
        LR"(3 {"button":"","ext_data":{"describe":"load_web_page_fail","url":"aHR0cHM6Ly8xMjcuMC4wLjEv6aG1"},)"
            LR"("type":"process","window":""})"}));
}

TEST_F(StatParamsTest, ConversionBatchSendsSuccessThenFailureWithCounts) {
    ConvertBatchReport batch;
    batch.function_module = L"cad2ver";
    batch.background_name = L"黑色";
    batch.colour_mode_name = L"彩色";
    batch.quality = 2;
    batch.page_x = 297;
    batch.page_y = 210;
    batch.pdf_merge = true;
    // No format row matches this extension with version and save type left at -1, so the export
    // format falls back to the extension itself.
    batch.output_format = L"xyz";
    // Extensions are counted by their exact spelling: "dwg" gets 2 and "DWG" gets 1.
    batch.succeeded = {L"/a/1.dwg", L"/a/2.dwg", L"/a/3.DWG"};
    // The formats add up over both reasons, dwg 2 + 1 = 3 and dxf 1, while the causes stay apart
    // as 3 and 1. The reasons are written in sorted order, so 加密 comes first in the expected text
    // although it is listed second here.
    batch.failed = {{L"损坏", {L"/b/1.dwg", L"/b/2.dxf", L"/b/3.dwg"}}, {L"加密", {L"/b/4.dwg"}}};
    stats.ReportConvertResult(batch);
    const std::wstring setting =
        LR"("setting":{"color_bkgnd":"黑色","color_line":"彩色","page_x":"297","page_y":"210","pdf_merge":"1","quality":"2"})";
    EXPECT_EQ(reporter.sent, (std::vector<std::wstring>{
        LR"(1 {"button":"","ext_data":{"event_type":"result_success","export_format":"xyz",)"
            LR"("format":{"DWG":"1","dwg":"2"},"function_module":"cad2ver",)" + setting + LR"(},"type":"process","window":""})",
        LR"(1 {"button":"","ext_data":{"cause":{"加密":"1","损坏":"3"},"event_type":"result_fail","export_format":"xyz",)"
            LR"("format":{"dwg":"3","dxf":"1"},"function_module":"cad2ver",)" + setting + LR"(},"type":"process","window":""})"}));
}

TEST_F(StatParamsTest, ExportFormatIsTheMatchingRowsDescription) {
    // Taking a row from the real table keeps the test free of a fixed description; it needs at
    // least one format that can be saved.
    const CFileFormat row = GetSaveAsFormats(GetFormatTable()).front();
    ConvertBatchReport batch;
    batch.function_module = L"cad2cad";
    batch.output_format = row.extension;
    batch.version = row.version;
    batch.save_type = row.save_type;
    batch.succeeded = {L"/a/1.dwg"};
    stats.ReportConvertResult(batch);
    // ASSERT ends the test here, since sent[0] below must exist.
    ASSERT_EQ(reporter.sent.size(), 1u);
    EXPECT_NE(reporter.sent[0].find(L"\"export_format\":\"" + row.description + L"\""), std::wstring::npos)
        << reporter.sent[0];
}

}  // namespace
