/*
 * Checks the splash's line protocol without a pipe or a process. The first test gives single lines
 * to ParseSplashLine; the others feed SplashLineReader in pieces, to show that the result does not
 * depend on where reads are cut and that an overlong line costs only itself.
 */
#include "platform/programs/splash_protocol.h"

#include <gtest/gtest.h>

namespace velmora::programs {
namespace {

using Kind = SplashCommand::Kind;

// One line and what it should parse to. The last three fields count only when understood is true.
struct LineCase {
    const char* line;
    bool understood;
    Kind kind;
    int progress;
    const char* state;
};

TEST(SplashProtocol, LinesAreReadAsTheViewerWritesThem) {
    const LineCase cases[] = {
        {"progress:30", true, Kind::Progress, 30, ""},
        {"progress:0", true, Kind::Progress, 0, ""},
        {"progress:150", true, Kind::Progress, 100, ""},
        {"progress:-5", true, Kind::Progress, 0, ""},
        {"progress:99999999999999999999", true, Kind::Progress, 100, ""},
        {"progress:30\r", true, Kind::Progress, 30, ""},
        {"progress:", false, Kind::Exit, 0, ""},
        {"progress:3x", false, Kind::Exit, 0, ""},
        {"state:加载中...", true, Kind::State, 0, "加载中..."},
        {"state:", true, Kind::State, 0, ""},
        {"state:a:b", true, Kind::State, 0, "a:b"},
        {"exit:", true, Kind::Exit, 0, ""},
        {"exit", false, Kind::Exit, 0, ""},
        {"Progress:30", false, Kind::Exit, 0, ""},
        {"", false, Kind::Exit, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto command = ParseSplashLine(c.line);
        ASSERT_EQ(command.has_value(), c.understood);
        // A refused line has no command to compare.
        if (!command) continue;
        EXPECT_EQ(command->kind, c.kind);
        EXPECT_EQ(command->progress, c.progress);
        EXPECT_EQ(command->state, c.state);
    }
}

TEST(SplashProtocol, LinesSplitOrJoinedAcrossReadsComeOutWholeAndInOrder) {
    SplashLineReader reader;
    EXPECT_TRUE(reader.Feed("progr").empty());
    // Finishes the line begun by the first read and stops two bytes into a three-byte UTF-8
    // character, so text must be joined as bytes and not decoded per read.
    auto commands = reader.Feed("ess:60\nstate:\xE5\x8A");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].progress, 60);
    commands = reader.Feed("\xA0\xE8\xBD\xBD\nnonsense\nprogress:80\nexit:\n");
    // Four lines end in this read, but "nonsense" gives no command and does not disturb its
    // neighbours.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].state, "加载");
    EXPECT_EQ(commands[1].progress, 80);
    EXPECT_EQ(commands[2].kind, Kind::Exit);
}

TEST(SplashProtocol, ALineWithoutEndIsSkippedInOnePassAndWhatFollowsItIsRead) {
    // 64 MB in the pipe's reads of 1 KB: kept whole and searched again on every read, it took
    // minutes and 64 MB; past the limit it is skipped to its end.
    SplashLineReader reader;
    const std::string read(1024, 'x');
    EXPECT_TRUE(reader.Feed("state:").empty());
    // The line passes the limit within the first 4 reads: 6 bytes of "state:" and 4 times 1024
    // make 4102, more than 4096.
    for (int i = 0; i < 64 * 1024; ++i) ASSERT_TRUE(reader.Feed(read).empty());
    // The leading '\n' ends the skipped line. The state line after it is exactly at the limit, 6 +
    // 4090 = 4096 bytes, and must come through whole.
    auto commands = reader.Feed("\nprogress:40\nstate:" + std::string(kSplashLineLimit - 6, 'y') + "\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].progress, 40);
    EXPECT_EQ(commands[1].state.size(), kSplashLineLimit - 6);
    // One byte more, 4097 in all, and the line is dropped even though it arrives complete in one
    // read; the exit after it still counts.
    commands = reader.Feed("state:" + std::string(kSplashLineLimit - 5, 'z') + "\nexit:\n");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, Kind::Exit);
}

}  // namespace
}  // namespace velmora::programs
