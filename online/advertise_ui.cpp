/*
 * Carries messages both ways between the advert library and the bottom bar. A status from the
 * library becomes an escaped script call, sent to the bar's window by WM_COPYDATA. A click in the
 * page enters through a bound script function, is told to the observer, and goes on to the library
 * if it names an advert. The loader member must be built first, since the bridge gets its manager
 * from it.
 */
#include "online/advertise_ui.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/copy_data.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window_constants.h"

namespace {

// Loading asks for all four names, though only the first get and the first release are called
// here.
constexpr const char kGet[] = "getBLLAdvertiseMgrDLL";
constexpr const char kGet2[] = "getBLLAdvertiseMgrDLL2";
constexpr const char kRelease[] = "releaseBLLAdvertiseMgrDLL";
constexpr const char kRelease2[] = "releaseBLLAdvertiseMgrDLL2";

// The text between single quotes of a script: quotes, backslashes, line ends, '<' (so the text
// cannot close a script element) and other control characters as escapes.
std::wstring ScriptString(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'\'' || c == L'"' || c == L'\\' || c == L'<' || c == L'>' || c < 0x20 || c == 0x2028 ||
            c == 0x2029 || c == 0x7f) {
            wchar_t code[8];
            std::swprintf(code, 8, L"\\u%04x", static_cast<unsigned>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Gives empty text for an argument the page left out, and copies the engine's temporary string
// before it can be reused.
std::wstring Argument(jsExecState es, int index) {
    if (index >= jsArgCount(es)) return {};
    const wchar_t* text = jsToTempStringW(es, jsArg(es, index));
    return text ? text : L"";
}

}  // namespace

std::wstring AdStatusScript(const std::wstring& status) { return L"adStatus('" + ScriptString(status) + L"')"; }

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader() : library_(L"kestrin.dll", {kGet, kGet2, kRelease, kRelease2}) {
    if (!library_.ok()) {
        const bool missing = library_.failure() == velmora::partners::PartnerLibrary::Failure::LibraryMissing;
        MessageBoxW(nullptr,
                    missing ? L"error:can't load kestrin,please reinstall"
                            : L"error:can't get kestrin function,,please reinstall",
                    L"提示", MB_SYSTEMMODAL);
        std::_Exit(0);
    }
    get_ = library_.Export<GetBLLAdvertiseMgrFn>(kGet);
    release_ = library_.Export<ReleaseBLLAdvertiseMgrFn>(kRelease);
}

CBLLAdvertiseMgrLoader::~CBLLAdvertiseMgrLoader() {
    // Runs before Free, because release_ points into the library's code.
    release_();
    library_.Free();
}

CBLLAdvertiseUI::CBLLAdvertiseUI() {
    manager_ = loader_.GetManager();
    // From here on the library can call OnAdStatus on this object.
    manager_->RegisterCallback(this);
}

void CBLLAdvertiseUI::OnAdStatus(const wchar_t* status) {
    const std::wstring script = AdStatusScript(status ? status : L"");
    CopyDataRecord record;
    record.code = kCopyDataBottomBarScript;
    record.text = script.c_str();
    // The library reports from its own thread, and joins that thread when it is released on the
    // window's thread: a bounded send cannot leave the two waiting for each other.
    if (!notifyWindow_) return;
    // The record points into script, so script has to stay alive while the message is sent.
    COPYDATASTRUCT copy{0, sizeof record, &record};
    SendMessageTimeoutW(notifyWindow_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 2000, nullptr);
}

bool CBLLAdvertiseUI::BindJsFunctions() {
    // Passes this object along so that the static handler gets it back as param.
    wkeJsBindFunction(kClickFunction, &CBLLAdvertiseUI::OnJsAdClick, this, 1);
    return true;
}

jsValue CBLLAdvertiseUI::OnJsAdClick(jsExecState es, void* param) {
    auto* bridge = static_cast<CBLLAdvertiseUI*>(param);
    const std::wstring id = Argument(es, 0);
    const std::wstring target = Argument(es, 1);
    const std::wstring detail = Argument(es, 2);
    // Comes before the id check, so the observer hears of clicks without an id too.
    if (bridge->observer_) bridge->observer_->OnAdvertiseClick(bridge);
    if (!id.empty()) bridge->manager_->HandleClick(id.c_str(), target.c_str(), detail.c_str());
    return jsUndefined();
}
