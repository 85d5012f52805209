#pragma once
// The viewer page's side of the command console: it shows the prompts and messages of the
// running command and answers its text requests.

#include <string>

class ICmdNotify {
public:
    virtual ~ICmdNotify() = default;
    virtual void OnPrompt(const std::wstring& text) = 0;
    virtual std::wstring OnGetString(const std::wstring& prompt, int options) = 0;
};
