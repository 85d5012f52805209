#include "mainwindow/main_window/web_address.h"

#include <cwctype>

#include "platform/win32/shell_execute.h"
#include "platform/win32/window_constants.h"

namespace {

bool StartsWithNoCase(const std::wstring& text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::wstring& address) {
    std::size_t host = 0;
    if (StartsWithNoCase(address, L"https://"))
        host = 8;
    else if (StartsWithNoCase(address, L"http://"))
        host = 7;
    else
        return false;
    if (address.size() == host || address[host] == L'/') return false;
    for (const wchar_t c : address) {
        if (std::iswspace(c) || std::iswcntrl(c)) return false;
    }
    return true;
}

bool OpenWebAddress(HWND owner, const std::wstring& address) {
    if (!IsWebAddress(address)) return false;
    return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) >
           32;
}
