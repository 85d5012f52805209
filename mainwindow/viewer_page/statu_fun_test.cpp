/*
 * Checks the settings object against its ini file from both sides: what a run leaves behind when
 * it ends, and what a start makes of values typed in by hand. Both tests work in temporary folders
 * and use a plain CFileIni as the other reader or writer, so a mistake made alike in CStatuFun's
 * load and save would still show.
 */
#include "mainwindow/viewer_page/statu_fun.h"

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "testing/temp_environment.h"

namespace {

// The slash is needed because CStatuFun appends the file name straight to the folder.
std::wstring Folder(const velmora::testing::TempEnvironment& env) { return Utf82W(env.tempDir().string()) + L"/"; }

TEST(CStatuFun, StartsWithTheDefaultsAndWritesAllSixKeysAtExit) {
    velmora::testing::TempEnvironment env;
    const std::wstring folder = Folder(env);
    {
        // Lives in a block of its own because the destructor does the writing: the file can be
        // read back after the brace.
        CStatuFun state(folder);
        EXPECT_EQ(state.scale_type, 19);
        EXPECT_EQ(state.view_bkgnd_color, 0);
        EXPECT_EQ(state.settext_font, L"微软雅黑");
        EXPECT_EQ(state.settext_color, 255);
        EXPECT_FALSE(state.settext_bold);
        EXPECT_EQ(state.settext_size, 0);
        state.scale_type = 20;
        state.view_bkgnd_color = 0xFFFFFF;
        state.settext_font = L"黑体";
        state.settext_bold = true;
        state.settext_size = 350;
        state.current_command = 8;  // transient: not written
    }
    CFileIni file;
    file.SetFile(folder + CStatuFun::kFileName);
    file.SetSection(L"APP");
    EXPECT_EQ(file.GetString(L"scale_type", L""), L"20");
    EXPECT_EQ(file.GetString(L"view_bkgnd_color", L""), L"16777215");
    EXPECT_EQ(file.GetString(L"settext_font", L""), L"黑体");
    EXPECT_EQ(file.GetString(L"settext_color", L""), L"255");
    EXPECT_EQ(file.GetString(L"settext_bold", L""), L"1");
    EXPECT_EQ(file.GetString(L"settext_size", L""), L"350");
    // The fallback comes back when the key is missing, which shows that the command was not
    // written.
    EXPECT_EQ(file.GetString(L"current_command", L"absent"), L"absent");

    CStatuFun next(folder);  // the next run starts where this one ended
    EXPECT_EQ(next.scale_type, 20);
    EXPECT_EQ(next.settext_font, L"黑体");
    EXPECT_TRUE(next.settext_bold);
    EXPECT_EQ(next.current_command, 0);
}

// What a hand-edited file reads as. A zoom choice that names another command reads as the fit,
// so that the zoom button never runs that command.
TEST(CStatuFun, ReadsEditedValuesSafely) {
    struct Case {
        const wchar_t* key;
        const wchar_t* text;
        int scaleType;
        bool bold;
        int size;
    };
    // After the text come the expected zoom, bold and size. 15 is a number but no zoom command, so
    // it gives 19 just as abc does.
    const Case cases[] = {
        {L"scale_type", L"21", 21, false, 0}, {L"scale_type", L"15", 19, false, 0},
        {L"scale_type", L"0", 19, false, 0},  {L"scale_type", L"abc", 19, false, 0},
        {L"settext_bold", L"2", 19, true, 0}, {L"settext_bold", L"0", 19, false, 0},
        {L"settext_bold", L"", 19, false, 0}, {L"settext_size", L"x", 19, false, 0},
        {L"settext_size", L"70", 19, false, 70},
    };
    for (const Case& c : cases) {
        // A new folder per case keeps one case's keys out of the next. Declared first, it outlives
        // state, whose destructor still writes there.
        velmora::testing::TempEnvironment env;
        CFileIni file;
        file.SetFile(Folder(env) + CStatuFun::kFileName);
        file.SetSection(L"APP");
        file.WriteString(c.key, c.text);
        CStatuFun state(Folder(env));
        const std::string what = W2Utf8(std::wstring(c.key) + L"=" + c.text);
        EXPECT_EQ(state.scale_type, c.scaleType) << what;
        EXPECT_EQ(state.settext_bold, c.bold) << what;
        EXPECT_EQ(state.settext_size, c.size) << what;
    }
}

}  // namespace
