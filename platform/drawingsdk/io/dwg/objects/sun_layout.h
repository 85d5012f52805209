#pragma once
// What the SUN decoder and encoder share: the versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/objects/example_pair_versions.h"

namespace dwgio {

// The versions whose suns the corpus pairs confirm value by value, the fields ending exactly where
// the object's data does. The one AC1024 sun ends there too, but its shadow type reads 2 where
// its twin has 0; AC1032 has no sample. Suns of those versions are kept as data.
inline bool SunLayoutConfirmed(DwgVersion version) {
    return IsExamplePairVersion(version);
}

}  // namespace dwgio
