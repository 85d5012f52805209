#pragma once
// What the decoders and encoders of solid histories and their subentity manager share: the
// versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/objects/example_pair_versions.h"

namespace dwgio {

// The versions whose history and sweep nodes and subentity manager the corpus pairs confirm field
// by field, each ending exactly where the object's data does, and AC1024 between two of them;
// other versions keep them as data.
// The manager is a run of longs, one for each of its DXF groups: the drawing of the R14 to AC1021
// pairs holds seven (2 0 2 3 0 1 1), its AC1027 save six (2 0 2 0 0 0).
inline bool SolidHistoryLayoutConfirmed(DwgVersion version) { return IsExamplePairVersionOrBetween(version); }

}  // namespace dwgio
