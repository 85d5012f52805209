// A day's work with the viewer, as a user does it through its windows: start it with fresh user
// folders; open three drawings (DWG 2004, DWG 2018, a DXF with Chinese texts) through the file
// dialog; switch tabs; zoom with the wheel and pan by dragging; switch a layout; draw a line and a
// text markup; undo and redo; measure a length; search a text and jump to it; hide a layer; save
// as DWG 2004; export PDF and PNG; convert two drawings to PDF in the conversion window; close
// answering the save question; start again and find the drawings in the history. The files it
// wrote are checked with tools of their own (the independent DWG reader, pdfinfo, PIL). Every
// step leaves a screenshot in e2e-shots/viewer-day/ of the build (or VELMORA_SCREENSHOT_DIR).

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/viewer_user.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace velmora::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = std::string(VELMORA_PROGRAM_FOLDER) + "/Velmora";

// The caption bar's tabs.
constexpr int kTabsY = 23;
// The first drawing's tab and the distance between tabs.
constexpr int kFirstTabX = 176;
constexpr int kTabStep = 190;
// The items of the file menu, 32 pixels each.
constexpr int kMenuSaveAs = 3;
constexpr int kMenuPicture = 5;
constexpr int kMenuPdf = 6;

std::string Output(const std::vector<std::string>& arguments) {
    testing::CommandOptions options;
    options.captureErrors = true;
    options.timeout = 60s;
    return testing::RunCommand(arguments, options).output;
}

// Pixels of the view near a colour, counted over the drawing area of the main window.
struct Counter {
    DesktopUser& user;
    unsigned long window;
    int Near(std::uint32_t rgb, int tolerance = 50) {
        const ScreenRect place = user.Geometry(window);
        const Pixels screen = user.Screen();
        return PixelsNear(screen, ScreenRect{place.x + 2, place.y + 100, place.width - 4, place.height - 140}, rgb,
                          tolerance);
    }
};

class ViewerDay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!user_.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        drawings_ = environment_.root() / "drawings";
        out_ = environment_.root() / "out";
        fs::create_directories(drawings_);
        fs::create_directories(out_);
        for (const auto& [from, to] : std::vector<std::pair<fs::path, std::string>>{
                 {"corpus/example_2004.dwg", "plan2004.dwg"},
                 {"corpus/2018/Text.dwg", "text2018.dwg"},
                 {"corpus/2013/gh109_1.dxf", "rooms.dxf"}}) {
            fs::copy_file(testing::SamplesDir() / from, drawings_ / to);
        }
    }

    // Starts the viewer and waits for its settled main window, moved to the screen's top left
    // as a window manager keeps a window on the screen.
    void Start() {
        viewer_ = std::make_unique<ViewerProcess>(std::vector<std::string>{kProgram}, shots_ / "viewer.log");
        main_ = PlaceMainWindow(user_, viewer_->pid());
        ASSERT_NE(main_, 0u) << "the viewer showed no window";
    }

    Spot Toolbar(const std::string& name) { return ToolbarButton(user_, main_, name); }

    Spot LayoutButton(std::size_t index) {
        const std::vector<Spot> buttons = BottomBarButtons(user_, main_);
        EXPECT_GT(buttons.size(), index + 1) << "the layout bar shows fewer layouts";
        return index < buttons.size() ? buttons[index] : Spot{};
    }

    // 全图 from the zoom menu: the whole drawing.
    void WholeDrawing() {
        const auto known = user_.WindowsOf(viewer_->pid());
        Spot menu_button = Toolbar("zoom");
        menu_button.y = kToolbarNamesY;
        user_.Click(main_, menu_button);
        const unsigned long menu = user_.WaitForNewWindow(viewer_->pid(), known);
        ASSERT_NE(menu, 0u) << "the zoom menu did not open";
        user_.Settled();
        const Pixels before = user_.Screen();
        user_.Click(menu, Spot{40, 15});
        user_.Settled(&before);
    }

    // Clicks and waits for the screen to change and settle.
    Pixels ClickAndSettle(unsigned long window, Spot at) {
        const Pixels before = user_.Screen();
        user_.Click(window, at);
        return user_.Settled(&before);
    }

    // A drawing opened through the file dialog, which `open` brings up.
    void OpenThroughDialog(const std::function<void()>& open, const fs::path& drawing, const std::string& shot) {
        open();
        const unsigned long chooser = user_.WaitForWindow("Open File");
        ASSERT_NE(chooser, 0u) << "no file dialog";
        user_.Shot(shot + "-dialog");
        const ScreenRect where = user_.Geometry(chooser);
        const Pixels before = user_.Settled();
        ASSERT_TRUE(user_.ChooseFile(chooser, drawing)) << "the file dialog did not take " << drawing;
        // Until the viewer paints again, the screen keeps the chooser's last picture (no
        // compositor here): the middle of the chooser's list changes once the drawing shows.
        const ScreenRect list{where.x + where.width / 2 - 100, where.y + where.height / 2 - 100, 200, 200};
        EXPECT_TRUE(user_.WaitFor([&](const Pixels& now) { return ChangedPixels(before, now, list) > 1000; }, 60s))
            << "the viewer did not paint after opening " << drawing;
        // On a busy machine the viewer may still be opening the drawing behind its progress box,
        // and takes no keys until it is done.
        user_.Settled();
        EXPECT_TRUE(user_.WaitWindowGone("正在打开", 120s)) << "opening " << drawing << " did not end";
        user_.Settled();
        user_.Shot(shot);
    }

    // Runs an item of the viewer page's file menu and answers its save dialog with the path
    // (and, for a save as, the type index in the dialog's list, counted from its first).
    void SaveThroughFileMenu(int item, const fs::path& path, int type_steps = 0) {
        const auto known = user_.WindowsOf(viewer_->pid());
        user_.Click(main_, Toolbar("file"));
        const unsigned long menu = user_.WaitForNewWindow(viewer_->pid(), known);
        ASSERT_NE(menu, 0u) << "the file menu did not open";
        user_.Settled();
        user_.Shot("menu-" + path.filename().string());
        user_.Click(menu, Spot{60, 16 + 32 * item});
        const unsigned long dialog = user_.WaitForWindow("Save File");
        ASSERT_NE(dialog, 0u) << "no save dialog";
        user_.Settled();
        const ScreenRect place = user_.Geometry(dialog);
        if (type_steps > 0) {
            // The type list sits at the dialog's bottom right, left of its margin.
            user_.Click(dialog, Spot{place.width - 157, place.height - 70});
            user_.Settled();
            for (int step = 0; step < type_steps; ++step) user_.Press(XK_Down);
            user_.Press(XK_Return);
            user_.Settled();
        }
        user_.Click(dialog, Spot{place.width / 2, 25});  // the name field
        user_.Chord(XK_Control_L, XK_a);
        user_.Type(path.string());
        user_.Shot("save-dialog-" + path.filename().string());
        user_.Press(XK_Return);
        ASSERT_TRUE(user_.WaitWindowGone("Save File"));
    }

    static bool WaitForFile(const fs::path& path, std::chrono::seconds timeout = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::uintmax_t last = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            const auto size = fs::file_size(path, error);
            if (!error && size > 0 && size == last) return true;
            last = error ? 0 : size;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    testing::TempEnvironment environment_;
    fs::path shots_ = ShotsFolder("viewer-day");
    DesktopUser user_{shots_};
    fs::path drawings_;
    fs::path out_;
    std::unique_ptr<ViewerProcess> viewer_;
    unsigned long main_ = 0;
};

TEST_F(ViewerDay, OpensWorksSavesExportsConvertsClosesAndRemembers) {
    Start();
    user_.Shot("home-page");

    // Three drawings through the file dialog: from the home page's button, then Ctrl+O.
    const ScreenRect place = user_.Geometry(main_);
    OpenThroughDialog([&] { user_.Click(main_, Spot{place.width / 2, place.height - 78}); },
                      drawings_ / "plan2004.dwg", "opened-dwg2004");
    const Pixels plan = user_.desktop().ShownPixels(main_);
    for (const auto& [name, shot] : {std::pair{"text2018.dwg", "opened-dwg2018"}, {"rooms.dxf", "opened-dxf-chinese"}}) {
        OpenThroughDialog(
            [&] {
                // The window manager gave the keyboard back to the main window when the
                // chooser closed.
                user_.desktop().FocusWindow(main_);
                user_.Move(main_, Spot{place.width / 2, place.height / 2});
                user_.Chord(XK_Control_L, XK_o);
            },
            drawings_ / name, shot);
    }
    Counter view{user_, main_};

    // Back to the first tab: the plan shows as it was.
    Pixels shown = ClickAndSettle(main_, Spot{kFirstTabX, kTabsY});
    user_.Shot("tab-back-to-plan");
    const ScreenRect drawingArea{2, 100, place.width - 4, place.height - 140};
    EXPECT_LT(ChangedPixels(user_.desktop().ShownPixels(main_), plan, drawingArea), 200)
        << "the first tab does not show its drawing as before";

    // The wheel zooms and a drag pans the drawing shown.
    const Spot middle{place.width / 2, place.height / 2};
    {
        const Pixels before = user_.Screen();
        user_.Wheel(main_, middle, false, 3);
        shown = user_.Settled(&before);
        user_.Shot("wheel-zoom-in");
        EXPECT_GT(ChangedPixels(before, shown, place), 1000) << "the wheel did not zoom the drawing shown";
    }
    {
        const Pixels before = user_.Screen();
        user_.Drag(main_, middle, Spot{middle.x + 150, middle.y + 80});
        shown = user_.Settled(&before);
        user_.Shot("drag-pan");
        EXPECT_GT(ChangedPixels(before, shown, place), 1000) << "dragging did not pan the drawing";
    }
    // Back to the whole drawing for the steps after.
    WholeDrawing();
    user_.Shot("whole-drawing");

    // A layout and back to the model.
    ClickAndSettle(main_, LayoutButton(1));
    user_.Shot("layout-1");
    ClickAndSettle(main_, LayoutButton(0));
    user_.Shot("model-again");

    // A line markup: two points, then Esc.
    const Pixels beforeLine = user_.Screen();
    user_.Click(main_, Toolbar("line"));
    user_.Click(main_, Spot{middle.x - 200, middle.y - 150});
    user_.Move(main_, Spot{middle.x - 100, middle.y - 60});
    ClickAndSettle(main_, Spot{middle.x, middle.y - 50});
    user_.Press(XK_Escape);
    shown = user_.Settled();
    user_.Shot("line-markup");
    EXPECT_GT(ChangedPixels(beforeLine, shown, ScreenRect{place.x + 2, place.y + 100, place.width - 4, place.height - 140}), 150)
        << "no line was drawn";

    // A text markup: its text first, then where it goes.
    const int redBefore = view.Near(0xFF0000, 40);
    user_.Click(main_, Toolbar("text"));
    const unsigned long textDialog = user_.WaitForWindow("文字内容编辑");
    ASSERT_NE(textDialog, 0u) << "the text dialog did not open";
    user_.Settled();
    user_.Click(textDialog, Spot{230, 197});
    user_.Settled();
    user_.TypeSlowly("E2E note");
    user_.Settled();
    user_.Shot("text-dialog");
    user_.Click(textDialog, Spot{398, 327});
    ASSERT_TRUE(user_.WaitWindowGone("文字内容编辑"));
    ClickAndSettle(main_, Spot{middle.x + 350, middle.y - 150});
    user_.Press(XK_Escape);
    user_.Settled();
    user_.Shot("text-markup");
    const int redWithText = view.Near(0xFF0000, 40);
    EXPECT_GT(redWithText, redBefore + 30) << "the text markup is not shown";

    // Undo takes the text away, redo brings it back.
    ClickAndSettle(main_, Toolbar("undo"));
    user_.Shot("undo");
    EXPECT_LT(view.Near(0xFF0000, 40), redBefore + 10) << "undo left the text";
    ClickAndSettle(main_, Toolbar("redo"));
    user_.Shot("redo");
    EXPECT_NEAR(view.Near(0xFF0000, 40), redWithText, 10) << "redo did not bring the text back";

    // A length: its two ends, then where its line goes.
    const int greenBefore = view.Near(0x00FF00, 60);
    user_.Click(main_, Toolbar("measure"));
    user_.Click(main_, Spot{middle.x - 300, middle.y + 150});
    user_.Move(main_, Spot{middle.x - 100, middle.y + 170});
    user_.Click(main_, Spot{middle.x, middle.y + 200});
    user_.Move(main_, Spot{middle.x - 150, middle.y + 230});
    ClickAndSettle(main_, Spot{middle.x - 150, middle.y + 240});
    user_.Press(XK_Escape);
    user_.Settled();
    user_.Shot("measured-length");
    EXPECT_GT(view.Near(0x00FF00, 60), greenBefore + 50) << "no measurement was drawn";

    // Search a text and jump to it.
    user_.Click(main_, Toolbar("search"));
    const unsigned long search = user_.WaitForWindow("查找文字");
    ASSERT_NE(search, 0u) << "the search dialog did not open";
    user_.Settled();
    user_.desktop().FocusWindow(search);  // as a click-to-focus window manager does
    user_.Click(search, Spot{230, 104});
    const Pixels empty = user_.Settled();
    user_.TypeSlowly("teksto");
    const ScreenRect searchPlace = user_.Geometry(search);
    const ScreenRect hitList{searchPlace.x + 30, searchPlace.y + 140, 400, 40};
    EXPECT_TRUE(user_.WaitFor([&](const Pixels& now) { return ChangedPixels(empty, now, hitList) > 50; }, 20s))
        << "the search lists no hit";
    user_.Settled();
    user_.Shot("search-hits");
    {
        const Pixels before = user_.Screen();
        user_.Click(search, Spot{150, 150});
        shown = user_.Settled(&before);
        user_.Shot("search-jumped");
        EXPECT_GT(ChangedPixels(before, shown, place), 1000) << "choosing the hit did not move the view";
    }
    user_.Click(search, Spot{searchPlace.width - 30, 27});
    ASSERT_TRUE(user_.WaitWindowGone("查找文字"));
    WholeDrawing();
    user_.Shot("whole-drawing-again");

    // Hide the yellow layer.
    const int yellowBefore = view.Near(0xFFFF00, 40);
    EXPECT_GT(yellowBefore, 100);
    user_.Click(main_, Toolbar("layers"));
    const unsigned long layers = user_.WaitForWindow("图层管理");
    ASSERT_NE(layers, 0u) << "the layer dialog did not open";
    user_.Settled();
    ClickAndSettle(layers, Spot{63, 163});
    user_.Shot("layer-hidden");
    user_.Click(layers, Spot{user_.Geometry(layers).width - 30, 27});
    ASSERT_TRUE(user_.WaitWindowGone("图层管理"));
    user_.Settled();
    EXPECT_LT(view.Near(0xFFFF00, 40), yellowBefore / 10) << "the layer still shows";

    // Save as DWG 2004 (the second type of the list), export PDF and PNG.
    const fs::path saved = out_ / "plan-marked.dwg";
    SaveThroughFileMenu(kMenuSaveAs, out_ / "plan-marked", 1);
    ASSERT_TRUE(WaitForFile(saved)) << "nothing saved at " << saved;
    user_.Shot("saved-as");
    const fs::path pdf = out_ / "plan-marked.pdf";
    SaveThroughFileMenu(kMenuPdf, pdf);
    ASSERT_TRUE(WaitForFile(pdf));
    const fs::path png = out_ / "plan-marked.png";
    SaveThroughFileMenu(kMenuPicture, png);
    ASSERT_TRUE(WaitForFile(png));
    user_.Shot("exported");

    {
        std::ifstream in(saved, std::ios::binary);
        std::string version(6, '\0');
        in.read(version.data(), 6);
        EXPECT_EQ(version, "AC1018") << "not a DWG 2004 file";
        if (auto why = dwgio::testing::IndependentDwgReaderMissing(); why.empty()) {
            const auto views = dwgio::testing::ReadWithIndependentDwgReader({drawings_ / "plan2004.dwg", saved});
            ASSERT_EQ(views.size(), 2u);
            EXPECT_EQ(views[1].failure, "");
            EXPECT_LT(views[1].error, dwgio::testing::kIndependentCritical);
            // The markups are in the saved drawing: more entities than the original's.
            int before = 0;
            int after = 0;
            for (const auto& [type, count] : views[0].entities) before += count;
            for (const auto& [type, count] : views[1].entities) after += count;
            EXPECT_GT(after, before) << "the markups were not saved";
        }
    }
    const std::string pdfInfo = Output({"pdfinfo", pdf.string()});
    // One page a layout: the model and the plan's two sheets.
    EXPECT_NE(pdfInfo.find("Pages:           3"), std::string::npos) << pdfInfo;
    const std::string pngInfo = Output({"/usr/bin/python3", "-c",
                                     "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                                     "print(im.format, im.size[0] > 300, im.size[1] > 200, len(im.getcolors(1 << 20) or []) > 2)",
                                     png.string()});
    EXPECT_EQ(pngInfo, "PNG True True True\n");

    // Two drawings to PDF in the conversion window.
    user_.Click(main_, Toolbar("convert"));
    const unsigned long convert = user_.WaitForWindow("CAD转换");
    ASSERT_NE(convert, 0u) << "the conversion window did not open";
    user_.Settled();
    user_.Shot("conversion-window");
    for (const char* name : {"text2018.dwg", "rooms.dxf"}) {
        user_.Click(convert, Spot{235, 77});  // 添加文件
        const unsigned long chooser = user_.WaitForWindow("Open File");
        ASSERT_NE(chooser, 0u);
        ASSERT_TRUE(user_.ChooseFile(chooser, drawings_ / name));
        user_.Settled();
    }
    user_.Shot("conversion-list");
    const auto knownWindows = user_.WindowsOf(viewer_->pid());
    user_.Click(convert, Spot{887, 575});  // 开始转换
    const unsigned long finished = user_.WaitForWindow("导出成功", 120s);
    EXPECT_NE(finished, 0u) << "the conversion did not finish";
    user_.Settled();
    user_.Shot("conversion-finished");
    const fs::path converted = environment_.home() / "Desktop" / "VelmoraCAD看图";
    for (const char* name : {"text2018.pdf", "rooms.pdf"}) {
        const std::string info = Output({"pdfinfo", (converted / name).string()});
        EXPECT_NE(info.find("Pages:"), std::string::npos) << name << ": " << info;
    }
    if (finished) {
        user_.Click(finished, Spot{user_.Geometry(finished).width - 22, 20});
        ASSERT_TRUE(user_.WaitWindowGone("导出成功"));
    }
    user_.Click(convert, Spot{user_.Geometry(convert).width - 30, 23});
    ASSERT_TRUE(user_.WaitWindowGone("CAD转换"));
    user_.Settled();

    // One more line on the 2018 drawing, then close: the viewer asks, the answer is to save.
    ClickAndSettle(main_, Spot{kFirstTabX + kTabStep, kTabsY});
    user_.Click(main_, Toolbar("line"));
    user_.Click(main_, Spot{middle.x - 200, middle.y});
    user_.Move(main_, Spot{middle.x - 100, middle.y + 20});
    ClickAndSettle(main_, Spot{middle.x, middle.y + 40});
    user_.Press(XK_Escape);
    const auto textBefore = fs::file_size(drawings_ / "text2018.dwg");
    user_.desktop().AskToClose(main_);
    // By its title: the viewer first shades its window with a mask, itself a new window of the
    // viewer, and a click meant for the question would land on that.
    const unsigned long question = user_.WaitForWindow("提示");
    ASSERT_NE(question, 0u) << "closing asked nothing about the changed drawing";
    user_.Settled();
    user_.Shot("save-question");
    const ScreenRect questionPlace = user_.Geometry(question);
    user_.Click(question, Spot{questionPlace.width - 70, questionPlace.height - 40});  // 保存
    EXPECT_EQ(viewer_->Wait(60s), 0) << "the viewer did not end after the answer";
    EXPECT_NE(fs::file_size(drawings_ / "text2018.dwg"), textBefore) << "the answer 保存 did not save the drawing";
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); why.empty()) {
        const auto views = dwgio::testing::ReadWithIndependentDwgReader({drawings_ / "text2018.dwg"});
        EXPECT_EQ(views.at(0).failure, "");
        EXPECT_LT(views.at(0).error, dwgio::testing::kIndependentCritical);
    }

    // Started again, the home page lists the three drawings (the screenshot shows them).
    Start();
    user_.Shot("history");
    const std::vector<std::string> history = HistoryPaths(environment_.dataHome());
    for (const char* name : {"plan2004.dwg", "text2018.dwg", "rooms.dxf"}) {
        EXPECT_NE(std::find(history.begin(), history.end(), (drawings_ / name).string()), history.end())
            << name << " is not in the history";
    }
    user_.desktop().AskToClose(main_);
    EXPECT_EQ(viewer_->Wait(60s), 0);
}

}  // namespace
}  // namespace velmora::e2e
