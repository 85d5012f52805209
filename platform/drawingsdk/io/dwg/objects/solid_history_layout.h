#pragma once
// What the decoders and encoders of solid histories and their subentity manager share: the
// versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/objects/example_pair_versions.h"

namespace dwgio {

// The versions whose history and sweep nodes the corpus pairs confirm field by field, each
// ending exactly where the object's data does; other versions keep them as data.
inline bool SolidHistoryLayoutConfirmed(DwgVersion version) {
    return IsExamplePairVersion(version);
}

// The subentity manager is a run of longs in every version, but only the AC1027 pair has the
// twin's values: the earlier files' one manager holds one long more than its twins list (2 0 2 3
// 0 1 and a last 1), and a single object cannot show where that long comes from, so they keep it
// as data.
inline bool PersSubentManagerLayoutConfirmed(DwgVersion version) { return version == DwgVersion::R2013; }

}  // namespace dwgio
