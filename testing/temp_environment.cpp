#include "temp_environment.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora::testing {

namespace fs = std::filesystem;

TempEnvironment::TempEnvironment() {
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary test folder under " + fs::temp_directory_path().string());
    }
    root_ = pattern;
    for (const auto& folder : {home(), dataHome(), cacheHome(), configHome(), runtimeDir(), tempDir()}) {
        fs::create_directories(folder);
    }
    fs::permissions(runtimeDir(), fs::perms::owner_all, fs::perm_options::replace);

    setVariable("HOME", home());
    setVariable("XDG_DATA_HOME", dataHome());
    setVariable("XDG_CACHE_HOME", cacheHome());
    setVariable("XDG_CONFIG_HOME", configHome());
    setVariable("XDG_RUNTIME_DIR", runtimeDir());
    setVariable("TMPDIR", tempDir());
}

TempEnvironment::~TempEnvironment() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void TempEnvironment::setVariable(const char* name, const fs::path& value) {
    const char* old = std::getenv(name);
    saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
}

}  // namespace velmora::testing
