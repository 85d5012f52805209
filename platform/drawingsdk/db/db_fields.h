#pragma once
// Field tables: every class declares its fields once (name, group code, type, default, first
// version), grouped by the format's subclasses. The one table drives DXF reading and writing
// and debug dumps.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/db/dxf_filer.h"
#include "platform/drawingsdk/rx/od_string.h"

class OdDbObject;
class OdDbDxfReadContext;

enum class OdDbFieldType : uint8_t {
    kDouble,
    kAngle,  // radians in memory, degrees in files
    kInt16,
    kInt32,
    kInt64,
    kBool,     // 0/1 in an integer group or a bool group
    kString,   // OdString
    kPoint2d,  // code, code+10
    kPoint3d,  // code, code+10, code+20
    kVector3d,
    kObjectId,  // a reference by handle
    kLayer,     // references to table records by name
    kLinetype,
    kTextStyle,
    kDimStyle,
    kBlock,      // a block table record by name
    kColor,      // OdCmColor: index (62) ...
    kTrueColor,  // ... or true colour (420) of the same colour
    kColorName,  // ... or its book name (430)
    kColorWord,  // ... or, in files before AC1018, its whole word (method byte and value) in one integer
    kTransparency,
};

enum OdDbFieldFlags : uint8_t {
    kFieldAlways = 0,
    kFieldOptional = 1,  // written only when it differs from its default
    kFieldNoZ = 2,       // a point written without its z
    kFieldOneLine = 4,   // a text in caret notation in its groups (control characters, carets)
};

struct OdDbField {
    const char* name;
    int16_t code;
    OdDbFieldType type;
    uint8_t flags;
    OdDb::DwgVersion minVersion;
    void* (*address)(OdDbObject*);      // where a value read is stored
    const void* (*value)(const OdDbObject*);  // the value to write or show
    double dflt[3];
    // A value the object keeps beside itself only when it is not the default (db_object.h's rare
    // values) has no address: a value read goes into a copy of the value, handed over here.
    void (*store)(OdDbObject*, const void*) = nullptr;
};

template <class Object, auto Member>
void* odDbFieldAddress(OdDbObject* object) {
    return &(static_cast<Object*>(object)->*Member);
}
template <class Object, auto Member>
const void* odDbFieldValue(const OdDbObject* object) {
    return &(static_cast<const Object*>(object)->*Member);
}
// A field kept beside the object rather than in it: ForWrite makes room for it, Read gives a
// shared default while there is none.
template <class Object, auto ForWrite>
void* odDbSideFieldAddress(OdDbObject* object) {
    return &(static_cast<Object*>(object)->*ForWrite)();
}
template <class Object, auto Read>
const void* odDbSideFieldValue(const OdDbObject* object) {
    return &(static_cast<const Object*>(object)->*Read)();
}

// One field given by where a value read goes and what is written: ODDB_FIELD(OdDbLine, m_start,
// "start", 10, kPoint3d) for a member, with optional default, flags and first version;
// ODDB_SIDE_FIELD(OdDbEntity, materialForWrite, material, "material", 347, kObjectId) for a field
// kept beside the object, with the two member functions giving it.
template <auto Address, auto Value>
OdDbField odDbField(const char* name, int16_t code, OdDbFieldType type, std::array<double, 3> dflt = {0, 0, 0},
                    uint8_t flags = kFieldAlways, OdDb::DwgVersion minVersion = OdDb::kDHL_Unknown) {
    return OdDbField{name, code, type, flags, minVersion, Address, Value, {dflt[0], dflt[1], dflt[2]}};
}
#define ODDB_FIELD(Class, member, name, code, type, ...)                                        \
    odDbField<&odDbFieldAddress<Class, &Class::member>, &odDbFieldValue<Class, &Class::member>>( \
        name, code, OdDbFieldType::type, ##__VA_ARGS__)
#define ODDB_SIDE_FIELD(Class, forWrite, read, name, code, type, ...)                                        \
    odDbField<&odDbSideFieldAddress<Class, &Class::forWrite>, &odDbSideFieldValue<Class, &Class::read>>( \
        name, code, OdDbFieldType::type, ##__VA_ARGS__)

struct OdDbSubclass {
    // Groups from keepFromCode on, up to the next marker, are kept verbatim: the rest of the
    // subclass is structured data that the class decodes on demand (0 = none, -1 = all).
    OdDbSubclass(const char* marker, std::vector<OdDbField> fields, int16_t keepFromCode = 0)
        : marker(marker), fields(std::move(fields)), keepFromCode(keepFromCode) {}

    std::string_view marker;  // "AcDbLine"; a view, so matching one read needs no strlen
    std::vector<OdDbField> fields;
    int16_t keepFromCode = 0;

    // Field and component (0..2) for a group code, or -1.
    int lookup(int code, int& component) const;
    // The next field after `field` that takes the code (fields that share a code take its
    // groups in turn), or -1.
    int lookupAfter(int field, int code, int& component) const;
    void buildIndex();

private:
    std::vector<int16_t> index_;  // (field << 2 | component) + 1 by code; 0 = no field
};

struct OdDbClassFields {
    const char* dxfName = "";
    // The same name as the database's strings hold it, made once for the class rather than
    // at every object's request.
    OdString wideDxfName;
    std::vector<OdDbSubclass> subclasses;

    // A class's table: its parent's subclasses followed by its own.
    static OdDbClassFields derive(const OdDbClassFields* parent, const char* dxfName,
                                  std::initializer_list<OdDbSubclass> own);
    int subclassIndex(std::string_view marker, int from = 0) const;
};

// Reads one group into a field; false when the group does not fit the field's type.
bool odDbReadField(OdDbObject* object, const OdDbField& field, int component, const OdDbDxfGroup& group,
                   OdDbDxfReadContext& context);
// Writes a field unless it is optional and at its default or newer than the file version.
void odDbWriteField(OdDbObject* object, const OdDbField& field, OdDbDxfFiler& filer);
// The field's value as text for dumps.
std::string odDbFieldText(OdDbObject* object, const OdDbField& field);
