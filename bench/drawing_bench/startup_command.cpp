#include "bench/drawing_bench/startup_command.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "testing/x_desktop.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kSplashProgram[] = "QmSetupLoading";
constexpr char kMainWindowTitle[] = "VelmoraCAD看图";
constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kGiveUp = std::chrono::seconds(20);
// A drawing's picture is complete once the window has not changed for this long while the viewer
// sat nearly idle (under a tenth of a processor): reading and drawing keep it busy.
constexpr auto kPictureSettled = std::chrono::milliseconds(1500);
constexpr double kSettledCpuShare = 0.1;
constexpr auto kPicturePoll = std::chrono::milliseconds(20);
constexpr auto kPictureGiveUp = std::chrono::seconds(180);

// A file of /proc, which may vanish with its process while it is read; empty then.
std::string ProcText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The fields of /proc/PID/stat by their number less one: state 2, parent 3, utime 13, stime 14.
std::vector<std::string> StatFields(pid_t pid) {
    const std::string text = ProcText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(text.substr(close + 2));
    std::vector<std::string> fields{"", ""};  // the process id and its command name
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

std::string CommandName(pid_t pid) {
    std::string name = ProcText("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

bool Running(pid_t pid) {
    const auto fields = StatFields(pid);
    return fields.size() > 3 && fields[2] != "Z";
}

// The splash the viewer started, by its parent and name.
std::optional<pid_t> SplashOf(pid_t viewer) {
    DIR* proc = opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<pid_t> found;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        const auto fields = StatFields(pid);
        if (fields.size() > 3 && std::atoi(fields[3].c_str()) == viewer && CommandName(pid) == kSplashProgram) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

double CpuSeconds(pid_t pid) {
    const auto fields = StatFields(pid);
    if (fields.size() < 16) return 0;
    return (std::atof(fields[13].c_str()) + std::atof(fields[14].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A window counts as painted once what the screen shows of it is not all of one colour.
bool Painted(velmora::testing::XDesktop& desktop, unsigned long window) {
    const auto pixels = desktop.ShownPixels(window);
    if (pixels.empty()) return false;
    for (const auto pixel : pixels.argb) {
        if (pixel != pixels.argb.front()) return true;
    }
    return false;
}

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

// Exec to the end of the last change of the window's picture after the first one, once it has
// settled (see kPictureSettled); empty when it did not settle in time. When `shownAt` is given,
// the first picture itself, shown then, counts as complete if nothing changes it: a viewer may
// show the drawing in its first paint.
std::optional<double> FirstCompletePicture(velmora::testing::XDesktop& desktop, unsigned long window, pid_t pid,
                                           Clock::time_point start,
                                           std::optional<Clock::time_point> shownAt = std::nullopt) {
    const auto firstPicture = desktop.ShownPixels(window).argb;
    auto shown = firstPicture;
    std::optional<Clock::time_point> lastChange = shownAt;
    double cpuAtChange = CpuSeconds(pid);
    for (const auto giveUp = Clock::now() + kPictureGiveUp; Clock::now() < giveUp && Running(pid);) {
        std::this_thread::sleep_for(kPicturePoll);
        auto now = desktop.ShownPixels(window).argb;
        if (now != shown) {
            shown = std::move(now);
            if (shown != firstPicture) {
                lastChange = Clock::now();
                cpuAtChange = CpuSeconds(pid);
            }
            continue;
        }
        if (!lastChange || Clock::now() - *lastChange < kPictureSettled) continue;
        const double quiet = std::chrono::duration<double>(Clock::now() - *lastChange).count();
        if ((CpuSeconds(pid) - cpuAtChange) / quiet < kSettledCpuShare) {
            return std::chrono::duration<double, std::milli>(*lastChange - start).count();
        }
        lastChange = Clock::now();  // still busy: the picture may change again
        cpuAtChange = CpuSeconds(pid);
    }
    return std::nullopt;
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

    std::optional<double> firstPaint;
    Clock::time_point firstPaintAt;
    std::optional<double> firstPaintCpu;  // the viewer's processor time up to its first paint
    std::optional<double> splashEnd;
    std::optional<double> idleCpu;
    std::optional<pid_t> splash;
    unsigned long window = 0;
    std::string note;
    while (Clock::now() - start < kGiveUp && (!firstPaint || (splash && !splashEnd))) {
        if (!splash) splash = SplashOf(pid);
        if (splash && !splashEnd && !Running(*splash)) splashEnd = msSince(start);
        if (!firstPaint) {
            // The viewer's main window, once something is painted on it (a dialog such as the
            // reading progress may come first).
            const unsigned long candidate = desktop.ShownWindowTitled(kMainWindowTitle);
            if (candidate && desktop.WindowProcess(candidate) == pid && Painted(desktop, candidate)) {
                window = candidate;
                firstPaintAt = Clock::now();
                firstPaint = msSince(start);
                firstPaintCpu = 1000.0 * CpuSeconds(pid);
            }
        }
        if (!Running(pid)) {
            if (splash && !splashEnd) splashEnd = msSince(start);
            note = "the viewer ended after " + JsonNumber(msSince(start)) + " ms without showing its main window";
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    std::optional<double> firstPicture;
    std::optional<double> rss;
    std::optional<double> peakRss;
    if (firstPaint && Running(pid) && !drawings.empty()) {
        firstPicture = FirstCompletePicture(desktop, window, pid, start, firstPaintAt);
        // The others as a second start hands them to the running viewer, one after the other.
        for (std::size_t i = 1; firstPicture && i < drawings.size(); ++i) {
            const auto handedAt = Clock::now();
            if (const pid_t second = StartViewer(viewer, &drawings[i])) waitpid(second, nullptr, 0);
            if (!FirstCompletePicture(desktop, window, pid, handedAt)) {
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
