/*
 * Registers the SEQEND entity, which adds no subclass and no fields to those of OdDbEntity.
 */
#include "platform/drawingsdk/db/db_sequence_end.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbSequenceEnd, OdDbEntity, L"SEQEND")

const OdDbClassFields& OdDbSequenceEnd::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(&OdDbEntity::classFields(), "SEQEND", {});
    return fields;
}
