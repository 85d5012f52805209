#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/controller/history_data.h"
#include "foundation/native_path.h"
#include "foundation/text_conversion.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

class ReadHistory : public ::testing::Test {
protected:
    std::wstring File(const std::wstring& name, const std::string& bytes = "drawing") {
        fs::path path = env_.root() / NativeFsPath(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return WidePath(path);
    }
    void WriteHistory(const std::string& bytes) { std::ofstream(history_path_, std::ios::binary) << bytes; }
    // The history file as UTF-16LE without a byte-order mark, from JSON written by hand.
    void WriteHistoryJson(const std::wstring& json) { WriteHistory(WToUtf16Le(json)); }
    std::vector<std::wstring> LoadedPaths() {
        CMgrHistory history(WidePath(history_path_));
        std::vector<std::wstring> paths;
        for (int row = 0; row < history.All()->GetCount(); ++row) paths.push_back(history.All()->GetItem(row)->path);
        return paths;
    }
    static std::wstring Json(const std::wstring& text) {
        std::wstring quoted = L"\"";
        for (wchar_t c : text) quoted += c == L'"' || c == L'\\' ? std::wstring(L"\\") + c : std::wstring(1, c);
        return quoted + L"\"";
    }

    velmora::testing::TempEnvironment env_;
    fs::path history_path_ = env_.root() / "cache_read_history.json";
};

TEST_F(ReadHistory, ChineseAndSupplementaryCharactersSurviveASaveAndALoad) {
    const std::wstring plan = File(L"平面图𠀀.dxf", std::string(1536, 'x'));
    const std::wstring older = File(L"older.dwg");
    {
        CMgrHistory history(WidePath(history_path_));
        EXPECT_FALSE(history.Add(older));
        EXPECT_FALSE(history.Add(plan));
        EXPECT_TRUE(history.Add(older));  // moves to the top again
    }
    // An independent reader: UTF-16LE without a byte-order mark, a JSON array of four strings.
    const std::string script =
        "import json,sys\n"
        "raw=open(sys.argv[1],'rb').read()\n"
        "assert not raw.startswith(b'\\xff\\xfe')\n"
        "for e in json.loads(raw.decode('utf-16-le')):\n"
        "  print(sorted(e)==['name','path','readTime','size'], e['path'], e['name'], e['size'])\n";
    auto result = velmora::testing::RunCommand({"python3", "-c", script, history_path_.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "True " + NativePath(older) + " older.dwg 7.00B\nTrue " + NativePath(plan) +
                                 " 平面图𠀀.dxf 1.50KB\n");

    CMgrHistory loaded(WidePath(history_path_));
    ASSERT_EQ(loaded.All()->GetCount(), 2);
    EXPECT_EQ(loaded.All()->GetItem(1)->path, plan);
    EXPECT_EQ(loaded.All()->GetItem(1)->name, L"平面图𠀀.dxf");
    EXPECT_EQ(loaded.All()->GetItem(1)->read_time, TodayString());
}

TEST_F(ReadHistory, FilesThatAreNotOursLoadNothingAndOddElementsAreHandled) {
    const std::wstring a = File(L"a.dxf");
    const std::wstring b = File(L"b.dxf");
    const std::wstring entry_a = L"{\"path\":" + Json(a) + L",\"name\":\"a.dxf\",\"size\":12,\"readTime\":\"x\"}";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> paths;
    } cases[] = {
        {"empty history", WToUtf16Le(L"null"), {}},
        {"with a byte-order mark", "\xFF\xFE" + WToUtf16Le(L"[" + entry_a + L"]"), {}},
        {"UTF-8 text", W2Utf8(L"[" + entry_a + L"]"), {}},
        {"a number for the size, a text that is not an object",
         WToUtf16Le(L"[" + entry_a + L",\"stray\"]"), {a}},
        {"a path listed twice keeps the first place",
         WToUtf16Le(L"[" + entry_a + L",{\"path\":" + Json(b) + L"}," + entry_a + L"]"), {a, b}},
        {"a file that has gone", WToUtf16Le(L"[{\"path\":\"/nowhere/x.dxf\"}]"), {}},
        {"a member that is an array or object reads as empty",
         WToUtf16Le(L"[{\"path\":" + Json(a) + L",\"name\":[1],\"size\":{\"k\":1}}]"), {a}},
    };
    for (const auto& c : cases) {
        WriteHistory(c.bytes);
        EXPECT_EQ(LoadedPaths(), c.paths) << c.what;
    }
    // The number was read as its text; the array member as empty.
    WriteHistory(cases[3].bytes);
    EXPECT_EQ(CMgrHistory(WidePath(history_path_)).All()->GetItem(0)->size, L"12");
    WriteHistory(cases[6].bytes);
    EXPECT_EQ(CMgrHistory(WidePath(history_path_)).All()->GetItem(0)->name, L"");
}

TEST_F(ReadHistory, RemovingTakesThePathFromBothListsAndAFailedSaveSaysSo) {
    const std::wstring a = File(L"a.dxf");
    const std::wstring b = File(L"b.dxf");
    {
        CMgrHistory history(WidePath(history_path_));
        history.Add(a);
        history.Add(b);
        history.Filtered()->AddNew(a);
        EXPECT_FALSE(history.Remove(L""));
        EXPECT_TRUE(history.Remove(a));
        EXPECT_EQ(history.All()->IndexOf(a), -1);
        EXPECT_EQ(history.Filtered()->GetCount(), 0);
    }
    EXPECT_EQ(LoadedPaths(), std::vector<std::wstring>{b});

    // The history file's place taken by a folder: the save fails and says so.
    fs::path blocked = env_.root() / "blocked.json";
    fs::create_directories(blocked / "inside");
    CMgrHistory history(WidePath(blocked));
    history.Add(a);
    EXPECT_FALSE(history.Save());
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}

}  // namespace
