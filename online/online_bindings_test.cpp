#include <gtest/gtest.h>

#include <filesystem>

#include "online/dump_catch.h"
#include "platform/win32/message_box.h"
#include "platform/win32/program_folder.h"
#include "testing/temp_environment.h"

namespace {

// Collects the message boxes shown while it lives.
struct ShownBoxes {
    ShownBoxes() {
        previous = velmora::win32::SetMessageBoxResponder(
            [this](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
                texts.push_back(caption + L": " + text);
                return IDOK;
            });
    }
    ~ShownBoxes() { velmora::win32::SetMessageBoxResponder(previous); }
    std::vector<std::wstring> texts;
    velmora::win32::MessageBoxResponder previous;
};

struct ProgramFolder {
    explicit ProgramFolder(const std::string& folder) { velmora::win32::SetProgramFolderForTesting(folder); }
    ~ProgramFolder() { velmora::win32::SetProgramFolderForTesting(""); }
};

TEST(CrashCatcherBindingTest, RegistersTheObserverWithTheRealCatcherOrSaysWhyItCannot) {
    velmora::testing::TempEnvironment environment;
    {
        ProgramFolder folder(VELMORA_PARTNER_DIR);
        ShownBoxes boxes;
        CTolvaneDll binding;
        CBLLDumpCatchUpload observer;
        EXPECT_TRUE(RegisterCrashObserver(binding, observer));
        EXPECT_TRUE(boxes.texts.empty());
    }
    {
        ProgramFolder folder(environment.root().string());  // no library there
        ShownBoxes boxes;
        CTolvaneDll binding;
        CBLLDumpCatchUpload observer;
        EXPECT_FALSE(RegisterCrashObserver(binding, observer));
        EXPECT_EQ(boxes.texts, (std::vector<std::wstring>{L"提示: 无法加载DLL,tolvane.dll"}));
    }
}

TEST(CrashCatcherBindingTest, ObserverTakesOneCrashPerRun) {
    CBLLDumpCatchUpload observer;
    observer.SetUserInfo("1.0.0.1", "u1", "m1");
    EXPECT_EQ(observer.OnCatch(nullptr, "first"), 1);
    EXPECT_EQ(observer.OnCatch(nullptr, "second"), 1);
    EXPECT_EQ(observer.UploadCount(), 1);
    EXPECT_EQ(observer.Fields().at("exception"), "first");
    EXPECT_EQ(observer.Fields().at("uid"), "u1");
}

}  // namespace
