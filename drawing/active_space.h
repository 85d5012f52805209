#pragma once

#include "platform/drawingsdk/db/db_database.h"

// The block work goes into: the current layout's block. A sheet is always worked on through
// its own viewport in this viewer (its view shows the sheet, points are sheet points), whichever
// floating viewport the drawing last had active.
OdDbObjectId GetActiveSpaceId(OdDbDatabase* database);
