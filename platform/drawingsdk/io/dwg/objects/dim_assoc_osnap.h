#pragma once
// What a dimension association's point reference stores depends on its object snap: none names
// no object, an intersection names a second one.

namespace dwgio {

inline constexpr int kOsnapNone = 0;

inline bool OsnapNamesIntersection(int osnap) { return osnap == 6 || osnap == 11; }

}  // namespace dwgio
