// Object context data from its DXF groups, in DWG bit order: the inverse of its decoder.
#include <cstdlib>

#include "platform/drawingsdk/io/dwg/objects/context_data_fields.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/rx/od_string.h"

namespace dwgio {
namespace {

// Walks the kind's groups in order: codes repeat (70 and 290 in the base and the kind's own
// part; each vertex), so each field takes the next group of its code.
class GroupCursor {
public:
    GroupCursor(const CapturedGroup* begin, const CapturedGroup* end) : begin_(begin), at_(begin), end_(end) {}
    explicit GroupCursor(const GroupView& v) : GroupCursor(v.begin(), v.end()) {}

    // Writers that order a kind's fields otherwise are read from the start again.
    const CapturedGroup* Next(int code) {
        for (const CapturedGroup* from : {at_, begin_}) {
            for (const CapturedGroup* g = from; g != end_; ++g) {
                if (g->code == code) {
                    at_ = g + 1;
                    return g;
                }
            }
        }
        return nullptr;
    }
    std::wstring Text(int code) {
        const CapturedGroup* g = Next(code);
        return g && g->isText ? odUtf8ToWide(g->text) : std::wstring();
    }
    // The value of the code's next group without moving on.
    std::int64_t Peek(int code) const {
        for (const CapturedGroup* g = at_; g != end_; ++g) {
            if (g->code == code) return g->isText ? std::strtoll(g->text.c_str(), nullptr, 10) : g->integer;
        }
        return 0;
    }
    double Real(int code) {
        const CapturedGroup* g = Next(code);
        if (!g) return 0;
        return g->isText ? std::strtod(g->text.c_str(), nullptr) : g->real;
    }
    std::int64_t Int(int code) {
        const CapturedGroup* g = Next(code);
        if (!g) return 0;
        if (g->isText) return std::strtoll(g->text.c_str(), nullptr, 10);
        return g->integer != 0 || g->real == 0 ? g->integer : static_cast<std::int64_t>(g->real);
    }
    std::uint64_t Handle(int code) {
        const CapturedGroup* g = Next(code);
        return g && g->isText ? ParseHandle(g->text) : 0;
    }
    // A point's other coordinates are taken only where they follow it directly.
    DwgPoint3 Point(int code) {
        DwgPoint3 p{Real(code), 0, 0};
        if (at_ != end_ && at_->code == code + 10) p.y = Real(code + 10);
        if (at_ != end_ && at_->code == code + 20) p.z = Real(code + 20);
        return p;
    }
    // How many groups of the code follow in one run (other codes of a point between them).
    std::int32_t RunOf(int code) const {
        std::int32_t n = 0;
        for (const CapturedGroup* g = at_;
             g != end_ && (g->code == code || g->code == code + 10 || g->code == code + 20); ++g) {
            if (g->code == code) ++n;
        }
        return n;
    }

private:
    const CapturedGroup* begin_;
    const CapturedGroup* at_;
    const CapturedGroup* end_;
};

void Columns(DwgBitWriter& w, GroupCursor& own, std::int64_t type) {
    if (type == 0) return;
    const std::int64_t count = own.Peek(72);
    w.BL(static_cast<std::int32_t>(own.Int(72)));
    w.BD(own.Real(44));
    w.BD(own.Real(45));
    const bool autoHeight = own.Int(73) != 0;
    w.B(autoHeight);
    w.B(own.Int(74) != 0);
    if (autoHeight || type != 2) return;
    for (std::int64_t i = 0; i < count; ++i) w.BD(own.Real(46));
}

}  // namespace

std::uint16_t EncodeContextData(Encoding& x, std::uint16_t type) {
    const ContextKind* kind = FindContextKind(x.object.dxfName().c_str());
    if (type == 0) return 0;
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    GroupCursor base(x.g.Subclass(kContextDataMarker));
    w.BS(static_cast<std::int16_t>(base.Int(70)));
    w.B(base.Int(290) != 0);
    GroupCursor own(x.g.Subclass(kAnnotScaleMarker));
    x.H(5, own.Handle(340));
    // The kind's own fields, under one or more subclass markers.
    if (kind->marker) own = GroupCursor(x.g.Subclass(kind->marker).begin(), x.g.end());
    std::int32_t repeat = 1;
    std::int64_t last = 0;
    for (std::size_t k = 0; k < kind->fields.size(); ++k) {
        const ContextField& f = kind->fields[k];
        for (std::int32_t i = 0; i < repeat; ++i) {
            switch (f.bits) {
                case ContextBits::BS: w.BS(static_cast<std::int16_t>(last = own.Int(f.code))); break;
                case ContextBits::BL: w.BL(static_cast<std::int32_t>(last = own.Int(f.code))); break;
                case ContextBits::B: w.B(own.Int(f.code) != 0); break;
                case ContextBits::BD: w.BD(own.Real(f.code)); break;
                case ContextBits::RC: w.RC(static_cast<std::uint8_t>(own.Int(f.code))); break;
                case ContextBits::Point3: w.BD3(own.Point(f.code)); break;
                case ContextBits::Point2: {
                    const DwgPoint3 p = own.Point(f.code);
                    w.RD2({p.x, p.y});
                    break;
                }
                case ContextBits::Hard: x.H(5, own.Handle(f.code)); break;
                case ContextBits::Block: x.H(5, x.ctx.Symbol(SymbolKind::Block, own.Text(f.code))); break;
                case ContextBits::NoMore:
                    if (own.Int(f.code) != 0) return 0;  // what follows is not known: left out
                    w.B(false);
                    break;
                case ContextBits::Columns: Columns(w, own, last); break;
                case ContextBits::Marker: break;
                case ContextBits::Count: break;
            }
        }
        repeat = 1;
        if (f.bits == ContextBits::Count && k + 1 < kind->fields.size()) {
            // The count is what follows, whatever the group says.
            own.Next(f.code);
            repeat = own.RunOf(kind->fields[k + 1].code);
            w.BL(repeat);
        }
    }
    return type;
}

}  // namespace dwgio
