/*
 * Hands a fixed message to Fail without touching input or output.
 */
#include "platform/drawingsdk/io/dwg/decompress.h"
#include "platform/drawingsdk/io/dwg/dwg_read_error.h"
namespace dwgio {
void Decompress2007(const std::uint8_t*, std::size_t, std::vector<std::uint8_t>&) { Fail("not yet"); }
}  // namespace dwgio
