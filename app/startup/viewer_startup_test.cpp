#include "app/startup/viewer_startup.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/core/named_ids.h"
#include "foundation/wait_clock.h"
#include "platform/soui/application.h"
#include "testing/child_process.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::ChildProcess;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parts of later layers, each checking at its call what must still (or no longer) exist,
// and writing its calls into the same log as the start-up's own steps.
struct FakeParts : IViewerParts {
    explicit FakeParts(std::vector<std::string>& log) : log(log) {}

    void InitAccount(const AccountIdentity& given) override {
        log.push_back("parts: account");
        identity = given;
    }
    void DestroyAccount() override {
        log.push_back("parts: destroy account");
        EXPECT_TRUE(SOUI::SApplication::Exists());
    }
    void StartCrashCatcher() override { log.push_back("parts: crash catcher"); }
    void StopCrashCatcher() override {
        log.push_back("parts: stop crash catcher");
        EXPECT_FALSE(SOUI::SApplication::Exists());
    }
    std::unique_ptr<SOUI::IRealWndHandler> MakeRealWindowHandler() override { return nullptr; }
    void RunController(SOUI::SApplication& app, std::vector<std::wstring> arguments) override {
        log.push_back("parts: run controller");
        // Everything a window needs is there when the controller runs.
        EXPECT_EQ(app.GetNamedId(element_name::chromeTab), element_id::chromeTab);
        EXPECT_NE(app.GetSkin(L"BTN_STRONG", 100), nullptr);        // global skin
        EXPECT_NE(app.GetSkin(L"_skin.sys.btn.normal", 100), nullptr);  // system skin
        EXPECT_TRUE(app.GetStyle(L"cls_btn_strong"));                // global style
        EXPECT_TRUE(app.GetStyle(L"cls_page_bkgnd"));                // theme style of "default"
        EXPECT_EQ(app.ResolveValue(L"@color/accent"), L"#2f6fedff") << "a colour of the global table";
        EXPECT_EQ(app.ResolveValue(L"@string/product_name"), L"VelmoraCAD看图");
        EXPECT_TRUE(app.LoadResource(SOUI::ResourceId::Parse(L"LAYOUT:dlg_tip_common")));  // the framework's
        received = std::move(arguments);
    }
    void DeleteController() override {
        log.push_back("parts: delete controller");
        EXPECT_TRUE(SOUI::SApplication::Exists());
    }

    std::vector<std::string>& log;
    AccountIdentity identity;
    std::vector<std::wstring> received;
};

void StartUp(ViewerStartup& viewer) {
    viewer.IgnoreFileSizeSignal();
    viewer.InitOle();
    viewer.RegisterPrivateFont();
    viewer.InitAccountIdentity();
    viewer.StartCrashCatcher();
    viewer.EnterProgramFolder();
    viewer.CreateApplication();
    viewer.AddResources();
    viewer.InstallRealWindowHandler();
    viewer.ApplyTheme();
    viewer.LoadGlobalUiDefs();
}

// From the first step of the teardown on.
std::vector<std::string> TeardownPart(const std::vector<std::string>& log, const std::string& first) {
    const auto start = std::find(log.begin(), log.end(), first);
    return {start, log.end()};
}

TEST(ViewerStartupTest, FirstInstanceRunsTheControllerOverTheLoadedUiAndTearsDownInOrder) {
    velmora::testing::TempEnvironment environment;
    std::vector<std::string> log;
    FakeParts parts(log);
    {
        ViewerStartup viewer(parts, [&log](std::string_view step) { log.emplace_back(step); });
        StartUp(viewer);
        EXPECT_EQ(viewer.RunInstance({L"doubleClickFile", L"/d/平面图.dwg"}, SystemHandOverSeams()), InstanceRoad::kFirst);
        viewer.Teardown();
    }
    EXPECT_EQ(parts.received, (std::vector<std::wstring>{L"doubleClickFile", L"/d/平面图.dwg"}));
    EXPECT_EQ(TeardownPart(log, "delete controller"),
              (std::vector<std::string>{"delete controller", "parts: delete controller", "destroy account",
                                        "parts: destroy account", "release global ui defs",
                                        "delete application and its resources", "remove private font", "uninitialise ole",
                                        "stop crash catcher", "parts: stop crash catcher"}));
    // The identity carries the data folder's config file and the settings, not built-in values.
    EXPECT_EQ(parts.identity[1], (environment.dataHome() / "Velmora/config.ini").wstring());
    EXPECT_EQ(parts.identity[0], L"Velmora");
    EXPECT_EQ(parts.identity[9], L"262235205");
}

TEST(ViewerStartupTest, LaterInstanceTearsDownWithoutAController) {
    velmora::testing::TempEnvironment environment;
    CSingleExe running;  // the running instance, whose window never appears
    running.SetMutexName(kInstanceMutexName);
    running.SetActivateExisting(false);
    ASSERT_TRUE(running.IsFirstInstance());

    DWORD now = 0;  // moves only when waited on
    WaitClock previous = SetWaitClockForTesting({[&now] { return now; }, [&now](DWORD ms) { now += ms; }});
    std::vector<std::string> log;
    FakeParts parts(log);
    {
        ViewerStartup viewer(parts, [&log](std::string_view step) { log.emplace_back(step); });
        StartUp(viewer);
        HandOverSeams seams = SystemHandOverSeams();
        seams.showNoReceiverTip = [&log] { log.push_back("tip: no receiver"); };
        EXPECT_EQ(viewer.RunInstance({L"x.dwg"}, seams), InstanceRoad::kNoReceiver);
    }  // the destructor tears down
    SetWaitClockForTesting(previous);
    EXPECT_EQ(now, kFindMainWindowMs);  // it looked for the running window as long as allowed
    EXPECT_EQ(std::count(log.begin(), log.end(), "parts: run controller"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tip: no receiver"), 1);
    EXPECT_EQ(TeardownPart(log, "destroy account"),
              (std::vector<std::string>{"destroy account", "parts: destroy account", "release global ui defs",
                                        "delete application and its resources", "remove private font", "uninitialise ole",
                                        "stop crash catcher", "parts: stop crash catcher"}));
}

TEST(ViewerStartupTest, StartWhoseRunningInstanceEndedBeforeShowingItsWindowRunsItself) {
    velmora::testing::TempEnvironment environment;
    auto running = std::make_unique<CSingleExe>();
    running->SetMutexName(kInstanceMutexName);
    running->SetActivateExisting(false);
    ASSERT_TRUE(running->IsFirstInstance());

    // The running instance ends while this start looks for its window.
    DWORD now = 0;
    WaitClock previous = SetWaitClockForTesting({[&now] { return now; }, [&](DWORD ms) {
                                                     now += ms;
                                                     if (now >= kFindMainWindowMs) running.reset();
                                                 }});
    HandOverSeams seams = SystemHandOverSeams();
    seams.showNoReceiverTip = [] { ADD_FAILURE() << "nothing to tell: the start runs itself"; };
    CSingleExe guard;
    EXPECT_EQ(ClaimInstance(guard, {L"doubleClickFile", L"/d/a.dwg"}, seams), InstanceRoad::kFirst);
    SetWaitClockForTesting(previous);
}

TEST(ViewerStartupTest, ServiceAddressesAndKeyComeFromTheConfigFile) {
    velmora::testing::TempEnvironment environment;
    const fs::path ini = environment.root() / "config.ini";
    const struct {
        const char* content;
        ServiceSettings expected;
    } cases[] = {
        {"", {L"", L"https://127.0.0.1/", L"https://127.0.0.1/", L"https://127.0.0.1/CAD", L"https://127.0.0.1/",
              L"https://127.0.0.1/", L""}},
        {"[SERVICE]\nAppKey=0123456789abcdef0123456789ABCDEF\nAppServiceUrl=https://api.example.org\n"
         "WebServiceUrl=https://web.example.org/v2/\nOfficialSiteUrl=https://www.example.org/CAD\n"
         "AdvertServiceUrl=https://ad.example.org\nFeedbackServiceUrl=https://fb.example.org\nFeedbackKey=k3y\n",
         {L"0123456789abcdef0123456789ABCDEF", L"https://api.example.org/", L"https://web.example.org/v2/",
          L"https://www.example.org/CAD", L"https://ad.example.org/", L"https://fb.example.org/", L"k3y"}},
        // Plain http, other schemes and a malformed key fall back to the local defaults.
        {"[SERVICE]\nAppKey=short\nAppServiceUrl=http://api.example.org/\nWebServiceUrl=file:///etc/\n"
         "OfficialSiteUrl=javascript:alert(1)\nAdvertServiceUrl=http://ad.example.org/\n"
         "FeedbackServiceUrl=http://fb.example.org/\n",
         {L"", L"https://127.0.0.1/", L"https://127.0.0.1/", L"https://127.0.0.1/CAD", L"https://127.0.0.1/",
          L"https://127.0.0.1/", L""}},
    };
    for (const auto& c : cases) {
        std::ofstream(ini, std::ios::trunc) << c.content;
        const ServiceSettings settings = ReadServiceSettings(ini.wstring());
        EXPECT_EQ(settings.appKey, c.expected.appKey) << c.content;
        EXPECT_EQ(settings.appServiceUrl, c.expected.appServiceUrl) << c.content;
        EXPECT_EQ(settings.webServiceUrl, c.expected.webServiceUrl) << c.content;
        EXPECT_EQ(settings.officialSiteUrl, c.expected.officialSiteUrl) << c.content;
        EXPECT_EQ(settings.advertServiceUrl, c.expected.advertServiceUrl) << c.content;
        EXPECT_EQ(settings.feedbackServiceUrl, c.expected.feedbackServiceUrl) << c.content;
        EXPECT_EQ(settings.feedbackKey, c.expected.feedbackKey) << c.content;
        const AccountIdentity identity = MakeAccountIdentity(L"/cfg.ini", settings);
        EXPECT_EQ(identity[5], settings.appKey);
        EXPECT_EQ(identity[10], settings.appKey);
        EXPECT_EQ(identity[6], settings.appServiceUrl);
    }
}

// A viewer saving onto a full disk (no file may grow past a few kilobytes): the start-up keeps
// the system from ending it, so the save reports its failure, the drawing stays as it was and
// no half-written file is left beside it. Without that step the system ends the process.
TEST(ViewerStartupTest, SaveOnAFullDiskFailsCleanlyInsteadOfEndingTheViewer) {
    velmora::testing::TempEnvironment environment;
    const fs::path drawing = environment.tempDir() / "图纸" / "Arc.dwg";
    fs::create_directories(drawing.parent_path());
    fs::copy_file(velmora::testing::SourceTree() / "testdata/corpus/2004/Arc.dwg", drawing);
    const std::string before = ReadBytes(drawing);
    const std::string limit = "4096";
    ASSERT_GT(before.size(), 4096u);

    {
        ChildProcess viewer({"save-on-full-disk", limit, drawing.string()});
        const auto said = viewer.ReadLine(std::chrono::seconds(60));
        ASSERT_TRUE(said.has_value()) << "the viewer did not live through the save";
        EXPECT_EQ(said->rfind("failed ", 0), 0u) << *said;
        EXPECT_EQ(viewer.Wait(std::chrono::seconds(30)), 0);
    }
    EXPECT_EQ(ReadBytes(drawing), before);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(drawing.parent_path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"Arc.dwg"});

    ChildProcess unguarded({"save-on-full-disk", "--skip-startup", limit, drawing.string()});
    EXPECT_EQ(unguarded.Wait(std::chrono::seconds(60)), 128 + SIGXFSZ);
}

}  // namespace
