/*
 * Reads an expression such as (handent "1A","2B") by shrinking one view of the text from the
 * front: opening parenthesis, function name in any case, then one hexadecimal number per pass
 * until the closing parenthesis. Each failure returns what was gathered so far with complete still
 * false.
 */
#include "commands/input/handent_expression.h"

#include <cwchar>
#include <cwctype>
#include <string_view>

namespace {

void SkipAny(std::wstring_view& text, std::wstring_view characters) {
    const size_t first = text.find_first_not_of(characters);
    text.remove_prefix(first == std::wstring_view::npos ? text.size() : first);
}

bool StartsWithFunctionName(std::wstring_view text) {
    constexpr std::wstring_view kName = L"handent";
    if (text.size() < kName.size()) return false;
    for (size_t i = 0; i < kName.size(); ++i)
        if (std::towlower(text[i]) != static_cast<wint_t>(kName[i])) return false;
    return true;
}

}  // namespace

HandentExpression ParseHandentExpression(const OdString& text) {
    HandentExpression expression;
    std::wstring_view rest = text.str();
    if (rest.empty() || rest.front() != L'(') return expression;
    SkipAny(rest, L"( \r\n\t");
    if (!StartsWithFunctionName(rest)) return expression;
    rest.remove_prefix(7);
    for (;;) {
        SkipAny(rest, L" \r\n\t\",");
        unsigned long long value = 0;
        // The view may reach the end of the owning string, which is terminated.
        if (rest.empty() || std::swscanf(rest.data(), L"%llx", &value) != 1) return expression;
        // swscanf leaves the view where it was, so the digits just read are stepped over by hand.
        SkipAny(rest, L"0123456789ABCDEFabcdef");
        SkipAny(rest, L" \r\n\t\"");
        if (rest.empty() || (rest.front() != L')' && rest.front() != L',')) return expression;
        // Stored only once a comma or parenthesis follows, so 1Z adds no handle.
        expression.handles.emplace_back(static_cast<uint64_t>(value));
        if (rest.front() == L')') {
            expression.complete = true;
            return expression;
        }
        rest.remove_prefix(1);
    }
}
