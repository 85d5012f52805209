#pragma once
// A fresh, private set of user folders for one test: HOME, the XDG folders, the runtime
// folder and TMPDIR all point under one temporary folder, which is removed afterwards.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmora::testing {

class TempEnvironment {
public:
    TempEnvironment();
    ~TempEnvironment();
    TempEnvironment(const TempEnvironment&) = delete;
    TempEnvironment& operator=(const TempEnvironment&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path dataHome() const { return root_ / "home/.local/share"; }
    std::filesystem::path cacheHome() const { return root_ / "home/.cache"; }
    std::filesystem::path configHome() const { return root_ / "home/.config"; }
    std::filesystem::path runtimeDir() const { return root_ / "run"; }
    std::filesystem::path tempDir() const { return root_ / "tmp"; }

private:
    void setVariable(const char* name, const std::filesystem::path& value);

    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace velmora::testing
