#include "platform/partners/morvane/context.h"

#include <openssl/evp.h>

#include "platform/partners/common/data_folder.h"
#include "platform/partners/morvane/url_rules.h"
#include "platform/win32/message_loop.h"

// The window functions are the host program's: the library posts into the viewer's own
// message queues. Weak, so a host without them (a test that never sets a window) still loads
// the library.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) __attribute__((weak));

namespace velmora::morvane {

Product Context::product() const {
    std::lock_guard lock(mutex_);
    return product_;
}

void Context::SetProduct(Product product) {
    std::lock_guard lock(mutex_);
    product_ = std::move(product);
}

std::string Context::serviceBase() const {
    std::lock_guard lock(mutex_);
    return serviceBase_;
}

void Context::SetServiceBase(std::string base) {
    std::lock_guard lock(mutex_);
    serviceBase_ = std::move(base);
}

void Context::Notify(UINT message, LPARAM lParam) const {
    HWND window = window_.load();
    if (window && PostMessageW) PostMessageW(window, message, 0, lParam);
}

std::string Context::MachineCode() { return partners::MachineCode(); }

std::string Context::DefaultUserId() const { return "d" + Sha256Hex(MachineCode() + product().code3).substr(0, 15); }

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    return HexDigits(digest, size);
}

}  // namespace velmora::morvane
