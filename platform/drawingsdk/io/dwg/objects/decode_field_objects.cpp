// Fields, the drawing's field list and the associations of dimensions in DWG bit order, written
// as their DXF groups. Field values take the form of their version: type and datum before
// AC1021, with flags, unit and format from AC1021 on. Unlike table cells, a field keeps a text
// datum as an ordinary text in every version.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/dim_assoc_osnap.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/table_groups.h"

namespace dwgio {
namespace {

std::int32_t Count(DwgBitReader& r, const char* what) {
    const std::int32_t n = r.BL();
    if (n < 0 || static_cast<std::uint64_t>(n) > r.remaining() + 64) Fail(what);
    return n;
}

void FieldValue(Decoding& x) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    const bool valueForm = x.atLeast(DwgVersion::R2007);
    const std::int32_t flags = valueForm ? r.BL() : 0;
    const std::int32_t type = r.BL();
    if (valueForm) w.integer(93, flags);
    w.integer(90, type);
    if (!(flags & 1)) {
        switch (type) {
            case kValueUnknown:
            case kValueLong: w.integer(91, r.BL()); break;
            case kValueDouble: w.real(140, r.BD()); break;
            case kValueString: w.text(1, x.T()); break;
            case kValueHandle: w.handle(330, x.H()); break;
            case kValueGeneral: w.integer(92, r.BL()); break;
            default: Fail("a field's value has a type this reader does not decode");
        }
    }
    if (!valueForm) return;
    const std::int32_t unit = r.BL();
    w.integer(94, unit);
    w.text(300, x.T());
    w.text(302, unit != kUnitNoValueString ? x.T() : std::wstring());
    w.ascii(304, "ACVALUE_END");
}

}  // namespace

bool DecodeField(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::wstring evaluator = x.T(), code = x.T();
    const std::int32_t childCount = Count(r, "a field's children are damaged");
    std::vector<std::uint64_t> children(static_cast<std::size_t>(childCount));
    for (auto& c : children) c = x.H();
    const std::int32_t objectCount = Count(r, "a field's objects are damaged");
    std::vector<std::uint64_t> objects(static_cast<std::size_t>(objectCount));
    for (auto& o : objects) o = x.H();
    std::wstring format;
    if (!x.atLeast(DwgVersion::R2007)) format = x.T();
    const std::int32_t evaluation = r.BL(), filing = r.BL(), state = r.BL(), status = r.BL(), error = r.BL();
    const std::wstring message = x.T();

    x.WriteObjectStart("FIELD", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbField");
    w.text(1, evaluator);
    w.text(2, code);
    w.integer(90, childCount);
    for (std::uint64_t c : children) w.handle(360, c);
    w.integer(97, objectCount);
    for (std::uint64_t o : objects) w.handle(331, o);
    if (!x.atLeast(DwgVersion::R2007)) w.text(4, format);
    w.integer(91, evaluation);
    w.integer(92, filing);
    w.integer(94, state);
    w.integer(95, status);
    w.integer(96, error);
    w.text(300, message);
    // The field's own value comes first in DWG and last in DXF.
    const std::size_t valueAt = w.buffer().size();
    FieldValue(x);
    const std::string valueGroups = w.buffer().substr(valueAt);
    w.buffer().resize(valueAt);
    const std::wstring valueText = x.T();
    const std::int32_t valueLength = r.BL();
    const std::int32_t valueCount = Count(r, "a field's values are damaged");
    w.integer(93, valueCount);
    for (std::int32_t i = 0; i < valueCount; ++i) {
        w.text(6, x.T());
        FieldValue(x);
    }
    w.ascii(7, "ACFD_FIELD_VALUE");
    w.buffer() += valueGroups;
    w.text(301, valueText);
    w.integer(98, valueLength);
    return true;
}

bool DecodeFieldList(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::int32_t count = Count(r, "a field list is damaged");
    r.B();
    x.WriteObjectStart("FIELDLIST", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbIdSet");
    w.integer(90, count);
    for (std::int32_t i = 0; i < count; ++i) w.handle(330, x.H());
    w.ascii(100, "AcDbFieldList");
    return true;
}

namespace {

// One point reference. One to an object in an external drawing names the chain of nested
// references to it as handle texts; one at an intersection names the second object too; one
// with a last point is followed by that point's reference, in the same form.
void PointReference(Decoding& x, int depth) {
    if (depth > 8) Fail("a dimension association is damaged");
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    w.text(1, x.T());
    const int osnap = r.RC();
    w.integer(72, osnap);
    const std::int32_t mains = Count(r, "a dimension association is damaged");
    for (std::int32_t i = 0; i < mains; ++i) w.handle(331, x.H());
    if (osnap != kOsnapNone) {
        w.integer(73, r.BL());
        w.integer(91, r.BL());
        const std::int32_t paths = Count(r, "a dimension association is damaged");
        for (std::int32_t i = 0; i < paths; ++i) w.text(301, x.T());
    }
    w.real(40, r.BD());
    const DwgPoint3 p = r.BD3();
    w.point(10, p.x, p.y, p.z);
    if (OsnapNamesIntersection(osnap)) {
        const std::int32_t others = Count(r, "a dimension association is damaged");
        for (std::int32_t i = 0; i < others; ++i) w.handle(332, x.H());
        w.integer(74, r.BL());
        w.integer(92, r.BL());
        const std::int32_t paths = Count(r, "a dimension association is damaged");
        for (std::int32_t i = 0; i < paths; ++i) w.text(302, x.T());
    }
    const bool lastPoint = r.B();
    w.integer(75, lastPoint ? 1 : 0);
    if (lastPoint) PointReference(x, depth + 1);
}

}  // namespace

// Up to four point references, one per bit of the association flags.
bool DecodeDimAssoc(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint64_t dimension = x.H();
    const std::int32_t flags = r.BL();
    const bool transSpace = r.B();
    const int rotated = r.RC();
    x.WriteObjectStart("DIMASSOC", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbDimAssoc");
    w.handle(330, dimension);
    w.integer(90, flags);
    w.integer(70, transSpace ? 1 : 0);
    w.integer(71, rotated);
    for (int bit = 0; bit < 4; ++bit) {
        if (flags & (1 << bit)) PointReference(x, 0);
    }
    return true;
}

}  // namespace dwgio
