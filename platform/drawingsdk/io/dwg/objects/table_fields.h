#pragma once
// The fields of a class's field table as the decoders and encoders name them: the group code and
// default come from the one table, each field looked up by name once and then held.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/drawingsdk/db/db_fields.h"

namespace dwgio {

// The field called `name` among the table's subclasses, its parents' included, or null; the
// class's own field where a parent has one of the same name.
const OdDbField* FindTableField(const OdDbClassFields& table, std::string_view name);
// The field called `name`; a name the table lacks is a fault of the program, which stops at once
// naming the field and the class rather than read or write a wrong group.
const OdDbField& RequireTableField(const OdDbClassFields& table, std::string_view name);

template <std::size_t N>
struct FieldName {
    constexpr FieldName(const char (&text)[N]) { std::copy_n(text, N, chars); }  // NOLINT: taken from a literal
    char chars[N];
};

// Field<OdDbLine, "start">: the field of the class's table, resolved once as the program starts
// (a misspelt name stops every program and test that links the codec naming it) and read
// without a call or a check from then on.
template <class Class, FieldName Name>
inline const OdDbField& Field = RequireTableField(Class::classFields(), Name.chars);

// The four corners of a SOLID, TRACE or 3DFACE, or the vertex numbers of a face record, in order.
template <class Quad>
std::array<const OdDbField*, 4> CornerFields() {
    return {&Field<Quad, "vtx0">, &Field<Quad, "vtx1">, &Field<Quad, "vtx2">, &Field<Quad, "vtx3">};
}

}  // namespace dwgio
