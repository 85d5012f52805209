#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

#include <cstdio>
#include <cstdlib>

namespace dwgio {

// Subclasses are searched from the class's own back to its parents', so that a field of the class
// shadows a parent's of the same name (a light's colour, not the entity's).
const OdDbField* FindTableField(const OdDbClassFields& table, std::string_view name) {
    for (auto subclass = table.subclasses.rbegin(); subclass != table.subclasses.rend(); ++subclass)
        for (const OdDbField& field : subclass->fields)
            if (name == field.name) return &field;
    return nullptr;
}

const OdDbField& RequireTableField(const OdDbClassFields& table, std::string_view name) {
    const OdDbField* field = FindTableField(table, name);
    if (field == nullptr) {
        std::fprintf(stderr, "the field table of %s has no field \"%.*s\"\n", table.dxfName,
                     static_cast<int>(name.size()), name.data());
        std::abort();
    }
    return *field;
}

}  // namespace dwgio
