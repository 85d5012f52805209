#pragma once
// What the LIGHT decoder and encoder share: the versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

// The versions whose lights the corpus pairs confirm field by field, the fields ending exactly
// where the object's data does; lights of other versions are kept as data.
inline bool LightLayoutConfirmed(DwgVersion version) {
    switch (version) {
        case DwgVersion::R14:
        case DwgVersion::R2000:
        case DwgVersion::R2004:
        case DwgVersion::R2007:
        case DwgVersion::R2013: return true;
        default: return false;
    }
}

}  // namespace dwgio
