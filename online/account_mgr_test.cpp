// The account manager over the real account library and a fake account service on 127.0.0.1
// (HTTPS with a certificate authority made for the run). The identity is taken once per
// process, so the tests share one service and one manager.

#include "online/account_mgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>

#include "foundation/text_conversion.h"
#include "online/stat_params.h"
#include "platform/win32/program_folder.h"
#include "online/testing/account_service.h"

namespace {

using velmora::testing::Event;
using velmora::testing::AccountService;
using velmora::testing::SharedAccountService;

// Holds no state of its own beyond a pointer to the shared service. The manager is a process-wide
// singleton, so a user id, report switch or config file changed by one test is seen by the next.
class AccountManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = &SharedAccountService(); }

    // Cuts the service's identity to the fourteen texts Start takes and replaces the statistics id
    // at index 9, so that a test can tell which start a report came from.
    static std::array<std::wstring, 14> StartIdentity(const std::wstring& appId) {
        const auto identity = service->Identity();
        std::array<std::wstring, 14> start;
        std::copy_n(identity.begin(), 14, start.begin());
        start[9] = appId;
        return start;
    }

    static AccountService* service;
};
AccountService* AccountManagerTest::service = nullptr;

TEST_F(AccountManagerTest, TakesTheIdentityOnce) {
    CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
    auto other = service->Identity();
    other[0] = L"Other";
    other[1] = L"/elsewhere/config.ini";
    // Zero is right even for this test's first call, because the shared service has already given
    // the identity. The getters below must then still show the first texts, not "Other".
    EXPECT_EQ(manager.InitAppInfo(other), 0);
    EXPECT_EQ(manager.GetProductName(), L"Velmora");
    EXPECT_EQ(manager.GetConfigPath(), service->ConfigPath());
    EXPECT_EQ(manager.GetAppServerUrl(), Utf82W(service->server.url("/")));
    EXPECT_NE(manager.GetProductInfo(), nullptr);
}

// Only a report switch of exactly "1" starts the reporter: records sent before then wait in
// the queue, and the first delivery carries the statistics id of the start that said "1".
TEST_F(AccountManagerTest, StartsTheReporterOnlyWhenTheSwitchIsExactlyOne) {
    CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
    // Set from the report callback and waited for by the test, since delivery happens apart from
    // the test's own calls.
    Event delivered;
    service->reportCallback = [&](const nlohmann::json&) { delivered.set(); };
    // Near misses of "1": off, empty, a trailing blank and a leading zero. An implementation that
    // trimmed or parsed the text as a number would accept the last two.
    const std::string offSwitches[] = {"0", "", "1 ", "01"};
    for (const std::string& value : offSwitches) {
        service->Serve(value);
        // Start still returns true, as its result tells of the configuration load and not of the
        // reporter. Each round uses its own id, such as "off-01", which must not turn up in a
        // report.
        EXPECT_TRUE(manager.Start(nullptr, StartIdentity(L"off-" + Utf82W(value)), true)) << value;
        manager.GetReporter()->Send(L"1", LR"({"n":"queued"})");
    }
    service->Serve("1");
    EXPECT_TRUE(manager.Start(nullptr, StartIdentity(L"262235205"), true));
    ASSERT_TRUE(delivered.wait());
    // Guards the list of reports against the service adding to it while it is read here.
    std::lock_guard lock(service->mutex);
    for (const nlohmann::json& report : service->reports) EXPECT_EQ(report.at("app_id"), "262235205");
    // Four off values queued one record each, and all four must come in the first delivery. This
    // counts on no earlier test having started the reporter.
    EXPECT_EQ(service->reports.front().at("records").size(), 4u);
    // The callback refers to the local event, so it must not outlast this test.
    service->reportCallback = nullptr;
}

TEST_F(AccountManagerTest, StartSaysWhenTheConfigurationCannotBeHad) {
    // The service answers with status 500. Start must report that failure although it is asked to
    // keep the last configuration.
    service->Serve("1", 500);
    EXPECT_FALSE(CBLLAccountMgr::Instance().Start(nullptr, StartIdentity(L"262235205"), true));
    // The same manager loads again once the service recovers, so one failure does not stick.
    service->Serve("0");
    EXPECT_TRUE(CBLLAccountMgr::Instance().Start(nullptr, StartIdentity(L"262235205"), true));
}

TEST_F(AccountManagerTest, LoginRestoresTheSavedUserOrFallsBackToTheDevicesUser) {
    CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
    // Empties the saved id, which sends RestoreUser down its fallback to the default user.
    manager.GetLocalData()->SaveUserId(L"");
    manager.StartLogin(true);
    const std::wstring deviceUser = manager.GetUserInfo()->GetDefaultUserId();
    EXPECT_FALSE(deviceUser.empty());
    EXPECT_EQ(std::wstring(manager.GetUserInfo()->GetUserId()), deviceUser);

    // A saved id now exists, so it must replace the device's user set a moment ago.
    manager.GetLocalData()->SaveUserId(L"u42");
    manager.RestoreUser();
    EXPECT_EQ(std::wstring(manager.GetUserInfo()->GetUserId()), L"u42");
}

// The page addresses carry the user id as one value, whatever it holds.
TEST_F(AccountManagerTest, PageAddressesCarryTheUserIdAsOneValue) {
    CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
    // The text is a"b,"dev":"x. Pasted unescaped into the page's JSON, it would end the user id
    // early and add a second "dev" member.
    const std::wstring hostile = L"a\"b,\"dev\":\"x";
    manager.GetUserInfo()->SetUserId(hostile.c_str(), false);
    const std::string base = service->server.url("/");
    struct Case {
        std::wstring url;
        std::string path;
    };
    // The addresses are built here, after the user id was set, because each method reads the
    // current user when called.
    const Case cases[] = {{manager.GetLoginUrl(), "Index/UserLogin/DoMergeLogin?"},
                          {manager.GetUserCenterUrl(), "Index/UserLogin/UserCenterMid?"},
                          {manager.GetAboutUrl(), "Index/UserLogin/About?"}};
    for (const Case& c : cases) {
        const std::string url = W2Utf8(c.url);
        // Must stop the test on a mismatch, since the substr below cuts by these same lengths.
        ASSERT_EQ(url.rfind(base + c.path, 0), 0u) << url;
        httplib::Params query;
        httplib::detail::parse_query_text(url.substr(base.size() + c.path.size()), query);
        // One "dev" that still says "soui" shows that the id added no member and replaced none;
        // the next check shows that it came through whole.
        EXPECT_EQ(query.count("dev"), 1u) << url;
        EXPECT_EQ(query.find("dev")->second, "soui") << url;
        EXPECT_EQ(query.find("u_id")->second, W2Utf8(hostile)) << url;
    }
    // Puts a plain id back, as the manager is shared with the other tests.
    manager.GetUserInfo()->SetUserId(L"u42", false);
}

// A usage event travels through the real library's reporter to the service.
TEST_F(AccountManagerTest, UsageEventsReachTheServiceThroughTheReporter) {
    CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
    service->Serve("1");
    ASSERT_TRUE(manager.Start(nullptr, StartIdentity(L"262235205"), true));
    Event delivered;
    service->reportCallback = [&](const nlohmann::json& body) {
        // A delivery may hold other records too, so each is searched, and the defaults keep one
        // without these fields from throwing.
        for (const auto& record : body.at("records")) {
            if (record.at("data").contains("ext_data") &&
                record.at("data").at("ext_data").value("function_module", "") == "save") {
                delivered.set();
            }
        }
    };
    // Function number 24 is expected to reach the service as the module "save".
    StatParams::Instance().ReportFunctionClick(24);
    EXPECT_TRUE(delivered.wait());
    service->reportCallback = nullptr;
}

}  // namespace

namespace {

// The feedback page's address and key are settings of config.ini, like the other services': with
// a key the page is signed with it, without one it goes unsigned.
TEST_F(AccountManagerTest, TheFeedbackPageTakesItsAddressAndKeyFromTheSettings) {
    CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
    const std::string config = W2Utf8(manager.GetConfigPath());
    // The config file belongs to the shared service, so its text is kept for the end. The reading
    // stream closes with the lambda, before the file is overwritten.
    const std::string saved = [&] {
        std::ifstream file(config);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // GetFeedbackUrl reads the file.
    std::ofstream(config) << "[SERVICE]\nFeedbackServiceUrl=https://fb.example/\n";
    const std::wstring unsigned_ = manager.GetFeedbackUrl();
    EXPECT_EQ(unsigned_.rfind(L"https://fb.example/QuestionAdvice/questionAdvice?", 0), 0u) << W2Utf8(unsigned_);
    EXPECT_EQ(unsigned_.find(L"sign="), std::wstring::npos) << W2Utf8(unsigned_);

    std::ofstream(config) << "[SERVICE]\nFeedbackServiceUrl=https://fb.example/\nFeedbackKey=Secret28LettersAndDigits0000\n";
    const std::wstring signed_ = manager.GetFeedbackUrl();
    EXPECT_EQ(signed_.rfind(L"https://fb.example/QuestionAdvice/questionAdvice?", 0), 0u) << W2Utf8(signed_);
    // The leading "&" shows that the signature follows other parameters in the query.
    EXPECT_NE(signed_.find(L"&sign="), std::wstring::npos) << W2Utf8(signed_);
    // The checks above are EXPECT, not ASSERT, so a failed one still lets this line restore the
    // file.
    std::ofstream(config) << saved;
}

}  // namespace
