#pragma once
// Test helpers: the host services a kernel test runs under, and a drawing read from a file or from
// bytes held in memory, for tests that write their drawing inline or load a file's bytes themselves.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/rx/stream_buf.h"

namespace dbtest {

class Services : public OdStaticRxObject<OdDbHostAppServices2> {};

inline OdDbDatabasePtr ReadDxfText(OdDbHostAppServices& services, const std::string& text) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    stream->putBytes(text.data(), std::uint32_t(text.size()));
    stream->rewind();
    return services.readFile(stream.get());
}

inline OdDbDatabasePtr ReadDrawingFile(OdDbHostAppServices& services, const std::filesystem::path& file) {
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view(file.string())));
    return db;
}

}  // namespace dbtest
