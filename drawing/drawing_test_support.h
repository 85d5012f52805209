#pragma once
// Shared by the drawing document's tests: command output, drawings made with ezdxf, and a
// host started for each test.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "drawing/cad_data.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "testing/temp_environment.h"

namespace drawing_test {

namespace fs = std::filesystem;

inline std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

inline std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// Runs a Python script with ezdxf (imported as ezdxf) and the arguments; returns its output.
inline std::string RunEzdxf(const fs::path& folder, const std::string& script, const std::string& arguments) {
    const fs::path file = folder / "script.py";
    std::ofstream(file) << "import ezdxf, sys\n" << script;
    return Shell("/usr/bin/python3 " + Quoted(file) + " " + arguments + " 2>&1");
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { g_OdaMgr.Init(); }
    void TearDown() override { g_OdaMgr.Uninit(); }

    // A drawing made by the ezdxf script, which saves doc to sys.argv[1].
    std::wstring MakeDrawing(const char* name, const std::string& script) {
        const fs::path path = env_.tempDir() / name;
        const std::string output = RunEzdxf(env_.tempDir(), script, Quoted(path));
        EXPECT_TRUE(fs::exists(path)) << "python3-ezdxf could not make the drawing: " << output;
        return Utf82W(path.string());
    }
    void Open(CCadData& data, const std::wstring& path) {
        ASSERT_TRUE(data.ReadDrawingFile(path)) << W2Utf8(data.GetErrorText());
    }

    velmora::testing::TempEnvironment env_;
};

}  // namespace drawing_test
