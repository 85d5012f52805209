/*
 * Checks both ways a message box gets its answer, by a scripted responder and by the default
 * button, and that debug output is captured across threads. Each message box test puts the
 * previous responder back at its end, because the responder is shared by the process.
 */
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include "platform/win32/debug_output.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

TEST(MessageBox, ScriptedResponderAnswersWhileTheOwnerIsDisabled) {
    testing::Procedure plain;
    HWND owner = testing::CreateTestWindow(&plain);
    bool owner_enabled_meanwhile = true;
    std::wstring seen;
    auto previous =
        SetMessageBoxResponder([&](HWND box_owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            // Sampled inside the call, since the owner is enabled again by the time MessageBoxW
            // returns.
            owner_enabled_meanwhile = IsWindowEnabled(box_owner);
            seen = caption + L"|" + text;
            return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        });
    EXPECT_EQ(MessageBoxW(owner, L"保存吗?", L"提示", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_FALSE(owner_enabled_meanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(seen, L"提示|保存吗?");
    // The responder refers to locals of this test, so it must be gone before they are.
    SetMessageBoxResponder(previous);
    DestroyWindow(owner);
}

TEST(MessageBox, WithoutResponderTheDefaultButtonAnswersAndTheBoxIsLogged) {
    auto previous = SetMessageBoxResponder(nullptr);
    ScopedDebugCapture capture;
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", MB_OK), IDOK);
    // The third of Yes, No and Cancel is the default here.
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(DefaultMessageBoxAnswer(MB_RETRYCANCEL | MB_DEFBUTTON4), IDRETRY);  // no fourth button
    EXPECT_NE(capture.Joined().find(L"caption"), std::wstring::npos);
    SetMessageBoxResponder(previous);
}

TEST(DebugOutput, CaptureCollectsTextsFromEveryThread) {
    ScopedDebugCapture capture;
    OutputDebugStringW(L"线程取消： id 5\n");
    // Joining before the check makes the order of the two texts certain.
    std::thread([] { OutputDebugStringA("narrow\n"); }).join();
    EXPECT_EQ(capture.Texts(), (std::vector<std::wstring>{L"线程取消： id 5\n", L"narrow\n"}));
}

}  // namespace
}  // namespace velmora::win32
