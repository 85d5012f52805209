/*
 * Compares two versions by cutting both at the dots, filling the shorter one up with empty parts
 * and letting the first differing pair decide.
 */
#include "online/version_compare.h"

#include <cwctype>
#include <vector>

namespace {

// Starts with one part, so an empty version still has one; white space is dropped wherever it
// stands.
std::vector<std::wstring> Parts(const std::wstring& version) {
    std::vector<std::wstring> parts(1);
    for (wchar_t c : version) {
        if (c == L'.') {
            parts.emplace_back();
        } else if (!std::iswspace(c)) {
            parts.back() += c;
        }
    }
    return parts;
}

// The part's leading digits without leading zeros, and the rest.
std::pair<std::wstring, std::wstring> Split(const std::wstring& part) {
    std::size_t digits = 0;
    while (digits < part.size() && std::iswdigit(part[digits])) ++digits;
    // Keeps the last zero: "007b" gives "7" and "b", "000" gives "0", and an empty part also
    // counts as "0".
    std::size_t zeros = 0;
    while (zeros + 1 < digits && part[zeros] == L'0') ++zeros;
    return {digits ? part.substr(zeros, digits - zeros) : L"0", part.substr(digits)};
}

int ComparePart(const std::wstring& a, const std::wstring& b) {
    const auto [numberA, restA] = Split(a);
    const auto [numberB, restB] = Split(b);
    // Numbers of any length: the longer digit string is the larger number.
    if (numberA.size() != numberB.size()) return numberA.size() < numberB.size() ? -1 : 1;
    // With equal lengths, text order is number order.
    if (const int order = numberA.compare(numberB)) return order;
    return restA.compare(restB);
}

}  // namespace

int CompareVersions(const std::wstring& a, const std::wstring& b) {
    std::vector<std::wstring> partsA = Parts(a);
    std::vector<std::wstring> partsB = Parts(b);
    const std::size_t count = std::max(partsA.size(), partsB.size());
    partsA.resize(count);
    partsB.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // compare may return any magnitude; callers get exactly -1 or 1.
        if (const int order = ComparePart(partsA[i], partsB[i])) return order < 0 ? -1 : 1;
    }
    return 0;
}
