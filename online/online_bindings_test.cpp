#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/dump_catch.h"

#include <csignal>
#include <cstdlib>
#include "platform/win32/message_box.h"
#include "platform/win32/program_folder.h"
#include "testing/child_process.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"
#include "testing/sanitizers.h"

namespace velmora::testing {
std::string SharedAccountServiceBase();
}  // namespace velmora::testing

namespace {

// Collects the message boxes shown while it lives.
struct ShownBoxes {
    ShownBoxes() {
        previous = velmora::win32::SetMessageBoxResponder(
            [this](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
                texts.push_back(caption + L": " + text);
                return IDOK;
            });
    }
    ~ShownBoxes() { velmora::win32::SetMessageBoxResponder(previous); }
    std::vector<std::wstring> texts;
    velmora::win32::MessageBoxResponder previous;
};

struct ProgramFolder {
    explicit ProgramFolder(const std::string& folder) { velmora::win32::SetProgramFolderForTesting(folder); }
    ~ProgramFolder() { velmora::win32::SetProgramFolderForTesting(""); }
};

TEST(CrashCatcherBindingTest, RegistersTheObserverWithTheRealCatcherOrSaysWhyItCannot) {
    if (velmora::testing::kUnderSanitizers) GTEST_SKIP() << "the observer lives until the process ends, as the catcher may call it at any time, which the leak checker reports";
    velmora::testing::TempEnvironment environment;
    {
        ProgramFolder folder(VELMORA_PARTNER_DIR);
        ShownBoxes boxes;
        CTolvaneDll binding;
        CBLLDumpCatchUpload observer;
        EXPECT_TRUE(RegisterCrashObserver(binding, observer));
        EXPECT_TRUE(boxes.texts.empty());
    }
    {
        ProgramFolder folder(environment.root().string());  // no library there
        ShownBoxes boxes;
        CTolvaneDll binding;
        CBLLDumpCatchUpload observer;
        EXPECT_FALSE(RegisterCrashObserver(binding, observer));
        EXPECT_EQ(boxes.texts, (std::vector<std::wstring>{L"提示: 无法加载DLL,tolvane.dll"}));
    }
}

// A form server on 127.0.0.1 standing in for the crash-log server.
struct CrashLogServer {
    CrashLogServer() {
        server.routes().Post("/DoLoadLog.php", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("已收到", "text/plain");
        });
        server.start();
        ::setenv("VELMORA_CRASH_REPORT_URL", server.url("/DoLoadLog.php").c_str(), 1);
    }
    ~CrashLogServer() { ::unsetenv("VELMORA_CRASH_REPORT_URL"); }
    velmora::testing::LocalHttpServer server;
};

// The report takes the running program's values from the account manager.
TEST(CrashReportTest, PostsOneFormPerRunAndShowsTheReply) {
    velmora::testing::SharedAccountServiceBase();
    CBLLAccountMgr& account = CBLLAccountMgr::Instance();
    account.GetUserInfo()->SetUserId(L"u1", false);
    CrashLogServer crashLog;
    ShownBoxes boxes;
    CBLLDumpCatchUpload observer;
    observer.SetUserInfo("1.0.0.1", "u1", "m1");
    EXCEPTION_RECORD record;
    record.ExceptionCode = 0xC0000005;
    record.ExceptionFlags = 1;
    record.NumberParameters = 2;
    EXCEPTION_POINTERS pointers{&record, nullptr};
    EXPECT_EQ(observer.OnCatch(&pointers, "crash a&b=c 图纸\n"), 1);
    EXPECT_EQ(observer.OnCatch(nullptr, "second"), 1);

    const auto requests = crashLog.server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const httplib::Request& form = requests[0];
    EXPECT_EQ(form.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.body.substr(0, form.body.find('=')), "exception");  // fields in name order
    EXPECT_EQ(form.get_param_value("uid"), "u1");
    EXPECT_EQ(form.get_param_value("mcode"), W2Utf8(account.GetProductInfo()->GetMachineCode()));
    EXPECT_EQ(form.get_param_value("vform"), W2Utf8(account.GetProductInfo()->GetVersionInfo()));
    const std::string exception = form.get_param_value("exception");
    EXPECT_EQ(exception.rfind("crash a&b=c 图纸\nExceptionCode:0xc0000005,ExceptionFlags:0x00000001,SysName:", 0), 0u)
        << exception;
    EXPECT_NE(exception.find(",NumberParameters:0x00000002\n\n\n"), std::string::npos) << exception;
    EXPECT_EQ(boxes.texts, (std::vector<std::wstring>{L"提示: 已收到"}));
}

TEST(CrashReportTest, WithoutARecordSendsOnlyTheCatchersTextAndAFailureShowsAnError) {
    ShownBoxes boxes;
    ::setenv("VELMORA_CRASH_REPORT_URL", "http://127.0.0.1:9/DoLoadLog.php"  /* nothing listens there */, 1);
    CBLLDumpCatchUpload observer;
    EXCEPTION_POINTERS noRecord;
    EXPECT_EQ(observer.OnCatch(&noRecord, "only text"), 1);
    ::unsetenv("VELMORA_CRASH_REPORT_URL");
    EXPECT_EQ(observer.Fields().at("exception"), "only text");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].rfind(L"错误: ", 0), 0u);
}

// A real crash of a program with the catcher and the report registered: exactly one form
// reaches the crash-log server, over HTTPS verified against the run's certificate authority.
TEST(CrashReportTest, ACrashingProgramPostsExactlyOneForm) {
    if (velmora::testing::kUnderSanitizers) GTEST_SKIP() << "the sanitizers catch a crash before the crash catcher does and end the process their own way";
    velmora::testing::TempEnvironment environment;
    velmora::testing::TestCertificates certificates(environment.root());
    velmora::testing::LocalHttpServer server(certificates);
    server.routes().Post("/DoLoadLog.php", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    server.start();
    ::setenv("VELMORA_CRASH_REPORT_URL", server.url("/DoLoadLog.php").c_str(), 1);
    ::setenv("VELMORA_CA_FILE", certificates.caFile().c_str(), 1);
    std::filesystem::create_directories(environment.dataHome() / "Velmora");
    velmora::testing::ChildProcess child(
        {VELMORA_PARTNER_DIR, (environment.dataHome() / "Velmora/config.ini").string()});
    EXPECT_EQ(child.ReadLine(), "ready");
    EXPECT_EQ(child.ReadLine(), "box 提示: ok");
    const auto status = child.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 128 + SIGSEGV);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].get_param_value("exception").find("ExceptionCode:0xc0000005"), std::string::npos);
    EXPECT_FALSE(requests[0].get_param_value("mcode").empty());
    EXPECT_FALSE(requests[0].get_param_value("vform").empty());
    ::unsetenv("VELMORA_CRASH_REPORT_URL");
    ::unsetenv("VELMORA_CA_FILE");
}

// Without the account library nothing online can work: its box, then the end with -1.
TEST(AccountBindingTest, AMissingLibraryEndsTheProgramWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    velmora::testing::TempEnvironment environment;  // an empty program folder
    EXPECT_EXIT(
        {
            ProgramFolder folder(environment.root().string());
            velmora::win32::SetMessageBoxResponder([](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
                std::fprintf(stderr, "%s|%s\n", W2Utf8(caption).c_str(), W2Utf8(text).c_str());
                return IDOK;
            });
            CBLLAccountMgr::Instance();
        },
        ::testing::ExitedWithCode(255), "Tip\\|can't load morvane");
}

}  // namespace
