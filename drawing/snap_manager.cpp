#include "drawing/snap_manager.h"

#include <atomic>

#include "platform/drawingsdk/rx/rx_class.h"

namespace {
std::atomic<OdRxClass*> g_snapManagerClass{nullptr};
}

OdRxClass* CSnapManager::desc() { return g_snapManagerClass.load(); }

void CSnapManager::rxInit() {
    if (g_snapManagerClass.load()) throw OdError(eExtendedError);
    g_snapManagerClass.store(
        newOdRxClass(L"CSnapManager", OdGiDrawable::desc(), nullptr, 0, 0, 0, OdString(), OdString()));
}

void CSnapManager::rxUninit() {
    OdRxClass* cls = g_snapManagerClass.exchange(nullptr);
    if (!cls) throw OdError(eNotInitializedYet);
    deleteOdRxClass(cls);
}

OdSmartPtr<CSnapManager> CSnapManager::CreateForDatabase(OdDbDatabase* database) {
    OdSmartPtr<CSnapManager> manager = OdRxObjectImpl<CSnapManager>::createObject();
    manager->loadCenters(database);
    return manager;
}
