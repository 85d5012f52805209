// libFuzzer entry: any bytes given as an INI file read; a value written into them reads back,
// a key read before the write reads the same after it, and a value read is written back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    velmora::ini::IniDocument document = velmora::ini::IniDocument::FromBytes(before);
    const auto kept = document.Get(L"APP", L"key");
    document.Set(L"APP", L"written", L"值");
    // A value that is itself quoted loses its quotes on every read, by the lookup rules, and blanks
    // at its ends (kept inside quotes) are trimmed from a value written bare; one read with U+FFFD
    // for bytes that did not decode cannot give those bytes back.
    const bool quoted =
        kept && kept->size() >= 2 && (kept->front() == L'"' || kept->front() == L'\'') && kept->back() == kept->front();
    const auto blank = [](wchar_t c) { return std::wstring_view(L" \t\r\n").find(c) != std::wstring_view::npos; };
    const bool blankEnds = kept && !kept->empty() && (blank(kept->front()) || blank(kept->back()));
    const bool copied = kept && !quoted && !blankEnds && kept->find(L'\uFFFD') == std::wstring::npos;
    if (copied) document.Set(L"APP", L"copy", *kept);
    const auto after = velmora::ini::IniDocument::FromBytes(document.ToBytes());
    const auto back = after.Get(L"APP", L"written");
    if (!back || *back != L"值") std::abort();
    if (after.Get(L"APP", L"key") != kept) std::abort();
    if (copied && after.Get(L"APP", L"copy") != kept) std::abort();
    return 0;
}
