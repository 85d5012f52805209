/*
 * Runs one table of texts through ParseProcessId and through the splash's --pid option, so the two
 * cannot drift apart in what they accept.
 */
#include "platform/programs/process_id.h"

#include <gtest/gtest.h>

#include "platform/programs/splash/splash_options.h"

namespace velmora::programs {
namespace {

TEST(ProcessId, OnlyIdsWithinTheRangeOfProcessIdsAreRead) {
    struct Case {
        const char* text;
        std::optional<pid_t> id;
    };
    // 2147483647 is the largest 32-bit id and the next number must fail. 4294967338 is 2^32 + 42,
    // which would turn into process 42 if it were truncated.
    const Case cases[] = {
        {"42", 42},           {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"4294967338", std::nullopt},
        {"0", std::nullopt},  {"-3", std::nullopt},       {"12x", std::nullopt},        {"", std::nullopt},
        {" 7", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProcessId(c.text), c.id);
        // The splash reads the viewer's id the same way.
        std::string error;
        const auto splash = ParseSplashOptions({"--pipename", "p", "--pid", c.text, "--resoure_dir", "/r"}, error);
        EXPECT_EQ(splash ? std::optional<pid_t>(splash->viewerPid) : std::nullopt, c.id);
    }
}

}  // namespace
}  // namespace velmora::programs
