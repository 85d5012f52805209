// Associative actions and networks and the evaluation graph in DWG bit order, taken from their
// DXF groups.
#include <algorithm>
#include <vector>

#include "platform/drawingsdk/io/dwg/objects/assoc_layout.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {
namespace {

// Takes the groups one after the other in the order of the fields; a group of another code than
// the field's marks the object as of a form not known.
class EncodedFields : public AssocFields {
public:
    explicit EncodedFields(Encoding& x) : x_(x), w_(x.d()), next_(nullptr), end_(x.g.end()) {
        // Extended data follows the fields.
        while (end_ != x.g.begin() && end_[-1].code >= 1000) --end_;
    }

    // True when every group was taken by a field of its code.
    bool known() const { return known_ && next_ == end_; }

    // The first marker starts the walk; each later one must follow the fields before it.
    void Marker(const char* subclass) override {
        if (!next_) {
            next_ = x_.g.Subclass(subclass).begin();
            if (!next_) Unknown();
        } else if (next_ != end_ && next_->code == 100 && next_->text == subclass) {
            ++next_;
        } else {
            Unknown();
        }
    }
    std::int32_t Long(int code) override {
        const std::int32_t v = static_cast<std::int32_t>(Take(code).integer);
        w_.BL(v);
        return v;
    }
    bool Bool(int code) override {
        const bool v = Take(code).integer != 0;
        w_.B(v);
        return v;
    }
    void Byte(int code) override { w_.RC(static_cast<std::uint8_t>(Take(code).integer)); }
    void Short(int code) override { w_.BS(static_cast<std::int16_t>(Take(code).integer)); }
    void Real(int code) override { w_.BD(Take(code).real); }
    void Point(int code) override {
        for (int i = 0; i < 3; ++i) Real(code + 10 * i);
    }
    std::wstring Text(int code) override {
        const std::wstring v = TakeText(code);
        x_.T(v);
        return v;
    }
    // The names of the groups of `code` still to come, in the order they first come.
    void ClassNameTable(int code) override {
        table_.clear();
        for (const CapturedGroup* g = next_; g && g != end_; ++g) {
            if (g->code != code) continue;
            const std::wstring name = GroupView(g, g + 1).Text(code);
            if (std::ranges::find(table_, name) == table_.end()) table_.push_back(name);
        }
        w_.BL(static_cast<std::int32_t>(table_.size()));
        for (const std::wstring& name : table_) x_.T(name);
    }
    std::wstring TableClassName(int code) override {
        const std::wstring name = TakeText(code);
        const auto place = std::ranges::find(table_, name) - table_.begin();
        w_.B(false);
        w_.BL(static_cast<std::int32_t>(place + 1));
        return name;
    }
    void Value() override {
        const int code = next_ && next_ != end_ ? next_->code : 0;
        w_.BS(static_cast<std::int16_t>(code));
        switch (code) {
            case 40: return Real(code);
            case 70: return Short(code);
            default: Unknown();
        }
    }
    std::wstring SubentIdClass(int code) override {
        if (!x_.atLeast(DwgVersion::R2013)) return Text(code);
        const std::wstring name = TakeText(code);
        for (const SubentIdClassNumber& c : kSubentIdClassNumbers) {
            if (name != c.name) continue;
            w_.B(false);
            w_.BL(c.number);
            return name;
        }
        Unknown();
        return name;
    }
    void Ref(int code) override { x_.H(ReferenceOfDxfCode(code), ParseHandle(Take(code).text)); }
    void Owner() override {
        if (ParseHandle(Take(330).text) != x_.handle) Unknown();
    }
    void FlaggedRef() override {
        const bool owned = next_ && next_ != end_ && next_->code == 360;
        w_.B(owned);
        Ref(owned ? 360 : 330);
    }
    std::int32_t Count(int code) override {
        std::int32_t n = 0;
        for (const CapturedGroup* g = next_; g && g != end_; ++g) n += g->code == code ? 1 : 0;
        w_.BL(n);
        return n;
    }
    void LongsUpToFlag(int code, int flagCode) override {
        while (next_ && next_ != end_ && next_->code == code) Long(code);
        Bool(flagCode);
    }
    void Unknown() override { known_ = false; }

private:
    const CapturedGroup& Take(int code) {
        static const CapturedGroup kNone;
        if (!next_ || next_ == end_ || next_->code != code) {
            Unknown();
            return kNone;
        }
        return *next_++;
    }
    std::wstring TakeText(int code) {
        const CapturedGroup& g = Take(code);
        return GroupView(&g, &g + 1).Text(code);
    }

    Encoding& x_;
    DwgBitWriter& w_;
    const CapturedGroup* next_;
    const CapturedGroup* end_;
    bool known_ = true;
    std::vector<std::wstring> table_;
};

std::uint16_t EncodeAssoc(Encoding& x, std::uint16_t type, AssocWalk walk) {
    if (!AssocLayoutConfirmed(walk, x.version())) return 0;
    x.ObjectHeader();
    EncodedFields fields(x);
    walk(fields);
    // An object kept as data, or of a form not known, is left out.
    return fields.known() ? type : 0;
}

}  // namespace

std::uint16_t EncodeAssocAction(Encoding& x, std::uint16_t type) { return EncodeAssoc(x, type, WalkAssocAction); }
std::uint16_t EncodeAssocNetwork(Encoding& x, std::uint16_t type) { return EncodeAssoc(x, type, WalkAssocNetwork); }
std::uint16_t EncodeAssocDependency(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocDependency);
}
std::uint16_t EncodeAssocGeomDependency(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocGeomDependency);
}
std::uint16_t EncodeAssocAlignedDimActionBody(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocAlignedDimActionBody);
}
std::uint16_t EncodeAssocOsnapPointRefActionParam(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocOsnapPointRefActionParam);
}
std::uint16_t EncodeAssocVertexActionParam(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocVertexActionParam);
}
std::uint16_t EncodeAssocPersSubentManager(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocPersSubentManager);
}
std::uint16_t EncodeAssocExtrudedSurfaceActionBody(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocExtrudedSurfaceActionBody);
}
std::uint16_t EncodeAssocLoftedSurfaceActionBody(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocLoftedSurfaceActionBody);
}
std::uint16_t EncodeAssocPlaneSurfaceActionBody(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocPlaneSurfaceActionBody);
}
std::uint16_t EncodeAssocRevolvedSurfaceActionBody(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocRevolvedSurfaceActionBody);
}
std::uint16_t EncodeAssocSweptSurfaceActionBody(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocSweptSurfaceActionBody);
}
std::uint16_t EncodeAssocPathActionParam(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocPathActionParam);
}
std::uint16_t EncodeAssocEdgeActionParam(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssocEdgeActionParam);
}
std::uint16_t EncodeAssoc2dConstraintGroup(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkAssoc2dConstraintGroup);
}
std::uint16_t EncodeEvaluationGraph(Encoding& x, std::uint16_t type) {
    return EncodeAssoc(x, type, WalkEvaluationGraph);
}

}  // namespace dwgio
