// Tessaly run as the viewer runs it, against a private set of XDG folders, and checked with the
// desktop's own xdg-mime.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win32/registry.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace velmora::programs {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using velmora::testing::CommandOptions;
using velmora::testing::RunCommand;

// The space and the '$' are there on purpose: both need the quoting of the Exec line to come out
// right.
const char kViewer[] = "/opt/Velmora $1/Velmora";

// Runs the real program. Errors are captured because its messages go to stderr, and the tests look
// for them in the result's output.
velmora::testing::CommandResult Tessaly(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VELMORA_TESSALY_PROGRAM);
    CommandOptions options;
    options.captureErrors = true;
    return RunCommand(arguments, options);
}

std::string DefaultFor(const char* mimeType) {
    // Asks the desktop's own tool, which sees the result as other programs would. Its answer ends
    // with a line break, which is taken off for the comparison.
    auto answer = RunCommand({"xdg-mime", "query", "default", mimeType});
    while (!answer.output.empty() && answer.output.back() == '\n') answer.output.pop_back();
    return answer.output;
}

// The user's chosen default for a type as the mimeapps.list file says it, read with Python's
// own INI reader.
std::string ListedDefault(const fs::path& list, const char* mimeType) {
    // xdg-mime may name a program that merely supports the type, so the file itself is read to see
    // what was set. Without interpolation a '%' stays plain text, and optionxform=str keeps the
    // case of the keys. A missing file, section or key gives an empty line.
    auto answer = RunCommand({"python3", "-c",
                              "import configparser,sys; c=configparser.ConfigParser(interpolation=None); "
                              "c.optionxform=str; c.read(sys.argv[1]); "
                              "print(c.get('Default Applications', sys.argv[2], fallback=''))",
                              list.string(), mimeType});
    while (!answer.output.empty() && answer.output.back() == '\n') answer.output.pop_back();
    return answer.output;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class TessalyProgram : public ::testing::Test {
protected:
    // Gives each test its own data and configuration folders, so neither the user's real settings
    // nor another test's are touched.
    velmora::testing::TempEnvironment environment_;
};

TEST_F(TessalyProgram, MakesTheViewerTheDefaultForDrawingsAndGivesItUpAgain) {
    // Another program's default stays whatever happens to the drawings'.
    fs::create_directories(environment_.configHome());
    fs::create_directories(environment_.dataHome() / "applications");
    // The other program needs a desktop entry of its own, so that xdg-mime can find what the list
    // names.
    std::ofstream(environment_.dataHome() / "applications/editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\nMimeType=text/plain;\n";
    std::ofstream(environment_.configHome() / "mimeapps.list") << "[Default Applications]\ntext/plain=editor.desktop;\n";
    const fs::path list = environment_.configHome() / "mimeapps.list";

    // The path is given in double quotes here, which must not end up in the desktop entry, and
    // without them in the removal below.
    const auto made = Tessaly({"onFileRelation", "*", std::string("\"") + kViewer + "\"", "1"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    for (const char* type : {"image/vnd.dwg", "image/vnd.dxf", "model/vnd.dwf"}) {
        EXPECT_EQ(DefaultFor(type), "velmora.desktop") << type;
    }
    const std::string entry = ReadFile(environment_.dataHome() / "applications/velmora.desktop");
    // The C++ literal has four backslashes, so the file must hold two before "$1".
    EXPECT_THAT(entry, HasSubstr("\nExec=\"/opt/Velmora \\\\$1/Velmora\" doubleClickFile %f\n"));
    EXPECT_THAT(entry, HasSubstr("\nMimeType=image/vnd.dwg;image/vnd.dxf;model/vnd.dwf;\n"));
    EXPECT_TRUE(fs::exists(environment_.dataHome() / "mime/packages/velmora.xml"));
    // globs2 is written by update-mime-database, not by Tessaly, so this line shows that the tool
    // ran and accepted the package.
    EXPECT_THAT(ReadFile(environment_.dataHome() / "mime/globs2"), HasSubstr("image/vnd.dwg:*.dwg"));

    // "strong" moves the viewer's path to the fourth place. The other test of a removal's effect
    // is on text/plain, whose line must come through unchanged.
    const auto removed = Tessaly({"onRemoveRelation", "*", "strong", kViewer, "1"});
    ASSERT_EQ(removed.exitCode, 0) << removed.output;
    // No longer the user's default (the desktop may still offer it as a program that opens them).
    for (const char* type : {"image/vnd.dwg", "image/vnd.dxf", "model/vnd.dwf"}) {
        EXPECT_EQ(ListedDefault(list, type), "") << type;
    }
    // The raw value keeps its ';', while xdg-mime below answers with the name alone.
    EXPECT_EQ(ListedDefault(list, "text/plain"), "editor.desktop;");
    EXPECT_EQ(DefaultFor("text/plain"), "editor.desktop");
}

TEST_F(TessalyProgram, OneTypeCanBeAssociatedAlone) {
    ASSERT_EQ(Tessaly({"onFileRelation", "dxf", kViewer, "1"}).exitCode, 0);
    EXPECT_EQ(DefaultFor("image/vnd.dxf"), "velmora.desktop");
    const fs::path list = environment_.configHome() / "mimeapps.list";
    EXPECT_EQ(ListedDefault(list, "image/vnd.dxf"), "velmora.desktop");
    // The desktop entry lists all three types, but only the one asked for may become a default.
    EXPECT_EQ(ListedDefault(list, "image/vnd.dwg"), "");
}

TEST_F(TessalyProgram, TheNewFileReminderSwitchIsWhereTheViewerReadsIt) {
    // On, off and on again, so that each value is also written over the other and not just into a
    // new key.
    for (const char* on : {"1", "0", "1"}) {
        SCOPED_TRACE(on);
        ASSERT_EQ(Tessaly({"onNewFileComing", on, kViewer, "1"}).exitCode, 0);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"VelmoraFRSNEWFILE", 0, KEY_READ, &key), ERROR_SUCCESS);
        // Zeroed and longer than the value, so the text is terminated when it is compared below.
        wchar_t value[8] = {};
        // In bytes, not characters, as the registry call expects.
        DWORD size = sizeof value;
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(std::wstring(value), on[0] == '1' ? L"1" : L"0");
    }
}

TEST_F(TessalyProgram, RefusesWhatItCannotDoWithAMessage) {
    // Arguments that must be refused, and a part of the message that says why.
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{}, "usage"},
        {{"onOpen", "*", kViewer, "1"}, "unknown command: onOpen"},
        {{"onFileRelation", "pdf", kViewer, "1"}, "not a drawing type: pdf"},
        {{"onFileRelation", "*", "Velmora", "1"}, "must be absolute"},
        {{"onNewFileComing", "2", kViewer, "1"}, "takes 1 or 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto result = Tessaly(c.arguments);
        // Checked along with the message, so a command that prints an error but reports success
        // fails the test.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, HasSubstr(c.message));
    }
    // None of the refused commands may leave a desktop entry behind. The relative viewer path is
    // the closest call: its types are valid, and it is refused just before the first file is
    // written.
    EXPECT_FALSE(fs::exists(environment_.dataHome() / "applications/velmora.desktop"));
}

}  // namespace
}  // namespace velmora::programs
