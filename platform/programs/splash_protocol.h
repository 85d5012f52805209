#pragma once
// What the viewer and its start-up splash (QmSetupLoading) say to each other over the pipe
// "\\.\pipe\Velmora" (a Unix stream socket in the runtime folder, see platform/win32/named_pipe.h).
//
//   splash -> viewer: the five bytes of kSplashGreeting, once, right after connecting.
//   viewer -> splash: lines ending with '\n', UTF-8:
//       "progress:N"   N decimal, 0..100 (other values are clamped)
//       "state:TEXT"   the state line to show
//       "exit:"        end now
//   Lines may arrive split or several in one read. Anything else is ignored, as is a line longer
//   than kSplashLineLimit bytes. The splash ends by itself when the connection drops or the
//   viewer's process ends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::programs {

// The same five bytes as foundation/splash_pipe.h, the viewer's side; no terminator is sent.
inline constexpr char kSplashGreeting[] = "READY";
inline constexpr std::size_t kSplashGreetingSize = 5;
static_assert(sizeof(kSplashGreeting) == kSplashGreetingSize + 1);

struct SplashCommand {
    enum class Kind { Progress, State, Exit } kind = Kind::Exit;
    int progress = 0;   // Kind::Progress, clamped to 0..100
    std::string state;  // Kind::State, UTF-8
};

// One line without its '\n'; nullopt for a line that is none of the three.
std::optional<SplashCommand> ParseSplashLine(std::string_view line);

// The longest line read, its '\n' not counted: far more than any command needs.
inline constexpr std::size_t kSplashLineLimit = 4096;

// Collects bytes as they arrive and hands out the commands of the complete lines. Each byte is
// looked at once, and at most kSplashLineLimit bytes of an unfinished line are kept.
class SplashLineReader {
public:
    std::vector<SplashCommand> Feed(std::string_view bytes);

private:
    std::string pending_;    // the start of a line not ended yet
    bool overlong_ = false;  // the line not ended yet is past the limit: skipped to its end
};

}  // namespace velmora::programs
