#pragma once
// One instance of the viewer per user: a named mutex tells whether another instance runs, and
// when asked, the running instance's main window is found by class and title (in whichever
// process it lives) and brought to the front.

#include <string>

#include "platform/win32/base_types.h"

class CSingleExe {
public:
    CSingleExe() { ResetDefaults(); }
    CSingleExe(const std::wstring& mutexName, const std::wstring& windowClass, const std::wstring& windowTitle);
    virtual ~CSingleExe() { CloseMutex(); }
    CSingleExe(const CSingleExe&) = delete;
    CSingleExe& operator=(const CSingleExe&) = delete;

    // True when this process created the mutex. A mutex that cannot be created counts as another
    // instance. With activate-existing set, a second instance brings the first one's window up.
    virtual bool IsFirstInstance();
    virtual bool CloseMutex();
    virtual bool Uninit() {
        Cleanup();
        return true;
    }
    virtual void ResetDefaults();
    virtual void Cleanup() { CloseMutex(); }

    void SetMutexName(const wchar_t* name) { mutexName_ = name ? name : L""; }
    const wchar_t* GetMutexName() const { return mutexName_.c_str(); }
    void SetWindowClass(const wchar_t* name) { windowClass_ = name ? name : L""; }
    const wchar_t* GetWindowClass() const { return windowClass_.c_str(); }
    void SetWindowTitle(const std::wstring& title) { windowTitle_ = title; }
    std::wstring GetWindowTitle() const { return windowTitle_; }
    HANDLE GetMutexHandle() const { return mutex_; }
    void SetActivateExisting(bool activate) { activateExisting_ = activate; }
    bool GetActivateExisting() const { return activateExisting_; }
    void SetFindTimeout(DWORD milliseconds) { findTimeout_ = milliseconds; }
    DWORD GetFindTimeout() const { return findTimeout_; }

private:
    std::wstring mutexName_;
    std::wstring windowClass_;
    std::wstring windowTitle_;
    HANDLE mutex_ = nullptr;
    bool activateExisting_ = true;
    DWORD findTimeout_ = 120000;
};
