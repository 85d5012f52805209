#pragma once
// The database's name for a DWG file version, which proxies and saved drawings carry.

#include "platform/drawingsdk/db/od_db.h"
#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

inline OdDb::DwgVersion DatabaseVersionOf(DwgVersion v) {
    switch (v) {
        case DwgVersion::R13: return OdDb::vAC12;
        case DwgVersion::R14: return OdDb::vAC14;
        case DwgVersion::R2000: return OdDb::vAC15;
        case DwgVersion::R2004: return OdDb::vAC18;
        case DwgVersion::R2007: return OdDb::vAC21;
        case DwgVersion::R2010: return OdDb::vAC24;
        case DwgVersion::R2013: return OdDb::vAC27;
        case DwgVersion::R2018: return OdDb::vAC32;
        default: return OdDb::kDHL_Unknown;
    }
}

}  // namespace dwgio
