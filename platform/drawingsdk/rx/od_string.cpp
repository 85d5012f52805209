#include "platform/drawingsdk/rx/od_string.h"

#include <cwctype>

OdString::OdString(std::string_view utf8) : text_(odUtf8ToWide(utf8)) {}

std::string OdString::toUtf8() const { return odWideToUtf8(text_); }

OdString OdString::makeUpper() const {
    std::wstring out = text_;
    for (auto& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return OdString(std::move(out));
}

OdString OdString::makeLower() const {
    std::wstring out = text_;
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return OdString(std::move(out));
}

int OdString::iCompare(const OdString& other) const {
    auto fold = [](wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; };
    size_t n = std::min(text_.size(), other.text_.size());
    for (size_t i = 0; i < n; ++i) {
        wchar_t a = fold(text_[i]), b = fold(other.text_[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (text_.size() == other.text_.size()) return 0;
    return text_.size() < other.text_.size() ? -1 : 1;
}
