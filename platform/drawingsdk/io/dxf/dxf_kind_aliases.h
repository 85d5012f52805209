#pragma once
// Kinds that the DXF files of one version name by their class, in the object's type, its subclass
// marker and its class record: read under the names DWG files and the other versions give them,
// and written back under the class's name in that version.

#include <string_view>

#include "platform/drawingsdk/db/od_db.h"

struct DxfKindAlias {
    OdDb::DwgVersion version;
    std::string_view fileName, name, marker;  // the file's name (also its marker), the kernel's name and marker
};

inline constexpr DxfKindAlias kDxfKindAliases[] = {
    {OdDb::vAC15, "ACDBDATATABLE", "DATATABLE", "AcDbDataTable"},
};

// The alias of a type name as a file gives it, or null.
inline const DxfKindAlias* dxfAliasOfFileName(std::string_view fileName) {
    for (const DxfKindAlias& a : kDxfKindAliases)
        if (a.fileName == fileName) return &a;
    return nullptr;
}

// The alias a file of the version gives a kind, or null.
inline const DxfKindAlias* dxfAliasInVersion(std::string_view name, OdDb::DwgVersion version) {
    for (const DxfKindAlias& a : kDxfKindAliases)
        if (a.name == name && a.version == version) return &a;
    return nullptr;
}
