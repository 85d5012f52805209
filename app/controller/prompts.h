#pragma once
// The questions and notices the controller puts to the user, each a modal dialog over the top
// window. Behind an interface so that tests (and headless runs) can answer them.

#include <memory>
#include <string>
#include <vector>

// Answers of the save question.
constexpr int kSaveAnswerSave = 1;
constexpr int kSaveAnswerDiscard = 2;
constexpr int kSaveAnswerCancel = 8;

class IControllerPrompts {
public:
    virtual ~IControllerPrompts() = default;
    // "是否需要保存文件？" over the names of the drawings it is about, with "保存" (1), "不保存" (2)
    // and "取消" (8, also the close button and Esc).
    virtual int AskSave(const std::vector<std::wstring>& paths) = 0;
    // A command is running on the current drawing.
    virtual void TellEditing() = 0;
    // "是否从列表中移除该文件？"; true for "确定".
    virtual bool AskRemoveFromHistory() = 0;
    // Saves the user asked for did not happen, so those drawings stay open.
    virtual void TellNotSaved(const std::vector<std::wstring>& paths) = 0;
};

// The real dialogs.
std::unique_ptr<IControllerPrompts> MakeDialogPrompts();
