#pragma once
// A small folder tree inside the test's temporary environment (in a folder of its own, next to
// the environment's user folders), built from relative names.

#include "foundation/native_path.h"
#include "testing/temp_environment.h"

#include <filesystem>
#include <fstream>
#include <string>

class TestTree {
public:
    TestTree() { std::filesystem::create_directories(native(L"")); }

    // The tree's root in folder form.
    const std::wstring& root() const { return root_; }
    std::wstring operator()(const std::wstring& relative) const { return root_ + relative; }
    std::filesystem::path native(const std::wstring& relative) const { return NativeFsPath(root_ + relative); }

    void file(const std::wstring& relative, const std::string& bytes = "x") const {
        std::filesystem::create_directories(native(relative).parent_path());
        std::ofstream(native(relative), std::ios::binary) << bytes;
    }
    void folder(const std::wstring& relative) const { std::filesystem::create_directories(native(relative)); }
    void link(const std::wstring& relative, const std::filesystem::path& target) const {
        std::filesystem::create_symlink(target, native(relative));
    }
    bool has(const std::wstring& relative) const {
        return std::filesystem::exists(std::filesystem::symlink_status(native(relative)));
    }
    std::string read(const std::wstring& relative) const {
        std::ifstream in(native(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    velmora::testing::TempEnvironment env_;
    std::wstring root_ = WidePath(env_.root()) + L"/tree/";
};
