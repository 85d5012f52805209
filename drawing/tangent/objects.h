#pragma once
// Drawings with Tangent objects (proxies of Tangent's classes) and the place of their cached
// T3 copies.

#include <string>

#include "platform/drawingsdk/db/db_database.h"

// True at the first proxy entity, in any block, whose recorded class name contains "TDb"
// (case-sensitive); false for a null database, and without opening an entity when none of the
// drawing's class records names such a class. Kernel errors while opening objects pass on.
bool HasTangentObjects(OdDbDatabasePtr database);

// The cached T3 copy of a drawing: the local application-data folder + "temp/vidizeruvu_t3_" +
// the MD5 of the file's content + ".dwg". Empty when the file's digest cannot be computed, so
// unreadable files never share one cache name.
std::wstring MakeTangentTempPath(const std::wstring& drawingPath);

// False only when the cache folder surely holds no T3 copy of any drawing (it is missing, or
// no file in it is named as a copy is), so that a drawing's digest, which reads the whole file,
// is taken only when a copy of it could be there.
bool TangentCopiesMayExist();
