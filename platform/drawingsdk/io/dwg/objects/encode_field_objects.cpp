// Fields, the drawing's field list and the associations of dimensions in DWG bit order, from the
// groups their decoder writes and DXF files hold. Field values come in either form (before or
// from AC1021) and are written in the form of the target version.
#include "platform/drawingsdk/io/dwg/objects/dim_assoc_osnap.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_groups.h"

namespace dwgio {
namespace {

// Encodes fields, field lists and dimension associations by looking up captured DXF groups and
// writing them to the bit stream. For a field, ReadValue first parses each value into a FieldValue
// and WriteValue later emits it in the target version's form, so the two forms meet in that
// struct. A dimension association is cut into one group range per point reference before anything
// of them is written. The three entry points at the end return the type on success and 0 when the
// object can't be encoded.
struct FieldValue {
    std::int32_t flags = 0, type = kValueUnknown, unit = 0;
    // Points into the captured groups and owns nothing; null means no datum group was found, and
    // WriteValue then writes zero, an empty string or a null handle.
    const CapturedGroup* datum = nullptr;
    std::wstring format, text;
};

std::wstring Wide(const CapturedGroup& g) { return odUtf8ToWide(g.text); }

// Reads a value's groups from `at` on (after its key) and leaves `at` after them.
FieldValue ReadValue(const CapturedGroup*& at, const CapturedGroup* end) {
    // Each group is optional but the order is fixed: an absent one leaves its default and the
    // cursor where it was. Groups out of order stay unread, and the loop in Field steps over them.
    FieldValue v;
    if (at != end && at->code == 93) v.flags = static_cast<std::int32_t>((at++)->integer);
    if (at != end && at->code == 90) v.type = static_cast<std::int32_t>((at++)->integer);
    // One datum at most is taken, whichever code it has; the value's type, not this code, decides
    // later how it is read.
    if (at != end && (at->code == 91 || at->code == 140 || at->code == 1 || at->code == 330 || at->code == 92))
        v.datum = at++;
    if (at != end && at->code == 94) v.unit = static_cast<std::int32_t>((at++)->integer);
    if (at != end && at->code == 300) v.format = Wide(*at++);
    if (at != end && at->code == 302) v.text = Wide(*at++);
    // The 304 group is passed over without being kept, so that the caller resumes after the value.
    if (at != end && at->code == 304) ++at;
    return v;
}

// Returns false for a type outside the switch. Flags and type are already in the stream by then,
// so callers must give up the whole object.
bool WriteValue(Encoding& x, const FieldValue& v) {
    DwgBitWriter& w = x.d();
    const bool valueForm = x.atLeast(DwgVersion::R2007);
    if (valueForm) w.BL(v.flags);
    w.BL(v.type);
    // From R2007 on, bit 0 of the flags means that no datum is written: flags 3 skip it, flags 2
    // do not. Older targets have no flags to say so and get a datum regardless.
    if (valueForm && (v.flags & 1)) {
        // no datum
    } else {
        const CapturedGroup* d = v.datum;
        switch (v.type) {
            case kValueUnknown:
            case kValueLong: w.BL(static_cast<std::int32_t>(d ? d->integer : 0)); break;
            case kValueDouble: w.BD(d ? d->real : 0); break;
            case kValueString: x.T(d ? Wide(*d) : std::wstring()); break;
            case kValueHandle: x.H(5, d ? ParseHandle(d->text) : 0); break;
            case kValueGeneral: w.BL(static_cast<std::int32_t>(d ? d->integer : 0)); break;
            default: return false;
        }
    }
    // The older form ends with the datum; unit, format and text belong to the newer one.
    if (!valueForm) return true;
    w.BL(v.unit);
    x.T(v.format);
    if (v.unit != kUnitNoValueString) x.T(v.text);
    return true;
}

bool Field(Encoding& x) {
    x.ObjectHeader();
    const GroupView all = x.g.Subclass("AcDbField");
    // The field's own groups come before its first keyed value.
    const CapturedGroup* firstKey = all.begin();
    while (firstKey != all.end() && firstKey->code != 6 && firstKey->code != 7) ++firstKey;
    // The view stops at the first key because codes such as 91, 92 and 300 occur inside values
    // too. Lookups over all groups could pick up a value's group in place of the field's.
    const GroupView v(all.begin(), firstKey);
    DwgBitWriter& w = x.d();
    // Long codes go on in 3 groups.
    std::wstring code = v.Text(2);
    for (const CapturedGroup* g : v.All(3)) code += Wide(*g);
    x.T(v.Text(1));
    x.T(code);
    const auto children = v.All(360), objects = v.All(331);
    // Both counts come from the groups found, so they agree with the handles that follow.
    w.BL(static_cast<std::int32_t>(children.size()));
    for (const CapturedGroup* c : children) x.H(3, ParseHandle(c->text));
    w.BL(static_cast<std::int32_t>(objects.size()));
    for (const CapturedGroup* o : objects) x.H(5, ParseHandle(o->text));

    // The values: keyed ones after the 93 count, the field's own after its 7 key.
    std::vector<std::pair<std::wstring, FieldValue>> keyed;
    FieldValue own;
    std::wstring ownText;
    std::int32_t ownLength = 0;
    const CapturedGroup* at = firstKey;
    // Every pass moves the cursor, either by a whole value through ReadValue or by one group, so
    // the loop ends even on unexpected codes. Parsing is finished before any value is written,
    // since the stream wants the field's own value ahead of the keyed ones.
    while (at != all.end()) {
        if (at->code == 6) {
            const std::wstring key = Wide(*at++);
            keyed.push_back({key, ReadValue(at, all.end())});
        } else if (at->code == 7) {
            ++at;
            own = ReadValue(at, all.end());
        } else {
            // Group 301 starts the text afresh and each 9 group appends to it, so "ab" in 301 and
            // "cd" in 9 give "abcd".
            if (at->code == 301)
                ownText = Wide(*at);
            else if (at->code == 9)
                ownText += Wide(*at);
            else if (at->code == 98)
                ownLength = static_cast<std::int32_t>(at->integer);
            ++at;
        }
    }
    // Before AC1021 the field carries its format; later its value does.
    if (own.format.empty()) own.format = v.Text(4);
    if (!x.atLeast(DwgVersion::R2007)) x.T(own.format);
    for (int c : {91, 92, 94, 95, 96}) w.BL(static_cast<std::int32_t>(v.Int(c)));
    x.T(v.Text(300));
    if (!WriteValue(x, own)) return false;
    x.T(ownText);
    w.BL(ownLength);
    w.BL(static_cast<std::int32_t>(keyed.size()));
    for (const auto& [key, value] : keyed) {
        x.T(key);
        if (!WriteValue(x, value)) return false;
    }
    return true;
}

void FieldList(Encoding& x) {
    x.ObjectHeader();
    const auto fields = x.g.Subclass("AcDbIdSet").All(330);
    // The count is that of the 330 groups present, not a stored number.
    x.d().BL(static_cast<std::int32_t>(fields.size()));
    x.d().B(false);
    for (const CapturedGroup* f : fields) x.H(4, ParseHandle(f->text));
}

void HandleTexts(Encoding& x, const GroupView& r, int code) {
    const auto texts = r.All(code);
    x.d().BL(static_cast<std::int32_t>(texts.size()));
    for (const CapturedGroup* t : texts) x.T(odUtf8ToWide(t->text));
}

void References(Encoding& x, const GroupView& r, int code) {
    const auto handles = r.All(code);
    x.d().BL(static_cast<std::int32_t>(handles.size()));
    for (const CapturedGroup* h : handles) x.H(4, ParseHandle(h->text));
}

// Expects a view that covers one point reference only, because each lookup by code would otherwise
// reach into its neighbours.
void PointReference(Encoding& x, const GroupView& r) {
    DwgBitWriter& w = x.d();
    x.T(r.Text(1));
    const int osnap = static_cast<int>(r.Int(72));
    w.RC(static_cast<std::uint8_t>(osnap));
    References(x, r, 331);
    // Without an object snap these two numbers and the text list are left out altogether, not
    // written as zeros.
    if (osnap != kOsnapNone) {
        w.BL(static_cast<std::int32_t>(r.Int(73)));
        w.BL(static_cast<std::int32_t>(r.Int(91)));
        HandleTexts(x, r, 301);
    }
    w.BD(r.Real(40));
    w.BD3(r.Point(10));
    // An intersection needs a second object, described by the same layout under codes 332, 74, 92
    // and 302.
    if (OsnapNamesIntersection(osnap)) {
        References(x, r, 332);
        w.BL(static_cast<std::int32_t>(r.Int(74)));
        w.BL(static_cast<std::int32_t>(r.Int(92)));
        HandleTexts(x, r, 302);
    }
    w.B(r.Int(75) != 0);
}

// The point references follow one another, each from its class name on; one with a last point
// is followed by that point's reference.
bool DimAssoc(Encoding& x) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbDimAssoc");
    DwgBitWriter& w = x.d();
    x.H(4, v.Handle(330));
    const std::int32_t flags = static_cast<std::int32_t>(v.Int(90));
    w.BL(flags);
    w.B(v.Int(70) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(71)));
    std::vector<GroupView> references;
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        if (g->code != 1) continue;
        // A reference runs from its 1 group up to the next 1 group or the end. Groups 1, 72, 40,
        // 1, 72 give two views, of three and two groups.
        const CapturedGroup* e = g + 1;
        while (e != v.end() && e->code != 1) ++e;
        references.push_back({g, e});
    }
    // Bits 0 to 3 of the flags each call for one reference, and each nonzero 75 calls for one
    // more. Flags 3 with one such 75 expect three references.
    int expected = 0;
    for (int bit = 0; bit < 4; ++bit) expected += (flags >> bit) & 1;
    for (const GroupView& r : references) expected += r.Int(75) != 0 ? 1 : 0;
    // The flags are already written and promise a number of references, so a mismatch rejects the
    // object.
    if (static_cast<int>(references.size()) != expected) return false;
    for (const GroupView& r : references) PointReference(x, r);
    return true;
}

}  // namespace

// A zero type short-circuits before anything is written; a failure in Field also gives 0, but
// leaves partial output in the encoding.
std::uint16_t EncodeField(Encoding& x, std::uint16_t type) { return type != 0 && Field(x) ? type : 0; }

std::uint16_t EncodeFieldList(Encoding& x, std::uint16_t type) {
    if (type == 0) return 0;
    FieldList(x);
    return type;
}

std::uint16_t EncodeDimAssoc(Encoding& x, std::uint16_t type) { return type != 0 && DimAssoc(x) ? type : 0; }

}  // namespace dwgio
