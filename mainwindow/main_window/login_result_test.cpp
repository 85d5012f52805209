/*
 * Runs result codes through LoginResultPromptFor and compares lines, buttons and the
 * customer-service flag with a table, then checks that success gives no prompt.
 */
#include "mainwindow/main_window/login_result.h"

#include <gtest/gtest.h>

namespace {

// The dialog after each login result the account library reports.
TEST(LoginResult, EachCodeHasItsTextAndButtons) {
    struct Case {
        int code;
        std::vector<std::wstring> lines;
        const wchar_t* no_text;
    };
    // Codes -10 and 500 share a text, as do -10003 and -1; 12345 and 0 stand for codes the table
    // does not know.
    const Case cases[] = {
        {-10001, {L"网络异常，请重新登录"}, L"取消"},
        {-10002, {L"服务器json解析异常，请重新登录"}, L"取消"},
        {-10003, {L"用户信息返回异常，请重新登录"}, L"取消"},
        {-1, {L"用户信息返回异常，请重新登录"}, L"取消"},
        {-10, {L"当前账号已达到最大的同时登录设备数"}, L"取消"},
        {500, {L"当前账号已达到最大的同时登录设备数"}, L"取消"},
        {-10005, {L"获取用户信息出现未知错误"}, L"取消"},
        {-10006, {L"无法同步用户信息"}, L"取消"},
        {12345, {L"未知的错误，请联系客服"}, L"取消"},
        {0, {L"未知的错误，请联系客服"}, L"取消"},
        {-13, {L"ID：U-7781", L"您的账户涉嫌租借账号行为，我们已暂\n时限制登录，如有异议，请联系客服"}, L"联系客服"},
    };
    for (const Case& c : cases) {
        const auto prompt = LoginResultPromptFor(c.code, L"U-7781");
        // An ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(prompt) << c.code;
        EXPECT_EQ(prompt->lines, c.lines) << c.code;
        EXPECT_EQ(prompt->ok_text, L"重新登录") << c.code;
        EXPECT_EQ(prompt->no_text, c.no_text) << c.code;
        // Only -13 may set the flag.
        EXPECT_EQ(prompt->no_opens_service, c.code == -13) << c.code;
    }
}

TEST(LoginResult, SuccessNeedsNoDialog) { EXPECT_FALSE(LoginResultPromptFor(kLoginSucceeded, L"U-1")); }

}  // namespace
