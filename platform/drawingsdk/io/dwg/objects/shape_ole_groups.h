#pragma once
// What shapes and OLE frames keep in DXF beyond their DWG fields: the shape's name where only
// its number is known, and the frame's corners and kind from the head of its OLE data.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

// "#131": a shape number whose name is in a shape file not at hand.
inline std::wstring ShapeNumberName(int number) { return L"#" + std::to_wstring(number); }

inline std::optional<int> ShapeNumberOfName(const std::wstring& name) {
    if (name.size() < 2 || name.size() > 6 || name[0] != L'#') return std::nullopt;
    int number = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9') return std::nullopt;
        number = number * 10 + (name[i] - L'0');
    }
    return number <= 65535 ? std::optional<int>(number) : std::nullopt;
}

struct OleDataHead {
    bool valid = false;
    DwgPoint3 upperLeft, lowerRight;
    int objectType = 0;  // 1 link, 2 embedded, 3 static
};

// The data begins with a 16-bit mark, the frame's four corners (upper left first, clockwise) as
// doubles and the object's kind.
inline OleDataHead ReadOleDataHead(const std::string& data) {
    OleDataHead head;
    if (data.size() < 99) return head;
    double corners[12];
    std::memcpy(corners, data.data() + 2, sizeof corners);
    head.upperLeft = {corners[0], corners[1], corners[2]};
    head.lowerRight = {corners[6], corners[7], corners[8]};
    head.objectType = static_cast<std::uint8_t>(data[98]);
    head.valid = true;
    return head;
}

}  // namespace dwgio
