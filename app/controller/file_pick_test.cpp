/*
 * Checks the picking and saving functions without showing a dialog: a scripted responder answers
 * each request and keeps it, so a test can examine both the paths returned and what the dialog was
 * asked to offer. The folder tests build real trees with links in a temporary place of the
 * fixture's, and the save test writes real drawings and reads them back with another program.
 */
#include "app/controller/file_pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/controller/testing/controller_fixture.h"
#include "drawing/cad_data.h"
#include "platform/win32/file_dialog.h"
#include "testing/run_command.h"

namespace {

using namespace controller_testing;
using velmora::win32::FileDialogAnswer;
using velmora::win32::FileDialogRequest;
using velmora::win32::SetFileDialogResponder;

// Answers every file dialog with a script for the time of a test, and keeps the last request.
class ScriptedFileDialogs {
public:
    // The installed responder holds a pointer to this object, so the object must stay where it is
    // until the destructor puts the previous responder back. Declaring one inside a loop body
    // gives each round its own script.
    explicit ScriptedFileDialogs(std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)> answer) {
        previous_ = SetFileDialogResponder([this, answer](const FileDialogRequest& request) {
            // Copied before the script answers, so the request can still be examined after the
            // dialog call has returned.
            last = request;
            return answer(request);
        });
    }
    ~ScriptedFileDialogs() { SetFileDialogResponder(previous_); }
    FileDialogRequest last;

private:
    velmora::win32::FileDialogResponder previous_;
};

class FilePick : public ControllerTest {};

TEST_F(FilePick, FoldersAreCollectedDepthFirstByNameAndALinkBackUpTheTreeIsEnteredOnce) {
    // Made in an order other than the names', so that the folder's own order shows.
    for (const char* name : {"top.dxf", "f10.dxf", "F9.dxf", "f2.dxf"}) std::ofstream(folder_ / name) << "x";
    fs::create_directories(folder_ / "sub" / "deeper");
    std::ofstream(folder_ / "sub" / "in_sub.dwg") << "x";
    std::ofstream(folder_ / "sub" / "deeper" / "deep.txt") << "x";
    // A link to the folder itself, and one to its parent: a walk that followed them blindly
    // would never end.
    fs::create_directory_symlink(folder_, folder_ / "sub" / "loop");
    // The walk is already inside "sub" when it meets this link, so it covers a cycle that does not
    // start at the dropped folder.
    fs::create_directory_symlink(folder_ / "sub", folder_ / "sub" / "deeper" / "up");

    // Sorted, the top level reads f2, F9, f10, sub, top: numbers count by value and case does not
    // separate F9 from its neighbours. Inside sub, "deeper" comes before "in_sub.dwg", and both
    // links add nothing because their targets were entered already. The second dropped path then
    // repeats top.dxf, as duplicates are not removed.
    const std::vector<std::wstring> files = GetDroppedPaths({WidePath(folder_), WidePath(folder_ / "top.dxf")});
    EXPECT_EQ(files, (std::vector<std::wstring>{
                         WidePath(folder_ / "f2.dxf"), WidePath(folder_ / "F9.dxf"), WidePath(folder_ / "f10.dxf"),
                         WidePath(folder_ / "sub" / "deeper" / "deep.txt"), WidePath(folder_ / "sub" / "in_sub.dwg"),
                         WidePath(folder_ / "top.dxf"),
                         WidePath(folder_ / "top.dxf"),  // a dropped file is taken as it is
                     }));
}

TEST_F(FilePick, TheFolderDialogCollectsEveryFileBelowTheChosenFolders) {
    fs::create_directories(folder_ / "one");
    fs::create_directories(folder_ / "two" / "inner");
    std::ofstream(folder_ / "one" / "a.dwg") << "x";
    std::ofstream(folder_ / "two" / "inner" / "b.txt") << "x";
    ScriptedFileDialogs dialogs([&](const FileDialogRequest&) {
        // One folder ends in a slash and the other does not; the expected paths show that no
        // double slash results.
        return FileDialogAnswer{{WidePath(folder_ / "one") + L"/", WidePath(folder_ / "two")}};
    });
    EXPECT_EQ(SelectFolderFiles(nullptr), (std::vector<std::wstring>{WidePath(folder_ / "one" / "a.dwg"),
                                                                      WidePath(folder_ / "two" / "inner" / "b.txt")}));
    EXPECT_TRUE(dialogs.last.options & FOS_PICKFOLDERS);
    EXPECT_TRUE(dialogs.last.options & FOS_ALLOWMULTISELECT);
}

TEST_F(FilePick, TheOpenDialogOffersTheReadableFormats) {
    // Neither file exists: the open dialog's paths are returned as they come, without a look at
    // the disk.
    ScriptedFileDialogs dialogs([](const FileDialogRequest&) { return FileDialogAnswer{{L"/a.dxf", L"/b.pdf"}}; });
    EXPECT_EQ(SelectFilesToOpen(nullptr), (std::vector<std::wstring>{L"/a.dxf", L"/b.pdf"}));
    std::vector<std::pair<std::wstring, std::wstring>> types;
    for (const auto& type : dialogs.last.types) types.emplace_back(type.name, type.patterns);
    // There are four readable formats but only three entries of their own, so pdf appears just in
    // the combined pattern.
    EXPECT_EQ(types, (std::vector<std::pair<std::wstring, std::wstring>>{
                         {L"All Support", L"*.dwg;*.dxf;*.dwf;*.pdf;"},
                         {L"DWG", L"*.dwg"},
                         {L"DXF", L"*.dxf"},
                         {L"DWF", L"*.dwf"}}));

    // With pdf as the sole format it falls within the first three, so it gets its own entry beside
    // "All Support", which makes two.
    ShowOpenFilesDialog({GetOpenExtensions(GetFormatTable()).back()}, nullptr);
    ASSERT_EQ(dialogs.last.types.size(), 2u);
    EXPECT_EQ(dialogs.last.types[0].patterns, L"*.pdf;");
    EXPECT_EQ(dialogs.last.types[1].name, L"PDF");
}

TEST_F(FilePick, SaveAsAddsTheChosenTypesExtensionUnlessTypedExactly) {
    const std::wstring source = Drawing("source.dxf");
    CCadData data;
    ASSERT_TRUE(data.ReadDrawingFile(source));
    // Type 8 is R2004-R2006 ASCII DXF.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"plan", "plan.dxf"}, {"plan.DXF", "plan.DXF.dxf"}, {"exact.dxf", "exact.dxf"}};
    // Each save as makes the drawing the file written, whose name the next one offers.
    std::wstring offered = L"source";
    // The rounds depend on each other, since all of them save the same drawing. After "plan" the
    // file is plan.dxf and the next dialog offers "plan"; after "plan.DXF" the file is
    // plan.DXF.dxf and "plan.DXF" is offered, as only the last extension is dropped.
    for (const auto& c : cases) {
        const fs::path typed = folder_ / c.typed;
        // The answer carries the typed name and type index 8, counted from 1. The naming rule has
        // still to be applied to it, which is why the path written can differ from the one typed.
        ScriptedFileDialogs dialogs(
            [&](const FileDialogRequest&) { return FileDialogAnswer{{WidePath(typed)}, 8}; });
        EXPECT_EQ(SaveAsDialog(data), kSaveDone) << c.typed;
        // One entry for each format that can be written; a change to the format table changes this
        // number and may shift what index 8 selects.
        EXPECT_EQ(dialogs.last.types.size(), 18u);
        EXPECT_EQ(dialogs.last.fileName, offered);
        const fs::path written = folder_ / c.written;
        EXPECT_EQ(data.GetFilePath(), WidePath(written));
        offered = WidePath(written.stem());
        ASSERT_TRUE(fs::exists(written)) << c.written;
        // A separate library opens the result, so the test does not rely on the code that wrote
        // it. AC1018 is the version tag of the 2004 drawing format, which shows that the chosen
        // version reached the file, not only its extension.
        auto version = velmora::testing::RunCommand(
            {"/usr/bin/python3", "-c", "import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); print(d.dxfversion)", written.string()});
        EXPECT_EQ(version.output, "AC1018\n") << c.written;
    }

    // No answer stands for the user cancelling the dialog.
    ScriptedFileDialogs cancelled([](const FileDialogRequest&) { return std::nullopt; });
    // Counting the folder's entries before and after shows that a cancelled save leaves no new
    // file behind.
    const auto before = std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
    EXPECT_EQ(SaveAsDialog(data), kSaveCancelled);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), before);
}

}  // namespace
