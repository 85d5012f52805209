#include "platform/drawingsdk/db/db_hatch_pattern_manager.h"

#include <atomic>
#include <mutex>

#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_module.h"

namespace {

std::atomic<OdRxClass*> g_managerClass{nullptr};

OdRxObjectPtr newManager() { return OdRxObjectPtr(OdRxObjectImpl<OdHatchPatternManager>::createObject().get()); }

class EntitiesModule : public OdRxModule {
public:
    void initApp() override {
        if (!g_managerClass.load())
            g_managerClass.store(newOdRxClass(L"OdHatchPatternManager", OdRxObject::desc(), &newManager));
    }
    void uninitApp() override {
        if (OdRxClass* cls = g_managerClass.exchange(nullptr)) deleteOdRxClass(cls);
    }
};

}  // namespace

OdRxClass* OdHatchPatternManager::desc() { return g_managerClass.load(); }

OdRxClass* OdHatchPatternManager::isA() const { return desc(); }

OdSmartPtr<OdHatchPatternManager> OdHatchPatternManager::cast(const OdRxObject* object) {
    OdRxClass* cls = desc();
    if (!object || !cls) return {};
    return OdSmartPtr<OdHatchPatternManager>(static_cast<OdHatchPatternManager*>(object->queryX(cls)), kOdRxObjAttach);
}

void oddbRegisterEntitiesModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        odrxDynamicLinker()->registerModule(
            L"TD_DbEntities", [] { return OdRxModulePtr(OdRxObjectImpl<EntitiesModule>::createObject().get()); });
    });
}
