#include "drawing/oda_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "drawing/font_search.h"
#include "drawing/snap_manager.h"
#include "foundation/path_locations.h"
#include "foundation/sys_special_folder.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/win32/message_box.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

class OdaMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ =
            velmora::win32::SetMessageBoxResponder([this](HWND, const std::wstring& text, const std::wstring&, UINT) {
                boxes_.push_back(text);
                return IDOK;
            });
    }
    void TearDown() override {
        for (const wchar_t* name :
             {L"GripPoints", L"WinOpenGL.txv", L"TD_Dwf7Import", L"RxRasterServices", L"TD_PdfExport"})
            odrxDynamicLinker()->setModuleMissing(name, false);
        velmora::win32::SetMessageBoxResponder(previous_);
    }

    std::vector<std::wstring> boxes_;
    velmora::win32::MessageBoxResponder previous_;
};

TEST_F(OdaMgrTest, StartsAndStopsTwice) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(g_OdaMgr.Init(), 1);
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(odSystemServices(), static_cast<OdRxSystemServices*>(&g_OdaMgr));
        EXPECT_TRUE(g_OdaMgr.GetGsModule());
        EXPECT_TRUE(g_OdaMgr.GetDwfImportModule());
        EXPECT_TRUE(g_OdaMgr.GetRasterServices());
        EXPECT_TRUE(g_OdaMgr.GetPdfExportModule());
        ASSERT_NE(CSnapManager::desc(), nullptr);
        EXPECT_EQ(CSnapManager::desc()->name(), L"CSnapManager");
        EXPECT_EQ(CSnapManager::desc()->myParent(), OdGiDrawable::desc());
        EXPECT_EQ(CSnapManager::desc()->create().get(), nullptr);
        for (const wchar_t* name :
             {L"Qm_Draw_Text", L"Qm_Draw_Circle", L"Qm_Draw_SingleLine", L"Qm_Draw_MultiLine", L"Qm_Draw_Polyline",
              L"Qm_Draw_Box", L"Qm_Dim_Line", L"Qm_Dim_Area", L"Qm_Erase_QMDrawing"}) {
            OdEdCommandPtr command = odedRegCmds()->lookupCmd(name);
            ASSERT_TRUE(command) << name;
            EXPECT_EQ(command->groupName(), L"Qm_Drawing");
        }

        EXPECT_EQ(g_OdaMgr.Uninit(), 0);
        EXPECT_FALSE(g_OdaMgr.GetGsModule());
        EXPECT_FALSE(g_OdaMgr.GetDwfImportModule());
        EXPECT_FALSE(g_OdaMgr.GetRasterServices());
        EXPECT_FALSE(g_OdaMgr.GetPdfExportModule());
        EXPECT_EQ(CSnapManager::desc(), nullptr);
        EXPECT_FALSE(odrxClassDictionary()->has(L"CSnapManager"));
        EXPECT_EQ(odSystemServices(), nullptr);
    }
}

TEST_F(OdaMgrTest, SecondStartAndStrayStopRaise) {
    g_OdaMgr.Init();
    try {
        g_OdaMgr.Init();
        ADD_FAILURE() << "second start did not raise";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eExtendedError);
    }
    g_OdaMgr.Uninit();
    try {
        g_OdaMgr.Uninit();
        ADD_FAILURE() << "stop without start did not raise";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eNotInitializedYet);
    }
}

TEST_F(OdaMgrTest, MissingModules) {
    struct Case {
        const wchar_t* missing;
        size_t boxes;
        bool gs, dwf, raster, pdf;
    } cases[] = {
        {L"WinOpenGL.txv", 0, false, true, true, true},     {L"TD_Dwf7Import", 0, true, false, true, true},
        {L"RxRasterServices", 1, true, true, false, false}, {L"TD_PdfExport", 1, true, true, true, false},
        {L"GripPoints", 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << OdString(c.missing).toUtf8());
        boxes_.clear();
        odrxDynamicLinker()->setModuleMissing(c.missing, true);
        EXPECT_EQ(g_OdaMgr.Init(), 1);
        EXPECT_EQ(boxes_.size(), c.boxes);
        if (!boxes_.empty()) {
            EXPECT_NE(boxes_[0].find(c.missing), std::wstring::npos) << OdString(boxes_[0]).toUtf8();
        }
        EXPECT_EQ(bool(g_OdaMgr.GetGsModule()), c.gs);
        EXPECT_EQ(bool(g_OdaMgr.GetDwfImportModule()), c.dwf);
        EXPECT_EQ(bool(g_OdaMgr.GetRasterServices()), c.raster);
        EXPECT_EQ(bool(g_OdaMgr.GetPdfExportModule()), c.pdf);
        // Commands and the class are registered whatever the modules did.
        EXPECT_TRUE(odedRegCmds()->lookupCmd(L"Qm_Dim_Area"));
        EXPECT_NE(CSnapManager::desc(), nullptr);
        // The bitmap device asks for the graphics module itself, held or not.
        if (std::wstring(c.missing) == kGsModuleName) {
            try {
                g_OdaMgr.gsBitmapDevice();
                ADD_FAILURE() << "a bitmap device without the graphics module";
            } catch (const OdError& error) {
                EXPECT_EQ(error.code(), eModuleNotFound);
            }
        } else {
            EXPECT_TRUE(g_OdaMgr.gsBitmapDevice());
        }
        g_OdaMgr.Uninit();
        odrxDynamicLinker()->setModuleMissing(c.missing, false);
    }
}

TEST_F(OdaMgrTest, FontSearchThroughTheHost) {
    velmora::testing::TempEnvironment env;
    g_OdaMgr.Init();
    const fs::path common = fs::path(OdString(GetCommonAppDataDir()).toUtf8()) / "VuZovUrar_Fonts";
    fs::create_directories(common);
    std::ofstream(common / "hztxt.shx") << "shape";
    const fs::path nearby = env.tempDir() / "romans.shx";
    std::ofstream(nearby) << "shape";
    const OdString fallback(GetModuleDir() + L"Fonts/AllInOneBig.shx");
    const auto text = [](const fs::path& p) { return OdString(std::string_view(p.string())); };

    EXPECT_EQ(g_OdaMgr.findFile(text(nearby), nullptr, kFontFile), text(nearby));
    EXPECT_EQ(g_OdaMgr.findFile(L"hztxt", nullptr, kCompiledShapeFile), text(common / "hztxt.shx"));
    EXPECT_EQ(g_OdaMgr.findFile(L"C:\\Fonts\\hztxt.shx", nullptr, kFontFile), text(common / "hztxt.shx"));
    EXPECT_EQ(g_OdaMgr.findFile(L"nowhere", nullptr, kTrueTypeFontFile), fallback);
    EXPECT_EQ(g_OdaMgr.findFile(L"hztxt", nullptr, kEmbeddedImageFile), OdString());
    EXPECT_EQ(g_OdaMgr.findFile(OdString(), nullptr, kFontFile), OdString());
    g_OdaMgr.Uninit();
}

TEST(FontSearchTest, ProbesFoldersAndExtensionsInOrder) {
    std::vector<std::wstring> asked;
    const auto nothing = [&](const OdString& name) {
        asked.push_back(name.str());
        return OdString();
    };
    EXPECT_EQ(FindFontInFolders(L"dir.v2/simplex.SHX", {L"/p/Fonts/", L"/c/Fonts/"}, L"/p/Fonts/All.shx", nothing),
              L"/p/Fonts/All.shx");
    const std::vector<std::wstring> extensions = {L".SHX", L".ttf", L".ttc", L".otf", L".shx",
                                                  L".TTF", L".TTC", L".OTF", L".SHX"};
    ASSERT_EQ(asked.size(), 2 * extensions.size() * 2);
    for (size_t folder = 0; folder < 2; ++folder)
        for (size_t i = 0; i < extensions.size(); ++i) {
            const size_t at = (folder * extensions.size() + i) * 2;
            EXPECT_EQ(asked[at], L"simplex" + extensions[i]);
            EXPECT_EQ(asked[at + 1], (folder == 0 ? L"/p/Fonts/simplex" : L"/c/Fonts/simplex") + extensions[i]);
        }

    // A dot in a folder part is no extension; the first answer ends the search.
    asked.clear();
    const auto inSecondFolder = [&](const OdString& name) {
        asked.push_back(name.str());
        return name.str() == L"/c/Fonts/dir.ttc" ? name : OdString();
    };
    EXPECT_EQ(FindFontInFolders(L"a.b/dir", {L"/p/Fonts/", L"/c/Fonts/"}, L"x", inSecondFolder), L"/c/Fonts/dir.ttc");
    EXPECT_EQ(asked.front(), L"dir.ttf");
    EXPECT_EQ(asked.back(), L"/c/Fonts/dir.ttc");
    EXPECT_EQ(GetFontExtensions(L"a.b/dir").size(), 8u);
}

TEST_F(OdaMgrTest, OneHatchPatternManagerUnderRacingThreads) {
    g_OdaMgr.Init();
    std::vector<OdHatchPatternManager*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = g_OdaMgr.patternManager().get(); });
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (OdHatchPatternManager* manager : seen) EXPECT_EQ(manager, seen[0]);
    EXPECT_EQ(seen[0]->applicationService(), static_cast<OdDbBaseHostAppServices*>(&g_OdaMgr));
    EXPECT_EQ(g_OdaMgr.patternManager().get(), seen[0]);
    g_OdaMgr.Uninit();
}

}  // namespace
