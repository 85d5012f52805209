#include "mainwindow/main_window/advert_script.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "testing/run_command.h"

namespace {

using velmora::win32::WideToUtf8;

// The status the advert library reports is data: whatever it holds, a script engine running
// the script calls adStatus once with exactly that text, and nothing of it runs as code.
TEST(AdvertStatusScript, CarriesAnyStatusAsOneStringArgument) {
    if (velmora::testing::RunCommand({"node", "--version"}).exitCode != 0) GTEST_SKIP() << "node is not installed";
    const std::string check = "let seen = [];\n"
                              "function adStatus(s) { seen.push(s); }\n"
                              "eval(process.argv[1]);\n"
                              "process.stdout.write(seen.length === 1 && seen[0] === process.argv[2] ? 'same' :\n"
                              "                     JSON.stringify(seen));\n";
    const std::wstring statuses[] = {
        L"ok",
        L"已加载 3 条广告",
        L"it's done",
        L"'); adStatus('injected'); ('",
        L"back\\slash\\",
        L"line\nbreak\rreturn",
        L"para\u2028sep\u2029end",
        L"</script><script>x()</script>",
        L"emoji \U0001F600 and \t tab \"quoted\"",
        L"",
    };
    for (const std::wstring& status : statuses) {
        const auto result = velmora::testing::RunCommand(
            {"node", "-e", check, WideToUtf8(AdvertStatusScript(status)), WideToUtf8(status)},
            {std::chrono::seconds(30), true});
        EXPECT_EQ(result.output, "same") << WideToUtf8(status);
    }
}

}  // namespace
