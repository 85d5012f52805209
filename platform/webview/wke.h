#pragma once
// The web engine's entry points, by the names and in the shapes the web view control calls
// them. Views, callbacks and bound functions live on the UI thread that made them. Without an
// engine (the library missing, or no display for it) wkeCreateWebView gives null, and every
// call on a null view does nothing.

#include <cstdint>

#include "platform/win32/base_types.h"

struct wkeWebViewImpl;
using wkeWebView = wkeWebViewImpl*;
struct wkeStringImpl;
using wkeString = const wkeStringImpl*;
struct jsExecStateImpl;
using jsExecState = jsExecStateImpl*;
using jsValue = std::int64_t;

struct wkeRect {
    int x;
    int y;
    int w;
    int h;
};

struct wkeViewSettings {
    int size;
    unsigned int bgColor;  // 0xAARRGGBB
};

using wkeLoadUrlFailCallback = void (*)(wkeWebView view, void* param, wkeString url);
using wkeLoadingFinishCallback = void (*)(wkeWebView view, void* param, wkeString url);
using wkeCreateViewCallback = wkeWebView (*)(wkeWebView view, void* param, wkeString url);
using wkeLoadUrlBeginCallback = bool (*)(wkeWebView view, void* param, const char* url);
using wkeLoadUrlEndCallback = void (*)(wkeWebView view, void* param, const char* url);
using wkePaintUpdatedCallback = void (*)(wkeWebView view, void* param, const wkeRect* rect);
using wkeURLChangedCallback = void (*)(wkeWebView view, void* param, wkeString url);
using jsNativeFunction = jsValue (*)(jsExecState es);
using wkeJsNativeFunction = jsValue (*)(jsExecState es, void* param);

// Mouse flags (the MK_* values).
constexpr unsigned WKE_LBUTTON = 0x01;
constexpr unsigned WKE_RBUTTON = 0x02;
constexpr unsigned WKE_SHIFT = 0x04;
constexpr unsigned WKE_CONTROL = 0x08;
constexpr unsigned WKE_MBUTTON = 0x10;
// Key flags.
constexpr unsigned WKE_EXTENDED = 0x0100;
constexpr unsigned WKE_REPEAT = 0x4000;

// --- the engine --------------------------------------------------------------------------------
// Opens "node.dll" from the program folder, unless a test engine is in place; false without one.
bool wkeInitializeEx(const void* settings);
bool wkeIsInitialize();
// Pages made from now on are zoomed by the system DPI, so a CSS pixel covers as many engine
// pixels as a layout unit of the desktop does.
void wkeEnableHighDPISupport();
void wkeShutdown();

// --- views -------------------------------------------------------------------------------------
wkeWebView wkeCreateWebView();
void wkeDestroyWebView(wkeWebView view);
void wkeSetHandle(wkeWebView view, HWND window);
HWND wkeGetHostHWND(wkeWebView view);
void wkeSetTransparent(wkeWebView view, bool transparent);
// Engine pixels per CSS pixel (the system DPI's share with high-DPI support, else 1).
void wkeSetZoomFactor(wkeWebView view, float factor);
float wkeGetZoomFactor(wkeWebView view);
void wkeSetNavigationToNewWindowEnable(wkeWebView view, bool enable);
void wkeSetCookieJarFullPath(wkeWebView view, const wchar_t* path);
void wkeSetLocalStorageFullPath(wkeWebView view, const wchar_t* path);
void wkeSetViewSettings(wkeWebView view, const wkeViewSettings* settings);
void wkeSetDebugConfig(wkeWebView view, const char* name, const char* value);

void wkeLoadURLW(wkeWebView view, const wchar_t* url);
void wkeStopLoading(wkeWebView view);
bool wkeIsLoadingSucceeded(wkeWebView view);
const wchar_t* wkeGetURLW(wkeWebView view);
// Runs a script in the page; its value is not awaited (undefined).
jsValue wkeRunJSW(wkeWebView view, const wchar_t* script);

void wkeOnLoadUrlFail(wkeWebView view, wkeLoadUrlFailCallback callback, void* param);
void wkeOnLoadingFinish(wkeWebView view, wkeLoadingFinishCallback callback, void* param);
void wkeOnCreateView(wkeWebView view, wkeCreateViewCallback callback, void* param);
void wkeOnLoadUrlBegin(wkeWebView view, wkeLoadUrlBeginCallback callback, void* param);
void wkeOnLoadUrlEnd(wkeWebView view, wkeLoadUrlEndCallback callback, void* param);
void wkeOnPaintUpdated(wkeWebView view, wkePaintUpdatedCallback callback, void* param);
void wkeOnURLChanged(wkeWebView view, wkeURLChangedCallback callback, void* param);

// --- painting and input ------------------------------------------------------------------------
void wkeResize(wkeWebView view, int width, int height);
int wkeGetWidth(wkeWebView view);
int wkeGetHeight(wkeWebView view);
int wkeContentsWidth(wkeWebView view);
int wkeContentsHeight(wkeWebView view);
// The view's pixels (premultiplied ARGB) into `bits`, `pitch` bytes a row; the kit has no
// screen device contexts to hand out, so the view is copied where the design takes its DC.
void wkePaint(wkeWebView view, void* bits, int pitch);
bool wkeFireMouseEvent(wkeWebView view, unsigned message, int x, int y, unsigned flags);
bool wkeFireMouseWheelEvent(wkeWebView view, int x, int y, int delta, unsigned flags);
bool wkeFireKeyDownEvent(wkeWebView view, unsigned code, unsigned flags, bool systemKey);
bool wkeFireKeyUpEvent(wkeWebView view, unsigned code, unsigned flags, bool systemKey);
bool wkeFireKeyPressEvent(wkeWebView view, unsigned code, unsigned flags, bool systemKey);
void wkeSetFocus(wkeWebView view);
void wkeKillFocus(wkeWebView view);
int wkeGetCursorInfoType(wkeWebView view);
wkeRect wkeGetCaret(wkeWebView view);

const wchar_t* wkeToStringW(wkeString text);

// --- functions bound for page scripts ----------------------------------------------------------
// Process-wide, for pages loaded from now on; a call reaches the function only from a document of
// an origin allowed to call it, in a page of such an origin (velmora::webview::AllowFunctionsFor).
// The page's call waits for the function and gets back the value it returns.
void jsBindFunction(const char* name, jsNativeFunction function, unsigned argCount);
void wkeJsBindFunction(const char* name, wkeJsNativeFunction function, void* param, unsigned argCount);
int jsArgCount(jsExecState es);
jsValue jsArg(jsExecState es, int index);
const wchar_t* jsToTempStringW(jsExecState es, jsValue value);
int jsToInt(jsExecState es, jsValue value);
jsValue jsUndefined();
// A string for the page, valid until the call returns.
jsValue jsString(jsExecState es, const char* utf8);
wkeWebView jsGetWebView(jsExecState es);
