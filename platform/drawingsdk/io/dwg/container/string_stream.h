#pragma once
// AC1021 and later keep an object's texts in a stream at the end of its data: a flag bit just
// before the data end says whether it exists, and a size word (one or two) before the flag says
// how long it is.

#include <cstddef>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

// `data` spans the object's data; `dataEndBit` is where its data ends (handles or padding
// follow). Returns a reader over the string stream and shrinks `data` to end where it begins.
// Without a string stream the returned reader is empty.
DwgBitReader SplitStringStream(DwgBitReader& data, std::size_t dataEndBit);

}  // namespace dwgio
