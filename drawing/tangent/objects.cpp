/*
 * Finds out whether a drawing holds proxies of Tangent classes and names the cached copy that
 * belongs to it. The scan goes from the block table through each record to its entities and stops
 * at the first match. The copy is named after the file's content, so a moved or renamed drawing
 * still finds its copy, while an edited one gets another name. The folder check looks for the same
 * prefix that the path is built with, so the two must go on sharing one constant.
 */
#include "drawing/tangent/objects.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/md5.h"
#include "foundation/path_locations.h"
#include "foundation/text_conversion.h"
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
    // a proxy's class name is that of one of the drawing's class records (or none): without a
    // Tangent class among them no entity needs opening
    const auto& classes = database->dxfClasses();
    if (std::none_of(classes.begin(), classes.end(), [](const OdDbDxfClassRecord& record) {
            return record.cppName.str().find(L"TDb") != std::wstring::npos;
        }))
        return false;
    OdSmartPtr<OdDbBlockTable> blocks = OdDbBlockTable::cast(database->getBlockTableId().safeOpenObject().get());
    for (OdDbSymbolTableIteratorPtr block = blocks->newIterator(); !block->done(); block->step()) {
        OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::cast(block->objectId().safeOpenObject().get());
        // An entry that does not open as a block record is skipped, and the search goes on with
        // the next block.
        if (!record) continue;
        for (OdDbObjectIteratorPtr entity = record->newIterator(); !entity->done(); entity->step()) {
            OdSmartPtr<OdDbProxyEntity> proxy = OdDbProxyEntity::cast(entity->objectId().safeOpenObject().get());
            if (proxy && ProxyClassName(*proxy, *database).str().find(L"TDb") != std::wstring::npos) return true;
        }
    }
    return false;
}

namespace {

constexpr wchar_t kCopyFolder[] = L"temp/";
constexpr char kCopyPrefix[] = "vidizeruvu_t3_";

}  // namespace

std::wstring MakeTangentTempPath(const std::wstring& drawingPath) {
    const std::string digest = FileMd5(drawingPath);
    if (digest.empty()) return {};
    // The digest is widened character by character, which is enough as long as it is plain ASCII.
    return GetLocalAppDataDir() + kCopyFolder + Utf82W(kCopyPrefix) + std::wstring(digest.begin(), digest.end()) +
           L".dwg";
}

bool TangentCopiesMayExist() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entry(W2Utf8(GetLocalAppDataDir() + kCopyFolder), error);
    // Only a missing folder proves that there are no copies. Another error, such as denied access,
    // leaves it open, so the answer is true.
    if (error) return error != std::errc::no_such_file_or_directory;
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (error) return true;
        if (entry->path().filename().string().starts_with(kCopyPrefix)) return true;
    }
    return false;
}
