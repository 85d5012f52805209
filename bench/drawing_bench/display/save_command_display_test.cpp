// drawing-bench save as a user runs it: it drives the real viewer through its windows on an X
// server of its own, so it runs with the other desktop cases, one at a time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Its line has every figure (what they are worth is for the bench's reader, not for a test), and
// the drawing it was given is left as it was: the saves go to a copy.
TEST(DrawingBenchSave, MeasuresSaveAsCloseWithSaveAndBothScales) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb";
    velmora::testing::TempEnvironment env;
    const fs::path drawing = env.tempDir() / "arc.dwg";
    fs::copy_file(velmora::testing::SamplesDir("corpus/2018") / "Arc.dwg", drawing);
    const std::string before = Slurp(drawing);
    velmora::testing::CommandOptions options;
    options.timeout = std::chrono::minutes(3);
    const auto run = velmora::testing::RunCommand({DRAWING_BENCH, "save", drawing.string()}, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json line = nlohmann::json::parse(run.output);
    EXPECT_EQ(line["bench"], "save");
    EXPECT_EQ(line["file"], drawing.string());
    for (const char* key : {"open_scale1_ms", "open_scale2_ms", "open_scale2_over_scale1", "save_dialog_open_ms",
                            "save_as_to_toast_ms", "save_dialog_gone_ms", "close_with_save_ms", "close_exit_ms"}) {
        ASSERT_TRUE(line[key].is_number()) << key << ": " << run.output;
        EXPECT_GT(line[key].get<double>(), 0) << key;
    }
    EXPECT_EQ(line["saved_on_close"], true);
    EXPECT_FALSE(line.contains("note")) << run.output;
    EXPECT_EQ(Slurp(drawing), before);
}

}  // namespace
