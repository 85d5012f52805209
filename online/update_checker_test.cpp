/*
 * Runs CUpdateChecker against a served configuration and a product whose versions each test sets,
 * with a function that records the notices in place of the dialog. The updater is really started:
 * RecordingUpdater puts a shell script named QmUp into a temporary program folder, and the script
 * sends its arguments back through a named pipe. The temporary environment has to exist before the
 * RecordingUpdater that lives in it, and the pipe may be read only after a check that started the
 * script.
 */
#include "online/update_checker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/core/data_folder.h"
#include "foundation/text_conversion.h"
#include "platform/partners/morvane_export.h"
#include "platform/win32/program_folder.h"
#include "testing/temp_environment.h"

namespace {

// The strings handed out point into the members, so a test sets latest and force before the check
// and leaves them alone while it runs.
struct ServedConfig : IMorvaneServerConfig {
    const wchar_t* GetLatestVersion() override { return latest.c_str(); }
    bool IsAccountUiEnabled() override { return true; }
    const wchar_t* GetOfficialSiteUrl() override { return L""; }
    void SetOfficialSiteUrl(const wchar_t*) override {}
    bool IsAdvertEnabled() override { return false; }
    const wchar_t* GetReportSwitch() override { return L"0"; }
    const wchar_t* GetValue(const wchar_t* name) override {
        // An unset force gives null, the missing value that the checker has to count as not
        // forced.
        return std::wstring(name) == L"ForceUpdate" && force ? force->c_str() : nullptr;
    }
    bool Load(const wchar_t*) override { return true; }
    void SetLoadOption(bool) override {}
    std::wstring latest;
    std::optional<std::wstring> force;
};

struct RunningProduct : IMorvaneProductInfo {
    const wchar_t* GetVersion() override { return version.c_str(); }
    const wchar_t* GetSignKey() override { return L""; }
    // The spaces are useful: they show whether the option reaches the updater as one argument.
    const wchar_t* GetVersionInfo() override { return L"Velmora 3.0.0.10 x64"; }
    const wchar_t* GetMachineCode() override { return L"m1"; }
    std::wstring version;
};

// A program folder whose QmUp writes the arguments it was started with, one a line, into a
// pipe the test reads.
struct RecordingUpdater {
    // The pipe must exist before the script runs, or the script's redirection would create an
    // ordinary file of that name.
    explicit RecordingUpdater(const std::filesystem::path& folder) : pipe(folder / "arguments") {
        ::mkfifo(pipe.c_str(), 0600);
        const auto program = folder / "QmUp";
        // "$@" keeps each argument whole, so one with spaces still fills a single line. The shell
        // waits at the redirection until the test opens the pipe for reading.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << pipe.string() << "'\n";
        // The script can be started only with the execute permission, which a newly written file
        // lacks.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        velmora::win32::SetProgramFolderForTesting(folder.string());
    }
    // The program folder is a setting outside this object, so it is reset here to keep later tests
    // from looking in this folder.
    ~RecordingUpdater() { velmora::win32::SetProgramFolderForTesting(""); }
    std::vector<std::string> Arguments() const {
        std::ifstream input(pipe);  // waits for the updater to open the pipe
        std::vector<std::string> lines;
        // Reading ends when the script closes its side of the pipe. If no updater was started,
        // opening the pipe would wait forever.
        for (std::string line; std::getline(input, line);) lines.push_back(line);
        return lines;
    }
    std::filesystem::path pipe;
};

// Gives the same answer to each notice and keeps the notices in order. The function from Shower
// holds a pointer to this object, so the object must outlive the checker.
struct Shown {
    std::vector<std::wstring> notices;
    int answer = 1;
    UpdateNoticeShower Shower() {
        return [this](HWND, const UpdateNotice& notice) {
            notices.push_back(notice.line + L"|" + notice.ok_text + L"|" + notice.no_text);
            return answer;
        };
    }
};

const std::wstring kQuestion = L"检测到新版本，是否关闭软件并更新？|更新|取消";
// Nothing after the last bar means an empty second button text: a forced update offers no cancel.
const std::wstring kForcedQuestion = L"检测到新版本，是否关闭软件并更新？|更新|";

TEST(UpdateCheckerTest, AsksOnlyForANewerVersionAndHonoursForcedUpdates) {
    struct Case {
        const wchar_t* latest;
        const wchar_t* current;
        std::optional<std::wstring> force;
        int answer;  // 1 update, 2 cancel, 8 closed
        bool showUpToDate;
        std::vector<std::wstring> notices;
        bool started;
    };
    // The first two rows have nothing newer to offer, and showUpToDate alone decides whether that
    // is said. "0" and "abc" do not force, so closing the question (8) stops the update; with "1"
    // the same answer starts it.
    const Case cases[] = {
        {L"1.9", L"1.10", std::nullopt, 1, true, {L"当前已是最新版！|确认|"}, false},
        {L"1.10", L"1.10", std::nullopt, 1, false, {}, false},
        {L"1.10", L"1.9", std::nullopt, 2, false, {kQuestion}, false},
        {L"1.10", L"1.9", L"0", 8, false, {kQuestion}, false},
        {L"1.10", L"1.9", L"abc", 8, false, {kQuestion}, false},
        {L"1.10", L"1.9", L"1", 8, false, {kForcedQuestion}, true},
        {L"2.0", L"1.9.9", std::nullopt, 1, false, {kQuestion}, true},
    };
    // Each case gets its own folder, pipe and script, so no arguments carry over from one to the
    // next.
    for (const Case& c : cases) {
        velmora::testing::TempEnvironment environment;
        RecordingUpdater updater(environment.root());
        ServedConfig config;
        config.latest = c.latest;
        config.force = c.force;
        RunningProduct product;
        product.version = c.current;
        Shown shown;
        shown.answer = c.answer;
        CUpdateChecker checker({&config, &product, L"/x/config.ini"}, shown.Shower());
        EXPECT_EQ(checker.CheckForUpdate(nullptr, L"https://127.0.0.1/", c.showUpToDate), c.started) << c.latest;
        EXPECT_EQ(shown.notices, c.notices) << c.latest;
        // Read only after a start, since the pipe would block otherwise. Reading also lets the
        // script get past its redirection and finish.
        if (c.started) {
            EXPECT_FALSE(updater.Arguments().empty());
        }
    }
}

// QmUp from the program folder gets each option as one argument, in key order; the config
// path is passed only when it is not the program's usual one.
TEST(UpdateCheckerTest, StartsTheUpdaterFromTheProgramFolderWithEachOptionAsOneArgument) {
    velmora::testing::TempEnvironment environment;
    RecordingUpdater updater(environment.root());
    ServedConfig config;
    config.latest = L"3.1";
    RunningProduct product;
    product.version = L"3.0";
    // Taken after RecordingUpdater has set the program folder, so that it is the path the checker
    // will see.
    const std::string program = velmora::win32::ProgramPath();
    const std::string name = std::filesystem::path(program).stem().string();
    const std::wstring usualConfig = GetCommonAppDataFolder() + L"/" + Utf82W(name) + L"/config.ini";
    const std::wstring otherConfig = Utf82W((environment.dataHome() / "Velmora dir/config.ini").string());
    // The checker runs in the test's own process, so /ppid must carry this number.
    const std::string pid = std::to_string(::getpid());
    struct Case {
        std::wstring configPath;
        std::vector<std::string> arguments;
    };
    // The options come out of a map sorted by key, which puts /inipath between /appfile and
    // /oversea. The second path contains a space and must still arrive as one argument.
    const Case cases[] = {
        {usualConfig,
         {"/appfile=" + program, "/oversea=0", "/ppid=" + pid, "/urlbasemain=https://127.0.0.1:4431/",
          "/verinfo=Velmora 3.0.0.10 x64"}},
        {otherConfig,
         {"/appfile=" + program, "/inipath=" + W2Utf8(otherConfig), "/oversea=0", "/ppid=" + pid,
          "/urlbasemain=https://127.0.0.1:4431/", "/verinfo=Velmora 3.0.0.10 x64"}},
    };
    for (const Case& c : cases) {
        Shown shown;
        CUpdateChecker checker({&config, &product, c.configPath}, shown.Shower());
        ASSERT_TRUE(checker.CheckForUpdate(nullptr, L"https://127.0.0.1:4431/", false));
        // Reading here also releases the script of this round before the next round uses the same
        // pipe.
        EXPECT_EQ(updater.Arguments(), c.arguments);
    }
}

TEST(UpdateCheckerTest, AQuoteInAnOptionStartsNothingAndSaysSo) {
    velmora::testing::TempEnvironment environment;
    RecordingUpdater updater(environment.root());
    ServedConfig config;
    config.latest = L"3.1";
    RunningProduct product;
    product.version = L"3.0";
    Shown shown;
    // The quote in the config path would end the option early and add a second /appfile. The
    // default answer 1 accepts the update, so the check gets as far as building the parameters.
    CUpdateChecker checker({&config, &product, L"/x/a\" /appfile=\"/bin/sh"}, shown.Shower());
    EXPECT_FALSE(checker.CheckForUpdate(nullptr, L"https://127.0.0.1/", false));
    ASSERT_EQ(shown.notices.size(), 2u);
    // The question comes first and the error second. Only the start of the text is compared,
    // because the result number follows it.
    EXPECT_EQ(shown.notices[1].rfind(L"Error:无法启动更新器,", 0), 0u);
}

}  // namespace
