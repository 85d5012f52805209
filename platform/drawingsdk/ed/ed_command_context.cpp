#include "platform/drawingsdk/ed/ed_command_context.h"

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdFunctionIO, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandContext, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbCommandContext, OdEdCommandContext)

OdDbDatabase* OdDbCommandContext::database() {
    OdRxObject* base = baseDatabase();
    OdDbDatabase* database = base && base->isKindOf(OdDbDatabase::desc()) ? static_cast<OdDbDatabase*>(base) : nullptr;
    if (!database) throw OdError(eNoDatabase, OdString(L"the command has no drawing to work on"));
    return database;
}

OdDbHostAppServices* OdDbCommandContext::appServices() { return database()->appServices(); }
