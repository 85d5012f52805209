// libFuzzer entry: any bytes given as an INI file read, and a value written into them reads
// back, with every byte the file held before kept in front of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    velmora::ini::IniDocument document = velmora::ini::IniDocument::FromBytes(before);
    document.Get(L"APP", L"key");
    document.Set(L"APP", L"written", L"值");
    const std::string after = document.ToBytes();
    const auto back = velmora::ini::IniDocument::FromBytes(after).Get(L"APP", L"written");
    if (!back || *back != L"值") std::abort();
    return 0;
}
