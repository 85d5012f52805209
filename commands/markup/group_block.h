#pragma once
// The explodable block that bundles a markup made of several entities into one reference.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_database.h"

inline constexpr const wchar_t* kGroupBlockPrefix = L"qmGroupBlock_";

// Milliseconds from a monotonic clock; the seed of group block numbers.
using MillisecondClock = std::function<uint64_t()>;
uint64_t MonotonicMilliseconds();

// "qmGroupBlock_" and the first number from the clock's count on that names no block of the
// table, erased ones included, so that blocks made within one tick or kept in a reopened
// drawing are never defined twice.
OdString NewGroupBlockName(OdDbDatabase* database, const MillisecondClock& clock = MonotonicMilliseconds);

// A new explodable block holding the entities in order, and a reference to it with the
// database's defaults; the caller sets its layer and appends it to the active space.
OdDbEntityPtr MakeGroupBlock(const std::vector<OdDbEntityPtr>& entities, OdDbDatabasePtr database,
                             const MillisecondClock& clock = MonotonicMilliseconds);
