/*
 * Checks the updater's parameters by a round trip: the string is split with SplitCommandLine,
 * turned into UTF-8 and read with ParseUpdateOptions, so writer and reader are held to the same
 * quoting rules. The tests start from the shared kOptions, and those that need another value
 * change a copy.
 */
#include "platform/programs/updater_launch.h"

#include <gtest/gtest.h>

#include "platform/programs/updater/update_options.h"
#include "platform/win32/command_line.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"

namespace velmora::programs {
namespace {

// Written here out of key order; the map sorts them, so /appfile comes first and /verinfo last in
// the expected string.
const std::map<std::wstring, std::wstring> kOptions = {
    {L"/verinfo", L"235-001-262-1.0.0.1"},         {L"/urlbasemain", L"https://app.example/"},
    {L"/ppid", L"4321"},                           {L"/oversea", L"0"},
    {L"/appfile", L"/opt/Velmora dir/Velmora"},
};

TEST(UpdaterLaunch, ParametersAreKeyQuotedValuePairsInKeyOrderThatTheUpdaterReadsBack) {
    const auto parameters = UpdaterParameters(kOptions);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(*parameters, L"/appfile=\"/opt/Velmora dir/Velmora\" /oversea=\"0\" /ppid=\"4321\" "
                           L"/urlbasemain=\"https://app.example/\" /verinfo=\"235-001-262-1.0.0.1\"");
    // Split as the shell's start splits them, then read as the updater reads them.
    std::vector<std::string> arguments;
    for (const auto& argument : win32::SplitCommandLine(L"QmUp " + *parameters)) {
        arguments.push_back(win32::WideToUtf8(argument));
    }
    // The first argument is the program's name, put in front only for the split; the parser takes
    // the options alone.
    arguments.erase(arguments.begin());
    std::string error;
    const auto read = ParseUpdateOptions(arguments, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->appFile, "/opt/Velmora dir/Velmora");
    EXPECT_EQ(read->viewerPid, 4321);
}

TEST(UpdaterLaunch, BackslashesEndingAValueReachTheUpdaterWhole) {
    // The first value ends in one backslash and is written with two, the second is two and is
    // written as four, and the third ends in none and stays as it is.
    for (const wchar_t* folder : {L"D:\\Velmora data\\", L"\\\\", L"a\\b"}) {
        auto options = kOptions;
        options[L"/inipath"] = folder;
        const auto parameters = UpdaterParameters(options);
        ASSERT_TRUE(parameters);
        std::vector<std::string> arguments;
        for (const auto& argument : win32::SplitCommandLine(L"QmUp " + *parameters)) {
            arguments.push_back(win32::WideToUtf8(argument));
        }
        arguments.erase(arguments.begin());
        std::string error;
        const auto read = ParseUpdateOptions(arguments, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->iniPath, win32::WideToUtf8(folder));
        // /ppid comes after /inipath in key order, so it reads back right only if the closing
        // quote before it was not escaped.
        EXPECT_EQ(read->viewerPid, 4321);
    }
}

TEST(UpdaterLaunch, AValueWithAQuoteNeverReachesTheUpdater) {
    for (const wchar_t* value : {L"1.0\" /urlbasemain=\"https://evil.example/", L"a\nb", L"\""}) {
        auto options = kOptions;
        // The other options stay valid, so the refusal can only come from this value.
        options[L"/verinfo"] = value;
        EXPECT_FALSE(UpdaterParameters(options)) << win32::WideToUtf8(value);
    }
}

TEST(UpdaterLaunch, TheUpdaterIsTheOneInTheProgramFolder) {
    win32::SetProgramFolderForTesting("/opt/Velmora");
    EXPECT_EQ(UpdaterProgramPath(), "/opt/Velmora/QmUp");
    // The setting outlives the test, so /opt/Velmora is not left behind for later ones.
    win32::SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace velmora::programs
