#pragma once
// Test helpers for objects checked against the DXF twins of the corpus: each object's groups of
// some kinds in a form that two writers print alike, the warnings of a save in one text, and how
// many objects of those kinds the independent DWG reader sees, or the values of some it reads.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "testing/run_command.h"
#include "testing/samples.h"

namespace dwgio::testing {

inline bool IsNumberCode(int code) {
    return (code >= 10 && code < 100) || (code >= 110 && code < 300) || (code >= 420 && code < 470);
}

// A group's value without the leading blanks of ASCII DXF, numbers printed alike (writers differ
// in how they print them).
inline std::string NormalisedValue(int code, std::string v) {
    v.erase(0, std::min(v.find_first_not_of(' '), v.size()));
    if (IsNumberCode(code)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", std::strtod(v.c_str(), nullptr));
        v = text;
    }
    return v;
}

// The warnings a save gave, one a line.
inline std::string AllSaid(const std::vector<std::string>& warnings) {
    std::string out;
    for (const std::string& w : warnings) out += w + "\n";
    return out;
}

// How handles in an object's groups are compared: as they are, or counted from the object's own
// handle where the twin's writer renumbered the object and those it owns.
enum class Handles { Same, FromOwn };

// The groups of each object of the kinds from its first subclass marker on, objects and then
// entities in handle order, normalised, binary data cut to the bits counted before it (the CAD
// program's writer pads it with a byte of its own), the kind and handle first.
inline std::vector<std::string> KindGroups(const std::string& asciiDxf, const std::vector<std::string>& kinds,
                                           Handles handles = Handles::Same) {
    const auto contents = ContentsOf(ParseAsciiDxf(asciiDxf));
    std::vector<std::pair<std::string, const EntityInfo*>> all;
    for (const auto* section : {&contents.objects, &contents.entities})
        for (const auto& [handle, o] : *section) all.emplace_back(handle, &o);
    std::vector<std::string> out;
    for (const auto& [handle, object] : all) {
        const EntityInfo& o = *object;
        // DXF files of R2000 name the data table by its class.
        const std::string type = o.type == "ACDBDATATABLE" ? "DATATABLE" : o.type;
        if (std::ranges::find(kinds, type) == kinds.end()) continue;
        const std::uint64_t own = std::strtoull(handle.c_str(), nullptr, 16);
        out.push_back(type + (handles == Handles::Same ? " 5=" + handle : " 5"));
        bool body = false;
        long bits = 0;
        for (const Group& g : o.groups) {
            body = body || g.code == 100;
            if (!body || g.code >= 1000) continue;
            std::string v = NormalisedValue(g.code, g.value);
            if (g.code == 100 && v == "ACDBDATATABLE") v = "AcDbDataTable";
            if (g.code == 90) bits = std::atol(v.c_str());
            if (g.code == 310)
                v = v.substr(0, std::min<std::size_t>(v.size(), static_cast<std::size_t>(bits + 7) / 8 * 2));
            if (g.code >= 330 && g.code < 370 && handles == Handles::FromOwn) {
                const auto h = static_cast<long long>(std::strtoull(v.c_str(), nullptr, 16));
                v = "own" + std::to_string(h - static_cast<long long>(own));
            }
            out.push_back(std::to_string(g.code) + "=" + v);
        }
    }
    return out;
}

// The same of a DWG file as this reader decodes it.
inline std::vector<std::string> KindGroupsOfDwg(const std::vector<std::uint8_t>& bytes,
                                                const std::vector<std::string>& kinds,
                                                Handles handles = Handles::Same) {
    const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
    return KindGroups(BinaryDxfToAscii(read.dxf), kinds, handles);
}

// The handles of the records a DWG file holds, as this reader decodes it.
inline std::set<std::string> HeldHandles(const std::vector<std::uint8_t>& bytes) {
    const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
    return HandleUseOf(ParseAsciiDxf(BinaryDxfToAscii(read.dxf))).held;
}

// Groups as a save that left out the objects of handles not `held` writes them: their references
// to those are null.
inline std::vector<std::string> WithReferencesOnlyAmong(std::vector<std::string> groups,
                                                        const std::set<std::string>& held) {
    for (std::string& g : groups) {
        const bool reference = g.size() > 4 && g[0] == '3' && g[1] >= '3' && g[1] <= '6' && g[3] == '=';
        if (reference && g.substr(4) != "0" && !held.contains(g.substr(4))) g = g.substr(0, 4) + "0";
    }
    return groups;
}

// Those groups without the ones of the entity subclass, for entities whose graphics the CAD
// program makes itself: saves leave them for it to make again.
inline std::vector<std::string> WithoutEntityGroups(const std::vector<std::string>& groups) {
    std::vector<std::string> out;
    bool entity = false;
    for (const std::string& g : groups) {
        const bool head = g.empty() || g[0] < '0' || g[0] > '9';  // the kind and handle
        if (head || g.starts_with("100=")) entity = g == "100=AcDbEntity";
        if (!entity) out.push_back(g);
    }
    return out;
}

// How many objects of each of the kinds the independent reader sees in each file, one JSON
// object of counts by kind a file.
inline std::vector<nlohmann::json> IndependentKindCounts(const std::vector<std::filesystem::path>& files,
                                                         const std::vector<std::string>& kinds) {
    std::string list;
    for (const std::string& k : kinds) list += (list.empty() ? "" : ",") + k;
    return IndependentScriptRows("dwg_object_kinds.mjs", files, "kinds", {list});
}

// Numbers to the digits a DXF file keeps, so that values that went through DXF compare.
inline nlohmann::json RoundedValues(const nlohmann::json& j) {
    if (j.is_number_float()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", j.get<double>());
        return std::strtod(text, nullptr);
    }
    if (!j.is_structured()) return j;
    nlohmann::json out = j;
    for (auto& item : out) item = RoundedValues(item);
    return out;
}

// The fields of the render objects and geographic data as the independent reader gives them, one
// JSON array a file, in handle order (a save may place objects in another order).
inline std::vector<nlohmann::json> IndependentObjectValues(const std::vector<std::filesystem::path>& files) {
    std::vector<nlohmann::json> rows = IndependentScriptRows("dwg_render_object_values.mjs", files, "objects");
    for (nlohmann::json& row : rows) {
        row = RoundedValues(row);
        std::sort(row.begin(), row.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
            return a["handle"].get<std::string>() < b["handle"].get<std::string>();
        });
    }
    return rows;
}

// The rows of one kind of those a file gives.
inline nlohmann::json RowsOfKind(const nlohmann::json& rows, std::string_view kind) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& o : rows)
        if (o["kind"] == kind) out.push_back(o);
    return out;
}

}  // namespace dwgio::testing
