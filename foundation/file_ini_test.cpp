#include "foundation/file_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/private_profile.h"
#include "foundation/text_conversion.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Utf16File(const std::wstring& text) { return "\xFF\xFE" + WToUtf16Le(text); }

class FileIniTest : public ::testing::Test {
protected:
    fs::path Path(const char* name) const { return env_.tempDir() / name; }
    CFileIni Open(const fs::path& path, const wchar_t* section = L"APP") {
        CFileIni ini;
        ini.SetFile(Utf82W(path.string()));
        ini.SetSection(section);
        return ini;
    }

    velmora::testing::TempEnvironment env_;
};

TEST_F(FileIniTest, NewFileIsUtf16AndWritesStayUtf16) {
    const fs::path path = Path("option_common.ini");
    CFileIni ini = Open(path);
    EXPECT_EQ(ReadBytes(path), "\xFF\xFE");
    EXPECT_TRUE(ini.WriteString(L"字体", L"微软雅黑"));
    EXPECT_TRUE(ini.WriteInt(L"scale_type", -2));
    ini.SetSection(L"PUBLIC");
    EXPECT_TRUE(ini.WriteBool(L"flag", true));
    EXPECT_EQ(ReadBytes(path), Utf16File(L"[APP]\r\n字体=微软雅黑\r\nscale_type=-2\r\n[PUBLIC]\r\nflag=1\r\n"));
    ini.SetFile(Utf82W(path.string()));  // an existing file is left alone
    EXPECT_EQ(ReadBytes(path).size(),
              Utf16File(L"[APP]\r\n字体=微软雅黑\r\nscale_type=-2\r\n[PUBLIC]\r\nflag=1\r\n").size());
}

TEST_F(FileIniTest, ExistingLayoutIsKeptAndKeysCompareWithoutCase) {
    const fs::path path = Path("a.ini");
    WriteBytes(path, Utf16File(L"; comment\r\n[App]\r\n Key = old \r\nother=1\r\n\r\n[Next]\r\nx=2\r\n"));
    CFileIni ini = Open(path);
    EXPECT_EQ(ini.GetString(L"KEY", L"d"), L"old");
    EXPECT_TRUE(ini.WriteString(L"key", L"new"));
    EXPECT_TRUE(ini.WriteString(L"added", L"3"));
    EXPECT_EQ(ReadBytes(path),
              Utf16File(L"; comment\r\n[App]\r\nKey=new\r\nother=1\r\nadded=3\r\n\r\n[Next]\r\nx=2\r\n"));
}

TEST_F(FileIniTest, FileWithoutBomIsCodePage936) {
    const fs::path path = Path("gbk.ini");
    WriteBytes(path, "[APP]\r\nname=\xD6\xD0\xCE\xC4\r\n");
    CFileIni ini = Open(path);
    EXPECT_EQ(ini.GetString(L"name", L""), L"中文");
    EXPECT_TRUE(ini.WriteString(L"more", L"图纸"));
    EXPECT_EQ(ReadBytes(path), "[APP]\r\nname=\xD6\xD0\xCE\xC4\r\nmore=\xCD\xBC\xD6\xBD\r\n");
}

TEST_F(FileIniTest, WritingAKeyLeavesTheBytesOfEveryOtherLineAlone) {
    // Lines that code page 936 cannot decode (UTF-8 text, stray bytes) and mixed line ends.
    const std::string head = "[APP]\r\nname=caf\xC3\xA9 5\xE2\x82\xAC\r\nraw=\xFF\x80\xA0\n";
    const std::string tail = "[Next]\nkey=1\nlast=\xE2\x82\xAC";
    const fs::path path = Path("mixed.ini");
    WriteBytes(path, head + tail);
    CFileIni ini = Open(path);
    EXPECT_TRUE(ini.WriteInt(L"count", 7));
    EXPECT_EQ(ReadBytes(path), head + "count=7\r\n" + tail);
    ini.SetSection(L"Next");
    EXPECT_TRUE(ini.WriteInt(L"key", 2));
    EXPECT_EQ(ReadBytes(path), head + "count=7\r\n[Next]\nkey=2\nlast=\xE2\x82\xAC");
}

TEST_F(FileIniTest, AUtf16FileCutInsideACharacterKeepsItsBytesAndTheValueWritten) {
    struct Case {
        const char* name;
        std::string before;
    };
    // Each ends in half of a UTF-16 code unit.
    const Case cases[] = {
        {"only the half unit",
         "\xFF\xFE"
         "A"},
        {"lines before it", Utf16File(L"Zs]\r\n=val\r\n") + "`"},
        {"its section before it", Utf16File(L"[APP]\r\nkey=1\r\n") + "`"},
        {"half a bracket after its section", Utf16File(L"[APP]\r\n") + "["},
        {"half an equals sign after a key", Utf16File(L"[APP]\r\nadded") + "="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Path("odd.ini");
        WriteBytes(path, c.before);
        CFileIni ini = Open(path);
        EXPECT_TRUE(ini.WriteString(L"added", L"值"));
        const std::string after = ReadBytes(path);
        EXPECT_EQ(after.substr(0, c.before.size()), c.before);
        EXPECT_EQ(after.size() % 2, 0u);
        EXPECT_EQ(ini.GetString(L"added", L""), L"值");
        EXPECT_TRUE(ini.WriteString(L"added", L"again"));
        EXPECT_EQ(ReadBytes(path).substr(0, c.before.size()), c.before);
        EXPECT_EQ(ini.GetString(L"added", L""), L"again");
    }
}

TEST_F(FileIniTest, Readers) {
    const fs::path path = Path("r.ini");
    const std::wstring longValue(300, L'v');
    WriteBytes(path, Utf16File(L"[APP]\r\nempty=\r\nlong=" + longValue +
                               L"\r\nquoted=\"a b\"\r\ntwo=2\r\nzero=0\r\nneg=-3\r\nword=abc\r\nbig=99999999999\r\n"
                               L"i64=1099511627776\r\nhalf=0.5\r\nlist=a , b\r\nlist2=a,,b,\r\n"));
    CFileIni ini = Open(path);
    EXPECT_EQ(ini.GetString(L"empty", L"dflt"), L"dflt");
    EXPECT_EQ(ini.GetString(L"missing", L"dflt"), L"dflt");
    EXPECT_EQ(ini.GetString(L"long", L""), longValue.substr(0, 259));
    EXPECT_EQ(ini.GetString(L"quoted", L""), L"a b");
    struct BoolCase {
        const wchar_t* key;
        bool defaultValue;
        bool expected;
    };
    for (const auto& c : {BoolCase{L"two", false, true}, BoolCase{L"zero", true, false}, BoolCase{L"neg", true, false},
                          BoolCase{L"word", true, false}, BoolCase{L"empty", true, true}}) {
        EXPECT_EQ(ini.GetBool(c.key, c.defaultValue), c.expected) << c.key;
    }
    EXPECT_EQ(ini.GetInt(L"neg", 7), -3);
    EXPECT_EQ(ini.GetInt(L"word", 7), 0);
    EXPECT_EQ(ini.GetInt(L"empty", 7), 7);
    EXPECT_EQ(ini.GetIntFromText(L"big", 0), INT32_MAX);
    EXPECT_EQ(ini.GetIntFromText(L"word", 5), 0);
    EXPECT_EQ(ini.GetInt64(L"i64", 0), int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(ini.GetDouble(L"half", 0), 0.5);
    EXPECT_FLOAT_EQ(ini.GetFloat(L"half", 0), 0.5f);
    EXPECT_EQ(ini.GetStringList(L"list", L","), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(ini.GetStringList(L"list2", L","), (std::vector<std::wstring>{L"a", L"", L"b", L""}));
    EXPECT_TRUE(ini.GetStringList(L"missing", L",").empty());
    int32_t counter = 11;
    EXPECT_FALSE(ini.GetLong(L"missing", counter));
    EXPECT_EQ(counter, 11);
    EXPECT_TRUE(ini.GetLong(L"neg", counter));
    EXPECT_EQ(counter, -3);
}

TEST_F(FileIniTest, WriterFormats) {
    const fs::path path = Path("w.ini");
    CFileIni ini = Open(path, L"S");
    EXPECT_TRUE(ini.WriteDouble(L"d", 0.5));
    EXPECT_TRUE(ini.WriteInt64(L"i", int64_t{1} << 40));
    EXPECT_TRUE(ini.WriteByte(L"b", 255));
    EXPECT_TRUE(ini.WriteInt(L"u", 4294967295u));
    EXPECT_TRUE(ini.WriteStringList(L"l1", {L"a", L"b"}));
    EXPECT_TRUE(ini.WriteStringList(L"l2", {}));
    EXPECT_TRUE(ini.WriteStringList(L"l3", {L"", L"b"}));
    EXPECT_TRUE(ini.WriteStringList(L"l4", {L"a", L"", L"c"}));
    EXPECT_EQ(
        ReadBytes(path),
        Utf16File(L"[S]\r\nd=0.500000\r\ni=1099511627776\r\nb=255\r\nu=-1\r\nl1=a,b\r\nl2=\r\nl3=b\r\nl4=a,,c\r\n"));
}

TEST_F(FileIniTest, RefusedWritesLeaveTheFileAlone) {
    const fs::path path = Path("keep.ini");
    CFileIni ini = Open(path);
    ASSERT_TRUE(ini.WriteString(L"k", L"v"));
    const std::string before = ReadBytes(path);
    EXPECT_FALSE(ini.WriteString(L"k", L"v\r\n[injected]\r\nx=1"));
    EXPECT_FALSE(ini.WriteString(L"a=b", L"v"));
    EXPECT_FALSE(ini.WriteString(L"k", std::wstring(L"v\0w", 3)));
    chmod(path.c_str(), 0444);
    if (access(path.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(ini.WriteString(L"k", L"w"));
    }
    EXPECT_EQ(ReadBytes(path), before);

    CFileIni nowhere = Open(env_.tempDir() / "missing-folder" / "x.ini");
    EXPECT_FALSE(fs::exists(env_.tempDir() / "missing-folder"));
    EXPECT_FALSE(nowhere.WriteString(L"k", L"v"));
    EXPECT_EQ(nowhere.GetString(L"k", L"d"), L"d");
}

TEST_F(FileIniTest, TwoProcessesWritingAtOnceLoseNothing) {
    const fs::path path = Path("config.ini");
    Open(path, L"TIPSERVER");
    constexpr int kKeys = 40;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            CFileIni ini;
            ini.SetFile(Utf82W(path.string()));
            ini.SetSection(child == 0 ? L"TIPSERVER" : L"PUBLIC");
            bool ok = true;
            for (int i = 0; i < kKeys; ++i) ok = ini.WriteInt((L"k" + std::to_wstring(i)).c_str(), i + child) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int child = 0; child < 2; ++child) {
        CFileIni ini = Open(path, child == 0 ? L"TIPSERVER" : L"PUBLIC");
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(ini.GetIntFromText((L"k" + std::to_wstring(i)).c_str(), -1), i + child);
    }
    for (const auto& entry : fs::directory_iterator(env_.tempDir())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST(PrivateProfile, StringBufferLimitsAndDefaults) {
    velmora::testing::TempEnvironment env;
    const std::wstring file = Utf82W((env.tempDir() / "p.ini").string());
    ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"abcdef", file.c_str()));
    wchar_t buffer[4];
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"K", L"", buffer, 4, file.c_str()), 3u);
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"none", L"de  ", buffer, 4, file.c_str()), 2u);
    EXPECT_STREQ(buffer, L"de");
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", buffer, 0, file.c_str()), 0u);
}

}  // namespace
