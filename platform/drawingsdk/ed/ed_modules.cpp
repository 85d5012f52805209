#include "platform/drawingsdk/ed/ed_modules.h"

#include <mutex>

#include "platform/drawingsdk/rx/rx_module.h"

void odedRegisterModules() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Grip points of entities are answered by the entities themselves; the module only has
        // to be loadable for hosts that load it by name.
        odrxDynamicLinker()->registerModule(
            L"GripPoints", [] { return OdRxModulePtr(OdRxObjectImpl<OdRxModule>::createObject().get()); });
    });
}
