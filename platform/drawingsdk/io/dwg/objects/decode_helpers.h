#pragma once
// Small steps many decoders take: checking a count read from the file against the bits left,
// writing a point group, reading the list of sub-entities an entity owns.

#include <algorithm>
#include <cstdint>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"

namespace dwgio {

// The streams a counted run of elements is read from.
enum class CountedIn : std::uint8_t { Data, DataAndHandles, AnyStream };

// Fails before anything is allocated when `count` elements of at least `minBitsEach` bits cannot
// fit in what the streams hold.
inline void CheckCount(Decoding& x, std::uint64_t count, std::size_t minBitsEach, CountedIn where) {
    std::size_t available = x.d().remaining();
    if (where != CountedIn::Data) available += x.s.handles.remaining();
    if (where == CountedIn::AnyStream) available += x.s.strings.remaining();
    if (count > available / std::max<std::size_t>(minBitsEach, 1) + 1)
        Fail(where == CountedIn::AnyStream ? "an object's element count is damaged"
                                           : "an entity's element count is damaged");
}

inline void WritePoint(DxfGroupWriter& w, int code, const DwgPoint3& p) { w.point(code, p.x, p.y, p.z); }

// Attributes of a block reference, vertices of a polyline: listed from AC1018 on, the first and
// last before; then the SEQEND that closes them.
inline void ReadOwnedList(Decoding& x, std::uint32_t owned) {
    if (x.atLeast(DwgVersion::R2004)) {
        for (std::uint32_t i = 0; i < owned; ++i) x.out.more().owned.push_back(x.H());
    } else {
        x.H();
        x.H();
    }
    x.out.more().seqend = x.H();
}

}  // namespace dwgio
