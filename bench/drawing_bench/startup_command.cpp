#include "bench/drawing_bench/startup_command.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/drawing_bench/json_line.h"
#include "bench/drawing_bench/viewer_watch.h"
#include "testing/x_desktop.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kMainWindowTitle[] = "VelmoraCAD看图";
constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kGiveUp = std::chrono::seconds(20);

std::string Number(const std::optional<double>& value) { return value ? JsonNumber(*value) : "null"; }

// A memory figure of /proc/PID/status ("VmRSS", "VmHWM") in MiB; empty once the process is gone.
std::optional<double> StatusMiB(pid_t pid, const std::string& field) {
    std::istringstream status(ProcText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    }
    return std::nullopt;
}

// Starts the viewer, with `drawing` as a file manager opens one; 0 when it cannot start.
pid_t StartViewer(std::string viewer, std::string* drawing) {
    std::string verb = "doubleClickFile";
    std::vector<char*> arguments{viewer.data()};
    if (drawing) {
        arguments.push_back(verb.data());
        arguments.push_back(drawing->data());
    }
    arguments.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, viewer.c_str(), nullptr, nullptr, arguments.data(), environ) == 0 ? pid : 0;
}

}  // namespace

int startupCommand(int argc, char** argv) {
    std::string viewer = (fs::canonical("/proc/self/exe").parent_path() / "Velmora").string();
    int idleSeconds = 5;
    std::vector<std::string> drawings;
    for (int i = 2; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (valued && std::strcmp(argv[i], "--viewer") == 0) {
            viewer = argv[++i];
        } else if (valued && std::strcmp(argv[i], "--idle-seconds") == 0) {
            idleSeconds = std::atoi(argv[++i]);
        } else if (argv[i][0] != '-' && fs::is_regular_file(argv[i])) {
            drawings.push_back(fs::absolute(argv[i]).string());
        } else {
            std::fprintf(stderr, "drawing-bench startup: %s is no option and no drawing file\n", argv[i]);
            return 2;
        }
    }
    velmora::testing::XDesktop desktop;
    if (!desktop.connected()) {
        std::fprintf(stderr, "drawing-bench startup: no display (run it under xvfb-run or on a desktop)\n");
        return 1;
    }
    // A user of its own, so that a viewer already running elsewhere takes nothing over.
    const fs::path home = fs::temp_directory_path() / ("velmora-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) unsetenv(name);

    // The first drawing on the viewer's command line, as a file manager gives it.
    const auto start = Clock::now();
    const pid_t pid = StartViewer(viewer, drawings.empty() ? nullptr : &drawings.front());
    if (pid == 0) {
        std::fprintf(stderr, "drawing-bench startup: cannot start %s\n", viewer.c_str());
        return 1;
    }

    // The splash ends in its own time, watched beside the main window so that neither look waits
    // for the other.
    std::atomic<bool> watching{true};
    std::optional<pid_t> splash;
    std::optional<double> splashEnd;
    std::thread splashWatch([&] {
        while (watching && Clock::now() - start < kGiveUp && !splashEnd) {
            if (!splash) splash = SplashOf(pid);
            if ((splash && !Running(*splash)) || !Running(pid)) splashEnd = msSince(start);
            std::this_thread::sleep_for(kPoll);
        }
    });

    std::optional<double> firstPaint;
    std::optional<double> firstPaintCpu;  // the viewer's processor time up to its first paint
    std::optional<double> idleCpu;
    unsigned long window = 0;
    SeenPicture firstSeen;
    std::string note;
    while (Clock::now() - start < kGiveUp) {
        // The viewer's main window, once something is painted on it (a dialog such as the
        // reading progress may come first).
        const unsigned long candidate = desktop.ShownWindowTitled(kMainWindowTitle);
        if (candidate && desktop.WindowProcess(candidate) == pid) {
            SeePicture(desktop, candidate, firstSeen);
            if (Painted(firstSeen.pixels)) {
                window = candidate;
                firstPaint = msSince(start);
                firstPaintCpu = 1000.0 * CpuSeconds(pid);
                break;
            }
        }
        if (!Running(pid)) {
            note = "the viewer ended after " + JsonNumber(msSince(start)) + " ms without showing its main window";
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    std::optional<double> firstPicture;
    std::optional<double> rss;
    std::optional<double> peakRss;
    if (firstPaint && Running(pid) && !drawings.empty()) {
        firstPicture = FirstCompletePicture(desktop, window, pid, start, firstSeen);
        // The others as a second start hands them to the running viewer, one after the other.
        for (std::size_t i = 1; firstPicture && i < drawings.size(); ++i) {
            const auto handedAt = Clock::now();
            if (const pid_t second = StartViewer(viewer, &drawings[i])) waitpid(second, nullptr, 0);
            if (!FirstCompletePicture(desktop, window, pid, handedAt, SeePicture(desktop, window))) {
                note = "the picture of " + drawings[i] + " did not settle";
                break;
            }
        }
        if (!firstPicture) note = "the first drawing's picture did not settle";
    }
    if (firstPaint && Running(pid)) {
        const double before = CpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        idleCpu = 100.0 * (CpuSeconds(pid) - before) / idleSeconds;
        rss = StatusMiB(pid, "VmRSS");
        peakRss = StatusMiB(pid, "VmHWM");
        desktop.AskToClose(window);
    } else if (note.empty() && !firstPaint) {
        note = "no main window within 20 s";
    }
    watching = false;
    splashWatch.join();
    if (!splash) note += std::string(note.empty() ? "" : "; ") + "no splash was seen";

    // Ends the viewer: asked to close when its window shows, else after a grace period.
    for (auto deadline = Clock::now() + std::chrono::seconds(10); Running(pid) && Clock::now() < deadline;) {
        std::this_thread::sleep_for(kPoll);
    }
    if (Running(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    fs::remove_all(home);

    std::string drawingFigures;
    if (!drawings.empty()) {
        drawingFigures = ", \"drawings\": " + std::to_string(drawings.size()) +
                         ", \"first_picture_ms\": " + Number(firstPicture);
    }
    std::printf("{\"bench\": \"startup\", \"first_paint_ms\": %s, \"first_paint_cpu_ms\": %s, "
                "\"splash_end_ms\": %s%s, \"idle_seconds\": %d, "
                "\"idle_cpu_percent\": %s, \"rss_mib\": %s, \"peak_rss_mib\": %s%s}\n",
                Number(firstPaint).c_str(), Number(firstPaintCpu).c_str(), Number(splashEnd).c_str(), drawingFigures.c_str(), idleSeconds,
                Number(idleCpu).c_str(), Number(rss).c_str(), Number(peakRss).c_str(),
                note.empty() ? "" : (", \"note\": " + JsonString(note)).c_str());
    return 0;
}
