#include "foundation/path_queries.h"

#include "foundation/test_tree.h"

#include <gtest/gtest.h>

#include "platform/win32/file_api.h"

#include <sys/stat.h>

namespace {

TEST(PathQueries, WhatEachKindOfEntryAnswers) {
    TestTree tree;
    tree.file(L"图纸/平面图.dwg", "12345");
    tree.file(L"empty.txt", "");
    tree.file(L"locked.txt", "abc");
    chmod(tree.native(L"locked.txt").c_str(), 0444);
    tree.link(L"to-file", tree.native(L"图纸/平面图.dwg"));
    tree.link(L"dangling", tree.native(L"nowhere"));

    struct Case {
        std::wstring path;
        bool exists, directory, regular, readOnly;
        long long size64, length;
    };
    const Case cases[] = {
        {tree(L"图纸/平面图.dwg"), true, false, true, false, 5, 5},
        {tree(L"图纸"), true, true, false, false, -1, 0},
        {tree(L"图纸/"), true, true, false, false, -1, 0},
        {tree(L"empty.txt"), true, false, true, false, 0, 0},
        {tree(L"locked.txt"), true, false, true, true, 3, 3},
        {tree(L"to-file"), true, false, true, false, 5, 5},
        {tree(L"dangling"), false, false, false, false, -1, 0},
        {tree(L"missing.dwg"), false, false, false, false, -1, 0},
        {L"", false, false, false, false, -1, 0},
        {std::wstring(L"/\0", 2), false, false, false, false, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
        EXPECT_EQ(IsDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(IsRegularFile(c.path), c.regular) << c.path;
        EXPECT_EQ(IsReadOnly(c.path), c.readOnly) << c.path;
        EXPECT_EQ(GetFileSize64(c.path), c.size64) << c.path;
        EXPECT_EQ(GetFileLength(c.path), c.length) << c.path;
    }
}

}  // namespace

namespace {

TEST(PathQueries, ExclusiveOpenSeesOtherHandles) {
    TestTree tree;
    tree.file(L"文件.dwg", "x");
    const std::wstring path = tree(L"文件.dwg");
    EXPECT_TRUE(CanOpenExclusive(path));
    EXPECT_TRUE(CanOpenExclusiveRead(path));

    const HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CanOpenExclusive(path));
    EXPECT_FALSE(CanOpenExclusiveRead(path));
    CloseHandle(reader);
    EXPECT_TRUE(CanOpenExclusive(path));

    EXPECT_FALSE(CanOpenExclusive(tree(L"missing.dwg")));
    EXPECT_FALSE(CanOpenExclusiveRead(std::wstring(L"/\0", 2)));
}

}  // namespace
