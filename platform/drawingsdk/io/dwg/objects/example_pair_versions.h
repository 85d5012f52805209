#pragma once
// The versions in which real drawings come with DXF twins written by the same CAD program, the
// only truth the layouts of the rarer kinds can be confirmed against.

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

// R14, AC1015, AC1018, AC1021, AC1027 and AC1032: the versions of the example drawings and their
// twins.
inline bool IsExamplePairVersion(DwgVersion version) {
    switch (version) {
        case DwgVersion::R14:
        case DwgVersion::R2000:
        case DwgVersion::R2004:
        case DwgVersion::R2007:
        case DwgVersion::R2013:
        case DwgVersion::R2018: return true;
        default: return false;
    }
}

// A layout the pairs confirm in both AC1021 and AC1027, read and written alike in both, is taken
// to be AC1024's too, the release between them.
inline bool IsExamplePairVersionOrBetween(DwgVersion version) {
    return IsExamplePairVersion(version) || version == DwgVersion::R2010;
}

}  // namespace dwgio
