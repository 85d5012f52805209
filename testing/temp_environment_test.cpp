#include "testing/temp_environment.h"
#include "testing/samples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using velmora::testing::SamplesDir;
using velmora::testing::TempEnvironment;

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
}
}  // namespace

TEST(TempEnvironment, PointsEveryUserFolderIntoAFreshTreeAndRestoresAfterwards) {
    const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
    std::map<std::string, std::string> before;
    for (auto* n : names) before[n] = Env(n);

    fs::path root;
    {
        TempEnvironment env;
        root = env.root();
        for (auto* n : names) {
            fs::path p = Env(n);
            EXPECT_TRUE(fs::is_directory(p)) << n;
            EXPECT_EQ(p.string().rfind(root.string(), 0), 0u) << n << " = " << p;
        }
        EXPECT_EQ(fs::status(env.runtimeDir()).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ofstream(env.configHome() / "left-behind.ini") << "x";
    }
    EXPECT_FALSE(fs::exists(root));
    for (auto* n : names) EXPECT_EQ(Env(n), before[n]) << n;
}

TEST(TempEnvironment, TwoEnvironmentsDoNotShareFolders) {
    TempEnvironment a;
    TempEnvironment b;
    EXPECT_NE(a.root(), b.root());
    EXPECT_EQ(Env("HOME"), b.home().string());
}

TEST(Samples, MissingFolderIsReportedWithItsPath) {
    try {
        SamplesDir("no-such-subfolder");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-subfolder"), std::string::npos);
    }
}
