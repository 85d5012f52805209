#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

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

// A form server over HTTPS on 127.0.0.1 standing in for the crash-log server.
struct CrashLogServer {
    explicit CrashLogServer(const velmora::testing::TempEnvironment& environment)
        : certificates(environment.root()), server(certificates) {
        server.routes().Post("/DoLoadLog.php", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(reply, "text/plain");
        });
        server.start();
        ::setenv("VELMORA_CRASH_REPORT_URL", server.url("/DoLoadLog.php").c_str(), 1);
        ::setenv("VELMORA_CA_FILE", certificates.caFile().c_str(), 1);
    }
    ~CrashLogServer() {
        ::unsetenv("VELMORA_CRASH_REPORT_URL");
        ::unsetenv("VELMORA_CA_FILE");
    }
    std::string reply = "已收到";
    velmora::testing::TestCertificates certificates;
    velmora::testing::LocalHttpServer server;
};

std::filesystem::path CrashFolder(const velmora::testing::TempEnvironment& environment) {
    return environment.dataHome() / "Velmora/crash";
}

// A real crash of a program with the catcher and the report registered, once on its main thread
// and once on a thread that holds the account library's state lock: the program ends with the
// crash at once, sending nothing; the next start sends exactly one form and shows the reply.
TEST(CrashReportTest, ACrashedProgramEndsAtOnceAndTheNextStartReportsIt) {
    if (velmora::testing::kUnderSanitizers) GTEST_SKIP() << "the sanitizers catch a crash before the crash catcher does and end the process their own way";
    velmora::testing::SharedAccountServiceBase();  // this run's account manager
    for (const char* how : {"null-pointer", "in-state-lock"}) {
        SCOPED_TRACE(how);
        velmora::testing::TempEnvironment environment;
        CrashLogServer crashLog(environment);
        std::filesystem::create_directories(environment.dataHome() / "Velmora");
        velmora::testing::ChildProcess child(
            {VELMORA_PARTNER_DIR, (environment.dataHome() / "Velmora/config.ini").string(), how});
        EXPECT_EQ(child.ReadLine(), "ready");
        const auto status = child.Wait(std::chrono::seconds(5));
        ASSERT_TRUE(status.has_value()) << "the crashed program hangs";
        EXPECT_EQ(*status, 128 + SIGSEGV);  // not ended by the catcher's alarm either
        EXPECT_FALSE(child.ReadLine().has_value());  // no box in the crashed program
        EXPECT_TRUE(crashLog.server.requests().empty());

        ShownBoxes boxes;
        EXPECT_TRUE(ReportEarlierCrash());
        EXPECT_FALSE(ReportEarlierCrash());  // reported once
        const auto requests = crashLog.server.requests();
        ASSERT_EQ(requests.size(), 1u);
        const httplib::Request& form = requests[0];
        EXPECT_EQ(form.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
        const CBLLAccountMgr& account = CBLLAccountMgr::Instance();
        EXPECT_EQ(form.get_param_value("mcode"), W2Utf8(account.GetProductInfo()->GetMachineCode()));
        EXPECT_EQ(form.get_param_value("vform"), W2Utf8(account.GetProductInfo()->GetVersionInfo()));
        const std::string exception = form.get_param_value("exception");
        EXPECT_EQ(exception.rfind("SIGSEGV at 0x", 0), 0u) << exception;
        EXPECT_NE(exception.find("\nExceptionCode:0xc0000005,ExceptionFlags:0x00000001,SysName:"), std::string::npos);
        EXPECT_EQ(exception.find("0x0x"), std::string::npos) << exception;
        EXPECT_NE(exception.find("backtrace:\n"), std::string::npos);
        EXPECT_EQ(boxes.texts, (std::vector<std::wstring>{L"提示: 已收到"}));
    }
}

struct ReplyCase {
    const char* what;
    std::string reply;
    std::wstring shown;  // a beginning of the box, and the box is no longer than this plus "…"
};

TEST(CrashReportTest, TheReplyIsShownInABoxOfAFewLinesAndAFailureIsSaid) {
    velmora::testing::TempEnvironment environment;
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "line\n";
    const ReplyCase cases[] = {
        {"short", "已收到，谢谢", L"提示: 已收到，谢谢"},
        {"one long line", std::string(40000, 'x'), L"提示: " + std::wstring(300, L'x') + L"…"},
        {"many lines", lines, L"提示: " + std::wstring(L"line\n").append(L"line\nline\nline\nline\nline\nline\nline") + L"…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CrashLogServer crashLog(environment);
        crashLog.reply = c.reply;
        std::filesystem::create_directories(CrashFolder(environment));
        std::ofstream(CrashFolder(environment) / "crash-1-2.txt") << "signal: 6 (SIGABRT)\naddress: 0x0\ncode: 0x40000015\n";
        ShownBoxes boxes;
        EXPECT_TRUE(ReportEarlierCrash());
        EXPECT_EQ(boxes.texts, (std::vector<std::wstring>{c.shown}));
    }
    ::setenv("VELMORA_CRASH_REPORT_URL", "http://127.0.0.1:9/DoLoadLog.php" /* nothing listens there */, 1);
    std::ofstream(CrashFolder(environment) / "crash-3-4.txt") << "signal: 6 (SIGABRT)\n";
    ShownBoxes boxes;
    EXPECT_TRUE(ReportEarlierCrash());
    ::unsetenv("VELMORA_CRASH_REPORT_URL");
    EXPECT_EQ(boxes.texts, (std::vector<std::wstring>{L"错误: 上次异常退出的报告未能发送，请检查网络连接。"}));
    EXPECT_TRUE(std::filesystem::exists(CrashFolder(environment) / "crash-3-4.sent.txt"));
}

TEST(CrashReportTest, TheExceptionTextNamesTheCrashAndLeavesTheHomeFolderOut) {
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    ::setenv("HOME", "/home/ann", 1);
    const std::string record =
        "signal: 11 (SIGSEGV)\naddress: 0x10\nprogram: /home/ann/bin/Velmora\nversion: 2.3.5\ncode: 0xc0000005\n"
        "backtrace:\n/home/ann/bin/Velmora(+0x1234)[0x5555]\n/home/anna/lib.so[0x1]\n";
    const std::string text = CrashExceptionText(record, "crash-5-6.txt");
    ::setenv("HOME", saved.c_str(), 1);
    EXPECT_EQ(text.substr(0, text.find("SysName:")),
              "SIGSEGV at 0x10, record crash-5-6.txt\nExceptionCode:0xc0000005,ExceptionFlags:0x00000001,");
    EXPECT_NE(text.find(",ExceptionAddress:0x10,NumberParameters:0x00000001\n\n\nsignal: 11"), std::string::npos);
    EXPECT_NE(text.find("program: ~/bin/Velmora\n"), std::string::npos);
    EXPECT_NE(text.find("\n~/bin/Velmora(+0x1234)"), std::string::npos);
    EXPECT_NE(text.find("\n/home/anna/lib.so"), std::string::npos);  // another user's folder stays
    EXPECT_EQ(text.find("/home/ann/"), std::string::npos);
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
