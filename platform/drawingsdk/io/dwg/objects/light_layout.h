#pragma once
// What the LIGHT decoder and encoder share: the versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/objects/example_pair_versions.h"

namespace dwgio {

// The versions whose lights the corpus pairs confirm field by field, the fields ending exactly
// where the object's data does, and AC1024 between two of them; lights of other versions are kept
// as data.
inline bool LightLayoutConfirmed(DwgVersion version) { return IsExamplePairVersionOrBetween(version); }

}  // namespace dwgio
