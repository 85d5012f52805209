#pragma once
// What the decoder and encoder of a layout's print configuration share.

#include <cstdint>

namespace dwgio {

// The version of the configuration's fields, the one the corpus shows; others are kept as data.
inline constexpr std::int32_t kLayoutPrintConfigVersion = 2;

}  // namespace dwgio
