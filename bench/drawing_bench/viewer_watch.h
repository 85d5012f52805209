#pragma once
// Watching the real viewer from outside, as the start-up and save commands do: its process
// through /proc, its windows through the X server.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "testing/x_desktop.h"

// A file of /proc, which may vanish with its process while it is read; empty then.
std::string ProcText(const std::string& path);
// Whether the process still runs (a zombie does not).
bool Running(pid_t pid);
// The splash the viewer started, by its parent and name.
std::optional<pid_t> SplashOf(pid_t viewer);
// The processor time the process has used, user and system, in seconds.
double CpuSeconds(pid_t pid);
// What the screen showed of a window, and when that was read.
struct SeenPicture {
    velmora::testing::Pixels pixels;
    std::chrono::steady_clock::time_point at;
};
SeenPicture SeePicture(velmora::testing::XDesktop& desktop, unsigned long window);
// The same into a picture seen before, whose memory it reuses: a watcher that looks again and
// again would otherwise wait each time for a window's worth of fresh memory.
void SeePicture(velmora::testing::XDesktop& desktop, unsigned long window, SeenPicture& into);
// A window counts as painted once what the screen shows of it is not all of one colour.
bool Painted(const velmora::testing::Pixels& pixels);
// Milliseconds from `start` to the end of the last change of the window's picture after `first`
// (or to `first` itself, when nothing changed it), once it has settled: the window has not
// changed for 1.5 s while the viewer sat nearly idle (reading and drawing keep it busy). Empty
// when it did not settle within three minutes or the viewer ended.
std::optional<double> FirstCompletePicture(velmora::testing::XDesktop& desktop, unsigned long window, pid_t pid,
                                           std::chrono::steady_clock::time_point start, const SeenPicture& first);
