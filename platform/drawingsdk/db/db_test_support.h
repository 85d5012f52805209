#pragma once
// Test helper: a drawing read from DXF text held in memory, for tests that write their drawing inline.

#include <cstdint>
#include <string>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/rx/stream_buf.h"

namespace gstest {

class Services : public OdStaticRxObject<OdDbHostAppServices2> {};

inline OdDbDatabasePtr ReadDxfText(Services& services, const std::string& text) {
    OdDbDatabasePtr db = services.createDatabase(false);
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    stream->putBytes(text.data(), std::uint32_t(text.size()));
    stream->rewind();
    db->readFile(stream.get());
    return db;
}

}  // namespace gstest
