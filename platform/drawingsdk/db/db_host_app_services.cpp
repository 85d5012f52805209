/*
 * Gives the kernel's default answers to what it asks of a host. Warnings that carry an error code
 * become text and go on to the overload taking a group and a message, which drops them here, so a
 * host that overrides that one receives them. Both readFile overloads start from an empty database
 * of this host; the one taking a name prefers a stream from the system services and hands it to
 * the stream overload.
 */
#include "platform/drawingsdk/db/db_host_app_services.h"

#include <sys/stat.h>

#include <fstream>

#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_system_services.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseHostAppServices, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbHostAppServices, OdDbBaseHostAppServices)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbHostAppServices2, OdDbHostAppServices)

namespace {
// True for regular files only: a directory, or a path that stat fails on, counts as not found.
bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

OdString OdDbBaseHostAppServices::findFile(const OdString& fileName, OdDbDatabase* database, FindFileHint) {
    if (fileName.isEmpty()) return {};
    std::string name = fileName.toUtf8();
    if (isFile(name)) return fileName;
    if (database && !database->getFilename().isEmpty()) {
        std::string dir = database->getFilename().toUtf8();
        size_t slash = dir.find_last_of('/');
        if (slash != std::string::npos) {
            // Cuts the name after its last slash or backslash, so Windows paths work too:
            // C:\fonts\a.shx asked for by /work/plan.dwg is tried as /work/a.shx.
            std::string base =
                name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
            std::string candidate = dir.substr(0, slash + 1) + base;
            if (isFile(candidate)) return OdString(std::string_view(candidate));
        }
    }
    return {};
}

void OdDbBaseHostAppServices::warning(const char*, const OdString&) {}

void OdDbBaseHostAppServices::warning(const char* group, OdResult code, const OdDbObjectId& objectId) {
    warning(group, OdError(code, OdString(L"object ") + OdString(objectId.getHandle().ascii())).description());
}

OdDbDatabasePtr OdDbHostAppServices::createDatabase(bool defaultContent, OdDb::MeasurementValue measurement) {
    return OdDbDatabase::create(this, defaultContent, measurement);
}

OdDbDatabasePtr OdDbHostAppServices::readFile(OdStreamBuf* stream, bool, bool partialLoad, const OdString& password) {
    if (!stream) throw OdError(eNullObjectPointer);
    OdDbDatabasePtr db = OdDbDatabase::create(this, false);
    // Set before the read, so that findFile can already look next to the drawing while it is being
    // read.
    db->setFilename(stream->fileName());
    db->readFile(stream, partialLoad, password);
    return db;
}

OdDbDatabasePtr OdDbHostAppServices::readFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                              Oda::FileShareMode shareMode, const OdString& password) {
    if (OdRxSystemServices* services = odSystemServices()) {
        OdStreamBufPtr stream = services->createFile(fileName, Oda::kFileRead, shareMode, Oda::kOpenExisting);
        if (stream) return readFile(stream.get(), allowCPConversion, partialLoad, password);
    }
    // Reached when there are no system services or they return no stream; the database then opens
    // the name itself.
    OdDbDatabasePtr db = OdDbDatabase::create(this, false);
    db->readFile(fileName);
    return db;
}

OdSmartPtr<OdDbUndoController> OdDbHostAppServices::newUndoController() { return {}; }

OdDbPlotSettingsValidator* OdDbHostAppServices::plotSettingsValidator() {
    // One validator shared by all hosts that keep this default; callers must not delete it.
    static OdDbPlotSettingsValidator validator;
    return &validator;
}
