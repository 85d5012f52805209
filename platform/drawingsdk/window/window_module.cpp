/*
 * Registers, once per process, a module whose createDevice() hands out window devices, under the
 * name programs load it by.
 */
#include "platform/drawingsdk/window/window_module.h"

#include <mutex>

#include "platform/drawingsdk/gs/gs_modules.h"
#include "platform/drawingsdk/window/window_device.h"

namespace {

class OdGsWindowModule : public OdGsModule {
public:
    OdGsDevicePtr createDevice() override {
        return OdGsDevicePtr(OdRxObjectImpl<OdGsWindowDevice>::createObject().get());
    }
};

}  // namespace

void odgsRegisterWindowModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Goes first, so that the window module is the later registration.
        odgsRegisterModules();
        odrxDynamicLinker()->registerModule(
            L"WinOpenGL.txv", [] { return OdRxModulePtr(OdRxObjectImpl<OdGsWindowModule>::createObject().get()); });
    });
}
