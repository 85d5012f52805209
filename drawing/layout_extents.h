#pragma once
// The extents of what a layout shows: its block's visible entities (on a sheet, the floating
// viewports count with their frames, the sheet's own overall viewport does not).

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/ge/ge_extents.h"

OdGeExtents3d LayoutBlockExtents(const OdDbObjectId& block);
// Of the layout that is current; empty extents when the database has none.
OdGeExtents3d ActiveLayoutExtents(OdDbDatabase* database);
