#pragma once

#include "platform/drawingsdk/db/db_database.h"

// The block work goes into: the current layout's block, except on a sheet whose floating
// viewport is active (its number above 1), where work goes into model space through that
// viewport.
OdDbObjectId GetActiveSpaceId(OdDbDatabase* database);
// The block the view shows as a whole: the current layout's block (a sheet with all its
// viewports, or model space). Text search looks from here, through every viewport of a sheet.
OdDbObjectId GetShownSpaceId(OdDbDatabase* database);
