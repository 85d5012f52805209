#include "bench/drawing_bench/viewer_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSplashProgram[] = "QmSetupLoading";
// A drawing's picture is complete once the window has not changed for this long while the viewer
// sat nearly idle (under a tenth of a processor): reading and drawing keep it busy.
constexpr auto kPictureSettled = std::chrono::milliseconds(1500);
constexpr double kSettledCpuShare = 0.1;
// A read of the screen takes about a millisecond (through shared memory), so a change is seen
// within this and a read of it, without keeping the X server from the viewer.
constexpr auto kPicturePoll = std::chrono::milliseconds(10);
constexpr auto kPictureGiveUp = std::chrono::seconds(180);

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

}  // namespace

std::string ProcText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

bool Running(pid_t pid) {
    const auto fields = StatFields(pid);
    return fields.size() > 3 && fields[2] != "Z";
}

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

SeenPicture SeePicture(velmora::testing::XDesktop& desktop, unsigned long window) {
    SeenPicture seen;
    SeePicture(desktop, window, seen);
    return seen;
}

void SeePicture(velmora::testing::XDesktop& desktop, unsigned long window, SeenPicture& into) {
    desktop.ShownPixels(window, into.pixels);
    into.at = Clock::now();
}

bool Painted(const velmora::testing::Pixels& pixels) {
    if (pixels.empty()) return false;
    for (const auto pixel : pixels.argb) {
        if (pixel != pixels.argb.front()) return true;
    }
    return false;
}

std::optional<double> FirstCompletePicture(velmora::testing::XDesktop& desktop, unsigned long window, pid_t pid,
                                           Clock::time_point start, const SeenPicture& first) {
    const auto& firstPicture = first.pixels.argb;
    auto shown = firstPicture;
    velmora::testing::Pixels now;
    // A window may show its complete picture at once (a window manager maps it once painted):
    // then the first picture counts, from when it was seen, once it has settled.
    Clock::time_point lastChange = first.at;
    double cpuAtChange = CpuSeconds(pid);
    for (const auto giveUp = Clock::now() + kPictureGiveUp; Clock::now() < giveUp && Running(pid);) {
        std::this_thread::sleep_for(kPicturePoll);
        desktop.ShownPixels(window, now);
        if (now.argb != shown) {
            std::swap(shown, now.argb);
            if (shown != firstPicture) {
                lastChange = Clock::now();
                cpuAtChange = CpuSeconds(pid);
            }
            continue;
        }
        if (Clock::now() - lastChange < kPictureSettled) continue;
        const double quiet = std::chrono::duration<double>(Clock::now() - lastChange).count();
        if ((CpuSeconds(pid) - cpuAtChange) / quiet < kSettledCpuShare) {
            return std::chrono::duration<double, std::milli>(lastChange - start).count();
        }
        lastChange = Clock::now();  // still busy: the picture may change again
        cpuAtChange = CpuSeconds(pid);
    }
    return std::nullopt;
}
