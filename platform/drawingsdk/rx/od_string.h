#pragma once
// Wide text of the kernel: UTF-32 wchar_t on Linux, with UTF-8 conversions at the edges.

#include <compare>
#include <string>
#include <string_view>

#include "platform/drawingsdk/rx/utf8.h"

using OdChar = wchar_t;

class OdString {
public:
    OdString() = default;
    OdString(const wchar_t* text) : text_(text ? text : L"") {}
    OdString(std::wstring text) : text_(std::move(text)) {}
    OdString(std::wstring_view text) : text_(text) {}
    // Narrow text is taken as UTF-8 (the kernel's narrow encoding on Linux).
    explicit OdString(std::string_view utf8);

    static OdString fromUtf8(std::string_view utf8) { return OdString(utf8); }
    std::string toUtf8() const;

    const wchar_t* c_str() const { return text_.c_str(); }
    operator const wchar_t*() const { return text_.c_str(); }
    const std::wstring& str() const { return text_; }
    std::wstring& str() { return text_; }

    int getLength() const { return static_cast<int>(text_.size()); }
    bool isEmpty() const { return text_.empty(); }
    void empty() { text_.clear(); }

    OdString makeUpper() const;
    OdString makeLower() const;
    // Case-insensitive comparison as symbol names compare (ASCII letters only fold).
    int iCompare(const OdString& other) const;
    int compare(const OdString& other) const { return text_.compare(other.text_); }

    OdString& operator+=(const OdString& other) {
        text_ += other.text_;
        return *this;
    }
    friend OdString operator+(OdString a, const OdString& b) {
        a += b;
        return a;
    }
    friend bool operator==(const OdString& a, const OdString& b) { return a.text_ == b.text_; }
    friend bool operator==(const OdString& a, const wchar_t* b) { return a.text_ == (b ? b : L""); }
    friend auto operator<=>(const OdString& a, const OdString& b) { return a.text_ <=> b.text_; }

private:
    std::wstring text_;
};

template <>
struct std::hash<OdString> {
    size_t operator()(const OdString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};
