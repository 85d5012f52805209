#pragma once
// The protocol between the viewer and its splash program over the splash pipe: the splash sends
// a greeting of exactly five bytes once it has connected; the viewer then writes lines ending in
// a line feed, one write each: "progress:N", "state:TEXT" and "exit:".

#include <string>
#include <string_view>

#include "foundation/child_process.h"

// Shared with the splash program.
inline constexpr std::string_view kSplashGreeting = "READY";
constexpr DWORD kSplashGreetingWaitMs = 5000;
constexpr DWORD kSplashPollMs = 100;

enum class SplashGreeting { Received, ChildEnded, TimedOut };

// Looks at the pipe until exactly the five greeting bytes are waiting, which are then read; more
// or fewer waiting bytes are left alone. Between looks it waits up to 100 ms, less when bytes
// arrive on an empty pipe. A child that ends stops the wait; one that has not greeted when the
// time is up (after a last look) is terminated.
SplashGreeting WaitForSplashGreeting(HANDLE pipe, CChildProcess& child, DWORD waitMs = kSplashGreetingWaitMs);

// Progress is clamped to 0..100.
std::string SplashProgressLine(int percent);
std::string SplashStateLine(std::string_view utf8Text);
std::string SplashExitLine();
// One write of the whole line; a failed or partial write answers false.
bool WriteSplashLine(HANDLE pipe, const std::string& line);
