#include "foundation/text_buffer.h"

#include <cstdlib>
#include <cwchar>
#include <new>

namespace {

wchar_t* AllocateEmpty(uint32_t capacity) {
    auto* text = static_cast<wchar_t*>(std::malloc(size_t{capacity} * sizeof(wchar_t)));
    if (text) text[0] = L'\0';
    return text;
}

}  // namespace

CTextBufferW::CTextBufferW(uint32_t capacity) : capacity_(capacity ? capacity : 1) {
    text_ = AllocateEmpty(capacity_);
    if (!text_) throw std::bad_alloc();
}

CTextBufferW::~CTextBufferW() {
    std::free(text_);
    text_ = nullptr;
}

wchar_t* CTextBufferW::Realloc(uint32_t capacity) {
    if (capacity == 0) capacity = 1;
    wchar_t* fresh = AllocateEmpty(capacity);
    if (!fresh) {
        // Out of memory: the old block stays, emptied.
        text_[0] = L'\0';
        return text_;
    }
    std::free(text_);
    text_ = fresh;
    capacity_ = capacity;
    return text_;
}

uint32_t CTextBufferW::Reserve(uint32_t needed) {
    const uint32_t previous = capacity_;
    if (needed == 0) needed = 1;
    if (needed > capacity_ - 1) {
        Realloc(needed);
        if (capacity_ != needed) return previous;  // the heap refused; the old block stays
    }
    capacity_ = needed;
    return previous;
}

void CTextBufferW::Store(const std::wstring& text) {
    const size_t length = text.size() < UINT32_MAX - 1 ? text.size() : UINT32_MAX - 2;
    Reserve(static_cast<uint32_t>(length + 1));
    // Bounded by the recorded capacity, which stays the old one when the heap refused a block.
    const size_t copied = length < capacity_ - 1 ? length : capacity_ - 1;
    std::wmemcpy(text_, text.data(), copied);
    text_[copied] = L'\0';
}
