#pragma once
// Save as: the save dialog over every DWG and DXF (ASCII and binary) version the drawing
// kernel writes, newest first within each type, then the write in the chosen one.

#include <string>
#include <vector>

#include "drawing/cad_data.h"
#include "platform/drawingsdk/db/od_db.h"

struct SaveAsChoice {
    std::wstring description;  // "R2018-R2022 DWG"
    std::wstring extension;    // "dwg" or "dxf"
    OdDb::SaveType type;
    OdDb::DwgVersion version;
};

// In the order the dialog lists them.
const std::vector<SaveAsChoice>& SaveAsChoices();

// 0 written, -1 failed (the error text stays in the drawing), 102 cancelled.
int RunSaveAsDialog(CCadData& data, HWND owner);
