/*
 * Checks the splitter against a table of lines, the quoting by a round trip, the argv block by its
 * contents and the process's own line by its first argument. The last test crosses a process
 * boundary: it starts the helper program through CreateProcessW, sends its output to a temporary
 * file and compares what was printed.
 */
#include "platform/win32/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/win32/file_api.h"

#include "platform/win32/process.h"
#include "testing/child_process.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32 {
namespace {

TEST(CommandLineTest, SplitsByTheWindowsRules) {
    struct Case {
        std::wstring line;
        std::vector<std::wstring> arguments;
    };
    const Case cases[] = {
        {L"prog.exe a b", {L"prog.exe", L"a", L"b"}},
        {L"  prog\t a   b  ", {L"prog", L"a", L"b"}},
        {L"\"C:\\Program Files\\x.exe\" \"two words\"", {L"C:\\Program Files\\x.exe", L"two words"}},
        {L"\"a\\\"b\" x", {L"a\\", L"b x"}},  // the program name knows no escapes
        {L"p a\\\\b c\\\\\\\"d", {L"p", L"a\\\\b", L"c\\\"d"}},
        {L"p \"a\\\\\" b", {L"p", L"a\\", L"b"}},
        {L"p \"\" x", {L"p", L"", L"x"}},
        {L"p \"say \"\"hi\"\"\"", {L"p", L"say \"hi\""}},
        {L"p ab\"c d\"e", {L"p", L"abc de"}},
        {L"p \"VelmoraCAD看图\"", {L"p", L"VelmoraCAD看图"}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << WideToUtf8(c.line);
    }
}

TEST(CommandLineTest, QuotedArgumentsReadBackUnchanged) {
    for (const std::wstring argument :
         {L"plain", L"", L"two words", L"quote\"inside", L"trailing\\", L"both \\\" x\\\\", L"tab\there"}) {
        // The leading p takes the place of the program name, which knows no escapes, so the quoted
        // argument is read by the full rules.
        const auto split = SplitCommandLine(L"p " + QuoteArgument(argument));
        ASSERT_EQ(split.size(), 2u) << WideToUtf8(argument);
        EXPECT_EQ(split[1], argument);
    }
}

TEST(CommandLineTest, ArgvBlockHoldsTheArguments) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(L"viewer.exe /open \"a b.dwg\"", &count);
    ASSERT_NE(argv, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(argv[2], L"a b.dwg");
    // The table holds one pointer more than the count, and that one is null.
    EXPECT_EQ(argv[3], nullptr);
    LocalFree(argv);
}

TEST(CommandLineTest, OwnCommandLineSplitsBackIntoArgv) {
    // Only the program name is checked, so options given to the test runner do not matter, but the
    // binary's path must contain win32_tests.
    const auto arguments = SplitCommandLine(GetCommandLineW());
    ASSERT_FALSE(arguments.empty());
    EXPECT_NE(arguments[0].find(L"win32_tests"), std::wstring::npos);
}

TEST(CommandLineTest, ChildReceivesTheSplitArguments) {
    // The helper's first argument, args, is absent from the expected output; each later one is
    // printed in brackets on its own line. The escaped quote arrives as quote"d and the final ""
    // as an empty pair of brackets.
    std::wstring command =
        QuoteArgument(Utf8ToWide(testing::ChildHelperPath())) + L" args \"two words\" a\\\\b \"quote\\\"d\" 看图 \"\"";
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    // The child's output goes to a file we read afterwards.
    char path[] = "/tmp/velmora-args-XXXXXX";
    // Creates the file and fills in the X's of the path, which CreateFileW then opens by name.
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    HANDLE output =
        CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    // TRUE lets the child inherit handles, which the redirected output relies on.
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process));
    // The output is complete only once the child has ended, so the wait comes before the file is
    // read.
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(output);
    std::FILE* file = std::fopen(path, "r");
    ASSERT_NE(file, nullptr);
    char text[512] = {};
    const std::size_t size = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    ::unlink(path);
    EXPECT_EQ(std::string(text, size), "[two words]\n[a\\\\b]\n[quote\"d]\n[看图]\n[]\n");
}

}  // namespace
}  // namespace velmora::win32
