#include "platform/webview/wke.h"

#include <gtest/gtest.h>

#include "platform/webview/scripted_engine.h"
#include "platform/win32/monitor.h"
#include "platform/win32/program_folder.h"

namespace velmora::webview {
namespace {

class Wke : public ::testing::Test {
protected:
    Wke() {
        UseEngine(engine);
        view = wkeCreateWebView();
    }
    ~Wke() override {
        if (view) wkeDestroyWebView(view);
        wkeShutdown();
        SetServiceOrigins({});
    }
    ScriptedWebPage& Page() { return *engine->LastPage(); }

    std::shared_ptr<ScriptedWebEngine> engine = std::make_shared<ScriptedWebEngine>();
    wkeWebView view = nullptr;
};

struct Calls {
    std::vector<std::wstring> args;
    wkeWebView from = nullptr;
    int count = 0;
};

jsValue Record(jsExecState es, void* param) {
    auto* calls = static_cast<Calls*>(param);
    ++calls->count;
    calls->from = jsGetWebView(es);
    calls->args.clear();
    for (int i = 0; i < jsArgCount(es); ++i) calls->args.push_back(jsToTempStringW(es, jsArg(es, i)));
    return jsUndefined();
}

TEST_F(Wke, BoundFunctionsAnswerOnlyPagesOfTheServiceOrigins) {
    Calls calls;
    wkeJsBindFunction("jsLoginDlgNotify", &Record, &calls, 2);
    SetServiceOrigins({"https://Account.Example.com:8443/"});
    struct Case {
        const wchar_t* url;
        bool answered;
    };
    for (const Case& c :
         {Case{L"https://account.example.com:8443/login?x=1", true}, Case{L"HTTPS://ACCOUNT.EXAMPLE.COM:8443", true},
          Case{L"https://account.example.com/login", false},  // another port
          Case{L"http://account.example.com:8443/login", false},
          Case{L"https://account.example.com:8443@evil.test/", false}, Case{L"file:///tmp/page.html", false}}) {
        SCOPED_TRACE(std::string(c.url, c.url + std::wcslen(c.url)));
        calls.count = 0;
        wkeLoadURLW(view, c.url);
        Page().CallFromPage("jsLoginDlgNotify", {L"12", L"Index/Reg"});
        EXPECT_EQ(calls.count, c.answered ? 1 : 0);
    }
    EXPECT_EQ(calls.from, view);
    EXPECT_EQ(calls.args, (std::vector<std::wstring>{L"12", L"Index/Reg"}));
    EXPECT_EQ(Page().Settings().bound_names, std::vector<std::string>{"jsLoginDlgNotify"});

    wkeLoadURLW(view, L"https://account.example.com:8443/");
    Page().CallFromPage("notBound", {});  // nothing to call
    EXPECT_EQ(calls.count, 0);
}

// Each origin reaches only the functions allowed to it: an advert page its click, the account
// pages theirs, a page of an origin allowed both (and a frame in it) both.
TEST_F(Wke, AnOriginReachesOnlyTheFunctionsAllowedToIt) {
    Calls calls;
    for (const char* name : {"adClick", "jsCopyTextData", "jsGetSystemInfo"}) wkeJsBindFunction(name, &Record, &calls, 1);
    AllowFunctionsFor("https://ads.test/strip?theme=dark", {"adClick"});
    AllowFunctionsFor("https://account.test/", {"jsCopyTextData", "jsGetSystemInfo"});
    AllowFunctionsFor("https://both.test/", {"adClick"});
    AllowFunctionsFor("https://both.test/", {"jsGetSystemInfo"});
    AllowFunctionsFor("not an address", {"adClick"});
    struct Case {
        const wchar_t* page;
        const char* frame;  // the calling document's origin; null for the page itself
        const char* name;
        bool answered;
    };
    for (const Case& c : {Case{L"https://ads.test/strip", nullptr, "adClick", true},
                          Case{L"https://ads.test/strip", nullptr, "jsCopyTextData", false},
                          Case{L"https://ads.test/strip", nullptr, "jsGetSystemInfo", false},
                          Case{L"https://account.test/login", nullptr, "jsGetSystemInfo", true},
                          Case{L"https://account.test/login", nullptr, "adClick", false},
                          Case{L"https://account.test/login", "https://ads.test", "jsCopyTextData", false},
                          Case{L"https://ads.test/strip", "https://account.test", "jsCopyTextData", false},
                          Case{L"https://both.test/", nullptr, "adClick", true},
                          Case{L"https://both.test/", nullptr, "jsGetSystemInfo", true},
                          Case{L"https://both.test/", nullptr, "jsCopyTextData", false}}) {
        SCOPED_TRACE(std::string(c.name) + (c.frame ? std::string(" from ") + c.frame : ""));
        calls.count = 0;
        wkeLoadURLW(view, c.page);
        if (c.frame) {
            Page().CallFromFrame(c.frame, c.name, {L"x"});
        } else {
            Page().CallFromPage(c.name, {L"x"});
        }
        EXPECT_EQ(calls.count, c.answered ? 1 : 0);
    }
}

TEST_F(Wke, ArgumentsOutsideTheCallReadAsEmptyAndZero) {
    Calls calls;
    wkeJsBindFunction(
        "f",
        [](jsExecState es, void* param) -> jsValue {
            ++static_cast<Calls*>(param)->count;
            EXPECT_EQ(std::wstring(jsToTempStringW(es, jsArg(es, 1))), L"");
            EXPECT_EQ(jsToInt(es, jsArg(es, 0)), -7);
            EXPECT_EQ(jsToInt(es, jsArg(es, 5)), 0);
            return jsUndefined();
        },
        &calls, 1);
    SetServiceOrigins({"https://a.test"});
    wkeLoadURLW(view, L"https://a.test/");
    Page().CallFromPage("f", {L"-7"});
    EXPECT_EQ(calls.count, 1);
}

TEST_F(Wke, TheValueABoundFunctionReturnsIsWhatThePagesCallGets) {
    jsBindFunction(
        "jsGetSystemInfo", [](jsExecState es) -> jsValue { return jsString(es, R"({"os":"Debian 12","名":"看图"})"); },
        0);
    jsBindFunction(
        "echo", [](jsExecState es) -> jsValue { return jsArg(es, 0); }, 1);
    jsBindFunction(
        "nothing", [](jsExecState) -> jsValue { return jsUndefined(); }, 0);
    SetServiceOrigins({"https://account.test"});
    wkeLoadURLW(view, L"https://account.test/login");

    EXPECT_EQ(Page().CallFromPage("jsGetSystemInfo", {}), LR"({"os":"Debian 12","名":"看图"})");
    EXPECT_EQ(Page().CallFromPage("echo", {L"中文"}), L"中文");
    EXPECT_EQ(Page().CallFromPage("nothing", {}), std::nullopt);
    // Every call is checked: a frame of the service's origin is answered, any other frame not.
    EXPECT_EQ(Page().CallFromFrame("https://account.test", "echo", {L"x"}), L"x");
    EXPECT_EQ(Page().CallFromFrame("https://ads.test", "jsGetSystemInfo", {}), std::nullopt);
    EXPECT_EQ(Page().CallFromFrame("null", "jsGetSystemInfo", {}), std::nullopt);
}

TEST_F(Wke, WithHighDpiSupportPagesAreZoomedByTheSystemDpi) {
    EXPECT_EQ(Page().Settings().zoom, 1.0);
    velmora::win32::SetMonitors(
        {velmora::win32::MonitorLayout{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, 144, true}});
    wkeEnableHighDPISupport();
    const wkeWebView zoomed = wkeCreateWebView();
    EXPECT_EQ(Page().Settings().zoom, 1.5);
    wkeDestroyWebView(zoomed);
    velmora::win32::SetMonitors({});
}

struct Heard {
    std::vector<std::string> events;
};

TEST_F(Wke, TheEngineReportsReachTheCallbacksWithTheirParameter) {
    Heard heard;
    wkeOnLoadingFinish(
        view,
        [](wkeWebView v, void* p, wkeString url) {
            static_cast<Heard*>(p)->events.push_back("finish " + std::to_string(wkeIsLoadingSucceeded(v)) + " " +
                                                     std::string(wkeToStringW(url), wkeToStringW(url) + 3));
        },
        &heard);
    wkeOnLoadUrlFail(
        view, [](wkeWebView, void* p, wkeString) { static_cast<Heard*>(p)->events.push_back("fail"); }, &heard);
    wkeOnURLChanged(
        view, [](wkeWebView, void* p, wkeString) { static_cast<Heard*>(p)->events.push_back("url"); }, &heard);
    wkeOnCreateView(
        view,
        [](wkeWebView v, void* p, wkeString) {
            static_cast<Heard*>(p)->events.push_back("new");
            return v;
        },
        &heard);

    wkeLoadURLW(view, L"https://a.test/");
    Page().FinishLoad(true);
    Page().FailLoad();
    Page().AskForNewWindow("https://a.test/popup");
    EXPECT_EQ(heard.events, (std::vector<std::string>{"url", "finish 1 htt", "fail", "new", "url"}));
    EXPECT_EQ(Page().Loads().back(), "https://a.test/popup");  // the new page opened in place
}

TEST(WkeWithoutEngine, AMissingLibraryGivesNoViewAndCallsOnNoViewDoNothing) {
    velmora::win32::SetProgramFolderForTesting("/nonexistent-velmora-folder");
    UseEngine(nullptr);
    EXPECT_FALSE(wkeInitializeEx(nullptr));
    EXPECT_EQ(wkeCreateWebView(), nullptr);
    wkeLoadURLW(nullptr, L"https://a.test/");
    wkeResize(nullptr, 10, 10);
    EXPECT_FALSE(wkeIsLoadingSucceeded(nullptr));
    EXPECT_EQ(wkeContentsWidth(nullptr), 0);
    EXPECT_EQ(wkeGetCaret(nullptr).h, 0);
    wkeShutdown();
    velmora::win32::SetProgramFolderForTesting("");
}

TEST(WebViewOrigin, IsSchemeHostAndPortInLowerCase) {
    EXPECT_EQ(OriginOf("HTTPS://Host.Test:81/a?b#c"), "https://host.test:81");
    EXPECT_EQ(OriginOf("https://host.test"), "https://host.test");
    EXPECT_EQ(OriginOf("about:blank"), "");
    EXPECT_EQ(OriginOf("https:///x"), "");
}

}  // namespace
}  // namespace velmora::webview
