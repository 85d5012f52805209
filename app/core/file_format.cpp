#include "app/core/file_format.h"

#include <array>
#include <map>
#include <set>

namespace {

constexpr std::array<const wchar_t*, 3> kSaveTypeExtensions = {L"dwg", L"dxf", L"dxf"};
constexpr std::array<const wchar_t*, 3> kSaveTypeNames = {L"DWG", L"ASCII DXF", L"Binary DXF"};
constexpr std::array<std::int32_t, 6> kDwgVersionCodes = {23, 25, 27, 29, 31, 33};
constexpr std::array<const wchar_t*, 6> kDwgVersionLabels = {L"R2000-R2003", L"R2004-R2006", L"R2007-R2009",
                                                             L"R2010-R2012", L"R2013-R2017", L"R2018-R2022"};

FileFormatTable* BuildFormatTable() {
    auto* table = new FileFormatTable;
    for (std::size_t type = 0; type < kSaveTypeExtensions.size(); ++type) {
        for (std::size_t i = 0; i < kDwgVersionCodes.size(); ++i) {
            table->push_back({kSaveTypeExtensions[type], std::wstring(kDwgVersionLabels[i]) + L" " + kSaveTypeNames[type],
                              kDwgVersionCodes[i], static_cast<std::int32_t>(type), true, true});
        }
    }
    table->push_back({L"dwf", L"ASCII DWF", -1, -1, true, true});
    table->push_back({L"pdf", L"PDF", -1, -1, true, false});
    return table;
}

std::vector<CFileFormat> OnePerSaveType(const FileFormatTable& table, bool need_save_type) {
    std::map<std::int32_t, CFileFormat> by_type;
    for (const CFileFormat& format : table) {
        if (!format.can_save || (need_save_type && format.save_type < 0)) continue;
        by_type[format.save_type] = format;
    }
    std::vector<CFileFormat> rows;
    for (auto& [type, format] : by_type) rows.push_back(format);
    return rows;
}

}  // namespace

const FileFormatTable& GetFormatTable() {
    // Never freed: callers keep references for the whole run.
    static const FileFormatTable* table = BuildFormatTable();
    return *table;
}

std::vector<CFileFormat> GetSaveAsFormats(const FileFormatTable& table) {
    std::vector<CFileFormat> rows;
    for (const CFileFormat& format : table) {
        if (format.can_save && format.save_type >= 0) rows.push_back(format);
    }
    return rows;
}

std::vector<CFileFormat> GetSaveTypeFormats(const FileFormatTable& table) { return OnePerSaveType(table, true); }

std::vector<CFileFormat> GetOutputTypeFormats(const FileFormatTable& table) { return OnePerSaveType(table, false); }

std::vector<CFileFormat> GetOpenExtensions(const FileFormatTable& table) {
    std::set<std::wstring> taken;
    std::vector<CFileFormat> rows;
    for (const CFileFormat& format : table) {
        if (format.can_open && taken.insert(format.extension).second) rows.push_back(format);
    }
    return rows;
}
