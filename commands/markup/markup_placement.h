#pragma once
// Where markup goes and how it looks: the markup layer, text style and dimension style, each
// found by its exact name or made on first use, and the normal of new markup. The block that
// receives markup is GetActiveSpaceId (drawing/active_space.h).

#include "platform/drawingsdk/db/db_database.h"

inline constexpr const wchar_t* kMarkupLayerName = L"QmDrawLayer";
inline constexpr const wchar_t* kMarkupTextStyleName = L"QmTextstyle";
inline constexpr const wchar_t* kMarkupDimStyleName = L"QmDimstyle";
inline constexpr const wchar_t* kMarkupFontTypeface = L"宋体";

// A new layer has the kernel's defaults; an existing one is used as it is.
OdDbObjectId GetMarkupLayer(OdDbDatabasePtr database);
// A new style names the markup typeface, regular, with the default text height.
OdDbObjectId GetMarkupTextStyle(OdDbDatabasePtr database);
// A new style writes its texts in the markup text style, with separate arrow blocks.
OdDbObjectId GetMarkupDimStyle(OdDbDatabasePtr database);
// The registered application of extended data, found by its exact name or made on first use.
OdDbObjectId GetRegApp(OdDbDatabasePtr database, const OdString& name);
// The Z axis, or in model space (also through a sheet's floating viewport) the normal of the
// active viewport's user coordinate system.
OdGeVector3d GetMarkupNormal(OdDbDatabasePtr database);
