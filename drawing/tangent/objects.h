#pragma once
// Drawings with Tangent objects (proxies of Tangent's classes) and the place of their cached
// T3 copies.

#include <string>

#include "platform/drawingsdk/db/db_database.h"

// True at the first proxy entity, in any block, whose recorded class name contains "TDb"
// (case-sensitive); false for a null database. Kernel errors while opening objects pass on.
bool HasTangentObjects(OdDbDatabasePtr database);

// The cached T3 copy of a drawing: the local application-data folder + "temp/vidizeruvu_t3_" +
// the MD5 of the file's content + ".dwg". Empty when the file's digest cannot be computed, so
// unreadable files never share one cache name.
std::wstring MakeTangentTempPath(const std::wstring& drawingPath);
