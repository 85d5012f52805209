#pragma once
// Reading a DWG file (AC1012 to AC1032) into an empty database.

#include "platform/drawingsdk/db/db_host_app_services.h"

// Fills the database; files that cannot be read raise OdError with a description the user can
// act on. Checksum failures and objects kept as data are reported as warnings of the host.
void odDwgRead(OdDbDatabase& database, const uint8_t* data, size_t size, OdDbHostAppProgressMeter* meter);

// True when the bytes start like a DWG file of any version.
bool odDwgCanRead(const uint8_t* data, size_t size);
