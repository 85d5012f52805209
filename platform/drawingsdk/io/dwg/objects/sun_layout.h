#pragma once
// What the SUN decoder and encoder share: the versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/objects/example_pair_versions.h"

namespace dwgio {

// The versions whose suns the corpus pairs confirm, the fields ending exactly where the object's
// data does: those of the example drawings, and AC1024, whose one sun holds every value of its
// twin but the shadow type (2 in the file, 0 in the twin).
inline bool SunLayoutConfirmed(DwgVersion version) {
    return IsExamplePairVersion(version) || version == DwgVersion::R2010;
}

}  // namespace dwgio
