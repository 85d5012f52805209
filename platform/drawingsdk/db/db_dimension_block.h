#pragma once
// The anonymous block ("*D<n>") through which other programs show a dimension. A dimension made
// in this program has none, as the views draw it from its own points; a file must carry one.

#include "platform/drawingsdk/db/db_dimension.h"

class OdDbBlockTableRecord;

// Builds the graphics of a dimension as entities; the graphics layer, which knows how a
// dimension looks, attaches one to OdDbDimension's class when it starts.
class OdDbDimensionBlockPE : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDbDimensionBlockPE);
    // Appends to the block, which is in the dimension's database, the entities that draw the
    // dimension in its own coordinate system.
    virtual void buildBlock(const OdDbDimension& dimension, OdDbBlockTableRecord& block) const = 0;
};
using OdDbDimensionBlockPEPtr = OdSmartPtr<OdDbDimensionBlockPE>;

// Gives every dimension of the database that has no block one, built by the extension; without
// the extension dimensions stay as they are. Returns how many blocks were made.
int odDbAddMissingDimensionBlocks(OdDbDatabase& database);
