#pragma once
// Test helper: what an independent DWG reader (the npm package @mlightcad/libredwg-web, run with
// node, installed by setup.sh) sees in DWG files. All files go to one node process.
//
//   if (auto why = IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
//   auto views = ReadWithIndependentDwgReader({a, b});
//   EXPECT_EQ(views[0].entities, views[1].entities);

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/run_command.h"
#include "testing/samples.h"

namespace dwgio::testing {

// A multi-line text: its own placement and size, and its columns.
struct IndependentMTextView {
    std::vector<double> location, direction;
    double height = 0, width = 0, spacing = 0;
    int columnType = 0, columnCount = 0;
    double columnWidth = 0, gutter = 0;
    bool autoHeight = false, flowReversed = false;
    std::vector<double> heights;
};

struct IndependentDwgView {
    std::string file;
    std::string failure;  // set when the reader gave up on the file
    // Its error flags: 1 = a CRC mismatch; 128 and up = a section, page or class list it
    // could not read; the bits below 128 also flag objects it did not understand.
    unsigned error = 0;
    unsigned objects = 0;
    std::map<std::string, int> entities;  // by its type names (LINE, POLYLINE_3D, VERTEX_3D, ...)
    int previewType = 0;                  // the thumbnail it found: 2 a bitmap, 6 a PNG image
    std::size_t previewSize = 0;
    std::vector<IndependentMTextView> mtexts;  // in the reader's object order
};

inline constexpr unsigned kIndependentWrongCrc = 1;
inline constexpr unsigned kIndependentCritical = 128;

// The folder holding node_modules/@mlightcad/libredwg-web; VELMORA_DWG_PEER overrides. The
// account's home comes from the user database: tests move HOME into a temporary folder.
inline std::filesystem::path IndependentDwgReaderFolder() {
    if (const char* set = std::getenv("VELMORA_DWG_PEER"); set && *set) return set;
    const passwd* user = ::getpwuid(::getuid());
    return std::filesystem::path(user && user->pw_dir ? user->pw_dir : "/root") / ".cache/velmora/dwg-peer";
}

inline std::filesystem::path IndependentDwgReaderScript() {
    return velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/dwg_entity_counts.mjs";
}

// Runs one of the reader's scripts in testdata over the files, with any arguments it takes before
// them, and gives the `key` member of each line it prints, one a file.
inline std::vector<nlohmann::json> IndependentScriptRows(std::string_view script,
                                                         const std::vector<std::filesystem::path>& files,
                                                         std::string_view key,
                                                         const std::vector<std::string>& leading = {}) {
    std::vector<std::string> arguments{
        "node", (velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata" / script).string(),
        IndependentDwgReaderFolder().string()};
    arguments.insert(arguments.end(), leading.begin(), leading.end());
    for (const auto& f : files) arguments.push_back(f.string());
    std::vector<nlohmann::json> rows;
    std::istringstream lines(velmora::testing::RunCommand(arguments).output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) rows.push_back(nlohmann::json::parse(line)[std::string(key)]);
    return rows;
}

// Empty when the reader can run; otherwise why not, for GTEST_SKIP. Only a machine without node
// skips: where node is, setup.sh has installed the package, and its absence is a failure the
// caller sees from ReadWithIndependentDwgReader.
inline std::string IndependentDwgReaderMissing() {
    if (velmora::testing::RunCommand({"node", "--version"}).exitCode != 0) {
        return "node is not installed (setup.sh installs it): the independent DWG reader cannot run";
    }
    return {};
}

// One view per file, in order. Throws std::runtime_error when the package is missing or node
// fails as a whole (then no file can be judged).
inline std::vector<IndependentDwgView> ReadWithIndependentDwgReader(const std::vector<std::filesystem::path>& files) {
    const auto folder = IndependentDwgReaderFolder();
    if (!std::filesystem::exists(folder / "node_modules/@mlightcad/libredwg-web/package.json")) {
        throw std::runtime_error("@mlightcad/libredwg-web is not installed in " + folder.string() + " (run setup.sh)");
    }
    std::vector<IndependentDwgView> views;
    if (files.empty()) return views;
    std::vector<std::string> arguments{"node", IndependentDwgReaderScript().string(), folder.string()};
    for (const auto& f : files) arguments.push_back(f.string());
    const auto run = velmora::testing::RunCommand(arguments);
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        const auto row = nlohmann::json::parse(line);
        IndependentDwgView v;
        v.file = row.value("file", "");
        v.failure = row.value("failure", "");
        v.error = row.value("error", 0u);
        v.objects = row.value("objects", 0u);
        if (row.contains("preview")) {
            v.previewType = row["preview"].value("type", 0);
            v.previewSize = row["preview"].value("size", std::size_t{0});
        }
        if (row.contains("entities")) {
            for (const auto& [type, count] : row["entities"].items()) v.entities[type] = count.get<int>();
        }
        for (const auto& m : row.value("mtexts", nlohmann::json::array())) {
            IndependentMTextView t;
            t.location = m.value("location", std::vector<double>{});
            t.direction = m.value("direction", std::vector<double>{});
            t.height = m.value("height", 0.0);
            t.width = m.value("width", 0.0);
            t.spacing = m.value("spacing", 0.0);
            const auto& c = m["columns"];
            t.columnType = c.value("type", 0);
            t.columnCount = c.value("count", 0);
            t.columnWidth = c.value("width", 0.0);
            t.gutter = c.value("gutter", 0.0);
            t.autoHeight = c.value("autoHeight", 0) != 0;
            t.flowReversed = c.value("flowReversed", 0) != 0;
            t.heights = c.value("heights", std::vector<double>{});
            v.mtexts.push_back(std::move(t));
        }
        views.push_back(std::move(v));
    }
    if (views.size() != files.size()) {
        throw std::runtime_error("the independent DWG reader answered for " + std::to_string(views.size()) + " of " +
                                 std::to_string(files.size()) + " files (exit status " + std::to_string(run.exitCode) +
                                 ")");
    }
    return views;
}

}  // namespace dwgio::testing
