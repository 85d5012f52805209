/*
 * Turns the text of a page edit into a page number that lies within the file.
 */
#include "convert/page_number.h"

#include <algorithm>
#include <cwctype>

int ClampTypedPage(const std::wstring& text, int pageTotal) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
    const int last = std::max(pageTotal, 1);
    // Digits past the total cannot bring the value back below it: stop there.
    long long value = 0;
    // With a total of 5, "4294967298" stops at 42 and gives 5; value never grows far enough to
    // overflow.
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9' && value <= last; ++at)
        value = value * 10 + (text[at] - L'0');
    if (negative || value < 1) return 1;
    return static_cast<int>(std::min<long long>(value, last));
}
