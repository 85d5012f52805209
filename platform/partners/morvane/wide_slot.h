#pragma once
// A returned text that stays valid until the same operation is called again.

#include <string>

#include "platform/win32/wide_text.h"

namespace velmora::morvane {

class WideSlot {
public:
    const wchar_t* Keep(const std::string& utf8) {
        text_ = win32::Utf8ToWide(utf8);
        return text_.c_str();
    }

private:
    std::wstring text_;
};

inline std::string Utf8(const wchar_t* text) { return text ? win32::WideToUtf8(text) : std::string(); }

}  // namespace velmora::morvane
