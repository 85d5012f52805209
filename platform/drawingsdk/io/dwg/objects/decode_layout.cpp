// Page setups and the layouts built on them, in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// The plot settings that layouts start with and page setups consist of.
struct PlotSettings {
    std::wstring pageSetup, printer, paperSize, styleSheet;
    int flags = 0, paperUnits = 0, rotation = 0, plotType = 0, scaleType = 0;
    double left = 0, bottom = 0, right = 0, top = 0, paperWidth = 0, paperHeight = 0;
    double realUnits = 1, drawingUnits = 1, scaleFactor = 1;
    DwgPoint2 origin, windowMin, windowMax, imageOrigin;
    bool hasShadePlot = false;
    int shadePlotMode = 0, shadePlotResolution = 2, shadePlotDpi = 300;
};

PlotSettings ReadPlotSettings(Decoding& x) {
    DwgBitReader& r = x.d();
    PlotSettings p;
    p.pageSetup = x.T();
    p.printer = x.T();
    p.flags = r.BS();
    p.left = r.BD();
    p.bottom = r.BD();
    p.right = r.BD();
    p.top = r.BD();
    p.paperWidth = r.BD();
    p.paperHeight = r.BD();
    p.paperSize = x.T();
    p.origin = r.BD2();
    p.paperUnits = r.BS();
    p.rotation = r.BS();
    p.plotType = r.BS();
    p.windowMin = r.BD2();
    p.windowMax = r.BD2();
    if (!x.atLeast(DwgVersion::R2004)) x.T();  // plot view name
    p.realUnits = r.BD();
    p.drawingUnits = r.BD();
    p.styleSheet = x.T();
    p.scaleType = r.BS();
    p.scaleFactor = r.BD();
    p.imageOrigin = r.BD2();
    if (x.atLeast(DwgVersion::R2004)) {
        p.hasShadePlot = true;
        p.shadePlotMode = r.BS();
        p.shadePlotResolution = r.BS();
        p.shadePlotDpi = r.BS();
    }
    return p;
}

void WritePlotSettings(DxfGroupWriter& w, const PlotSettings& p) {
    w.ascii(100, "AcDbPlotSettings");
    w.text(1, p.pageSetup);
    w.text(2, p.printer);
    w.text(4, p.paperSize);
    w.text(6, L"");
    w.real(40, p.left);
    w.real(41, p.bottom);
    w.real(42, p.right);
    w.real(43, p.top);
    w.real(44, p.paperWidth);
    w.real(45, p.paperHeight);
    w.real(46, p.origin.x);
    w.real(47, p.origin.y);
    w.real(48, p.windowMin.x);
    w.real(49, p.windowMin.y);
    w.real(140, p.windowMax.x);
    w.real(141, p.windowMax.y);
    w.real(142, p.realUnits);
    w.real(143, p.drawingUnits);
    w.integer(70, p.flags);
    w.integer(72, p.paperUnits);
    w.integer(73, p.rotation);
    w.integer(74, p.plotType);
    w.text(7, p.styleSheet);
    w.integer(75, p.scaleType);
    w.real(147, p.scaleFactor);
    w.real(148, p.imageOrigin.x);
    w.real(149, p.imageOrigin.y);
    if (p.hasShadePlot) {
        w.integer(76, p.shadePlotMode);
        w.integer(77, p.shadePlotResolution);
        w.integer(78, p.shadePlotDpi);
    }
}

}  // namespace

bool DecodeLayout(Decoding& x) {
    DwgBitReader& r = x.d();
    const PlotSettings settings = ReadPlotSettings(x);
    // Then the layout.
    const std::wstring name = x.T();
    const int tabOrder = r.BS();
    const int flags = r.BS();
    const DwgPoint3 ucsOrigin = r.BD3();
    const DwgPoint2 limMin = r.RD2(), limMax = r.RD2();
    const DwgPoint3 insBase = r.BD3(), ucsX = r.BD3(), ucsY = r.BD3();
    const double elevation = r.BD();
    const int orthoType = r.BS();
    const DwgPoint3 extMin = r.BD3(), extMax = r.BD3();
    std::uint32_t viewports = 0;
    if (x.atLeast(DwgVersion::R2004)) viewports = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, viewports, 8, CountedIn::AnyStream);
    if (x.atLeast(DwgVersion::R2004)) x.H();  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H();  // visual style
    const std::uint64_t block = x.H();
    const std::uint64_t activeViewport = x.H();
    const std::uint64_t baseUcs = x.H();
    const std::uint64_t namedUcs = x.H();

    x.WriteObjectStart("LAYOUT", x.out.owner);
    DxfGroupWriter& w = x.w;
    WritePlotSettings(w, settings);
    w.ascii(100, "AcDbLayout");
    w.text(1, name);
    w.integer(70, flags);
    w.integer(71, tabOrder);
    w.point2(10, limMin.x, limMin.y);
    w.point2(11, limMax.x, limMax.y);
    w.point(12, insBase.x, insBase.y, insBase.z);
    w.point(14, extMin.x, extMin.y, extMin.z);
    w.point(15, extMax.x, extMax.y, extMax.z);
    w.real(146, elevation);
    w.point(13, ucsOrigin.x, ucsOrigin.y, ucsOrigin.z);
    w.point(16, ucsX.x, ucsX.y, ucsX.z);
    w.point(17, ucsY.x, ucsY.y, ucsY.z);
    w.integer(76, orthoType);
    w.handle(330, block);
    if (activeViewport != 0) w.handle(331, activeViewport);
    if (baseUcs != 0) w.handle(346, baseUcs);
    if (namedUcs != 0) w.handle(345, namedUcs);
    return true;
}

bool DecodePlotSettings(Decoding& x) {
    const PlotSettings settings = ReadPlotSettings(x);
    if (x.atLeast(DwgVersion::R2004)) x.H();  // plot view
    if (x.atLeast(DwgVersion::R2007)) x.H();  // visual style
    x.WriteObjectStart("PLOTSETTINGS", x.out.owner);
    WritePlotSettings(x.w, settings);
    return true;
}

}  // namespace dwgio
