/*
 * Builds text in a fixed member buffer. Both number formatters make their digits in a local array
 * and pass them to Append, the one place that enforces the capacity.
 */
#include "platform/partners/tolvane/signal_safe_text.h"

namespace velmora::tolvane {

// Stops at 1023 characters, leaving room for the terminator; null text adds nothing.
void SignalSafeText::Append(const char* text) {
    while (text && *text && size_ + 1 < kCapacity) buffer_[size_++] = *text++;
    buffer_[size_] = '\0';
}

// Digits arrive lowest first, so 405 is collected as "504" and reversed. The do loop makes 0 yield
// "0".
void SignalSafeText::AppendDecimal(std::uint64_t value) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[24];
    for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    text[count] = '\0';
    Append(text);
}

void SignalSafeText::AppendHex(std::uintptr_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char digits[2 * sizeof(value) + 1];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 0xf];
        value >>= 4;
    } while (value != 0);
    char text[2 * sizeof(value) + 3] = {'0', 'x'};
    for (int i = 0; i < count; ++i) text[2 + i] = digits[count - 1 - i];
    text[2 + count] = '\0';
    Append(text);
}

void SignalSafeText::Clear() {
    size_ = 0;
    buffer_[0] = '\0';
}

}  // namespace velmora::tolvane
