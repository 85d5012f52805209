#pragma once

#include "platform/drawingsdk/db/db_database.h"

// The block work goes into: the current layout's block, except model space when a sheet is
// current and one of its floating viewports (number above 1) is active.
OdDbObjectId GetActiveSpaceId(OdDbDatabase* database);
