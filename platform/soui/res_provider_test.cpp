/*
 * Exercises resource lookup from both kinds of provider up to a created window. One test writes an
 * index and its files into a temporary folder and reads them back, including failed starts.
 * Another registers two in-memory providers with an application and checks which one answers, then
 * decodes one picture from several threads. The last loads the resources built into the test
 * program, then the definitions, then a window, in that order, since each step reads from the one
 * before.
 */
#include "platform/soui/res_provider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/soui/host_wnd.h"
#include "platform/soui/testing/kit_fixture.h"
#include "testing/temp_environment.h"

namespace SOUI {
namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a provider opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ResourceProviders, AFolderIsReadThroughItsIndex) {
    velmora::testing::TempEnvironment env;
    const auto folder = env.root() / "ui";
    WriteFile(folder / "uires.idx", R"(<resource>
        <LAYOUT><file name="main" path="layout/main.xml"/></LAYOUT>
        <png><file name="logo" path="img/logo.png"/><file name="gone" path="img/gone.png"/></png>
      </resource>)");
    WriteFile(folder / "layout/main.xml", "<SOUI/>");
    WriteFile(folder / "img/logo.png", "PNG bytes");

    SResProviderFiles provider;
    std::wstring error;
    ASSERT_TRUE(provider.Init(folder.string(), error)) << ToUtf8(error);
    // The id names no type, yet it finds the entry listed under LAYOUT.
    EXPECT_EQ(provider.Read(ResourceId::Parse(L"main")), "<SOUI/>");
    // Types compare without case.
    EXPECT_EQ(provider.Read(ResourceId::Parse(L"PNG:logo")), "PNG bytes");
    // The index lists "gone" but no such file was written: HasResource answers from the index, and
    // only Read finds the file absent.
    EXPECT_TRUE(provider.HasResource(ResourceId::Parse(L"png:gone")));
    EXPECT_FALSE(provider.Read(ResourceId::Parse(L"png:gone")));
    EXPECT_FALSE(provider.HasResource(ResourceId::Parse(L"LAYOUT:other")));
    EXPECT_EQ(provider.Origin(ResourceId::Parse(L"main")), FromUtf8((folder / "layout/main.xml").string()));

    SResProviderFiles missing;
    EXPECT_FALSE(missing.Init((env.root() / "nowhere").string(), error));
    EXPECT_NE(error.find(L"uires.idx"), std::wstring::npos);
    // The root element is never closed, so this case fails on a broken index, not on a missing
    // one.
    WriteFile(env.root() / "bad/uires.idx", "<resource>");
    SResProviderFiles bad;
    EXPECT_FALSE(bad.Init((env.root() / "bad").string(), error));
}

TEST(ResourceProviders, LaterProvidersComeFirstAndPicturesDecodeOnAnyThread) {
    testing::ResourceFiles base, overlay;
    base.Add("LAYOUT", "main", "<base/>");
    base.Add("PNG", "dot", testing::MakePng(4, 2, [](cairo_t* cr) {
                 cairo_set_source_rgba(cr, 1, 0, 0, 1);
                 cairo_paint(cr);
             }));
    base.Add("PNG", "junk", "not a picture");
    overlay.Add("LAYOUT", "main", "<overlay/>");
    SApplication app(L"VelmoraKitTest");
    std::wstring error;
    auto first = std::make_unique<SResProviderEmbedded>();
    ASSERT_TRUE(first->Init(base.WithIndex(), error));
    auto second = std::make_unique<SResProviderEmbedded>();
    ASSERT_TRUE(second->Init(overlay.WithIndex(), error));
    app.AddResProvider(std::move(first));
    app.AddResProvider(std::move(second));
    EXPECT_EQ(app.LoadResource(ResourceId::Parse(L"main")), "<overlay/>");

    // Each thread writes only its own slot, and the slots are read after the joins, so the test
    // needs no lock of its own.
    std::shared_ptr<SBitmap> decoded[4];
    std::vector<std::thread> workers;
    for (auto& slot : decoded) workers.emplace_back([&app, &slot] { slot = app.LoadImage(L"dot"); });
    for (auto& w : workers) w.join();
    ASSERT_TRUE(decoded[0]);
    EXPECT_EQ(decoded[0]->Size(), CSize(4, 2));
    // This compares pointers, not pixels: all threads, and the name with and without its type,
    // must share one bitmap.
    for (const auto& d : decoded) EXPECT_EQ(d, app.LoadImage(L"PNG:dot"));
    EXPECT_FALSE(app.LoadImage(L"junk"));
    EXPECT_FALSE(app.LoadImage(L"PNG:absent"));
}

}  // namespace
}  // namespace SOUI

// Declared at global scope because inside SOUI or its unnamed namespace this would name a
// different function.
std::map<std::string, std::string> SouiTestResources();  // embedded by the build

namespace SOUI {
namespace {

TEST(ResourceProviders, FilesEmbeddedAtBuildTimeServeLayoutsAndDefinitions) {
    SApplication app(L"VelmoraKitTest");
    auto provider = std::make_unique<SResProviderEmbedded>();
    std::wstring error;
    ASSERT_TRUE(provider->Init(SouiTestResources(), error)) << ToUtf8(error);
    app.AddResProvider(std::move(provider));
    ASSERT_TRUE(app.InitUiDef(L"UIDEF:init")) << ToUtf8(app.LastError());
    SHostWnd host(L"hello");
    ASSERT_TRUE(host.Create(nullptr)) << ToUtf8(app.LastError());
    EXPECT_EQ(host.FindChildByName(L"greeting")->GetWindowText(), L"你好，世界");
}

}  // namespace
}  // namespace SOUI
