#pragma once
// A growable NUL-terminated wide text on the C heap, used for error and information texts.

#include <cstdint>
#include <string>

#include "foundation/format.h"

class CTextBufferW {
public:
    explicit CTextBufferW(uint32_t capacity = 260);
    ~CTextBufferW();
    CTextBufferW(const CTextBufferW&) = delete;
    CTextBufferW& operator=(const CTextBufferW&) = delete;

    const wchar_t* Data() const { return text_; }
    uint32_t MaxLength() const { return capacity_ - 1; }
    uint32_t Capacity() const { return capacity_; }
    size_t ByteSize() const { return size_t{capacity_} * sizeof(wchar_t); }

    // Drops the text and allocates a fresh empty buffer of the given capacity.
    wchar_t* Realloc(uint32_t capacity);
    // Makes room for `needed` characters (NUL included); a buffer at least that large is
    // reused, and the recorded capacity becomes `needed` either way. Returns the old capacity.
    uint32_t Reserve(uint32_t needed);

    template <class... Args>
    void Format(const wchar_t* format, const Args&... args) {
        Store(FormatWString(format, args...));
    }
    void Assign(const wchar_t* text) { Store(text ? std::wstring(text) : std::wstring()); }
    void Clear() { text_[0] = L'\0'; }

private:
    void Store(const std::wstring& text);

    wchar_t* text_ = nullptr;
    uint32_t capacity_ = 0;
};
