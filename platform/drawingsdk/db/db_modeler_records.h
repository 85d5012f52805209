#pragma once
// Modeler data built here (rather than read), as typed records. The text form is what DXF and
// DWG files up to AC1024 carry; the writers of later versions turn the same records into the
// binary form, which needs the types the text leaves implicit.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/db/dxf_filer.h"

struct OdDbModelerValue {
    enum Kind : uint8_t { kPointer, kInteger, kDouble, kPosition, kVector, kLogical, kText };
    Kind kind = kPointer;
    int64_t integer = 0;          // pointer (record index, -1 for none) or integer
    std::array<double, 3> xyz{};  // double (first only), position or vector
    bool truth = false;           // logical
    const char* word = "";        // the logical's word in the text form, or the text

    static OdDbModelerValue pointer(int64_t record) { return {kPointer, record}; }
    static OdDbModelerValue whole(int64_t v) { return {kInteger, v}; }
    static OdDbModelerValue text(const char* s) { return {kText, 0, {}, false, s}; }
    static OdDbModelerValue number(double v) { return {kDouble, 0, {v, 0, 0}}; }
    static OdDbModelerValue position(double x, double y, double z) { return {kPosition, 0, {x, y, z}}; }
    static OdDbModelerValue vector(double x, double y, double z) { return {kVector, 0, {x, y, z}}; }
    // The text form names a logical by one of two words; the first stands for false.
    static OdDbModelerValue logical(bool value, const char* falseWord, const char* trueWord) {
        return {kLogical, 0, {}, value, value ? trueWord : falseWord};
    }
};

struct OdDbModelerRecord {
    std::string type;  // "plane-surface"
    std::vector<OdDbModelerValue> values;
};

struct OdDbModelerData {
    uint32_t version = 400;
    std::string product = "Velmora", modeler = "Velmora modeler", date;
    double millimetresPerUnit = 1.0, pointTolerance = 1e-6, normalTolerance = 1e-10;
    std::vector<OdDbModelerRecord> records;
};

// The text form, a record a line: a header of three lines, then the records.
std::string odDbModelerText(const OdDbModelerData& data);

// The text form as entities store it: every printable character but the space is swapped with
// its mirror in the printable range, which undoes itself.
std::string odDbFlippedModelerText(std::string_view text);

// Stored text as modeler groups: each line in group 1, its rest past 255 characters in 3-groups;
// '^' and control characters take the caret escapes, never split across groups.
void odDbWriteModelerTextGroups(OdDbDxfFiler& filer, std::string_view flippedText);
