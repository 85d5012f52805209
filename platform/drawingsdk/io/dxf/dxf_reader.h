#pragma once
// Reading a DXF file (ASCII or binary, R12 to AC1032) into an empty database.

#include "platform/drawingsdk/db/db_host_app_services.h"

// Fills the database; failures raise OdError describing the fault and where it is.
void odDxfRead(OdDbDatabase& database, const uint8_t* data, size_t size, OdDbHostAppProgressMeter* meter);

// True when the bytes look like DXF (binary sentinel, or text starting with a group code).
bool odDxfCanRead(const uint8_t* data, size_t size);
