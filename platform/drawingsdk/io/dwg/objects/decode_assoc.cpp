// Associative actions and networks and the evaluation graph in DWG bit order, written as their
// DXF groups.
#include <vector>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/assoc_layout.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// Groups go to a buffer of their own until the walk has ended where the data does.
class DecodedFields : public AssocFields {
public:
    // r_ is bound to the same reader that x_ uses, so reads through either one advance the same
    // position.
    explicit DecodedFields(Decoding& x) : x_(x), r_(x.d()), w_(groups_) {}

    void Marker(const char* subclass) override { w_.ascii(100, subclass); }
    // As in most methods here, the walk supplies the group code and the value comes from the
    // object. It is also returned, so that the walk can branch on it or use it as a number of
    // repeats.
    std::int32_t Long(int code) override {
        const std::int32_t v = r_.BL();
        w_.integer(code, v);
        return v;
    }
    bool Bool(int code) override {
        const bool v = r_.B();
        w_.integer(code, v ? 1 : 0);
        return v;
    }
    void Byte(int code) override { w_.integer(code, r_.RC()); }
    void Short(int code) override { w_.integer(code, r_.BS()); }
    void Real(int code) override { w_.real(code, r_.BD()); }
    void Point(int code) override { WritePoint(w_, code, r_.BD3()); }
    std::wstring Text(int code) override {
        std::wstring v = x_.T();
        w_.text(code, v);
        return v;
    }
    // Writes nothing: the table has no group of its own and only serves the TableClassName calls
    // that follow. A later table replaces the earlier one.
    void ClassNameTable(int) override {
        const std::int32_t n = r_.BL();
        if (n < 0) Unknown();
        CheckCount(x_, static_cast<std::uint64_t>(n), 1, CountedIn::DataAndHandles);
        table_.clear();
        for (std::int32_t i = 0; i < n; ++i) table_.push_back(x_.T());
    }
    std::wstring TableClassName(int code) override {
        // A set flag would name the class otherwise, in a form the corpus does not show.
        if (r_.B()) Unknown();
        const std::int32_t place = r_.BL();
        // Places count from 1, so place 1 is table_[0]; with 3 names, 0 and 4 are both refused.
        if (place < 1 || static_cast<std::size_t>(place) > table_.size()) Unknown();
        const std::wstring& name = table_[static_cast<std::size_t>(place) - 1];
        w_.text(code, name);
        return name;
    }
    // The value names its own type by a leading group code: 40 is followed by a double, 70 by a
    // short. The length of another type is not known, so the walk cannot go on past it.
    void Value() override {
        switch (const int code = r_.BS()) {
            case 40: return Real(code);
            case 70: return Short(code);
            default: Unknown();
        }
    }
    std::wstring SubentIdClass(int code) override {
        // Up to R2010 the class name is stored as text. From R2013 on a number stands for it and
        // is turned back into the name, so the DXF groups are the same for both.
        if (!x_.atLeast(DwgVersion::R2013)) return Text(code);
        // A set flag would name the class otherwise, in a form the corpus does not show.
        if (r_.B()) Unknown();
        const std::int32_t number = r_.BL();
        for (const SubentIdClassNumber& c : kSubentIdClassNumbers) {
            if (c.number != number) continue;
            w_.text(code, c.name);
            return c.name;
        }
        Unknown();
        return {};
    }
    void Ref(int code) override { w_.handle(code, x_.H()); }
    // Reads nothing from the data; the handle is the one held with the object's streams.
    void Owner() override { w_.handle(330, x_.s.handle); }
    // A set flag makes the reference an owning one, group 360; a clear one a plain pointer, group
    // 330.
    void FlaggedRef() override { Ref(r_.B() ? 360 : 330); }
    // The count is returned but not written, so a walk that needs it as a group has to use Long.
    // The limit takes in the handle data too, since the counted elements may be references.
    std::int32_t Count(int) override {
        const std::int32_t n = r_.BL();
        if (n < 0) Unknown();
        CheckCount(x_, static_cast<std::uint64_t>(n), 1, CountedIn::DataAndHandles);
        return n;
    }
    // No count is stored, so the end of the data marks the end of the list. A long takes at least
    // 2 bits, so a single bit left must be the flag: two longs of 10 bits leave 21, 11, then 1. It
    // can therefore only be the last read of a walk.
    void LongsUpToFlag(int code, int flagCode) override {
        while (r_.remaining() > 1) Long(code);
        Bool(flagCode);
    }
    void Unknown() override { Fail("an associative object of a form not known"); }

    const std::string& groups() const { return groups_; }

private:
    Decoding& x_;
    DwgBitReader& r_;
    // Must stay declared before w_, which is built on it; members are constructed in the order of
    // their declaration.
    std::string groups_;
    DxfGroupWriter w_;
    std::vector<std::wstring> table_;
};

// Runs one walk over the object and either writes it whole or returns false with nothing written
// and the streams where they were.
bool DecodeAssoc(Decoding& x, const char* dxfName, AssocWalk walk) {
    if (!AssocLayoutConfirmed(walk, x.version())) return false;
    // Copied before the first read, so that a failed walk can be undone completely.
    const ObjectStreams before = x.s;
    DecodedFields fields(x);
    try {
        walk(fields);
        // Not even one bit may be left over. A walk that ends early has misread the layout,
        // although each single read may have succeeded, and is treated like a failure.
        if (x.d().remaining() != 0) fields.Unknown();
    } catch (const DwgReadError&) {
        // Kept as data, with all its references.
        x.s = before;
        return false;
    }
    // The common start is written only now, when the walk can no longer fail, and the buffered
    // groups follow it.
    x.WriteObjectStart(dxfName, x.out.owner());
    x.w.buffer() += fields.groups();
    return true;
}

}  // namespace

// Each function from here on pairs a DXF class name with the walk for its layout; a mismatched
// pair would write one class's groups under another's name.
bool DecodeAssocAction(Decoding& x) { return DecodeAssoc(x, "ACDBASSOCACTION", WalkAssocAction); }
bool DecodeAssocNetwork(Decoding& x) { return DecodeAssoc(x, "ACDBASSOCNETWORK", WalkAssocNetwork); }
bool DecodeAssocDependency(Decoding& x) { return DecodeAssoc(x, "ACDBASSOCDEPENDENCY", WalkAssocDependency); }
bool DecodeAssocGeomDependency(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCGEOMDEPENDENCY", WalkAssocGeomDependency);
}
bool DecodeAssocAlignedDimActionBody(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCALIGNEDDIMACTIONBODY", WalkAssocAlignedDimActionBody);
}
bool DecodeAssocOsnapPointRefActionParam(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCOSNAPPOINTREFACTIONPARAM", WalkAssocOsnapPointRefActionParam);
}
bool DecodeAssocVertexActionParam(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCVERTEXACTIONPARAM", WalkAssocVertexActionParam);
}
bool DecodeAssocPersSubentManager(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCPERSSUBENTMANAGER", WalkAssocPersSubentManager);
}
bool DecodeAssocExtrudedSurfaceActionBody(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCEXTRUDEDSURFACEACTIONBODY", WalkAssocExtrudedSurfaceActionBody);
}
bool DecodeAssocLoftedSurfaceActionBody(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCLOFTEDSURFACEACTIONBODY", WalkAssocLoftedSurfaceActionBody);
}
bool DecodeAssocPlaneSurfaceActionBody(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCPLANESURFACEACTIONBODY", WalkAssocPlaneSurfaceActionBody);
}
bool DecodeAssocRevolvedSurfaceActionBody(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCREVOLVEDSURFACEACTIONBODY", WalkAssocRevolvedSurfaceActionBody);
}
bool DecodeAssocSweptSurfaceActionBody(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCSWEPTSURFACEACTIONBODY", WalkAssocSweptSurfaceActionBody);
}
bool DecodeAssocPathActionParam(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCPATHACTIONPARAM", WalkAssocPathActionParam);
}
bool DecodeAssocEdgeActionParam(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOCEDGEACTIONPARAM", WalkAssocEdgeActionParam);
}
bool DecodeAssoc2dConstraintGroup(Decoding& x) {
    return DecodeAssoc(x, "ACDBASSOC2DCONSTRAINTGROUP", WalkAssoc2dConstraintGroup);
}
// The evaluation graph is no associative object, but it is walked through the same interface and
// so gets the same all-or-nothing handling.
bool DecodeEvaluationGraph(Decoding& x) { return DecodeAssoc(x, "ACAD_EVALUATION_GRAPH", WalkEvaluationGraph); }

}  // namespace dwgio
