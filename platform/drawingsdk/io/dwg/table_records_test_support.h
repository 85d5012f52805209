#pragma once
// Test helpers comparing the table records of two DXF group lists group by group.

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"

namespace dwgio::testing {

// Records of the TABLES section by handle (5, or 105 in dimension styles).
inline std::map<std::string, EntityInfo> TableRecords(const std::vector<Group>& groups) {
    std::map<std::string, EntityInfo> out;
    std::string section;
    EntityInfo* current = nullptr;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (g.code == 0) {
            if (g.value == "SECTION" && i + 1 < groups.size()) section = groups[i + 1].value;
            current = nullptr;
            if (section != "TABLES" || g.value == "TABLE" || g.value == "ENDTAB" || g.value == "SECTION") continue;
            for (std::size_t k = i + 1; k < groups.size() && groups[k].code != 0 && !current; ++k) {
                if (groups[k].code == 5 || groups[k].code == 105) {
                    current = &out[groups[k].value];
                    current->type = g.value;
                }
            }
            continue;
        }
        if (current) current->groups.push_back(g);
    }
    return out;
}

// The values of a group code in one record, in order, before its extended data.
inline std::vector<std::string> RecordValues(const EntityInfo& e, int code) {
    std::vector<std::string> out;
    for (const auto& g : e.groups) {
        if (g.code >= 1000) break;
        if (g.code == code) out.push_back(g.value);
    }
    return out;
}

// Numbers within a relative 1e-9, texts without leading and trailing blanks.
inline bool SameGroupValue(const std::string& a, const std::string& b) {
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
    if (endA != a.c_str() && *endA == '\0' && endB != b.c_str() && *endB == '\0') {
        return std::fabs(x - y) <= 1e-6 + 1e-9 * std::fabs(y);
    }
    auto trim = [](std::string s) {
        while (!s.empty() && s.front() == ' ') s.erase(s.begin());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    return trim(a) == trim(b);
}

// The value a DXF writer leaves out of a record because it is the default; none where a writer
// only leaves out what is not there.
inline std::optional<std::string> DefaultGroup(const std::string& type, int code) {
    if (type == "DIMSTYLE" && code != 70) {
        for (const HeaderVariable& v : HeaderVariables()) {
            if (!v.name() || v.dimStyleCode() != code) continue;
            if (v.type == HeaderType::TV) return std::string(v.text());
            if (v.type == HeaderType::H) return std::nullopt;
            return std::to_string(v.value());
        }
        // arrow block names of R13 and R14 styles
        if (code == 5 || code == 6 || code == 7) return std::string();
    }
    if (type == "LAYER" && code == 348) return std::string("0");  // no visual style
    if (type == "VIEW" || type == "VPORT") {
        static const std::map<int, std::string> kLighting = {{292, "1"}, {282, "1"},  {141, "0"},
                                                             {142, "0"}, {63, "250"}, {421, "3355443"}};
        if (auto it = kLighting.find(code); it != kLighting.end()) return it->second;
    }
    return std::nullopt;
}

// Where the records of these kinds in `ours` differ from `theirs`: records missing, and groups
// whose values differ (a group only one side has holds the default there).
inline std::vector<std::string> TableRecordDifferences(const std::map<std::string, EntityInfo>& theirs,
                                                       const std::map<std::string, EntityInfo>& ours,
                                                       const std::set<std::string>& types) {
    // groups that place a record (handle, owner, reactors, subclass markers, the block references
    // of a block) rather than describe it
    static const std::set<int> kPlacement = {5, 105, 100, 102, 330, 331, 360};
    std::vector<std::string> out;
    for (const auto& [handle, record] : theirs) {
        if (!types.count(record.type)) continue;
        const auto it = ours.find(handle);
        if (it == ours.end()) {
            out.push_back(record.type + " " + handle + " is missing");
            continue;
        }
        std::set<int> codes;
        for (const auto* r : {&record, &it->second}) {
            for (const auto& g : r->groups) {
                if (g.code >= 1000) break;
                if (!kPlacement.count(g.code)) codes.insert(g.code);
            }
        }
        for (int code : codes) {
            auto expected = RecordValues(record, code);
            auto actual = RecordValues(it->second, code);
            const auto fallback = DefaultGroup(record.type, code);
            if (expected.empty() && fallback) expected.push_back(*fallback);
            if (actual.empty() && fallback) actual.push_back(*fallback);
            if (expected.empty()) continue;  // left out by the writer: no default to compare
            bool same = actual.size() == expected.size();
            for (std::size_t i = 0; same && i < actual.size(); ++i) same = SameGroupValue(actual[i], expected[i]);
            if (!same)
                out.push_back(record.type + " " + handle + " group " + std::to_string(code) + ": " +
                              (actual.empty() ? "none" : actual[0]) + " vs " + expected[0]);
        }
    }
    return out;
}

}  // namespace dwgio::testing
