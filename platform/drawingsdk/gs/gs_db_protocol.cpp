/*
 * Lets output devices work with a database or layout that they hold only as a plain object. Each
 * extension method casts that object to the class it needs, throws when it is of another kind, and
 * passes the request on. The extensions keep no state of their own, and can be reached through the
 * objects once odgsRegisterDatabaseProtocol has run.
 */
#include "platform/drawingsdk/gs/gs_db_protocol.h"

#include <mutex>

#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseDatabasePE, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseLayoutPE, OdRxObject)

namespace {

// The plot-layout flag "print lineweights".
constexpr int kPrintLineweights = 0x80;

// Never returns null: a null object fails the cast too, and the exception then carries a null
// class.
OdDbDatabase* databaseOf(OdRxObject* object) {
    OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(object);
    if (!db) throw OdError_NotThatKindOfClass(object ? object->isA() : nullptr, OdDbDatabase::desc());
    return db;
}

}  // namespace

void OdDbBaseDatabasePE::setupContext(OdGiContextForDbDatabase* context, OdRxObject* database) const {
    OdDbDatabase* db = databaseOf(database);
    if (!context) throw OdError(eNullObjectPointer, OdString(L"no display context to set up"));
    // A context already on this database is not attached a second time.
    if (context->getDatabase() != db) context->setDatabase(db);
}

OdGsDevicePtr OdDbBaseDatabasePE::setupLayoutDevice(OdGsDevice* device, OdGiContextForDbDatabase* context) const {
    if (!device || !context || !context->getDatabase())
        throw OdError(eNullObjectPointer, OdString(L"no device or drawing to set up a layout device for"));
    return OdGsDevicePtr(OdDbGsManager::setupActiveLayoutViews(device, context).get());
}

OdRxObjectPtr OdDbBaseDatabasePE::currentLayout(OdRxObject* database) const {
    OdDbObjectPtr layout = databaseOf(database)->currentLayoutId().safeOpenObject();
    return OdRxObjectPtr(layout.get());
}

OdUnitsFormatter& OdDbBaseDatabasePE::formatter(OdRxObject* database) const {
    return databaseOf(database)->formatter();
}

bool OdDbBaseLayoutPE::plotLineweights(OdRxObject* layout) const {
    const OdDbLayout* l = dynamic_cast<const OdDbLayout*>(layout);
    if (!l) throw OdError_NotThatKindOfClass(layout ? layout->isA() : nullptr, OdDbLayout::desc());
    // Tests one bit among others: flags 0x82 give true, 0x02 gives false.
    return (l->plotLayoutFlags() & kPrintLineweights) != 0;
}

void odgsRegisterDatabaseProtocol() {
    static std::once_flag once;
    // Threads arriving during the first call wait until both extensions are attached; if it
    // throws, the next call tries again.
    std::call_once(once, [] {
        OdDbDatabase::desc()->addX(OdDbBaseDatabasePE::desc(),
                                   OdRxObjectImpl<OdDbBaseDatabasePE>::createObject().get());
        OdDbLayout::desc()->addX(OdDbBaseLayoutPE::desc(), OdRxObjectImpl<OdDbBaseLayoutPE>::createObject().get());
    });
}
