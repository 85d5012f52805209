/*
 * Keeps the toast in a file-local unique_ptr, so it can be destroyed explicitly before static
 * destruction.
 */
#include "app/core/toast_instance.h"

#include <memory>

#include "ui/framework/toast.h"

namespace {
std::unique_ptr<SDlgToast> toast;
}

SDlgToast& ToastInstance() {
    if (!toast) toast = std::make_unique<SDlgToast>();
    return *toast;
}

// References obtained from ToastInstance dangle after this call.
void DeleteToastInstance() { toast.reset(); }
