/*
 * Puts a C-style browser API, with opaque view handles and plain callbacks, on top of a WebEngine
 * that is loaded from a shared library or supplied by the program. Process-wide state holds the
 * engine, the native functions bound for scripts and the origins that may call them. A view owns
 * its page and is also the receiver of that page's events, which it passes to the registered
 * callbacks. Calls go down from the wke functions to the page; events and script calls come back
 * up through the view. An engine must be in place before a view can be created, and functions have
 * to be bound before the load that announces them to the page.
 */
#include "platform/webview/wke.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/webview/web_engine.h"
#include "platform/win32/input.h"
#include "platform/win32/module.h"
#include "platform/win32/monitor.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"

using velmora::webview::PageSettings;
using velmora::webview::WebEngine;
using velmora::webview::WebPage;

struct wkeStringImpl {
    std::wstring text;
};

// The arguments of a call, then the strings its function made; a jsValue is an index into them
// plus one, 0 being undefined.
struct jsExecStateImpl {
    wkeWebView view;
    // Stays fixed while values grows, so strings made during the call are never counted as
    // arguments.
    std::size_t arg_count;
    std::vector<std::wstring> values;
};

namespace {

// Binding fills one of the two function pointers and nulls the other. A name bound to a null
// function leaves both null, and calls to it are refused.
struct BoundFunction {
    jsNativeFunction plain = nullptr;
    wkeJsNativeFunction with_param = nullptr;
    void* param = nullptr;
};

// What pages of one origin may call.
struct OriginGrant {
    // When set, names is not consulted.
    bool every = false;
    std::set<std::string> names;
};

struct EngineState {
    std::shared_ptr<WebEngine> engine;
    HMODULE library = nullptr;
    std::map<std::string, BoundFunction> bound;
    std::map<std::string, OriginGrant> grants;  // by origin
    // Read only while a view is being created, so turning it on later does not change the zoom of
    // existing views.
    bool high_dpi = false;
};

EngineState& State() {
    static EngineState state;
    return state;
}

std::wstring Wide(const std::string& text) { return velmora::win32::Utf8ToWide(text); }

// By its full path: a library of the same name on the system's path (Node.js has one) is not ours.
std::string EngineLibraryPath() { return velmora::win32::ProgramFolder() + "/libnode.so"; }

std::string Narrow(const wchar_t* text) { return text ? velmora::win32::WideToUtf8(text) : std::string(); }

}  // namespace

struct wkeWebViewImpl : velmora::webview::WebPageEvents {
    std::unique_ptr<WebPage> page;
    PageSettings settings;
    HWND handle = nullptr;
    bool new_windows = true;
    wkeStringImpl url;  // the address a callback is told about
    // Kept apart from url so that calling wkeGetURLW inside a callback does not overwrite the
    // address that callback was handed.
    std::wstring current_url;

    // Each pair is a callback and the caller's param, passed back untouched. The empty initializer
    // nulls both, and a null callback means the event is not reported.
    std::pair<wkeLoadUrlFailCallback, void*> on_fail{};
    std::pair<wkeLoadingFinishCallback, void*> on_finish{};
    std::pair<wkeCreateViewCallback, void*> on_create_view{};
    std::pair<wkeLoadUrlBeginCallback, void*> on_begin{};
    std::pair<wkeLoadUrlEndCallback, void*> on_end{};
    std::pair<wkePaintUpdatedCallback, void*> on_paint{};
    std::pair<wkeURLChangedCallback, void*> on_url_changed{};

    // Returns a pointer into the view, not a new string: the next event that reports an address
    // through here overwrites it, so a callback must copy what it wants to keep.
    wkeString Text(const std::string& address) {
        url.text = Wide(address);
        return &url;
    }

    void OnLoadFailed(const std::string& address) override {
        if (on_fail.first) on_fail.first(this, on_fail.second, Text(address));
    }
    void OnLoadFinished(const std::string& address, bool) override {
        if (on_finish.first) on_finish.first(this, on_finish.second, Text(address));
    }
    // With a callback, the view it returns decides. Without one, new_windows chooses: true gives a
    // null target, so nothing is loaded here, and false sends the address to this view. A
    // different view returned by the callback gets no load from here. The answer is true in every
    // case.
    bool OnNewWindow(const std::string& address) override {
        // The page stays in this view when its owner hands the same view back.
        wkeWebView target = on_create_view.first ? on_create_view.first(this, on_create_view.second, Text(address))
                                                 : (new_windows ? nullptr : this);
        if (target == this) page->Load(address);
        return true;
    }
    bool OnRequestBegin(const std::string& address) override {
        return on_begin.first && on_begin.first(this, on_begin.second, address.c_str());
    }
    void OnRequestEnd(const std::string& address) override {
        if (on_end.first) on_end.first(this, on_end.second, address.c_str());
    }
    void OnPaintUpdated(int x, int y, int width, int height) override {
        const wkeRect rect{x, y, width, height};
        if (on_paint.first) on_paint.first(this, on_paint.second, &rect);
    }
    void OnUrlChanged(const std::string& address) override {
        if (on_url_changed.first) on_url_changed.first(this, on_url_changed.second, Text(address));
    }
    // Runs a native function for a script. Both the page's current address and the calling frame's
    // address must hold a grant for the name before the binding is even looked up. An empty
    // optional stands for refusal, an unknown name and an undefined result alike, so the engine
    // cannot tell them apart from this value.
    std::optional<std::wstring> OnBoundCall(const std::string& caller, const std::string& name,
                                            const std::vector<std::wstring>& args) override {
        EngineState& state = State();
        const auto allowed = [&state, &name](const std::string& address) {
            // An address without a usable origin gives an empty key, which neither function that
            // fills grants ever stores, so it is refused.
            const auto grant = state.grants.find(velmora::webview::OriginOf(address));
            return grant != state.grants.end() && (grant->second.every || grant->second.names.contains(name));
        };
        // A frame of another origin inside an allowed page is refused as well.
        if (!allowed(page->Url()) || !allowed(caller)) return std::nullopt;
        const auto found = state.bound.find(name);
        if (found == state.bound.end() || (!found->second.plain && !found->second.with_param)) return std::nullopt;
        // Lives on the stack for this one call. The function must not keep es, or string pointers
        // obtained from it, after it returns.
        jsExecStateImpl es{this, args.size(), args};
        const jsValue result =
            found->second.plain ? found->second.plain(&es) : found->second.with_param(&es, found->second.param);
        // Valid results run from 1 to the size of values. With two arguments and one jsString call
        // the size is 3, so a result of 3 returns values[2], while 0 or 4 returns nothing.
        if (result < 1 || static_cast<std::size_t>(result) > es.values.size()) return std::nullopt;
        return es.values[static_cast<std::size_t>(result - 1)];
    }
};

namespace velmora::webview {

// An engine set here makes wkeInitializeEx succeed at once without loading the library.
void UseEngine(std::shared_ptr<WebEngine> engine) { State().engine = std::move(engine); }

// Checks only that the file can be read; loading it or finding its export can still fail in
// wkeInitializeEx.
bool EngineLibraryPresent() { return ::access(EngineLibraryPath().c_str(), R_OK) == 0; }

// Replaces the whole table, including names added by AllowFunctionsFor, so those must be granted
// after this call.
void SetServiceOrigins(std::vector<std::string> origins) {
    std::map<std::string, OriginGrant>& grants = State().grants;
    grants.clear();
    for (const std::string& url : origins) {
        if (const std::string origin = OriginOf(url); !origin.empty()) grants[origin].every = true;
    }
}

// Adds to whatever the origin already has. An empty list creates an entry that permits nothing by
// itself.
void AllowFunctionsFor(const std::string& url, const std::vector<std::string>& names) {
    const std::string origin = OriginOf(url);
    if (!origin.empty()) State().grants[origin].names.insert(names.begin(), names.end());
}

std::string OriginOf(const std::string& url) {
    const auto scheme_end = url.find("://");
    if (scheme_end == std::string::npos || scheme_end == 0) return {};
    // Starting past the separator keeps its own slashes from ending the origin. If nothing is
    // found, substr takes the whole address.
    const auto host_end = url.find_first_of("/?#", scheme_end + 3);
    std::string origin = url.substr(0, host_end);
    // A length of scheme_end + 3 means the host is empty, as in file addresses with three slashes.
    // User information before an @ is refused rather than stripped.
    if (origin.size() == scheme_end + 3 || origin.find('@') != std::string::npos) return {};
    // The unsigned char parameter matters: passing tolower a negative char is undefined behaviour.
    std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
    return origin;
}

}  // namespace velmora::webview

// Repeated calls are harmless once an engine exists. A missing library, a missing export or a null
// result from the export all return false, and the call may be tried again.
bool wkeInitializeEx(const void*) {
    EngineState& state = State();
    if (state.engine) return true;
    state.library = LoadLibraryW(Wide(EngineLibraryPath()).c_str());
    if (!state.library) return false;
    auto create = reinterpret_cast<velmora::webview::CreateEngineFunction>(
        GetProcAddress(state.library, velmora::webview::kCreateEngineExport));
    // The state takes ownership of the raw pointer the export returns.
    if (WebEngine* engine = create ? create() : nullptr) state.engine.reset(engine);
    return state.engine != nullptr;
}

bool wkeIsInitialize() { return State().engine != nullptr; }

void wkeEnableHighDPISupport() { State().high_dpi = true; }

// Drops this state's reference to the engine and forgets the bound functions, so they must be
// bound again after a restart. Origin grants are kept.
void wkeShutdown() {
    EngineState& state = State();
    state.engine.reset();
    state.bound.clear();
    state.high_dpi = false;
    // The library stays loaded: GLib types it registered cannot be unregistered.
    state.library = nullptr;
}

wkeWebView wkeCreateWebView() {
    EngineState& state = State();
    if (!state.engine) return nullptr;
    auto view = std::make_unique<wkeWebViewImpl>();
    // Has to precede CreatePage, which receives these settings. At 144 DPI the zoom is 144 / 96 =
    // 1.5.
    if (state.high_dpi) view->settings.zoom = static_cast<double>(GetDpiForSystem()) / USER_DEFAULT_SCREEN_DPI;
    // The page is given the view as its event receiver, so the view is already on the heap at its
    // final address.
    view->page = state.engine->CreatePage(*view, view->settings);
    // Ownership passes to the caller, who ends it with wkeDestroyWebView. If no page was made, the
    // view is freed here and null is returned.
    return view->page ? view.release() : nullptr;
}

void wkeDestroyWebView(wkeWebView view) { delete view; }

void wkeSetHandle(wkeWebView view, HWND window) {
    if (view) view->handle = window;
}

HWND wkeGetHostHWND(wkeWebView view) { return view ? view->handle : nullptr; }

namespace {
// Sends the complete settings, not just the changed field. Callers check the view for null first.
void Apply(wkeWebView view) { view->page->ApplySettings(view->settings); }
}  // namespace

void wkeSetTransparent(wkeWebView view, bool transparent) {
    if (!view) return;
    view->settings.transparent = transparent;
    Apply(view);
}

void wkeSetZoomFactor(wkeWebView view, float factor) {
    // Zero and negative factors leave the current zoom as it was.
    if (!view || factor <= 0) return;
    view->settings.zoom = factor;
    Apply(view);
}

float wkeGetZoomFactor(wkeWebView view) { return view ? static_cast<float>(view->settings.zoom) : 1.0f; }

void wkeSetNavigationToNewWindowEnable(wkeWebView view, bool enable) {
    if (view) view->new_windows = enable;
}

void wkeSetCookieJarFullPath(wkeWebView view, const wchar_t* path) {
    if (!view) return;
    // A null path becomes an empty string through Narrow.
    view->settings.cookie_file = Narrow(path);
    Apply(view);
}

void wkeSetLocalStorageFullPath(wkeWebView view, const wchar_t* path) {
    if (!view) return;
    view->settings.local_storage_file = Narrow(path);
    Apply(view);
}

void wkeSetViewSettings(wkeWebView view, const wkeViewSettings* settings) {
    if (!view || !settings) return;
    view->settings.background = settings->bgColor;
    Apply(view);
}

// The developer tools need a front page of their own, which this engine does not ship.
void wkeSetDebugConfig(wkeWebView, const char*, const char*) {}

void wkeLoadURLW(wkeWebView view, const wchar_t* url) {
    if (!view) return;
    // The list is rebuilt from the current bindings on each load, so a function bound afterwards
    // is missing from it until the next wkeLoadURLW. Apply comes before Load so that the page has
    // the names when the new document starts.
    view->settings.bound_names.clear();
    for (const auto& [name, function] : State().bound) view->settings.bound_names.push_back(name);
    Apply(view);
    view->page->Load(Narrow(url));
}

void wkeStopLoading(wkeWebView view) {
    if (view) view->page->StopLoading();
}

bool wkeIsLoadingSucceeded(wkeWebView view) { return view && view->page->LoadSucceeded(); }

// The returned pointer belongs to the view and holds until the next wkeGetURLW on it or its
// destruction.
const wchar_t* wkeGetURLW(wkeWebView view) {
    if (!view) return L"";
    view->current_url = Wide(view->page->Url());
    return view->current_url.c_str();
}

// The script's own result is not passed back; the return value is undefined whatever it computes.
jsValue wkeRunJSW(wkeWebView view, const wchar_t* script) {
    if (view && script) view->page->RunScript(Narrow(script));
    return jsUndefined();
}

// Each registration in this group replaces the earlier callback and param for its event, and a
// null callback switches the report off.
void wkeOnLoadUrlFail(wkeWebView view, wkeLoadUrlFailCallback callback, void* param) {
    if (view) view->on_fail = {callback, param};
}
void wkeOnLoadingFinish(wkeWebView view, wkeLoadingFinishCallback callback, void* param) {
    if (view) view->on_finish = {callback, param};
}
void wkeOnCreateView(wkeWebView view, wkeCreateViewCallback callback, void* param) {
    if (view) view->on_create_view = {callback, param};
}
void wkeOnLoadUrlBegin(wkeWebView view, wkeLoadUrlBeginCallback callback, void* param) {
    if (view) view->on_begin = {callback, param};
}
void wkeOnLoadUrlEnd(wkeWebView view, wkeLoadUrlEndCallback callback, void* param) {
    if (view) view->on_end = {callback, param};
}
void wkeOnPaintUpdated(wkeWebView view, wkePaintUpdatedCallback callback, void* param) {
    if (view) view->on_paint = {callback, param};
}
void wkeOnURLChanged(wkeWebView view, wkeURLChangedCallback callback, void* param) {
    if (view) view->on_url_changed = {callback, param};
}

void wkeResize(wkeWebView view, int width, int height) {
    // Negative sizes are raised to 0 before the page sees them.
    if (view) view->page->Resize(std::max(0, width), std::max(0, height));
}
int wkeGetWidth(wkeWebView view) { return view ? view->page->Width() : 0; }
int wkeGetHeight(wkeWebView view) { return view ? view->page->Height() : 0; }
int wkeContentsWidth(wkeWebView view) { return view ? view->page->ContentWidth() : 0; }
int wkeContentsHeight(wkeWebView view) { return view ? view->page->ContentHeight() : 0; }

void wkePaint(wkeWebView view, void* bits, int pitch) {
    if (view && bits) view->page->CopyPixels(bits, pitch);
}

bool wkeFireMouseEvent(wkeWebView view, unsigned message, int x, int y, unsigned flags) {
    return view && view->page->Mouse(message, x, y, flags);
}
bool wkeFireMouseWheelEvent(wkeWebView view, int x, int y, int delta, unsigned flags) {
    return view && view->page->Wheel(x, y, delta, flags);
}
namespace {

// The engine learns which modifiers are held from the key's flags.
unsigned WithModifiers(unsigned flags) {
    using velmora::webview::WebPage;
    // GetKeyState sets the high bit of its signed result while a key is down, so a held key reads
    // as negative. The low toggle bit does not affect this test.
    if (GetKeyState(VK_SHIFT) < 0) flags |= WebPage::kKeyShift;
    if (GetKeyState(VK_CONTROL) < 0) flags |= WebPage::kKeyControl;
    if (GetKeyState(VK_MENU) < 0) flags |= WebPage::kKeyAlt;
    return flags;
}

}  // namespace

bool wkeFireKeyDownEvent(wkeWebView view, unsigned code, unsigned flags, bool) {
    return view && view->page->Key(0x0100 /* WM_KEYDOWN */, code, WithModifiers(flags));
}
bool wkeFireKeyUpEvent(wkeWebView view, unsigned code, unsigned flags, bool) {
    return view && view->page->Key(0x0101 /* WM_KEYUP */, code, WithModifiers(flags));
}
bool wkeFireKeyPressEvent(wkeWebView view, unsigned code, unsigned flags, bool) {
    return view && view->page->Key(0x0102 /* WM_CHAR */, code, WithModifiers(flags));
}
void wkeSetFocus(wkeWebView view) {
    if (view) view->page->SetFocus(true);
}
void wkeKillFocus(wkeWebView view) {
    if (view) view->page->SetFocus(false);
}
int wkeGetCursorInfoType(wkeWebView view) { return view ? view->page->CursorType() : 0; }
wkeRect wkeGetCaret(wkeWebView view) {
    wkeRect caret{0, 0, 0, 0};
    if (view) view->page->Caret(caret.x, caret.y, caret.w, caret.h);
    return caret;
}

const wchar_t* wkeToStringW(wkeString text) { return text ? text->text.c_str() : L""; }

void jsBindFunction(const char* name, jsNativeFunction function, unsigned) {
    // Binding a name again replaces the earlier entry, in whichever form it was bound. Null and
    // empty names are ignored.
    if (name && *name) State().bound[name] = BoundFunction{function, nullptr, nullptr};
}
void wkeJsBindFunction(const char* name, wkeJsNativeFunction function, void* param, unsigned) {
    if (name && *name) State().bound[name] = BoundFunction{nullptr, function, param};
}
int jsArgCount(jsExecState es) { return es ? static_cast<int>(es->arg_count) : 0; }
jsValue jsArg(jsExecState es, int index) {
    // Argument 0 becomes value 1, since 0 is undefined. The bound is the argument count, so with
    // two arguments index 2 is undefined even after jsString has added a third string.
    return es && index >= 0 && index < jsArgCount(es) ? static_cast<jsValue>(index) + 1 : jsUndefined();
}
// The pointer refers to storage inside es. A later jsString can reallocate that storage, so copy
// the text before making another string. Undefined and out-of-range values read as empty text.
const wchar_t* jsToTempStringW(jsExecState es, jsValue value) {
    if (!es || value < 1 || static_cast<std::size_t>(value) > es->values.size()) return L"";
    return es->values[static_cast<std::size_t>(value - 1)].c_str();
}
int jsToInt(jsExecState es, jsValue value) {
    // Reads leading decimal digits and ignores the rest: 12px gives 12, and text that does not
    // start with a number gives 0.
    return static_cast<int>(std::wcstol(jsToTempStringW(es, value), nullptr, 10));
}
jsValue jsUndefined() { return 0; }
jsValue jsString(jsExecState es, const char* utf8) {
    if (!es) return jsUndefined();
    es->values.push_back(Wide(utf8 ? utf8 : ""));
    // The size after the append is the new string's index plus one, which is its jsValue. A
    // function can return it directly as its result.
    return static_cast<jsValue>(es->values.size());
}
wkeWebView jsGetWebView(jsExecState es) { return es ? es->view : nullptr; }
