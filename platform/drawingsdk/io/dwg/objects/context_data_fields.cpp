#include "platform/drawingsdk/io/dwg/objects/context_data_fields.h"

namespace dwgio {
namespace {

using enum ContextBits;

// Leader vertices at the scale, the direction of the leader's text side, the hook line flag and
// the offsets of the annotation's insertion point and of the last vertex.
constexpr ContextField kLeader[] = {
    {Count, 70}, {Point3, 10}, {Point3, 11}, {B, 290}, {Point3, 12}, {Point3, 13},
};

// Attachment, the text's direction and insertion point, the reference rectangle, the extents
// and the columns.
constexpr ContextField kMtext[] = {
    {BL, 70}, {Point3, 11}, {Point3, 10}, {BD, 40}, {BD, 41}, {BD, 42}, {BD, 43}, {BL, 71}, {Columns, 72},
};

// Horizontal alignment, rotation, insertion and alignment points.
constexpr ContextField kText[] = {
    {BS, 70},
    {BD, 50},
    {Point2, 10},
    {Point2, 11},
};

// A text's fields, then whether a multiline text's context follows (not described here).
constexpr ContextField kMtextAttribute[] = {
    {BS, 70}, {BD, 50}, {Point2, 10}, {Point2, 11}, {NoMore, 290},
};

// The dimension's text position, default position flag and rotation, its block, its fitting
// flags and arrow flips; aligned dimensions add the dimension line's point.
constexpr ContextField kAlignedDimension[] = {
    {Point2, 10}, {B, 294}, {BD, 140}, {Block, 2}, {B, 293},
    {B, 291},     {B, 295}, {B, 296},  {B, 297},   {B, 298},
    {RC, 70},     {B, 294}, {B, 297},  {B, 298},   {Marker, 100, "AcDbAlignedDimensionObjectContextData"},
    {Point3, 11},
};

constexpr ContextKind kKinds[] = {
    {L"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", nullptr, kLeader},
    {L"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", "AcDbMTextObjectContextData", kMtext},
    {L"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "AcDbTextObjectContextData", kText},
    {L"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", "AcDbTextObjectContextData", kMtextAttribute},
    {L"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", "AcDbDimensionObjectContextData", kAlignedDimension},
};

}  // namespace

std::span<const ContextKind> ContextKinds() { return kKinds; }

const ContextKind* FindContextKind(std::wstring_view dxfName) {
    for (const ContextKind& k : kKinds) {
        if (k.dxfName == dxfName) return &k;
    }
    return nullptr;
}

}  // namespace dwgio
