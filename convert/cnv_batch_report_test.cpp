// A finished batch's usage report, as the conversion window sends it: through the real account
// library to a local account service, which must receive the exact records.

#include "convert/cnv_batch_report.h"

#include <gtest/gtest.h>

#include "convert/cnv_dialog_prompts.h"
#include "convert/cnv_tables.h"
#include "foundation/text_conversion.h"
#include "online/testing/account_service.h"

namespace {

TEST(BatchReport, ReachesTheAccountServiceAsSuccessThenFailureRecords) {
    velmora::testing::AccountService& service = velmora::testing::SharedAccountService();
    ASSERT_TRUE(service.StartReporting());
    const CFileFormat version = NewestSaveTypeFormats().front();
    CCnvOptions options;
    options.mode = kCnvCad2CadVersion;
    options.fmtStr = version.extension;
    options.fmtVer = version.version;
    options.fmtVal = version.save_type;
    options.colorBkgnd = 0;
    options.colorLine = 3;
    options.quality = 80;
    options.pageX = 297;
    options.pageY = 210;
    options.pdfMerge = false;
    CnvBatchSummary summary;
    summary.started = 4;
    summary.succeeded = 2;
    summary.failed = 2;
    summary.succeededFiles = {L"/d/一.dwg", L"/d/二.DWG"};
    summary.failures = {{L"文件已损坏", {L"/d/三.dxf"}}, {L"不支持该文件格式！", {L"/d/四.dwg"}}};

    MakeCnvDialogPrompts()->ReportBatch(summary, options, kPageCad2Ver);

    const auto records = service.Records(
        [](const nlohmann::json& record) {
            return record.at("data").is_object() &&
                   record.at("data").at("ext_data").value("function_module", "") == "cad2ver";
        },
        2);
    ASSERT_EQ(records.size(), 2u);
    const std::string setting =
        R"("setting":{"color_bkgnd":"黑色","color_line":"灰白","page_x":"297","page_y":"210","pdf_merge":"0","quality":"80"})";
    const std::string exported = R"("export_format":")" + W2Utf8(version.description) + R"(",)";
    EXPECT_EQ(records[0].at("kind"), "1");
    EXPECT_EQ(records[0].at("data").dump(),
              R"({"button":"","ext_data":{"event_type":"result_success",)" + exported +
                  R"("format":{"DWG":"1","dwg":"1"},"function_module":"cad2ver",)" + setting +
                  R"(},"type":"process","window":""})");
    EXPECT_EQ(records[1].at("kind"), "1");
    EXPECT_EQ(records[1].at("data").dump(),
              R"({"button":"","ext_data":{"cause":{"不支持该文件格式！":"1","文件已损坏":"1"},"event_type":"result_fail",)" +
                  exported + R"("format":{"dwg":"1","dxf":"1"},"function_module":"cad2ver",)" + setting +
                  R"(},"type":"process","window":""})");
}

}  // namespace
