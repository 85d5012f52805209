#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/controller/history_data.h"
#include "app/controller/history_file.h"
#include "foundation/native_path.h"
#include "foundation/text_conversion.h"
#include "testing/run_command.h"
#include "testing/samples.h"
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

TEST_F(ReadHistory, OddElementsAreHandled) {
    const std::wstring a = File(L"a.dxf");
    const std::wstring b = File(L"b.dxf");
    const std::wstring entry_a = L"{\"path\":" + Json(a) + L",\"name\":\"a.dxf\",\"size\":12,\"readTime\":\"x\"}";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> paths;
    } cases[] = {
        {"empty history", WToUtf16Le(L"null"), {}},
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
    WriteHistory(cases[1].bytes);
    EXPECT_EQ(CMgrHistory(WidePath(history_path_)).All()->GetItem(0)->size, L"12");
    WriteHistory(cases[4].bytes);
    EXPECT_EQ(CMgrHistory(WidePath(history_path_)).All()->GetItem(0)->name, L"");
}

// Histories written by other editors are read; one that cannot be read wholly is set aside as
// it was (and what could be read of it is kept); none is written over with an empty history.
TEST_F(ReadHistory, OtherFormsAreReadAndADamagedFileIsSetAsideWhole) {
    const std::wstring a = File(L"a.dxf");
    const std::wstring b = File(L"b.dxf");
    const auto entry = [](const std::wstring& path) {
        return L"{\"name\":\"x\",\"path\":" + Json(path) + L",\"readTime\":\"2024-01-02\",\"size\":\"1B\"}";
    };
    const std::wstring two = L"[\n\t" + entry(a) + L",\n\t" + entry(b) + L"\n]\n";
    std::string nested;
    {
        std::ifstream in(velmora::testing::SamplesDir() / "fuzz/app_read_history/nesting-1001-uncaught-runtime-error.json",
                         std::ios::binary);
        nested.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(nested.empty());
    }
    const std::string ours = WToUtf16Le(two);
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> paths;
        bool set_aside;
    } cases[] = {
        {"ours", ours, {a, b}, false},
        {"UTF-16 with a byte-order mark", "\xFF\xFE" + ours, {a, b}, false},
        {"UTF-8", W2Utf8(two), {a, b}, false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + W2Utf8(two), {a, b}, false},
        {"cut inside the second entry", ours.substr(0, ours.size() - 40), {a}, true},
        {"cut after the first entry's comma", WToUtf16Le(L"[" + entry(a) + L","), {a}, true},
        {"cut inside the first entry", ours.substr(0, 30), {}, true},
        {"not JSON", WToUtf16Le(L"]]]{"), {}, true},
        {"not a list", WToUtf16Le(L"{\"path\":1}"), {}, true},
        {"nested 1001 deep", nested, {}, true},
        {"empty history", WToUtf16Le(L"null"), {}, false},
    };
    const fs::path aside = env_.root() / "cache_read_history.json.bad";
    for (const auto& c : cases) {
        fs::remove(aside);
        WriteHistory(c.bytes);
        EXPECT_EQ(LoadedPaths(), c.paths) << c.what;  // loaded, then saved at its end
        EXPECT_EQ(fs::exists(aside), c.set_aside) << c.what;
        if (c.set_aside && fs::exists(aside)) {
            std::ifstream in(aside, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes) << c.what;
        }
        // What was read is kept: the next start reads it again, from our own form.
        EXPECT_EQ(LoadedPaths(), c.paths) << c.what;
    }

    // Too large to be a history: set aside unread.
    fs::remove(aside);
    WriteHistory(ours);
    fs::resize_file(history_path_, kMaxHistoryFileBytes + 1);
    EXPECT_EQ(LoadedPaths(), std::vector<std::wstring>{});
    EXPECT_EQ(fs::file_size(aside), kMaxHistoryFileBytes + 1);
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
