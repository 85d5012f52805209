// libFuzzer entry: any input either reads or fails with DwgReadError.
#include <cstddef>
#include <cstdint>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dwgio::DwgReadOptions options;
    options.threads = 1;
    try {
        dwgio::ReadDwgAsDxf(data, size, options);
    } catch (const dwgio::DwgReadError&) {}
    return 0;
}
