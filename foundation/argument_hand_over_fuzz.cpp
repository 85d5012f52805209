// libFuzzer entry: any bytes as the argument hand-over record another instance sends. Reading
// never goes past the record, and what it gives is arguments or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/copy_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    COPYDATASTRUCT copy{};
    copy.dwData = kArgumentHandOverTag;
    copy.cbData = static_cast<DWORD>(size);
    copy.lpData = const_cast<std::uint8_t*>(data);
    const auto arguments = ReceivedArgumentHandOver(&copy);
    if (size > kMaxArgumentHandOverBytes && arguments) std::abort();
    if (arguments) {
        std::size_t characters = 0;
        for (const auto& argument : *arguments) {
            if (argument.empty()) std::abort();
            characters += argument.size() + 1;
        }
        if (characters > size / 2 + 1) std::abort();
    }
    return 0;
}
