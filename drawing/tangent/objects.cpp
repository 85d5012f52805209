#include "drawing/tangent/objects.h"

#include "foundation/md5.h"
#include "foundation/path_locations.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

// The class a proxy was made for: its class record, or, for a proxy that names no record, the
// record of its DXF name.
OdString ProxyClassName(const OdDbProxyEntity& proxy, const OdDbDatabase& database) {
    OdString name = proxy.originalClassName();
    if (!name.isEmpty()) return name;
    const OdString dxfName = proxy.originalDxfName();
    for (const OdDbDxfClassRecord& record : database.dxfClasses())
        if (record.dxfName == dxfName) return record.cppName;
    return {};
}

}  // namespace

bool HasTangentObjects(OdDbDatabasePtr database) {
    if (!database) return false;
    OdSmartPtr<OdDbBlockTable> blocks = OdDbBlockTable::cast(database->getBlockTableId().safeOpenObject().get());
    for (OdDbSymbolTableIteratorPtr block = blocks->newIterator(); !block->done(); block->step()) {
        OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::cast(block->objectId().safeOpenObject().get());
        if (!record) continue;
        for (OdDbObjectIteratorPtr entity = record->newIterator(); !entity->done(); entity->step()) {
            OdSmartPtr<OdDbProxyEntity> proxy = OdDbProxyEntity::cast(entity->objectId().safeOpenObject().get());
            if (proxy && ProxyClassName(*proxy, *database).str().find(L"TDb") != std::wstring::npos) return true;
        }
    }
    return false;
}

std::wstring MakeTangentTempPath(const std::wstring& drawingPath) {
    const std::string digest = FileMd5(drawingPath);
    if (digest.empty()) return {};
    return GetLocalAppDataDir() + L"temp/vidizeruvu_t3_" + std::wstring(digest.begin(), digest.end()) + L".dwg";
}
