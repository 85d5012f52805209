// libFuzzer entry: any bytes as the read history file. Reading never throws or crashes, and
// every entry it gives comes from a text it could read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/controller/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HistoryFileText read = ReadHistoryFileText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.entries.size() > size) std::abort();
    return 0;
}
