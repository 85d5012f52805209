// The file and colour dialogs run scripted, and closed from outside through the UI registry.
#include <gtest/gtest.h>

#include "platform/win32/com.h"
#include "ui/dialogs/dlg_color_sel.h"
#include "ui/dialogs/dlg_file_save.h"
#include "ui/dialogs/dlg_file_sel.h"

namespace {

using velmora::win32::FileDialogAnswer;
using velmora::win32::FileDialogRequest;

// Gives each test COM and dialogs answered by responders, and takes both away afterwards.
class FileAndColourDialogs : public ::testing::Test {
protected:
    FileAndColourDialogs() { CoInitializeEx(nullptr, 0); }
    ~FileAndColourDialogs() override {
        // The responder set by Answer captures this fixture, so it must not stay installed after
        // the fixture is gone.
        velmora::win32::SetFileDialogResponder(nullptr);
        velmora::win32::SetColourDialogResponder(nullptr);
        CoUninitialize();
    }
    // Answers every file dialog with `answer` and keeps what it was asked.
    void Answer(std::optional<FileDialogAnswer> answer) {
        velmora::win32::SetFileDialogResponder([this, answer](const FileDialogRequest& request) {
            asked = request;
            return answer;
        });
    }
    // Overwritten by each file dialog that Answer serves, so it holds the last request.
    FileDialogRequest asked;
};

TEST_F(FileAndColourDialogs, OpeningSeveralFilesGivesTheirPathsAndTheirFolder) {
    Answer(FileDialogAnswer{{L"/home/u/a.dwg", L"/home/u/b.dxf", L"/home/u/c.dwg"}});
    CDlgFileSel dialog;
    // The type with the empty pattern is dropped by FileTypeList::Add, which is why a single type
    // is expected below.
    dialog.AddFileType(L"All Support", L"*.dwg;*.dxf").AddFileType(L"Empty", L"").SetFolder(L"/tmp");
    EXPECT_EQ(dialog.DoModal(nullptr), DLG_RET_OK);
    EXPECT_EQ(dialog.GetPaths().size(), 3u);
    // The start folder /tmp has given way to the folder of c.dwg, the last path.
    EXPECT_EQ(dialog.GetFolder(), L"/home/u");
    EXPECT_EQ(asked.types, (std::vector<velmora::win32::FileType>{{L"All Support", L"*.dwg;*.dxf"}}));
    EXPECT_EQ(asked.folder, L"/tmp");
    EXPECT_TRUE(asked.options & FOS_ALLOWMULTISELECT);

    // No answer counts as a cancel; the three paths of the first run must not survive it.
    Answer(std::nullopt);
    EXPECT_EQ(dialog.DoModal(nullptr), DLG_RET_CANCEL);
    EXPECT_TRUE(dialog.GetPaths().empty());
}

TEST_F(FileAndColourDialogs, PickedFoldersLoseTheirTrailingSeparatorButTheRootStays) {
    // The three cases are a separator to cut, a root that is nothing but the separator, and a path
    // with nothing to cut.
    const struct {
        std::wstring chosen, returned;
    } cases[] = {{L"/home/u/drawings/", L"/home/u/drawings"}, {L"/", L"/"}, {L"/srv", L"/srv"}};
    for (const auto& c : cases) {
        Answer(FileDialogAnswer{{c.chosen}});
        CDlgFileSel dialog;
        // Several files are allowed by default, so that option has to be taken away here.
        dialog.SetPickFolders(1).SetMultiSelect(false);
        EXPECT_EQ(dialog.DoModal(nullptr), DLG_RET_OK);
        EXPECT_EQ(dialog.GetPaths(), std::vector<std::wstring>{c.returned});
        EXPECT_TRUE(asked.options & FOS_PICKFOLDERS);
        EXPECT_FALSE(asked.options & FOS_ALLOWMULTISELECT);
    }
}

TEST_F(FileAndColourDialogs, SavingReportsTheChosenTypeAndPath) {
    // The 2 is the 1-based type, so it means DXF, the second one added.
    Answer(FileDialogAnswer{{L"/home/u/out.dxf"}, 2});
    CDlgFileSave dialog;
    dialog.AddFileType(L"DWG", L"*.dwg").AddFileType(L"DXF", L"*.dxf").SetFileName(L"out").SetFolder(L"/home/u");
    EXPECT_EQ(dialog.DoModal(nullptr), DLG_RET_OK);
    EXPECT_EQ(dialog.GetPath(), L"/home/u/out.dxf");
    EXPECT_EQ(dialog.GetFilterIndex(), 2u);
    EXPECT_EQ(asked.fileName, L"out");
    Answer(std::nullopt);
    EXPECT_EQ(dialog.DoModal(nullptr), DLG_RET_CANCEL);
}

TEST_F(FileAndColourDialogs, RecallingTheRegistryClosesEachDialogWhileItIsShown) {
    // Runs inside Show, while the dialog stands on the registry. It still answers with a path, so
    // the cancel expected below has to come from the recall.
    const auto recall_while_shown = [](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
        EXPECT_EQ(UiRegistry::Instance().RecallAll(), DLG_RET_OK);
        return FileDialogAnswer{{L"/home/u/a.dwg"}};
    };
    velmora::win32::SetFileDialogResponder(recall_while_shown);
    CDlgFileSel open;
    EXPECT_EQ(open.DoModal(nullptr), DLG_RET_CANCEL);
    EXPECT_TRUE(open.GetPaths().empty());
    CDlgFileSave save;
    EXPECT_EQ(save.DoModal(nullptr), DLG_RET_CANCEL);

    // CDlgColorSel keeps no recalled flag: the recall closes the chooser, and ChooseColorW itself
    // must then report FALSE although a colour is answered here.
    velmora::win32::SetColourDialogResponder([](const CHOOSECOLORW& record) -> std::optional<COLORREF> {
        EXPECT_EQ(record.rgbResult, 0x00336699u);
        UiRegistry::Instance().RecallAll();
        return 0x00112233;
    });
    CDlgColorSel colour;
    colour.SetColor(0x00336699);
    EXPECT_EQ(colour.DoModal(nullptr), FALSE);
    EXPECT_FALSE(UiRegistry::Instance().HasOpenDialogs());

    // The same object runs again: the earlier recall must not linger.
    velmora::win32::SetColourDialogResponder([](const CHOOSECOLORW&) { return std::optional<COLORREF>(0x00112233); });
    EXPECT_NE(colour.DoModal(nullptr), FALSE);
    EXPECT_EQ(colour.GetColor(), 0x00112233u);
}

}  // namespace
