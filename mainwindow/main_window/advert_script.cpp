#include "mainwindow/main_window/advert_script.h"

#include <cstdio>

std::wstring AdvertStatusScript(const std::wstring& status) {
    std::wstring script = L"adStatus('";
    for (const wchar_t c : status) {
        const bool plain = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                           c == L' ' || c == L'_' || c == L'-' || c == L'.' || c == L',' || c == L':' || c > 0x7F;
        // Line and paragraph separators end a line in a script even inside a string.
        if (plain && c != 0x2028 && c != 0x2029) {
            script += c;
            continue;
        }
        wchar_t escaped[16];
        if (c > 0xFFFF) {
            const unsigned v = static_cast<unsigned>(c) - 0x10000;
            std::swprintf(escaped, 16, L"\\u%04x\\u%04x", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
        } else {
            std::swprintf(escaped, 16, L"\\u%04x", static_cast<unsigned>(c));
        }
        script += escaped;
    }
    return script + L"')";
}
