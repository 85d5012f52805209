#pragma once
// What the viewer tells the user after the account library reports the result of a login.

#include <optional>
#include <string>
#include <vector>

// The result code the library reports for a successful login.
constexpr int kLoginSucceeded = 1;
// The code of an account suspected of being lent out; its dialog names the account and offers
// the customer service.
constexpr int kLoginAccountLent = -13;

// The text of a result code; codes it does not know give "未知的错误，请联系客服".
std::wstring LoginErrorText(int code);

struct LoginResultPrompt {
    std::vector<std::wstring> lines;
    std::wstring ok_text;  // logs in again
    std::wstring no_text;
    // The secondary button opens the customer service and leaves the dialog open.
    bool no_opens_service = false;
};

// The dialog for a result code; nullopt for a successful login, which needs none.
std::optional<LoginResultPrompt> LoginResultPromptFor(int code, const std::wstring& display_id);
