// The save command: the pauses a user feels around saving, measured on the real viewer through its
// windows only (save_command.h). Every figure is taken from the user's side: from the input that
// asks for the step to what the screen shows when it is done.

#include "bench/drawing_bench/save_command.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/drawing_bench/json_line.h"
#include "bench/drawing_bench/viewer_watch.h"
#include "e2e/own_screen.h"
#include "e2e/viewer_user.h"
#include "e2e/window_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velmora::e2e::DesktopUser;
using velmora::e2e::Spot;
using velmora::e2e::ViewerProcess;

constexpr char kMainWindowTitle[] = "VelmoraCAD看图";
constexpr char kSaveDialogTitle[] = "Save File";
constexpr char kQuestionTitle[] = "提示";
constexpr char kToastTitle[] = "tool";
// The item 另存为 of the file menu, whose items are 32 pixels high.
constexpr int kMenuSaveAs = 3;
constexpr auto kGiveUp = std::chrono::seconds(60);

std::string Number(const std::optional<double>& value) { return value ? JsonNumber(*value) : "null"; }

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Polls `done` until it holds, a few milliseconds apart; the milliseconds from `start` when it
// did, empty after the time-out.
std::optional<double> TimeUntil(Clock::time_point start, const std::function<bool()>& done,
                                Clock::duration giveUp = kGiveUp) {
    while (Clock::now() - start < giveUp) {
        if (done()) return MsSince(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

// The viewer's shown window with this title, 0 when there is none.
unsigned long ShownWindowOf(velmora::testing::XDesktop& desktop, const char* title, pid_t pid) {
    const unsigned long window = desktop.ShownWindowTitled(title);
    return window && desktop.WindowProcess(window) == pid ? window : 0;
}

// The toast once it shows its dark box (a tool window of the same title that is no toast does not).
bool ToastShown(velmora::testing::XDesktop& desktop, pid_t pid) {
    const unsigned long window = ShownWindowOf(desktop, kToastTitle, pid);
    if (!window) return false;
    const velmora::testing::Pixels pixels = desktop.ShownPixels(window);
    return !pixels.empty() && velmora::e2e::PixelsNear(pixels, {0, 0, pixels.width, pixels.height}, 0x333333, 8) >
                                  pixels.width * pixels.height / 4;
}

struct Run {
    std::string viewer;
    fs::path log;
    std::unique_ptr<ViewerProcess> process;
    unsigned long main = 0;
};

// Starts the viewer with the drawing at a desktop scale; the milliseconds to the drawing's
// complete picture, empty when it never showed.
std::optional<double> StartAt(DesktopUser& user, Run& run, const fs::path& drawing, int scale) {
    setenv("GDK_SCALE", std::to_string(scale).c_str(), 1);
    const auto start = Clock::now();
    run.process = std::make_unique<ViewerProcess>(
        std::vector<std::string>{run.viewer, "doubleClickFile", drawing.string()}, run.log);
    unsetenv("GDK_SCALE");
    const pid_t pid = run.process->pid();
    auto& desktop = user.desktop();
    SeenPicture seen;
    const auto painted = TimeUntil(start, [&] {
        const unsigned long window = ShownWindowOf(desktop, kMainWindowTitle, pid);
        if (window) SeePicture(desktop, window, seen);
        if (window && Painted(seen.pixels)) run.main = window;
        return run.main != 0 || !Running(pid);
    });
    if (!painted || !run.main) return std::nullopt;
    return FirstCompletePicture(desktop, run.main, pid, start, seen);
}

// Asks the viewer to close and waits for its end; killed when it does not end.
void Close(DesktopUser& user, Run& run) {
    if (!run.process) return;
    if (run.main) user.desktop().AskToClose(run.main);
    if (run.process->Wait(std::chrono::seconds(15)) < 0) run.process->Kill();
    run.process->Wait(std::chrono::seconds(10));
}

// The middle of a named button of the viewer page's toolbar, once the toolbar shows whole.
std::optional<Spot> ToolbarSpot(DesktopUser& user, unsigned long main, const std::string& name) {
    const auto& names = velmora::e2e::kViewerToolbar;
    std::vector<int> centres;
    user.WaitFor(
        [&](const velmora::testing::Pixels&) {
            centres = velmora::e2e::ButtonCentres(user.desktop().ShownPixels(main), velmora::e2e::kToolbarTop,
                                                  velmora::e2e::kToolbarHeight);
            return centres.size() == names.size();
        },
        std::chrono::seconds(20));
    const auto at = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    if (centres.size() != names.size() || at >= centres.size()) return std::nullopt;
    return Spot{centres[at], velmora::e2e::kToolbarTop + velmora::e2e::kToolbarHeight / 2};
}

struct SaveAsFigures {
    std::optional<double> dialogOpen, toast, dialogGone;
    fs::path saved;
};

// 另存为 from the file menu into `folder`, the name typed as a user types it.
SaveAsFigures SaveAs(DesktopUser& user, Run& run, const fs::path& folder, std::string& note) {
    SaveAsFigures figures;
    const pid_t pid = run.process->pid();
    const auto file = ToolbarSpot(user, run.main, "file");
    if (!file) return note = "the toolbar did not show whole", figures;
    const auto known = user.WindowsOf(pid);
    user.Click(run.main, *file);
    const unsigned long menu = user.WaitForNewWindow(pid, known, std::chrono::seconds(20));
    if (!menu) return note = "the file menu did not open", figures;
    user.Settled();
    user.Click(menu, Spot{60, 16 + 32 * kMenuSaveAs});
    const auto clicked = Clock::now();
    unsigned long dialog = 0;
    figures.dialogOpen = TimeUntil(clicked, [&] { return (dialog = user.desktop().ShownWindowTitled(kSaveDialogTitle)) != 0; });
    if (!dialog) return note = "no save dialog", figures;
    user.desktop().FocusWindow(dialog);
    user.Settled();
    const auto place = user.Geometry(dialog);
    // The chooser fills its lists after it shows and may reset its name field meanwhile: a name
    // it did not take is typed again, as a user would, and the save is timed from the Return
    // that took.
    Clock::time_point pressed;
    for (int attempt = 0; attempt < 4 && !figures.dialogGone; ++attempt) {
        user.Click(dialog, Spot{place.width / 2, 25});  // the name field
        user.Chord(XK_Control_L, XK_a);
        user.TypeSlowly((folder / "saved-as").string());
        user.Settled();
        user.Press(XK_Return);
        pressed = Clock::now();
        figures.dialogGone = TimeUntil(
            pressed, [&] { return !user.desktop().ShownWindowTitled(kSaveDialogTitle); }, std::chrono::seconds(8));
    }
    figures.toast = TimeUntil(pressed, [&] { return ToastShown(user.desktop(), pid); });
    if (!figures.toast) note = "no toast after the save";
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().stem() == "saved-as") figures.saved = entry.path();
    if (figures.saved.empty()) note += std::string(note.empty() ? "" : "; ") + "nothing was saved";
    // The toast goes by itself; the next step starts on a quiet screen.
    TimeUntil(Clock::now(), [&] { return !ShownWindowOf(user.desktop(), kToastTitle, pid); });
    user.Settled();
    return figures;
}

struct CloseFigures {
    std::optional<double> windowGone, exited;
    bool saved = false;
};

// A line drawn across the drawing, then the window closed and the question answered 保存.
CloseFigures CloseWithSave(DesktopUser& user, Run& run, const fs::path& drawing, std::string& note) {
    CloseFigures figures;
    const auto line = ToolbarSpot(user, run.main, "line");
    if (!line) return note = "the toolbar did not show whole", figures;
    const auto place = user.Geometry(run.main);
    const Spot middle{place.width / 2, place.height / 2};
    user.Click(run.main, *line);
    user.Click(run.main, Spot{middle.x - 200, middle.y});
    user.Move(run.main, Spot{middle.x - 100, middle.y + 20});
    const auto before = user.Screen();
    user.Click(run.main, Spot{middle.x, middle.y + 40});
    user.Settled(&before);
    user.Press(XK_Escape);
    user.Settled();
    std::error_code error;
    const auto writtenBefore = fs::last_write_time(drawing, error);
    user.desktop().AskToClose(run.main);
    const unsigned long question = user.WaitForWindow(kQuestionTitle, std::chrono::seconds(20));
    if (!question) return note = "closing asked nothing about the changed drawing", figures;
    user.Settled();
    const auto questionPlace = user.Geometry(question);
    const pid_t pid = run.process->pid();
    user.Click(question, Spot{questionPlace.width - 70, questionPlace.height - 40});  // 保存
    const auto clicked = Clock::now();
    figures.windowGone = TimeUntil(clicked, [&] { return ShownWindowOf(user.desktop(), kMainWindowTitle, pid) == 0; });
    figures.exited = TimeUntil(clicked, [&] { return !run.process->Running(); });
    figures.saved = fs::last_write_time(drawing, error) != writtenBefore;
    if (!figures.saved) note += std::string(note.empty() ? "" : "; ") + "the answer 保存 did not save the drawing";
    return figures;
}

}  // namespace

int saveCommand(int argc, char** argv) {
    if (argc < 3 || argv[2][0] == '-') return 2;
    const fs::path source = argv[2];
    std::string viewer = (fs::canonical("/proc/self/exe").parent_path() / "Velmora").string();
    bool windowManager = true;
    for (int i = 3; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--viewer") == 0) {
            viewer = fs::absolute(argv[++i]).string();
        } else if (std::strcmp(argv[i], "--no-window-manager") == 0) {
            windowManager = false;
        } else {
            return 2;
        }
    }
    if (!fs::is_regular_file(source)) {
        std::fprintf(stderr, "drawing-bench save: %s is no drawing file\n", source.c_str());
        return 1;
    }
    // A user of its own, so that a viewer already running elsewhere takes nothing over, and the
    // drawing copied into a folder of the run's own: the save writes over it.
    const fs::path root = fs::temp_directory_path() / ("velmora-save-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "drawings";
    fs::create_directories(folder);
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    const fs::path drawing = folder / source.filename();
    fs::copy_file(source, drawing);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "GDK_SCALE", "GDK_DPI_SCALE"})
        unsetenv(name);

    std::string note;
    std::optional<double> scale1, scale2;
    SaveAsFigures saveAs;
    CloseFigures close;
    {
        velmora::e2e::OwnScreen screen(1600, 1000, root / "xvfb.log");
        if (!screen.running()) {
            std::fprintf(stderr, "drawing-bench save: cannot start an X server (Xvfb)\n");
            fs::remove_all(root);
            return 1;
        }
        DesktopUser user(root / "shots");
        std::unique_ptr<velmora::e2e::WindowManager> manager;
        if (windowManager && fs::exists("/usr/bin/openbox"))
            manager = std::make_unique<velmora::e2e::WindowManager>(user.desktop(), root / "openbox.log");
        windowManager = manager && manager->running();
        // The two timed starts compare scales only: the viewer's first start in a new profile
        // writes its state to disk (a flush that took 5-100 ms here), and the first client of a
        // new display server meets it cold, so an untimed start takes both first. Then 200 %
        // before 100 %, so that 200 % gets no warmer caches.
        Run warmUp{viewer, root / "viewer-warm-up.log", nullptr};
        if (!StartAt(user, warmUp, drawing, 1)) note = "the picture of the untimed first start did not settle";
        Close(user, warmUp);
        Run second{viewer, root / "viewer-scale2.log", nullptr};
        scale2 = StartAt(user, second, drawing, 2);
        if (!scale2) note = "the picture at GDK_SCALE=2 did not settle";
        Close(user, second);
        Run first{viewer, root / "viewer.log", nullptr};
        scale1 = StartAt(user, first, drawing, 1);
        if (scale1) {
            first.main = velmora::e2e::PlaceMainWindow(user, first.process->pid());
            saveAs = SaveAs(user, first, folder, note);
            if (!saveAs.saved.empty()) close = CloseWithSave(user, first, saveAs.saved, note);
        } else {
            note += std::string(note.empty() ? "" : "; ") + "the picture at GDK_SCALE=1 did not settle";
        }
        Close(user, first);
    }
    fs::remove_all(root);

    const std::optional<double> ratio =
        scale1 && scale2 && *scale1 > 0 ? std::optional<double>(*scale2 / *scale1) : std::nullopt;
    std::printf("{\"bench\": \"save\", \"file\": %s, \"open_scale1_ms\": %s, \"open_scale2_ms\": %s, "
                "\"open_scale2_over_scale1\": %s, \"save_dialog_open_ms\": %s, \"save_as_to_toast_ms\": %s, "
                "\"save_dialog_gone_ms\": %s, \"close_with_save_ms\": %s, \"close_exit_ms\": %s, "
                "\"saved_on_close\": %s, \"window_manager\": %s%s}\n",
                JsonString(source.string()).c_str(), Number(scale1).c_str(), Number(scale2).c_str(),
                Number(ratio).c_str(), Number(saveAs.dialogOpen).c_str(), Number(saveAs.toast).c_str(),
                Number(saveAs.dialogGone).c_str(), Number(close.windowGone).c_str(), Number(close.exited).c_str(),
                close.saved ? "true" : "false", windowManager ? "true" : "false", note.empty() ? "" : (", \"note\": " + JsonString(note)).c_str());
    return note.empty() ? 0 : 1;
}
