// The BLOCK and ENDBLK entities that open and close a block's contents.
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeBlock(Encoding& x, std::uint16_t type) {
    auto record = OdDbObjectPtr(x.object.ownerId().openObject());
    const auto* btr = record ? dynamic_cast<const OdDbBlockTableRecord*>(record.get()) : nullptr;
    x.T(btr ? btr->getName().str() : x.g.Text(2));
    return type;
}

std::uint16_t EncodeEndblk(Encoding&, std::uint16_t type) { return type; }

}  // namespace dwgio
