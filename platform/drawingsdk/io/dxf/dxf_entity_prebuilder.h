#pragma once
// The entities of a text DXF file's ENTITIES section, built on several threads before the
// reader reaches them. One pass over the section's lines finds where each entity starts and
// ends; the threads then read the entities' groups into objects as the reader would. An entity
// that names what the database does not have yet, or that the reader has to report on, is not
// built: the reader reads it itself. The reader takes the others in turn, adds them to the
// database and goes on after their groups.

#include <memory>
#include <vector>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"

class DxfEntityPrebuilder {
public:
    // Builds the entities of the section that starts at `from` (just after its name group) in
    // `data`, with the reader's text decoding and file version; nothing when the section is too
    // small to be worth threads.
    DxfEntityPrebuilder(OdDbDatabase& database, const uint8_t* data, size_t size, DxfGroupReader::Mark from,
                        const DxfTextDecoder& decoder, OdDb::DwgVersion version);
    ~DxfEntityPrebuilder();

    // The entity whose type group the reader has just read, ending at `offset`: its header and
    // where its groups end; null when it was not built.
    OdDbEntityPtr take(size_t offset, OdDbDxfObjectHeader& header, DxfGroupReader::Mark& end);

private:
    struct Entity {
        size_t start = 0;       // the type group's first byte
        size_t afterType = 0;   // the offset just after the type group
        DxfGroupReader::Mark end;  // the next group 0
        OdDbEntityPtr built;
        OdDbDxfObjectHeader header;
    };
    void scan(const uint8_t* data, size_t size, DxfGroupReader::Mark from);
    void build(OdDbDatabase& database, const uint8_t* data, size_t size, const DxfTextDecoder& decoder,
               OdDb::DwgVersion version);

    std::vector<Entity> entities_;
    size_t next_ = 0;
};
