// The viewer page's usage events in the program: through the real account library to a local
// account service, which must receive the exact records.

#include "mainwindow/viewer_page/controller_page_host.h"

#include <gtest/gtest.h>

#include "app/controller/history_data.h"
#include "app/controller/open_drawing_list.h"
#include "foundation/text_conversion.h"
#include "mainwindow/viewer_page/testing/page_fixture.h"
#include "online/testing/account_service.h"

namespace {

class ControllerPageHostReports : public PageFixture {};

TEST_F(ControllerPageHostReports, FunctionClicksAndRenderTimesReachTheAccountService) {
    velmora::testing::AccountService& service = velmora::testing::SharedAccountService();
    ASSERT_TRUE(service.StartReporting());
    COpenDrawingList list;
    CMgrHistory history;
    ControllerPageHost host(list, history);

    host.ReportFunctionClick(6);  // no event name: nothing is sent
    host.ReportFunctionClick(16);
    host.ReportRenderTime(*console, 37);

    const auto records = service.Records(
        [](const nlohmann::json& record) {
            const nlohmann::json& data = record.at("data");
            return data.is_object() && data.contains("ext_data") &&
                   (data.at("ext_data").value("event_type", "") == "rendering" ||
                    data.at("ext_data").value("event_type", "") == "parameter");
        },
        2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("kind"), "1");
    EXPECT_EQ(records[0].at("data").dump(),
              R"({"button":"","ext_data":{"event_type":"parameter","function_module":"searchtext"},"type":"click","window":""})");
    // The size text has its own test with the reports; here it only has to be there.
    nlohmann::json rendered = records[1].at("data");
    EXPECT_FALSE(rendered["ext_data"]["details"].value("volume", "").empty());
    rendered["ext_data"]["details"].erase("volume");
    const std::string path = W2Utf8(console->GetCadData()->GetFilePath());
    EXPECT_EQ(records[1].at("kind"), "1");
    EXPECT_EQ(rendered.dump(), R"({"button":"","ext_data":{"details":{"filename":")" + path +
                                   R"(","format":"dxf","ms":"37"},"event_type":"rendering"},"type":"process","window":""})");
}

}  // namespace
