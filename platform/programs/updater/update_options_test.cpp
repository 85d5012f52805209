/*
 * Checks the command line parser from both sides: one full set of arguments that has to come
 * through value by value, and a table of changes that each spoil an otherwise sound set. The
 * table's cases alter one argument at a time, so a refusal can be put down to that argument. The
 * message is compared as well, which shows that the intended check refused it.
 */
#include "platform/programs/updater/update_options.h"

#include <gtest/gtest.h>

namespace velmora::programs {
namespace {

// Mixes quoted and bare values because both forms reach the updater. The path with a space has to
// stay whole, and the service address gains its closing slash.
TEST(UpdateOptions, TakesTheViewersKeyValueArgumentsQuotedOrNot) {
    std::string error;
    const auto options = ParseUpdateOptions({"/appfile=/opt/Velmora dir/Velmora", "/inipath=\"/data/x/config.ini\"",
                                             "/oversea=0", "/ppid=\"4321\"", "/urlbasemain=https://app.example",
                                             "/verinfo=235-001-262-1.0.0.1"},
                                            error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->appFile, "/opt/Velmora dir/Velmora");
    EXPECT_EQ(options->iniPath, "/data/x/config.ini");
    EXPECT_FALSE(options->oversea);
    EXPECT_EQ(options->viewerPid, 4321);
    EXPECT_EQ(options->serviceBase, "https://app.example/");
    EXPECT_EQ(options->versionInfo, "235-001-262-1.0.0.1");
}

TEST(UpdateOptions, RefusesMissingOrUnsoundValues) {
    const std::vector<std::string> sound = {"/appfile=/opt/Velmora/Velmora", "/ppid=42",
                                            "/urlbasemain=https://app.example/", "/verinfo=v"};
    // One spoiled argument and a part of the message it has to produce.
    struct Case {
        std::string replace;  // the key to change
        std::string with;     // the new argument ("" drops it)
        const char* message;
    };
    const Case cases[] = {
        {"/ppid", "", "missing /ppid"},
        {"/ppid", "/ppid=12x", "not a process id"},
        {"/ppid", "/ppid=-3", "not a process id"},
        {"/ppid", "/ppid=4294967338", "not a process id"},  // 42 once wrapped to 32 bits
        {"/appfile", "/appfile=Velmora", "not an absolute path"},
        {"/urlbasemain", "/urlbasemain=http://app.example/", "not an https address"},
        {"/urlbasemain", "/urlbasemain=file:///etc/", "not an https address"},
        {"/verinfo", "verinfo=v", "not a key=\"value\" option"},
        {"/verinfo", "/verinfo=1.0\" /urlbasemain=https://evil.example/", "holds a double quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with);
        std::vector<std::string> arguments;
        for (const auto& argument : sound) {
            // The '=' belongs to the comparison so that only the exact key matches. The
            // replacement takes the old argument's place; an empty one leaves the key out, which
            // gives "missing /ppid" in the first case.
            if (argument.rfind(c.replace + "=", 0) != 0) arguments.push_back(argument);
            else if (!c.with.empty()) arguments.push_back(c.with);
        }
        std::string error;
        EXPECT_FALSE(ParseUpdateOptions(arguments, error));
        // A refusal for another reason would pass the check above, so the text decides.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace velmora::programs
