#pragma once
// The seam between the engine's entry points (wke.h) and what draws the pages: a WebEngine
// makes WebPages. The real one lives in the library "node.dll" (libnode.so in the program
// folder, over WebKitGTK), opened at start-up; tests put a small engine of their own in its
// place. Pages call back through WebPageEvents on the thread that made them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::webview {

class WebPageEvents {
public:
    virtual ~WebPageEvents() = default;
    virtual void OnLoadFailed(const std::string& url) = 0;
    virtual void OnLoadFinished(const std::string& url, bool succeeded) = 0;
    // A page that asks for a new window; false lets it open nowhere.
    virtual bool OnNewWindow(const std::string& url) = 0;
    // False lets the engine go on with the request.
    virtual bool OnRequestBegin(const std::string& url) = 0;
    virtual void OnRequestEnd(const std::string& url) = 0;
    virtual void OnPaintUpdated(int x, int y, int width, int height) = 0;
    virtual void OnUrlChanged(const std::string& url) = 0;
    // A script of the document at `caller` (its address or origin) called a function bound by
    // name, with its arguments as text, and waits for the text it returns (none: undefined).
    virtual std::optional<std::wstring> OnBoundCall(const std::string& caller, const std::string& name,
                                                    const std::vector<std::wstring>& args) = 0;
};

struct PageSettings {
    std::string cookie_file;                // empty: the page keeps no data
    std::string local_storage_file;         // its folder holds the page's local storage
    std::uint32_t background = 0xFFFFFFFF;  // ARGB
    bool transparent = false;
    double zoom = 1.0;                     // CSS pixels to engine pixels
    std::vector<std::string> bound_names;  // functions the page's scripts may call
};

class WebPage {
public:
    virtual ~WebPage() = default;
    virtual void Load(const std::string& url) = 0;
    virtual void StopLoading() = 0;
    virtual bool LoadSucceeded() const = 0;
    virtual std::string Url() const = 0;
    virtual void RunScript(const std::string& script) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int ContentWidth() const = 0;
    virtual int ContentHeight() const = 0;
    // Premultiplied ARGB, `pitch` bytes a row, Width() × Height() pixels.
    virtual void CopyPixels(void* bits, int pitch) = 0;
    // Window messages' numbers and MK_* flags; true when the page took the input.
    virtual bool Mouse(unsigned message, int x, int y, unsigned flags) = 0;
    // The modifier keys held while a key goes down or up, in a key's flags.
    static constexpr unsigned kKeyShift = 0x10000, kKeyControl = 0x20000, kKeyAlt = 0x40000;
    virtual bool Wheel(int x, int y, int delta, unsigned flags) = 0;
    // `flags` carries the key's repeat and extended bits and the modifiers held (kKeyShift …).
    virtual bool Key(unsigned message, unsigned code, unsigned flags) = 0;
    virtual void SetFocus(bool focused) = 0;
    virtual int CursorType() const = 0;
    virtual void Caret(int& x, int& y, int& width, int& height) const = 0;
    virtual void ApplySettings(const PageSettings& settings) = 0;
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    // Null when no page can be made (no display for the real engine).
    virtual std::unique_ptr<WebPage> CreatePage(WebPageEvents& events, const PageSettings& settings) = 0;
};

// The engine the entry points use from now on, in place of the library's; null for none.
void UseEngine(std::shared_ptr<WebEngine> engine);

// A bound function answers only pages of an origin allowed to call it ("https://host[:port]";
// compared without regard to case); none is allowed by default, so no page reaches a function
// until the service is configured.
// These origins, and no others, may call every bound function.
void SetServiceOrigins(std::vector<std::string> origins);
// Pages of this address's origin may call these functions as well (nothing for an address
// without a host).
void AllowFunctionsFor(const std::string& url, const std::vector<std::string>& names);
// "scheme://host[:port]" of an address, lower case; empty for one without a host.
std::string OriginOf(const std::string& url);

// Whether the engine library is in the program folder, without opening it (opening it takes long).
bool EngineLibraryPresent();

// Exported by the engine library under this name: makes its engine.
using CreateEngineFunction = WebEngine* (*)();
constexpr const char* kCreateEngineExport = "VelmoraCreateWebEngine";

}  // namespace velmora::webview
