/*
 * Runs the bridge against the real advert library with a scripted web engine in place of a
 * browser. One test follows a status to a window's WM_COPYDATA handler, one sends page clicks to
 * the observer and the library, and one checks the exit when the library cannot be found. The
 * fixture points the program folder at the library and undoes its global settings afterwards.
 */
#include "online/advertise_ui.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "foundation/copy_data.h"
#include "foundation/text_conversion.h"
#include "platform/webview/scripted_engine.h"
#include "platform/webview/web_engine.h"
#include "platform/win32/message_box.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/test_window.h"
#include "testing/temp_environment.h"

namespace {

using velmora::webview::ScriptedWebEngine;

// Keeps the bridge passed with each click, so a test can check both the number of clicks and their
// sender.
struct Clicks : IBLLAdvertiseUI {
    void OnAdvertiseClick(CBLLAdvertiseUI* bridge) override { from.push_back(bridge); }
    std::vector<CBLLAdvertiseUI*> from;
};

class AdvertiseTest : public ::testing::Test {
protected:
    AdvertiseTest() {
        // The bridge binds its library on construction, so the folder must be set before a test
        // makes one.
        velmora::win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR);
        velmora::webview::UseEngine(engine);
        velmora::webview::SetServiceOrigins({"https://ads.velmora.test"});
    }
    ~AdvertiseTest() override {
        wkeShutdown();
        velmora::webview::SetServiceOrigins({});
        velmora::win32::SetProgramFolderForTesting("");
    }
    // Gives each test its own data folder, where the library's event log is later read.
    velmora::testing::TempEnvironment environment;
    std::shared_ptr<ScriptedWebEngine> engine = std::make_shared<ScriptedWebEngine>();
};

TEST_F(AdvertiseTest, StatusReachesTheBarAsAScriptWithTheTextAsOneString) {
    std::vector<std::wstring> scripts;
    velmora::win32::testing::Procedure bar = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_COPYDATA) {
            // The record's text belongs to the sender and is copied into scripts while the message
            // is being handled.
            const auto* record = ReceivedCopyDataRecord(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
            if (record && record->code == kCopyDataBottomBarScript) scripts.push_back(record->text);
            return 1;
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    // The window is given the address of bar, so bar must outlive it.
    HWND window = velmora::win32::testing::CreateTestWindow(&bar);
    CBLLAdvertiseUI bridge;
    bridge.SetNotifyWnd(window);
    bridge.OnAdStatus(L"shown");
    // Tries to close the string, run a call and end the script element. Quotes, the backslash,
    // angle brackets and the line end must come out as escapes, while the parentheses and the
    // slash stay as they are.
    bridge.OnAdStatus(L"x');alert(1);('\\</script>\n");
    EXPECT_EQ(scripts, (std::vector<std::wstring>{
                           L"adStatus('shown')",
                           L"adStatus('x\\u0027);alert(1);(\\u0027\\u005c\\u003c/script\\u003e\\u000a')"}));
    DestroyWindow(window);
}

// The view's clicks: the bar hears of each, the library only of those naming an advert.
TEST_F(AdvertiseTest, ClicksReachTheBarAndThoseWithAnIdReachTheLibrary) {
    Clicks clicks;
    {
        // The inner scope destroys the bridge, and with it releases the library, before the event
        // log is read.
        CBLLAdvertiseUI bridge;
        bridge.SetAdvertiseUI(&clicks);
        EXPECT_TRUE(bridge.BindJsFunctions());
        wkeWebView view = wkeCreateWebView();
        wkeLoadURLW(view, L"https://ads.velmora.test/strip");
        auto& page = *engine->LastPage();
        // The three clicks have an empty id, a real id and no arguments at all. The observer must
        // hear of all three, the library only of "ad-7".
        page.CallFromPage("adClick", {L"", L"https://ads.velmora.test/a", L"banner"});
        page.CallFromPage("adClick", {L"ad-7", L"not-a-web-address", L"banner"});
        page.CallFromPage("adClick", {});
        EXPECT_EQ(clicks.from, (std::vector<CBLLAdvertiseUI*>{&bridge, &bridge, &bridge}));
        wkeDestroyWebView(view);
    }
    std::ifstream events(environment.dataHome() / "Velmora/kestrin_events.json");
    std::vector<std::string> ids;
    // The log holds one JSON object on each line; events other than clicks are passed over.
    for (std::string line; std::getline(events, line);) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == "click") ids.push_back(event["id"]);
    }
    EXPECT_EQ(ids, std::vector<std::string>{"ad-7"});
}

TEST(AdvertiseBindingTest, AMissingLibraryEndsTheProgramWithItsMessage) {
    // This style starts the test program afresh for the child process instead of continuing from a
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    velmora::testing::TempEnvironment environment;  // an empty program folder
    EXPECT_EXIT(
        {
            velmora::win32::SetProgramFolderForTesting(environment.root().string());
            velmora::win32::SetMessageBoxResponder([](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
                // Sends the message box's text to stderr, which is what EXPECT_EXIT matches, and
                // answers it so that nothing waits for a user.
                std::fprintf(stderr, "%s|%s\n", W2Utf8(caption).c_str(), W2Utf8(text).c_str());
                return IDOK;
            });
            CBLLAdvertiseUI bridge;
        },
        ::testing::ExitedWithCode(0), "提示\\|error:can't load kestrin,please reinstall");
}

}  // namespace
