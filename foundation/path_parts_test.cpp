#include "foundation/path_parts.h"

#include "foundation/native_path.h"
#include "foundation/path_locations.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct NameCase {
    std::wstring path;
    std::wstring directoryPart;
    std::wstring extension;
    std::wstring namePart;    // GetFileNamePart with the extension
    std::wstring stemPart;    // GetFileNamePart without the extension
    std::wstring nameOfPath;  // GetFileNameOfPath keeping the extension
};

TEST(PathParts, NamesAndExtensionsTable) {
    const NameCase cases[] = {
        {L"/a/b.dwg", L"/a", L"dwg", L"b.dwg", L"b", L"b.dwg"},
        {L"b.dwg", L"b.dwg", L"dwg", L"b.dwg", L"b", L"b.dwg"},
        {L"/a.b/file", L"/a.b", L"", L"file", L"file", L"file"},
        {L"x.tar.gz", L"x.tar.gz", L"gz", L"x.tar.gz", L"x.tar", L"x.tar.gz"},
        {L"/d/name.", L"/d", L"", L"name.", L"name", L"name."},
        {L"/d/Plan.DWG", L"/d", L"DWG", L"Plan.DWG", L"Plan", L"Plan.DWG"},
        {L"/图纸/平面图.dxf", L"/图纸", L"dxf", L"平面图.dxf", L"平面图", L"平面图.dxf"},
        {L"/b", L"", L"", L"b", L"b", L"b"},
        {L"/a/dir/", L"/a/dir", L"", L"", L"", L"dir/"},
        {L"", L"", L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDirectoryPart(c.path), c.directoryPart) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(GetFileNamePart(c.path, true), c.namePart) << c.path;
        EXPECT_EQ(GetFileNamePart(c.path, false), c.stemPart) << c.path;
        EXPECT_EQ(GetFileNameOfPath(c.path, false), c.nameOfPath) << c.path;
    }
    EXPECT_EQ(GetFileNameOfPath(L"/a/x.tar.gz", true), L"x.tar");
}

struct ParentCase {
    std::wstring path;
    bool hasParent;
    std::wstring parent;
    bool hasLast;
    std::wstring last;
    std::wstring parentNormalized;
};

TEST(PathParts, ParentsAndLastComponentsTable) {
    const ParentCase cases[] = {
        {L"/a/b/", true, L"/a/", true, L"b", L"/a/"}, {L"/a/b", true, L"/a/", true, L"b", L"/a/"},
        {L"/a", true, L"/", true, L"a", L"/"},        {L"/", false, L"", false, L"", L"/"},
        {L"a", false, L"", false, L"", L"a/"},        {L"file", false, L"", false, L"", L"file/"},
        {L"//", true, L"/", false, L"", L"/"},        {L"rel/x", true, L"rel/", true, L"x", L"rel/"},
        {L"", false, L"", false, L"", L""},
    };
    for (const auto& c : cases) {
        std::wstring parent;
        std::wstring last = L"stale";
        EXPECT_EQ(GetParentDir(c.path, parent), c.hasParent) << c.path;
        if (c.hasParent) {
            EXPECT_EQ(parent, c.parent) << c.path;
        }
        EXPECT_EQ(GetLastComponent(c.path, last), c.hasLast) << c.path;
        EXPECT_EQ(last, c.last) << c.path;
        EXPECT_EQ(GetParentDirNormalized(c.path), c.parentNormalized) << c.path;
    }
}

class PathPartsOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = WidePath(env_.root()) + L"/";
        fs::create_directories(env_.root() / "a" / "b");
        fs::create_directories(env_.root() / "图纸.v2");
        std::ofstream(env_.root() / "a" / "c.txt") << "x";
    }
    velmora::testing::TempEnvironment env_;
    std::wstring root_;
};

TEST_F(PathPartsOnDisk, DirOfPathAndExtensionWithDotLookAtTheDisk) {
    EXPECT_EQ(GetDirOfPath(root_ + L"a/c.txt"), root_ + L"a/");
    EXPECT_EQ(GetDirOfPath(root_ + L"a/missing.dwg"), root_ + L"a/");
    EXPECT_EQ(GetDirOfPath(root_ + L"a/b"), root_ + L"a/b");  // an existing folder stays as it is
    EXPECT_EQ(GetDirOfPath(L"/"), L"/");
    EXPECT_EQ(GetDirOfPath(L"/x.dwg"), L"/");
    EXPECT_EQ(GetDirOfPath(L"b.dwg"), L"");

    EXPECT_EQ(GetExtensionWithDot(root_ + L"a/c.txt"), L".txt");
    EXPECT_EQ(GetExtensionWithDot(root_ + L"图纸.v2"), L"");
    EXPECT_EQ(GetExtensionWithDot(root_ + L"new.v3"), L".v3");
    EXPECT_EQ(GetExtensionWithDot(root_ + L"a.b/file"), L"");
    EXPECT_EQ(GetExtensionWithDot(L""), L"");
}

TEST_F(PathPartsOnDisk, SplitPathOfFilesFoldersAndRelativePaths) {
    struct Split {
        std::wstring drive, folderPart, name, extension, parentName, folder;
    };
    auto split = [](const std::wstring& path) {
        Split s;
        EXPECT_TRUE(SplitPath(path, s.drive, s.folderPart, s.name, s.extension, s.parentName, s.folder)) << path;
        return s;
    };
    const std::wstring rootPart = root_.substr(1);

    Split file = split(root_ + L"a/b/c.txt");
    EXPECT_EQ(file.drive, L"/");
    EXPECT_EQ(file.folderPart, rootPart + L"a/b/");
    EXPECT_EQ(file.name, L"c");
    EXPECT_EQ(file.extension, L".txt");
    EXPECT_EQ(file.parentName, L"b");
    EXPECT_EQ(file.folder, root_ + L"a/b/");

    Split folder = split(root_ + L"a/b");
    EXPECT_EQ(folder.name, L"");
    EXPECT_EQ(folder.extension, L"");
    EXPECT_EQ(folder.parentName, L"b");
    EXPECT_EQ(folder.folder, root_ + L"a/b/");

    Split chinese = split(root_ + L"图纸.v2");
    EXPECT_EQ(chinese.parentName, L"图纸.v2");
    EXPECT_EQ(chinese.folder, root_ + L"图纸.v2/");

    Split top = split(L"/plan.dwg");
    EXPECT_EQ(top.folderPart, L"");
    EXPECT_EQ(top.parentName, L"");
    EXPECT_EQ(top.folder, L"/");

    const fs::path before = fs::current_path();
    fs::current_path(env_.root() / "a");
    Split relative = split(L"b/../d.tar.gz");
    fs::current_path(before);
    EXPECT_EQ(relative.folder, root_ + L"a/");
    EXPECT_EQ(relative.name, L"d.tar");
    EXPECT_EQ(relative.extension, L".gz");

    Split ignored;
    EXPECT_FALSE(SplitPath(L"", ignored.drive, ignored.folderPart, ignored.name, ignored.extension, ignored.parentName,
                           ignored.folder));
}

TEST_F(PathPartsOnDisk, ChangeExtensionAndAppendName) {
    EXPECT_EQ(ChangeExtension(root_ + L"a/c.txt", L".pdf"), root_ + L"a/c.pdf");
    EXPECT_EQ(ChangeExtension(root_ + L"a/平面图.dwg", L""), root_ + L"a/平面图");
    EXPECT_EQ(ChangeExtension(L"", L".pdf"), L"");

    std::wstring result;
    EXPECT_TRUE(PathAppendName(L"/d/a.txt", L"_x", 1, result));
    EXPECT_EQ(result, L"/d/a_x.txt");
    EXPECT_TRUE(PathAppendName(L"/d/a.txt", L"_x", 0, result));
    EXPECT_EQ(result, L"/d/_xa.txt");
    EXPECT_TRUE(PathAppendName(L"/d/图纸//", L"~", 2, result));
    EXPECT_EQ(result, L"/d/~图纸~");

    const fs::path before = fs::current_path();
    fs::current_path(env_.root());
    EXPECT_TRUE(PathAppendName(L"a/c.txt", L"-1", 1, result));
    fs::current_path(before);
    EXPECT_EQ(result, root_ + L"a/c-1.txt");

    EXPECT_FALSE(PathAppendName(L"/d/a.txt", L"_x", 3, result));
    EXPECT_EQ(result, L"PathAppendName->未知路径操作类型:3");
    EXPECT_FALSE(PathAppendName(L"/", L"_x", 1, result));
    EXPECT_EQ(result.rfind(L"PathAppendName->", 0), 0u);
}

TEST_F(PathPartsOnDisk, FullPathsResolveDotsAgainstTheCurrentFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(env_.root() / "a");
    std::wstring full, current;
    EXPECT_TRUE(GetFullPath(L"b/../c.txt", full));
    EXPECT_TRUE(GetCurrentDir(current));
    fs::current_path(before);
    EXPECT_EQ(full, root_ + L"a/c.txt");
    EXPECT_EQ(current, root_ + L"a/");

    EXPECT_TRUE(GetFullPathNormalized(L"/x//y/./z", full));
    EXPECT_EQ(full, L"/x/y/z");
    EXPECT_FALSE(GetFullPath(L"", full));
    EXPECT_FALSE(GetFullPath(std::wstring(L"/a\0b", 4), full));
}

}  // namespace
