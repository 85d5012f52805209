// The account library as the viewer uses it: the real libMorvane.so, a fake account service
// over HTTPS on 127.0.0.1 with a certificate authority made for the test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/partners/morvane_export.h"
#include "platform/partners/partner_library.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/program_version.h"
#include "platform/win32/test_window.h"
#include "platform/win32/wide_text.h"
#include "testing/local_http_server.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

namespace velmora::morvane {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using velmora::win32::Utf8ToWide;
using velmora::win32::WideToUtf8;

const char kConfig[] = R"({"latest_version": "1.2.0", "account_ui": 1, "advert": 1, "report_switch": "1",
  "official_site": "https://site.example/CAD", "values": {"ForceUpdate": "1", "jcurl": "https://site.example/course"}})";

class MorvaneTest : public ::testing::Test {
protected:
    MorvaneTest() : certificates_(environment_.root()), server_(certificates_) {
        win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR);
        ::setenv("VELMORA_CA_FILE", certificates_.caFile().c_str(), 1);
    }
    ~MorvaneTest() override {
        if (root_) root_->Release();
        ::unsetenv("VELMORA_CA_FILE");
        win32::SetProgramFolderForTesting("");
    }

    IMorvaneExport* Open() {
        if (!library_) library_ = std::make_unique<partners::PartnerLibrary>(L"morvane.dll",
                                                                             std::initializer_list<const char*>{kMorvaneRootExport});
        EXPECT_TRUE(library_->ok());
        root_ = library_->Export<GetMorvaneExportFn>(kMorvaneRootExport)();
        const std::wstring config = Utf8ToWide((environment_.dataHome() / "Velmora/config.ini").string());
        root_->SetConfigPath(config.c_str());
        const std::wstring base = Utf8ToWide(server_.url("/"));
        root_->InitProduct(L"235", L"001", L"262", L"K3y", base.c_str(), false, L"");
        root_->SetServiceBaseUrl(Utf8ToWide(server_.url("/svc/")).c_str(), 0);
        return root_;
    }
    void Restart() {
        root_->Release();
        root_ = nullptr;
        Open();
    }
    bool LoadConfig() {
        IMorvaneServerConfig* config = root_->GetServerConfig();
        return config->Load(root_->GetUrlBuilder()->GetConfigUrl(0));
    }
    std::filesystem::path DataFolder() const { return environment_.dataHome() / "Velmora"; }

    velmora::testing::TempEnvironment environment_;
    velmora::testing::TestCertificates certificates_;
    velmora::testing::LocalHttpServer server_;
    std::unique_ptr<partners::PartnerLibrary> library_;
    IMorvaneExport* root_ = nullptr;
};

std::string Text(const wchar_t* text) { return text ? WideToUtf8(text) : std::string("(null)"); }

TEST_F(MorvaneTest, ServerConfigurationComesOverVerifiedHttpsAndStaysAfterARestart) {
    server_.routes().Get("/Index/Config/client", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kConfig, "application/json");
    });
    server_.start();
    Open();
    ASSERT_TRUE(LoadConfig());
    const auto request = server_.requests().at(0);
    EXPECT_EQ(request.get_param_value("pid"), "235");
    EXPECT_EQ(request.get_param_value("gid"), "262");
    EXPECT_EQ(request.get_param_value("ver"), VELMORA_VERSION);
    EXPECT_EQ(request.get_param_value("mcode").size(), 32u);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "as loaded" : "after a restart");
        IMorvaneServerConfig* config = root_->GetServerConfig();
        EXPECT_EQ(Text(config->GetLatestVersion()), "1.2.0");
        EXPECT_EQ(Text(config->GetReportSwitch()), "1");
        EXPECT_TRUE(config->IsAdvertEnabled());
        EXPECT_TRUE(config->IsAccountUiEnabled());
        EXPECT_EQ(Text(config->GetValue(L"ForceUpdate")), "1");
        EXPECT_EQ(Text(config->GetValue(L"jcurl")), "https://site.example/course");
        EXPECT_EQ(config->GetValue(L"NoSuchValue"), nullptr);
        EXPECT_EQ(Text(config->GetOfficialSiteUrl()), "https://site.example/CAD");
        Restart();
    }
}

TEST_F(MorvaneTest, AFailedLoadKeepsTheLastConfigurationOrTheDefaultsAsAsked) {
    int answer = 0;
    server_.routes().Get("/Index/Config/client", [&answer](const httplib::Request&, httplib::Response& response) {
        switch (answer) {
        case 0: response.set_content(kConfig, "application/json"); break;
        case 1: response.status = 500; response.set_content(kConfig, "application/json"); break;
        case 2: response.set_content("<html>maintenance</html>", "text/html"); break;
        default: response.set_content("[1, 2]", "application/json"); break;
        }
    });
    server_.start();
    Open();
    ASSERT_TRUE(LoadConfig());
    for (answer = 1; answer <= 3; ++answer) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(LoadConfig());
        EXPECT_EQ(Text(root_->GetServerConfig()->GetLatestVersion()), "1.2.0");
    }
    root_->GetServerConfig()->SetLoadOption(false);
    EXPECT_FALSE(LoadConfig());
    IMorvaneServerConfig* config = root_->GetServerConfig();
    EXPECT_EQ(Text(config->GetLatestVersion()), "");
    EXPECT_EQ(Text(config->GetReportSwitch()), "0");
    EXPECT_FALSE(config->IsAdvertEnabled());
    EXPECT_EQ(config->GetValue(L"ForceUpdate"), nullptr);
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(MorvaneTest, AnUnusableConfigReplyIsRefusedAndTheLastConfigurationStaysInForce) {
    const std::string tooLarge =
        R"({"latest_version": "9.9.9", "values": {"pad": ")" + std::string(std::size_t{2} << 20, 'x') + "\"}}";
    const std::string tooDeep = R"({"latest_version": "9.9.9", "values": )" + Nested(200000) + "}";
    std::string reply = kConfig;
    server_.routes().Get("/Index/Config/client", [&reply](const httplib::Request&, httplib::Response& response) {
        response.set_content(reply, "application/json");
    });
    server_.start();
    Open();
    ASSERT_TRUE(LoadConfig());
    for (const std::string& unusable : {tooLarge, tooDeep}) {
        SCOPED_TRACE(unusable.size());
        reply = unusable;
        EXPECT_FALSE(LoadConfig());
        Restart();
        EXPECT_EQ(Text(root_->GetServerConfig()->GetLatestVersion()), "1.2.0");
        EXPECT_LT(std::filesystem::file_size(DataFolder() / "morvane.json"), 4096u);
    }
}

TEST_F(MorvaneTest, AConfigDeepAndWideWithinTheBoundsIsKeptAtItsOwnSize) {
    // 60 levels around 100,000 numbers: indented, the state file would be a hundred times larger.
    std::string list(60, '[');
    for (int i = 0; i < 100000; ++i) list += i ? ",0" : "0";
    list += std::string(60, ']');
    const std::string reply = R"({"latest_version": "1.3.0", "values": {"list": )" + list + "}}";
    server_.routes().Get("/Index/Config/client", [&reply](const httplib::Request&, httplib::Response& response) {
        response.set_content(reply, "application/json");
    });
    server_.start();
    Open();
    ASSERT_TRUE(LoadConfig());
    EXPECT_LT(std::filesystem::file_size(DataFolder() / "morvane.json"), reply.size() + 4096);
    Restart();
    EXPECT_EQ(Text(root_->GetServerConfig()->GetLatestVersion()), "1.3.0");
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "morvane.json.bad"));
}

TEST_F(MorvaneTest, ASlowServiceIsGivenUpOnAfterAFewSeconds) {
    server_.routes().Get("/Index/Config/client", [this](const httplib::Request&, httplib::Response& response) {
        server_.holdUntilReleased();
        response.set_content(kConfig, "application/json");
    });
    server_.start();
    Open();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(LoadConfig());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // not the transfer's 20 s
    server_.release();
}

struct DamagedFile {
    const char* name;
    std::string content;
};

TEST_F(MorvaneTest, DamagedStateFilesAreSetAsideNotOverwritten) {
    const DamagedFile cases[] = {
        {"morvane.json", Nested(100000)},
        {"morvane.json", "{\"user_id\": \"u4"},
        {"morvane.json", "[1, 2]"},
        {"morvane.json", "{\"pad\": \"" + std::string(std::size_t{9} << 20, 'x') + "\"}"},
        {"morvane_reports.json", "[" + Nested(100000) + "]"},
        {"morvane_reports.json", "[{\"kind\": \"1\""},
        {"morvane_reports.json", "{}"},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(std::string(damaged.name) + ": " + damaged.content.substr(0, 40));
        std::filesystem::remove_all(DataFolder());
        std::filesystem::create_directories(DataFolder());
        std::ofstream(DataFolder() / damaged.name, std::ios::binary) << damaged.content;
        Open();
        root_->GetUserInfo()->SetUserId(L"u42", true);
        root_->GetReporter()->Send(L"1", L"{}");
        EXPECT_EQ(Text(root_->GetUserInfo()->GetUserId()), "u42");
        EXPECT_EQ(ReadAll(DataFolder() / (std::string(damaged.name) + ".bad")), damaged.content);
        EXPECT_EQ(nlohmann::json::parse(ReadAll(DataFolder() / "morvane_reports.json")).size(), 1u);
        Restart();
        EXPECT_EQ(Text(root_->GetUserInfo()->GetUserId()), "u42");
        root_->Release();
        root_ = nullptr;
    }
}

TEST_F(MorvaneTest, AServiceWhoseCertificateIsNotTrustedIsNotBelieved) {
    server_.routes().Get("/Index/Config/client", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kConfig, "application/json");
    });
    server_.start();
    Open();
    ::unsetenv("VELMORA_CA_FILE");
    EXPECT_FALSE(LoadConfig());
    EXPECT_EQ(Text(root_->GetServerConfig()->GetLatestVersion()), "");
    EXPECT_TRUE(server_.requests().empty());
}

struct UrlCase {
    const char* json;
    const char* path;
    const char* expected;
};

TEST_F(MorvaneTest, PageAddressesCarryTheJsonMembersSortedAndEncoded) {
    Open();
    const UrlCase cases[] = {
        {R"({"u_id":"42","theme":"dark","dev":"soui"})", "Index/UserLogin/DoMergeLogin?",
         "https://app.example/Index/UserLogin/DoMergeLogin?dev=soui&theme=dark&u_id=42"},
        {R"({"name":"a b&c=d","n":7})", "page", "https://app.example/page?n=7&name=a%20b%26c%3Dd"},
        {R"({"text":"看图"})", "p?x=1", "https://app.example/p?x=1&text=%E7%9C%8B%E5%9B%BE"},
        {R"({"u_id":"say "hi""})", "Index/UserLogin/About?", "https://app.example/Index/UserLogin/About?"},
        {R"({})", "Index/UserLogin/About?", "https://app.example/Index/UserLogin/About?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Text(root_->GetUrlBuilder()->BuildUrl(Utf8ToWide(c.json).c_str(), Utf8ToWide(c.path).c_str(),
                                                        L"https://app.example/")),
                  c.expected);
    }
}

// Values nested deeper than any page takes, or more of them than any address holds, are no
// values: the page opens without them, signed or not, and nothing runs out of stack.
TEST_F(MorvaneTest, HostileValuesOpenThePageWithoutThem) {
    Open();
    const std::size_t levels = 300000;
    const struct {
        const char* what;
        std::string json;
    } cases[] = {
        {"nested", "{\"u_id\":" + std::string(levels, '[') + std::string(levels, ']') + "}"},
        {"oversized", "{\"u_id\":\"" + std::string(std::size_t{1} << 20, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring json = Utf8ToWide(c.json);
        EXPECT_EQ(Text(root_->GetUrlBuilder()->BuildUrl(json.c_str(), L"page?", L"https://app.example/")),
                  "https://app.example/page?");
        EXPECT_EQ(Text(root_->GetUrlBuilder()->BuildSignedUrl(json.c_str(), L"page?", L"https://fb.example/",
                                                              L"Secret28LettersAndDigits0000")),
                  "https://fb.example/page?");
    }
}

TEST_F(MorvaneTest, ASignedAddressCarriesAnHmacSha256OfItsQuery) {
    Open();
    const std::string url = Text(root_->GetUrlBuilder()->BuildSignedUrl(
        L"{\"u_id\":\"42\",\"session_id\":\"isNothing\"}", L"QuestionAdvice/questionAdvice?", L"https://fb.example/",
        L"Secret28LettersAndDigits0000"));
    ASSERT_THAT(url, StartsWith("https://fb.example/QuestionAdvice/questionAdvice?session_id=isNothing&timestamp="));
    const auto query = url.substr(url.find('?') + 1, url.find("&sign=") - url.find('?') - 1);
    EXPECT_THAT(query, ::testing::MatchesRegex("session_id=isNothing&timestamp=[0-9]+&u_id=42"));
    const auto checked = velmora::testing::RunCommand(
        {"python3", "-c",
         "import hmac,hashlib,sys; print(hmac.new(sys.argv[1].encode(), sys.argv[2].encode(), hashlib.sha256).hexdigest())",
         "Secret28LettersAndDigits0000", query});
    ASSERT_EQ(checked.exitCode, 0);
    EXPECT_EQ(url.substr(url.find("&sign=") + 6) + "\n", checked.output);
}

TEST_F(MorvaneTest, UsersAreRememberedAndTheDeviceUserIsADeviceLogin) {
    Open();
    IMorvaneUserInfo* user = root_->GetUserInfo();
    IMorvaneLocalData* local = root_->GetLocalData();
    EXPECT_EQ(Text(local->GetSavedUserId()), "");
    EXPECT_EQ(Text(user->GetUserId()), "");
    const std::string device = Text(user->GetDefaultUserId());
    ASSERT_FALSE(device.empty());

    user->SetUserId(Utf8ToWide(device).c_str(), true);
    EXPECT_EQ(Text(user->GetLoginType()), "8");
    EXPECT_FALSE(user->IsLoggedIn());
    user->SetUserId(L"u42", true);
    EXPECT_EQ(Text(user->GetLoginType()), "1");
    EXPECT_TRUE(user->IsLoggedIn());

    Restart();
    user = root_->GetUserInfo();
    EXPECT_EQ(Text(root_->GetLocalData()->GetSavedUserId()), "u42");
    EXPECT_EQ(Text(user->GetDefaultUserId()), device);
    user->Logout();
    EXPECT_EQ(Text(user->GetUserId()), "");
    EXPECT_FALSE(user->IsLoggedIn());
    EXPECT_EQ(Text(root_->GetLocalData()->GetSavedUserId()), "");
    int code = 0;
    EXPECT_FALSE(user->GetDeviceLoginError(&code));
}

TEST_F(MorvaneTest, LoginResultsAndTheLoginServiceRequestArePostedToTheNotifyWindow) {
    {
        std::filesystem::create_directories(DataFolder());
        std::ofstream state(DataFolder() / "morvane.json");
        state << R"({"device_login_error": -10})";
    }
    std::vector<std::pair<UINT, LPARAM>> received;
    win32::testing::Procedure procedure = [&received](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == kMorvaneOpenLoginMessage || message == kMorvaneLoginResultMessage) {
            received.emplace_back(message, lparam);
            return LRESULT{0};
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND window = win32::testing::CreateTestWindow(&procedure);
    Open();
    root_->SetNotifyWindow(window);
    IMorvaneUserInfo* user = root_->GetUserInfo();
    int code = 0;
    EXPECT_TRUE(user->GetDeviceLoginError(&code));
    EXPECT_EQ(code, -10);
    user->SetAutoLogin(true);
    user->SetLoginTrigger(L"2");
    user->SetLoginTrigger(L"1");
    win32::testing::PumpPending();
    EXPECT_EQ(received, (std::vector<std::pair<UINT, LPARAM>>{{31028, -10}, {31025, 0}}));
    DestroyWindow(window);
}

TEST_F(MorvaneTest, UsageRecordsArePostedSignedAndThoseNotSentSurviveARestart) {
    velmora::testing::Event delivered;
    server_.routes().Post("/svc/report", [&delivered](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
        delivered.set();
    });
    server_.start();
    Open();
    // Queued while the reporter is not started: nothing goes out yet.
    root_->GetReporter()->Send(L"1", L"{\"type\":\"click\",\"ext_data\":{\"function_module\":\"layer\"}}");
    root_->GetReporter()->Send(L"3", L"{\"type\":\"process\"}");
    Restart();

    IMorvaneReporter* reporter = root_->GetReporter();
    reporter->SetAppId(L"262235205");
    reporter->SetAppKey(L"K3y");
    reporter->Start();
    ASSERT_TRUE(delivered.wait());
    // Delivered records are gone from the queue kept on disk once the answer is read.
    const auto queued = [this] { return nlohmann::json::parse(ReadAll(DataFolder() / "morvane_reports.json"), nullptr, false); };
    for (int tries = 0; tries < 200 && queued() != nlohmann::json::array(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(queued(), nlohmann::json::array());
    reporter->Stop();

    const auto request = server_.requests().at(0);
    const auto body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body["app_id"], "262235205");
    EXPECT_EQ(body["session_id"], Text(reporter->GetSessionId()));
    ASSERT_EQ(body["records"].size(), 2u);
    EXPECT_EQ(body["records"][0]["kind"], "1");
    EXPECT_EQ(body["records"][0]["data"]["ext_data"]["function_module"], "layer");
    EXPECT_EQ(body["records"][1]["kind"], "3");
    EXPECT_THAT(request.body, ::testing::Not(HasSubstr("K3y")));
    const auto checked = velmora::testing::RunCommand(
        {"python3", "-c",
         "import hmac,hashlib,sys; print(hmac.new(b'K3y', sys.argv[1].encode(), hashlib.sha256).hexdigest())",
         request.body});
    EXPECT_EQ(request.get_header_value("X-Velmora-Signature") + "\n", checked.output);
}

TEST_F(MorvaneTest, StoppingTheReporterOrReleasingTheLibraryCancelsAPostTheServiceHoldsBack) {
    velmora::testing::Event arrived[2];
    std::atomic<int> posts{0};
    server_.routes().Post("/svc/report", [&](const httplib::Request&, httplib::Response& response) {
        if (const int post = posts++; post < 2) arrived[post].set();
        server_.holdUntilReleased();
        response.set_content("{}", "application/json");
    });
    server_.start();
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "release" : "stop");
        Open();
        root_->GetReporter()->Start();
        root_->GetReporter()->Send(L"1", L"{}");
        ASSERT_TRUE(arrived[release].wait());

        velmora::testing::Event closed;
        std::thread closing([&] {
            if (release) {
                root_->Release();
                root_ = nullptr;
            } else {
                root_->GetReporter()->Stop();
            }
            closed.set();
        });
        // Well before the transfer's own time-out: closing does not wait for the service.
        EXPECT_TRUE(closed.wait(std::chrono::seconds(10)));
        closing.join();
        // The record was not delivered, so it is still queued for the next start.
        std::ifstream queue(DataFolder() / "morvane_reports.json");
        EXPECT_EQ(nlohmann::json::parse(queue).size(), 1u);
        std::filesystem::remove(DataFolder() / "morvane_reports.json");
        if (root_) root_->Release();
        root_ = nullptr;
    }
    server_.release();
}

}  // namespace
}  // namespace velmora::morvane
