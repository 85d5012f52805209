#pragma once
// One use of the clipboard: text, and file lists that are marked as cut or copied.
// Results: 0 success, 0x80000001 for empty input, 1 from Get when there is neither files nor
// text, otherwise the system error of the failing step. Each operation closes the clipboard
// before it returns unless Open was called first.

#include <string>
#include <vector>

#include "platform/win32/base_types.h"

constexpr DWORD kClipboardEmptyInput = 0x80000001;

enum ClipboardKind { kClipboardNothing = 0, kClipboardText = 1, kClipboardCopiedFiles = 2, kClipboardCutFiles = 3 };

class CClipboardSession {
public:
    CClipboardSession() = default;
    ~CClipboardSession() { Close(); }
    CClipboardSession(const CClipboardSession&) = delete;
    CClipboardSession& operator=(const CClipboardSession&) = delete;

    DWORD Open();
    void Close();
    DWORD IsOpen() const { return opened_; }
    DWORD Empty();
    DWORD SetText(const std::wstring& text);
    DWORD SetFiles(const std::vector<std::wstring>& paths, bool cut);
    DWORD Get(int& kind, std::vector<std::wstring>& list);

private:
    DWORD opened_ = 0;
};
