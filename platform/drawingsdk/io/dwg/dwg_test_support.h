#pragma once
// Test helpers: a plain ASCII DXF group list, its entities and layers, and sample file access.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dwgio::testing {

struct Group {
    int code;
    std::string value;
};

inline std::vector<Group> ParseAsciiDxf(const std::string& text) {
    std::vector<Group> groups;
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        groups.push_back({std::stoi(code), value});
    }
    return groups;
}

struct EntityInfo {
    std::string type, layer;
    std::vector<Group> groups;
};

// Entities of the ENTITIES and BLOCKS sections and the objects of the OBJECTS section by
// handle, and the names in the LAYER table.
struct DrawingContents {
    std::map<std::string, EntityInfo> entities;
    std::map<std::string, EntityInfo> objects;
    std::set<std::string> layers;
};

inline DrawingContents ContentsOf(const std::vector<Group>& groups) {
    DrawingContents out;
    std::string section;
    EntityInfo* current = nullptr;
    bool layerRecord = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (g.code == 0) {
            current = nullptr;
            layerRecord = false;
            if (g.value == "SECTION" && i + 1 < groups.size()) section = groups[i + 1].value;
            if (section == "TABLES" && g.value == "LAYER") layerRecord = true;
            const bool entitySection = section == "ENTITIES" || section == "BLOCKS";
            const bool objectSection = section == "OBJECTS";
            if ((entitySection || objectSection) && g.value != "BLOCK" && g.value != "ENDBLK" && g.value != "ENDSEC" &&
                g.value != "SECTION" && i + 1 < groups.size() && groups[i + 1].code == 5) {
                EntityInfo& e = (entitySection ? out.entities : out.objects)[groups[i + 1].value];
                e.type = g.value;
                e.layer = "0";
                current = &e;
            }
            continue;
        }
        if (current) {
            if (g.code == 8) current->layer = g.value;
            current->groups.push_back(g);
        }
        if (layerRecord && g.code == 2) out.layers.insert(g.value);
    }
    return out;
}

// The handles of the records of a DXF's tables, blocks, entities and objects, and each reference
// of theirs (groups 330 to 369) that is not null, with the handle of the record it is in.
struct HandleUse {
    std::set<std::string> held;
    std::vector<std::pair<std::string, Group>> references;
};

inline HandleUse HandleUseOf(const std::vector<Group>& groups) {
    HandleUse out;
    std::string section, record;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (g.code == 0) {
            if (g.value == "SECTION" && i + 1 < groups.size()) section = groups[i + 1].value;
            record.clear();
        } else if (section == "HEADER" || section == "CLASSES") {
            continue;
        } else if ((g.code == 5 || g.code == 105) && record.empty()) {
            record = g.value;
            out.held.insert(g.value);
        } else if (g.code >= 330 && g.code <= 369 && g.value != "0") {
            out.references.emplace_back(record, g);
        }
    }
    return out;
}

// A DXF file of a version older than a kind holds entities of that kind in a form of its own
// version: tables and arc dimensions as block inserts, multileaders as proxies, lights not at all.
// `dxfVersion` is the file's $ACADVER ("AC1015").
inline bool DxfVersionLacksKind(const std::string& dxfVersion, const std::string& kind) {
    static const std::map<std::string, std::string> kFirstVersion = {
        {"ACAD_TABLE", "AC1018"}, {"ARC_DIMENSION", "AC1018"}, {"MULTILEADER", "AC1021"}, {"LIGHT", "AC1021"}};
    const auto it = kFirstVersion.find(kind);
    return it != kFirstVersion.end() && dxfVersion < it->second;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace dwgio::testing
