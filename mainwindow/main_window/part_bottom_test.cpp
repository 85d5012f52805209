#include "mainwindow/main_window/part_bottom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "foundation/copy_data.h"
#include "mainwindow/main_window/testing/fake_account.h"
#include "mainwindow/main_window/testing/viewer_ui_kit.h"
#include "platform/soui/application.h"
#include "platform/webview/scripted_engine.h"
#include "platform/webview/wke.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/program_version.h"
#include "platform/win32/remote_windows.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"
#include "ui/controls/wke_webkit.h"

namespace {

using velmora::testing::FakeAccount;
using velmora::testing::TestMainWindow;
using velmora::testing::ViewerUiKit;
using velmora::webview::ScriptedWebEngine;

class BottomBar : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::webview::UseEngine(engine);
        ASSERT_TRUE(ui.ok) << ui.Error();
    }
    void TearDown() override {
        if (window && window->GetHwnd()) window->DestroyWindow();
        window.reset();
    }
    void Show(bool adverts) {
        account.adverts = adverts;
        window = std::make_unique<TestMainWindow>(account.Link());
        ASSERT_TRUE(window->Create()) << ui.Error();
        window->UpdateLayout();
        // The strip's page is made on the window's next pass through its loop.
        clock.Advance(USER_TIMER_MINIMUM);
        velmora::win32::testing::PumpPending();
        advert = window->FindChildByName2<SOUI::SWkeWebkit>(L"ui_ad");
        ASSERT_NE(advert, nullptr);
    }
    bool Visible(const wchar_t* name) { return window->FindChildByName(name)->IsVisible(); }
    // Sends a record of this process to the window, as the advert bridge does.
    void SendRecord(int code, const wchar_t* script) {
        CopyDataRecord record;
        record.code = code;
        record.text = script;
        SendCopyDataRecord(record, window->GetHwnd(), 0);
    }
    std::vector<std::string> AdvertScripts() {
        auto* page = engine->LastPage();
        return page ? page->Scripts() : std::vector<std::string>{};
    }

    velmora::win32::ScopedVirtualClock clock;
    std::shared_ptr<ScriptedWebEngine> engine = std::make_shared<ScriptedWebEngine>();
    velmora::testing::TempEnvironment environment;
    ViewerUiKit ui;
    FakeAccount account;
    std::unique_ptr<TestMainWindow> window;
    SOUI::SWkeWebkit* advert = nullptr;
};

// The update button shows exactly when the service names a newer version than this build's.
TEST_F(BottomBar, OffersTheUpdateOnlyForANewerVersionAndShowsItsOwn) {
    for (const auto& [latest, shown] : std::vector<std::pair<std::wstring, bool>>{{L"2.3.5", false},
                                                                                  {L"2.3.6", true},
                                                                                  {L"2.10", true},
                                                                                  {L"1.2.0", false},
                                                                                  {L"2.3.5.0", false},
                                                                                  {L"", false},
                                                                                  {L"3", true}}) {
        account.latest_version = latest;
        Show(false);
        EXPECT_EQ(Visible(L"btn_update"), shown) << velmora::win32::WideToUtf8(latest);
        EXPECT_EQ(window->FindChildByName(L"version")->GetWindowText(), L"版本号：v" VELMORA_VERSION);
        window->DestroyWindow();
    }
}

// With adverts on, the strip loads the advert page (the compact JSON of dev and theme, dev
// first, on the advert path); the page shows and hides the strip; with adverts off nothing loads.
TEST_F(BottomBar, AdvertStripFollowsTheServiceAndItsPage) {
    Show(false);
    EXPECT_FALSE(advert->IsVisible());
    EXPECT_TRUE(account.built_urls.empty());
    window->DestroyWindow();

    Show(true);
    ASSERT_EQ(account.built_urls.size(), 1u);
    EXPECT_EQ(account.built_urls[0], L"{\"dev\":\"soui\",\"theme\":\"default\"} Index/Ad/newClientAd?");
    ASSERT_NE(engine->LastPage(), nullptr);
    ASSERT_FALSE(engine->LastPage()->Loads().empty());
    EXPECT_EQ(engine->LastPage()->Loads().back(), "https://ad.test/newClientAd");
    SOUI::EventWkeNotify shown(advert, 1);
    advert->FireEvent(shown);
    EXPECT_TRUE(advert->IsVisible());
    SOUI::EventWkeNotify hidden(advert, 2);
    advert->FireEvent(hidden);
    EXPECT_FALSE(advert->IsVisible());
}

// The advert status reaches the page only as a record of this process with its own command;
// a record of the caption's command, of another size, or from another program does nothing.
TEST_F(BottomBar, RunsAdvertScriptsOnlyFromRecordsOfThisProcess) {
    Show(true);
    SendRecord(kCopyDataBottomBarScript, L"adStatus('ok')");
    SendRecord(kCopyDataRunDialogScript, L"adStatus('caption')");
    const wchar_t small[] = L"adStatus('small')";
    SendCopyData(small, sizeof small, window->GetHwnd(), 0);

    ASSERT_TRUE(velmora::win32::EnableCrossProcessWindows());
    velmora::testing::ChildProcess sender({velmora::win32::WideToUtf8(SOUI::SApplication::Get().HostClassName()),
                                           std::to_string(kCopyDataBottomBarScript)});
    std::optional<std::string> line;
    for (int i = 0; i < 500 && !line; ++i) {
        velmora::win32::testing::PumpPending();
        line = sender.ReadLine(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "answered 0");
    EXPECT_EQ(AdvertScripts(), std::vector<std::string>{"adStatus('ok')"});
}

}  // namespace

namespace {

// The strip over the real advert library: a click in the advert page tells the library the
// current user before the click itself, and the status the library reports back runs in the
// strip's page. The page reaches its click function and no other.
TEST_F(BottomBar, AdvertClicksReachTheAdvertLibraryWithTheUser) {
    velmora::win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR);
    account.make_advert_bridge = [] { return std::make_unique<CBLLAdvertiseUI>(); };
    jsBindFunction(
        "jsGetSystemInfo", [](jsExecState es) -> jsValue { return jsString(es, "machine"); }, 0);
    Show(true);
    ASSERT_NE(window->GetBottomPart()->GetAdvertBridge(), nullptr);
    EXPECT_EQ(engine->LastPage()->CallFromPage("jsGetSystemInfo", {}), std::nullopt);
    engine->LastPage()->CallFromPage("adClick", {L"ad-3", L"not-a-web-address", L"strip"});
    bool reported = false;
    // Up to ten seconds: the library's thread may be slow to run on a loaded machine.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reported && std::chrono::steady_clock::now() < give_up) {
        velmora::win32::testing::PumpPending();
        for (const std::string& script : AdvertScripts()) reported = reported || script == "adStatus('user')";
        std::this_thread::yield();
    }
    EXPECT_TRUE(reported) << "the library's status did not reach the strip";
    std::ifstream events(environment.dataHome() / "Velmora/kestrin_events.json");
    std::vector<std::string> seen;
    for (std::string line; std::getline(events, line);) {
        const auto event = nlohmann::json::parse(line);
        seen.push_back(event.value("event", "") + ":" + event.value("id", ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"user:u1", "click:ad-3"}));
    window->DestroyWindow();
    window.reset();
    velmora::win32::SetProgramFolderForTesting("");
}

}  // namespace
