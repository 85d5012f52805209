// Page setups and the layouts built on them, in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// The plot settings that page setups and layouts share.
void PlotSettingsFields(Encoding& x) {
    const GroupView p = x.g.Subclass("AcDbPlotSettings");
    DwgBitWriter& w = x.d();
    x.T(p.Text(1));
    x.T(p.Text(2, L"none_device"));
    w.BS(static_cast<std::int16_t>(p.Int(70, 688)));
    for (int code : {40, 41, 42, 43, 44, 45}) w.BD(p.Real(code));
    x.T(p.Text(4));
    w.BD2({p.Real(46), p.Real(47)});
    w.BS(static_cast<std::int16_t>(p.Int(72)));
    w.BS(static_cast<std::int16_t>(p.Int(73)));
    w.BS(static_cast<std::int16_t>(p.Int(74, 5)));
    w.BD2({p.Real(48), p.Real(49)});
    w.BD2({p.Real(140), p.Real(141)});
    if (!x.atLeast(DwgVersion::R2004)) x.T(p.Text(6));
    w.BD(p.Real(142, 1));
    w.BD(p.Real(143, 1));
    x.T(p.Text(7));
    w.BS(static_cast<std::int16_t>(p.Int(75)));
    w.BD(p.Real(147, 1));
    w.BD2({p.Real(148), p.Real(149)});
    if (x.atLeast(DwgVersion::R2004)) {
        w.BS(static_cast<std::int16_t>(p.Int(76)));
        w.BS(static_cast<std::int16_t>(p.Int(77)));
        w.BS(static_cast<std::int16_t>(p.Int(78, 300)));
    }
}

}  // namespace

std::uint16_t EncodeLayout(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    PlotSettingsFields(x);
    const GroupView l = x.g.Subclass("AcDbLayout");
    DwgBitWriter& w = x.d();
    x.T(l.Text(1));
    w.BS(static_cast<std::int16_t>(l.Int(71)));
    w.BS(static_cast<std::int16_t>(l.Int(70)));
    w.BD3(l.Point(13));
    w.RD2(l.Point2(10));
    w.RD2(l.Point2(11, {12, 9}));
    w.BD3(l.Point(12));
    w.BD3(l.Point(16, {1, 0, 0}));
    w.BD3(l.Point(17, {0, 1, 0}));
    w.BD(l.Real(146));
    w.BS(static_cast<std::int16_t>(l.Int(76)));
    w.BD3(l.Point(14));
    w.BD3(l.Point(15));
    if (x.atLeast(DwgVersion::R2004)) w.BL(0);
    if (x.atLeast(DwgVersion::R2004)) x.H(5, 0);
    if (x.atLeast(DwgVersion::R2007)) x.H(5, 0);
    x.H(5, l.Handle(330));
    x.H(5, l.Handle(331));
    x.H(5, l.Handle(346));
    x.H(5, l.Handle(345));
    return type;
}

std::uint16_t EncodePlotSettings(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    PlotSettingsFields(x);
    if (x.atLeast(DwgVersion::R2004)) x.H(5, 0);  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H(5, 0);  // visual style
    return type;
}

}  // namespace dwgio
