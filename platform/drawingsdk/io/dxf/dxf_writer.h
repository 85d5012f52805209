#pragma once
// Writing a database as ASCII or binary DXF in one of the versions AC1015 to AC1032.

#include "platform/drawingsdk/db/db_database.h"

void odDxfWrite(OdDbDatabase& database, OdStreamBuf& stream, bool binary, OdDb::DwgVersion version, int precision);
