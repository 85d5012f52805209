#pragma once
// Solids built here carry their modeler data as text up to AC1024; from AC1027 on it belongs in
// the data store in its binary form, which the writers add through this.

#include <cstddef>

#include "platform/drawingsdk/io/common/data_store.h"

class OdDbDatabase;

namespace dwgio {

// Adds the binary modeler data of the drawing's built solids to the store, in place of any
// record it kept for them. Returns how many it added.
std::size_t AddBuiltSolids(const OdDbDatabase& db, DataStore& store);

}  // namespace dwgio
