#pragma once
// The entities and objects of a decoded DWG file, built into database objects on several threads
// when the DXF reader first asks for one (the tables are in the database by then). Each is filled
// from its groups through the field tables, as the reader would fill it from a group stream;
// one that names what the database does not have yet is filled when the reader reaches it.

#include <vector>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/io/dwg/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"

namespace dwgio {

class DwgPrebuiltObjects : public OdDbDxfPrebuiltObjects {
public:
    // Gives the decoded objects' handles their ids at once, so that objects built on different
    // threads find each other.
    DwgPrebuiltObjects(OdDbDatabase& database, DwgReadResult& decoded, unsigned threads);
    OdDbObjectPtr take(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext& context) override;

private:
    struct Built {
        OdDbObjectPtr object;
        OdDbDxfObjectHeader header;
        std::string groups;  // of an object left for the reader, once its chunk is let go
    };
    void buildAll(const OdDbDxfReadContext& context);
    std::string_view groupsOf(size_t index) const;
    OdDbObjectPtr build(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext& context) const;

    OdDbDatabase& database_;
    DwgReadResult& decoded_;
    unsigned threads_;
    std::vector<Built> built_;
    bool builtAll_ = false;
};

}  // namespace dwgio
