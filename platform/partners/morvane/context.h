#pragma once
// What the account library's interfaces share: the state file, the product identity the viewer
// hands in, the service addresses and the window that hears about logins.

#include <atomic>
#include <mutex>
#include <string>

#include "platform/partners/morvane/state_file.h"
#include "platform/win32/base_types.h"
#include "platform/win32/program_version.h"

namespace velmora::morvane {

struct Product {
    std::string code1, code2, code3;
    std::string appKey;         // a secret: sent only as a signature, never logged
    std::string appServerBase;  // pages and the server configuration
    std::string extra;
};

class Context {
public:
    StateFile state;
    std::atomic<bool> cancel{false};  // ends network waits when the library is released

    Product product() const;
    void SetProduct(Product product);
    std::string serviceBase() const;
    void SetServiceBase(std::string base);

    void SetNotifyWindow(HWND window) { window_ = window; }
    // Posts to the notify window (nothing without one).
    void Notify(UINT message, LPARAM lParam) const;

    static std::string Version() { return VELMORA_VERSION; }
    // See partners::MachineCode.
    static std::string MachineCode();
    // The device's own user: the same id on every start on this machine.
    std::string DefaultUserId() const;

private:
    mutable std::mutex mutex_;
    Product product_;
    std::string serviceBase_;
    std::atomic<HWND> window_{nullptr};
};

std::string Sha256Hex(const std::string& text);

}  // namespace velmora::morvane
