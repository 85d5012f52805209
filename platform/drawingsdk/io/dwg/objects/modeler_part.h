#pragma once
// What REGION, 3DSOLID, BODY and the surfaces share: the modeler part that opens their fields.

#include <string>

namespace dwgio {

class Decoding;
class Encoding;

struct ModelerPart {
    int version = 0;     // 0 none, 1 text, 2 binary
    std::string text;    // the first format's lines as stored
    std::string binary;  // the binary form read from inside the entity
    bool hasGuid = false;
    std::string guid;  // the revision of AC1027+ files
};

// Reads the modeler data and the fields after it. `fieldsFollow`: the kind's own fields come
// next, so everything up to them is read. False where the fields do not add up (the entity is
// then kept as data).
bool ReadModelerPart(Decoding& x, bool fieldsFollow, ModelerPart& part);
// Writes the entity's start and its AcDbModelerGeometry groups; binary data joins the data store.
void WriteModelerPart(Decoding& x, const char* dxfType, ModelerPart& part);

// Writes the modeler data of the entity's AcDbModelerGeometry groups and the fields after it.
void EncodeModelerPart(Encoding& x);

}  // namespace dwgio
