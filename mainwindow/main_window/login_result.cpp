/*
 * Looks a login's result code up in a fixed table and wraps the text in a dialog description, with
 * a branch of its own for the lent account.
 */
#include "mainwindow/main_window/login_result.h"

#include <map>

std::wstring LoginErrorText(int code) {
    static const std::map<int, std::wstring> texts = {
        {-10001, L"网络异常，请重新登录"},
        {-10002, L"服务器json解析异常，请重新登录"},
        {-10003, L"用户信息返回异常，请重新登录"},
        {-1, L"用户信息返回异常，请重新登录"},
        {-10, L"当前账号已达到最大的同时登录设备数"},
        {500, L"当前账号已达到最大的同时登录设备数"},
        {-10005, L"获取用户信息出现未知错误"},
        {-10006, L"无法同步用户信息"},
        {kLoginAccountLent, L"您的账户涉嫌租借账号行为，我们已暂\n时限制登录，如有异议，请联系客服"},
    };
    const auto it = texts.find(code);
    return it != texts.end() ? it->second : L"未知的错误，请联系客服";
}

std::optional<LoginResultPrompt> LoginResultPromptFor(int code, const std::wstring& display_id) {
    // Success has no entry in the table and would otherwise read as an unknown error.
    if (code == kLoginSucceeded) return std::nullopt;
    LoginResultPrompt prompt;
    prompt.ok_text = L"重新登录";
    if (code == kLoginAccountLent) {
        prompt.lines = {L"ID：" + display_id, LoginErrorText(code)};
        prompt.no_text = L"联系客服";
        prompt.no_opens_service = true;
    } else {
        // A code outside the table, such as 12345, still gives one line, the general text.
        prompt.lines = {LoginErrorText(code)};
        prompt.no_text = L"取消";
    }
    return prompt;
}
