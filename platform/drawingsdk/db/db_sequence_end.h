#pragma once
// The end marker after a polyline's vertices or a block reference's attributes.

#include "platform/drawingsdk/db/db_entity.h"

class OdDbSequenceEnd : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbSequenceEnd);
};
