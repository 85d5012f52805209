#pragma once
// The file formats the system reads and writes, with the save type and DWG version of each
// writable variant. Built once, on first use, and kept until the process ends. UI thread.

#include <cstdint>
#include <string>
#include <vector>

struct CFileFormat {
    // Lower case, without dot.
    std::wstring extension;
    // Shown in dialogs and lists ("R2013-R2017 DWG").
    std::wstring description;
    // DWG version written (OdDb::DwgVersion); -1 when none.
    std::int32_t version = -1;
    // OdDb::SaveType: 0 DWG, 1 ASCII DXF, 2 binary DXF; -1 when none.
    std::int32_t save_type = -1;
    bool can_open = false;
    bool can_save = false;
};

using FileFormatTable = std::vector<CFileFormat>;

const FileFormatTable& GetFormatTable();
// Every writable variant with a save type, in table order.
std::vector<CFileFormat> GetSaveAsFormats(const FileFormatTable& table);
// One row per save type (the table's last of each), in save-type order.
std::vector<CFileFormat> GetSaveTypeFormats(const FileFormatTable& table);
// As GetSaveTypeFormats, every writable row counting (DWF first, under -1).
std::vector<CFileFormat> GetOutputTypeFormats(const FileFormatTable& table);
// The first row of each readable extension, in table order: dwg, dxf, dwf, pdf.
std::vector<CFileFormat> GetOpenExtensions(const FileFormatTable& table);
