#pragma once
// Writing a database as a DWG file of one of the versions AC1015 to AC1032.

#include "platform/drawingsdk/db/db_host_app_services.h"

// Kinds a version cannot hold are left out and reported as warnings of the host; a version that
// is not written raises OdError.
void odDwgWrite(OdDbDatabase& database, OdStreamBuf& stream, OdDb::DwgVersion version);
