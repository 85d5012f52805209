#include "platform/drawingsdk/io/dwg/sections/header_variables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/rx/od_string.h"
#include "platform/drawingsdk/io/dwg/objects/lineweights.h"
#include "platform/drawingsdk/io/dwg/container/object_writer.h"
#include "platform/drawingsdk/io/dwg/container/string_stream.h"

namespace dwgio {
namespace {

using T = HeaderType;
using R = HeaderRef;
constexpr DwgVersion k13 = DwgVersion::R13, k14 = DwgVersion::R14, k2000 = DwgVersion::R2000, k2004 = DwgVersion::R2004,
                     k2007 = DwgVersion::R2007, k2010 = DwgVersion::R2010, k2013 = DwgVersion::R2013,
                     kLast = DwgVersion::R2018;

struct Def {
    double x = 0, y = 0, z = 0;
};

HeaderVariable All(const char* name, HeaderType type, int code, Def d = {}, const char* text = nullptr) {
    return {name, type, static_cast<std::int16_t>(code), k13, kLast, R::None, {d.x, d.y, d.z}, text};
}
HeaderVariable Span(DwgVersion from, DwgVersion to, const char* name, HeaderType type, int code, Def d = {},
                    const char* text = nullptr) {
    return {name, type, static_cast<std::int16_t>(code), from, to, R::None, {d.x, d.y, d.z}, text};
}
HeaderVariable Ref(DwgVersion from, DwgVersion to, const char* name, HeaderRef ref, int code = 0,
                   const char* text = "") {
    return {name, T::H, static_cast<std::int16_t>(code), from, to, ref, {0, 0, 0}, text};
}
HeaderVariable Fixed(DwgVersion from, DwgVersion to, HeaderRef ref) { return Ref(from, to, nullptr, ref); }
HeaderVariable Unnamed(DwgVersion from, DwgVersion to, HeaderType type, double value = 0) {
    return {nullptr, type, 0, from, to, R::None, {value, value, value}, ""};
}

std::vector<HeaderVariable> BuildTable() {
    const Def one{1, 1, 1}, big{1e20, 1e20, 1e20}, small{-1e20, -1e20, -1e20}, xAxis{1, 0, 0}, yAxis{0, 1, 0};
    std::vector<HeaderVariable> t = {
        Span(k2013, kLast, "$REQUIREDVERSIONS", T::BLL, 160),
        Unnamed(k13, kLast, T::BD, 412148564080.0),
        Unnamed(k13, kLast, T::BD, 1.0),
        Unnamed(k13, kLast, T::BD, 1.0),
        Unnamed(k13, kLast, T::BD, 1.0),
        Unnamed(k13, kLast, T::TV),
        Unnamed(k13, kLast, T::TV),
        Unnamed(k13, kLast, T::TV),
        Unnamed(k13, kLast, T::TV),
        Unnamed(k13, kLast, T::BL, 24),
        Unnamed(k13, kLast, T::BL, 0),
        Unnamed(k13, k14, T::BS),
        Fixed(k13, k2000, R::None),  // the current viewport's entity header
        All("$DIMASO", T::B, 70, one),
        All("$DIMSHO", T::B, 70, one),
        Unnamed(k13, k14, T::B),  // DIMSAV
        All("$PLINEGEN", T::B, 70),
        All("$ORTHOMODE", T::B, 70),
        All("$REGENMODE", T::B, 70, one),
        All("$FILLMODE", T::B, 70, one),
        All("$QTEXTMODE", T::B, 70),
        All("$PSLTSCALE", T::B, 70, one),
        All("$LIMCHECK", T::B, 70),
        Span(k13, k14, "$BLIPMODE", T::B, 70),
        Unnamed(k2004, kLast, T::B),
        All("$USRTIMER", T::B, 70, one),
        All("$SKPOLY", T::B, 70),
        All("$ANGDIR", T::B, 70),
        All("$SPLFRAME", T::B, 70),
        Span(k13, k14, "$ATTREQ", T::B, 70, one),
        Span(k13, k14, "$ATTDIA", T::B, 70),
        All("$MIRRTEXT", T::B, 70),
        All("$WORLDVIEW", T::B, 70, one),
        Unnamed(k13, k14, T::B),  // wireframe
        All("$TILEMODE", T::B, 70, one),
        All("$PLIMCHECK", T::B, 70),
        All("$VISRETAIN", T::B, 70, one),
        Span(k13, k14, "$DELOBJ", T::B, 70, one),
        All("$DISPSILH", T::B, 70),
        All("$PELLIPSE", T::B, 70),
        All("$PROXYGRAPHICS", T::BS, 70, one),
        Span(k13, k14, "$DRAGMODE", T::BS, 70, {2}),
        All("$TREEDEPTH", T::BS, 70, {3020}),
        All("$LUNITS", T::BS, 70, {2}),
        All("$LUPREC", T::BS, 70, {4}),
        All("$AUNITS", T::BS, 70),
        All("$AUPREC", T::BS, 70),
        Span(k13, k14, "$OSMODE", T::BS, 70),
        All("$ATTMODE", T::BS, 70, one),
        Span(k13, k14, "$COORDS", T::BS, 70, one),
        All("$PDMODE", T::BS, 70),
        Span(k13, k14, "$PICKSTYLE", T::BS, 70, one),
        Unnamed(k2004, kLast, T::BL),
        Unnamed(k2004, kLast, T::BL),
        Unnamed(k2004, kLast, T::BL),
        All("$USERI1", T::BS, 70),
        All("$USERI2", T::BS, 70),
        All("$USERI3", T::BS, 70),
        All("$USERI4", T::BS, 70),
        All("$USERI5", T::BS, 70),
        All("$SPLINESEGS", T::BS, 70, {8}),
        All("$SURFU", T::BS, 70, {6}),
        All("$SURFV", T::BS, 70, {6}),
        All("$SURFTYPE", T::BS, 70, {6}),
        All("$SURFTAB1", T::BS, 70, {6}),
        All("$SURFTAB2", T::BS, 70, {6}),
        All("$SPLINETYPE", T::BS, 70, {6}),
        All("$SHADEDGE", T::BS, 70, {3}),
        All("$SHADEDIF", T::BS, 70, {70}),
        All("$UNITMODE", T::BS, 70),
        All("$MAXACTVP", T::BS, 70, {64}),
        All("$ISOLINES", T::BS, 70, {4}),
        All("$CMLJUST", T::BS, 70),
        All("$TEXTQLTY", T::BS, 70, {50}),
        All("$LTSCALE", T::BD, 40, one),
        All("$TEXTSIZE", T::BD, 40, {0.2}),
        All("$TRACEWID", T::BD, 40, {0.05}),
        All("$SKETCHINC", T::BD, 40, {0.1}),
        All("$FILLETRAD", T::BD, 40),
        All("$THICKNESS", T::BD, 40),
        All("$ANGBASE", T::BD, 50),
        All("$PDSIZE", T::BD, 40),
        All("$PLINEWID", T::BD, 40),
        All("$USERR1", T::BD, 40),
        All("$USERR2", T::BD, 40),
        All("$USERR3", T::BD, 40),
        All("$USERR4", T::BD, 40),
        All("$USERR5", T::BD, 40),
        All("$CHAMFERA", T::BD, 40),
        All("$CHAMFERB", T::BD, 40),
        All("$CHAMFERC", T::BD, 40),
        All("$CHAMFERD", T::BD, 40),
        All("$FACETRES", T::BD, 40, {0.5}),
        All("$CMLSCALE", T::BD, 40, one),
        All("$CELTSCALE", T::BD, 40, one),
        All("$MENU", T::TV, 1, {}, "acad"),
        All("$TDCREATE", T::Date, 40, {2451544.5}),
        All("$TDUPDATE", T::Date, 40, {2451544.5}),
        Unnamed(k2004, kLast, T::BL),
        Unnamed(k2004, kLast, T::BL),
        Unnamed(k2004, kLast, T::BL),
        All("$TDINDWG", T::Duration, 40),
        All("$TDUSRTIMER", T::Duration, 40),
        All("$CECOLOR", T::CMC, 62, {256}),
        All("$HANDSEED", T::HandSeed, 5),
        Ref(k13, kLast, "$CLAYER", R::Layer, 8, "0"),
        Ref(k13, kLast, "$TEXTSTYLE", R::TextStyle, 7, "Standard"),
        Ref(k13, kLast, "$CELTYPE", R::Linetype, 6, "ByLayer"),
        Ref(k2007, kLast, "$CMATERIAL", R::Handle, 347),
        Ref(k13, kLast, "$DIMSTYLE", R::DimStyle, 2, "Standard"),
        Ref(k13, kLast, "$CMLSTYLE", R::MlineStyle, 2, "Standard"),
        Span(k2000, kLast, "$PSVPSCALE", T::BD, 40),
        All("$PINSBASE", T::BD3, 10),
        All("$PEXTMIN", T::BD3, 10, big),
        All("$PEXTMAX", T::BD3, 10, small),
        All("$PLIMMIN", T::RD2, 10),
        All("$PLIMMAX", T::RD2, 10, {12, 9}),
        All("$PELEVATION", T::BD, 40),
        All("$PUCSORG", T::BD3, 10),
        All("$PUCSXDIR", T::BD3, 10, xAxis),
        All("$PUCSYDIR", T::BD3, 10, yAxis),
        Ref(k13, kLast, "$PUCSNAME", R::Ucs, 2),
        Ref(k2000, kLast, "$PUCSORTHOREF", R::Ucs, 2),
        Span(k2000, kLast, "$PUCSORTHOVIEW", T::BS, 70),
        Ref(k2000, kLast, "$PUCSBASE", R::Ucs, 2),
        Span(k2000, kLast, "$PUCSORGTOP", T::BD3, 10),
        Span(k2000, kLast, "$PUCSORGBOTTOM", T::BD3, 10),
        Span(k2000, kLast, "$PUCSORGLEFT", T::BD3, 10),
        Span(k2000, kLast, "$PUCSORGRIGHT", T::BD3, 10),
        Span(k2000, kLast, "$PUCSORGFRONT", T::BD3, 10),
        Span(k2000, kLast, "$PUCSORGBACK", T::BD3, 10),
        All("$INSBASE", T::BD3, 10),
        All("$EXTMIN", T::BD3, 10, big),
        All("$EXTMAX", T::BD3, 10, small),
        All("$LIMMIN", T::RD2, 10),
        All("$LIMMAX", T::RD2, 10, {12, 9}),
        All("$ELEVATION", T::BD, 40),
        All("$UCSORG", T::BD3, 10),
        All("$UCSXDIR", T::BD3, 10, xAxis),
        All("$UCSYDIR", T::BD3, 10, yAxis),
        Ref(k13, kLast, "$UCSNAME", R::Ucs, 2),
        Ref(k2000, kLast, "$UCSORTHOREF", R::Ucs, 2),
        Span(k2000, kLast, "$UCSORTHOVIEW", T::BS, 70),
        Ref(k2000, kLast, "$UCSBASE", R::Ucs, 2),
        Span(k2000, kLast, "$UCSORGTOP", T::BD3, 10),
        Span(k2000, kLast, "$UCSORGBOTTOM", T::BD3, 10),
        Span(k2000, kLast, "$UCSORGLEFT", T::BD3, 10),
        Span(k2000, kLast, "$UCSORGRIGHT", T::BD3, 10),
        Span(k2000, kLast, "$UCSORGFRONT", T::BD3, 10),
        Span(k2000, kLast, "$UCSORGBACK", T::BD3, 10),
        Span(k2000, kLast, "$DIMPOST", T::TV, 1, {}, ""),
        Span(k2000, kLast, "$DIMAPOST", T::TV, 1, {}, ""),
        Span(k13, k14, "$DIMTOL", T::B, 70),
        Span(k13, k14, "$DIMLIM", T::B, 70),
        Span(k13, k14, "$DIMTIH", T::B, 70, one),
        Span(k13, k14, "$DIMTOH", T::B, 70, one),
        Span(k13, k14, "$DIMSE1", T::B, 70),
        Span(k13, k14, "$DIMSE2", T::B, 70),
        Span(k13, k14, "$DIMALT", T::B, 70),
        Span(k13, k14, "$DIMTOFL", T::B, 70),
        Span(k13, k14, "$DIMSAH", T::B, 70),
        Span(k13, k14, "$DIMTIX", T::B, 70),
        Span(k13, k14, "$DIMSOXD", T::B, 70),
        Span(k13, k14, "$DIMALTD", T::RC, 70, {2}),
        Span(k13, k14, "$DIMZIN", T::RC, 70),
        Span(k13, k14, "$DIMSD1", T::B, 70),
        Span(k13, k14, "$DIMSD2", T::B, 70),
        Span(k13, k14, "$DIMTOLJ", T::RC, 70, one),
        Span(k13, k14, "$DIMJUST", T::RC, 70),
        Span(k13, k14, "$DIMFIT", T::RC, 70, {3}),
        Span(k13, k14, "$DIMUPT", T::B, 70),
        Span(k13, k14, "$DIMTZIN", T::RC, 70),
        Span(k13, k14, "$DIMALTZ", T::RC, 70),
        Span(k13, k14, "$DIMALTTZ", T::RC, 70),
        Span(k13, k14, "$DIMTAD", T::RC, 70),
        Span(k13, k14, "$DIMUNIT", T::BS, 70, {2}),
        Span(k13, k14, "$DIMAUNIT", T::BS, 70),
        Span(k13, k14, "$DIMDEC", T::BS, 70, {4}),
        Span(k13, k14, "$DIMTDEC", T::BS, 70, {4}),
        Span(k13, k14, "$DIMALTU", T::BS, 70, {2}),
        Span(k13, k14, "$DIMALTTD", T::BS, 70, {2}),
        Ref(k13, k14, "$DIMTXSTY", R::TextStyle, 7, "Standard"),
        All("$DIMSCALE", T::BD, 40, one),
        All("$DIMASZ", T::BD, 40, {0.18}),
        All("$DIMEXO", T::BD, 40, {0.0625}),
        All("$DIMDLI", T::BD, 40, {0.38}),
        All("$DIMEXE", T::BD, 40, {0.18}),
        All("$DIMRND", T::BD, 40),
        All("$DIMDLE", T::BD, 40),
        All("$DIMTP", T::BD, 40),
        All("$DIMTM", T::BD, 40),
        Span(k2007, kLast, "$DIMFXL", T::BD, 40, one),
        Span(k2007, kLast, "$DIMJOGANG", T::BD, 40, {M_PI / 4}),
        Span(k2007, kLast, "$DIMTFILL", T::BS, 70),
        Span(k2007, kLast, "$DIMTFILLCLR", T::CMC, 62),
        Span(k2000, kLast, "$DIMTOL", T::B, 70),
        Span(k2000, kLast, "$DIMLIM", T::B, 70),
        Span(k2000, kLast, "$DIMTIH", T::B, 70, one),
        Span(k2000, kLast, "$DIMTOH", T::B, 70, one),
        Span(k2000, kLast, "$DIMSE1", T::B, 70),
        Span(k2000, kLast, "$DIMSE2", T::B, 70),
        Span(k2000, kLast, "$DIMTAD", T::BS, 70),
        Span(k2000, kLast, "$DIMZIN", T::BS, 70),
        Span(k2000, kLast, "$DIMAZIN", T::BS, 70),
        Span(k2007, kLast, "$DIMARCSYM", T::BS, 70),
        All("$DIMTXT", T::BD, 40, {0.18}),
        All("$DIMCEN", T::BD, 40, {0.09}),
        All("$DIMTSZ", T::BD, 40),
        All("$DIMALTF", T::BD, 40, {25.4}),
        All("$DIMLFAC", T::BD, 40, one),
        All("$DIMTVP", T::BD, 40),
        All("$DIMTFAC", T::BD, 40, one),
        All("$DIMGAP", T::BD, 40, {0.09}),
        Span(k13, k14, "$DIMPOST", T::TV, 1, {}, ""),
        Span(k13, k14, "$DIMAPOST", T::TV, 1, {}, ""),
        Span(k13, k14, "$DIMBLK", T::TV, 1, {}, ""),
        Span(k13, k14, "$DIMBLK1", T::TV, 1, {}, ""),
        Span(k13, k14, "$DIMBLK2", T::TV, 1, {}, ""),
        Span(k2000, kLast, "$DIMALTRND", T::BD, 40),
        Span(k2000, kLast, "$DIMALT", T::B, 70),
        Span(k2000, kLast, "$DIMALTD", T::BS, 70, {2}),
        Span(k2000, kLast, "$DIMTOFL", T::B, 70),
        Span(k2000, kLast, "$DIMSAH", T::B, 70),
        Span(k2000, kLast, "$DIMTIX", T::B, 70),
        Span(k2000, kLast, "$DIMSOXD", T::B, 70),
        All("$DIMCLRD", T::CMC, 70),
        All("$DIMCLRE", T::CMC, 70),
        All("$DIMCLRT", T::CMC, 70),
        Span(k2000, kLast, "$DIMADEC", T::BS, 70),
        Span(k2000, kLast, "$DIMDEC", T::BS, 70, {4}),
        Span(k2000, kLast, "$DIMTDEC", T::BS, 70, {4}),
        Span(k2000, kLast, "$DIMALTU", T::BS, 70, {2}),
        Span(k2000, kLast, "$DIMALTTD", T::BS, 70, {2}),
        Span(k2000, kLast, "$DIMAUNIT", T::BS, 70),
        Span(k2000, kLast, "$DIMFRAC", T::BS, 70),
        Span(k2000, kLast, "$DIMLUNIT", T::BS, 70, {2}),
        Span(k2000, kLast, "$DIMDSEP", T::BS, 70, {46}),
        Span(k2000, kLast, "$DIMTMOVE", T::BS, 70),
        Span(k2000, kLast, "$DIMJUST", T::BS, 70),
        Span(k2000, kLast, "$DIMSD1", T::B, 70),
        Span(k2000, kLast, "$DIMSD2", T::B, 70),
        Span(k2000, kLast, "$DIMTOLJ", T::BS, 70, one),
        Span(k2000, kLast, "$DIMTZIN", T::BS, 70),
        Span(k2000, kLast, "$DIMALTZ", T::BS, 70),
        Span(k2000, kLast, "$DIMALTTZ", T::BS, 70),
        Span(k2000, kLast, "$DIMUPT", T::B, 70),
        Span(k2000, kLast, "$DIMATFIT", T::BS, 70, {3}),
        Span(k2007, kLast, "$DIMFXLON", T::B, 290),
        Span(k2010, kLast, "$DIMTXTDIRECTION", T::B, 290),
        Span(k2010, kLast, "$DIMALTMZF", T::BD, 40, {100}),
        Span(k2010, kLast, "$DIMALTMZS", T::TV, 6, {}, ""),
        Span(k2010, kLast, "$DIMMZF", T::BD, 40, {100}),
        Span(k2010, kLast, "$DIMMZS", T::TV, 6, {}, ""),
        Ref(k2000, kLast, "$DIMTXSTY", R::TextStyle, 7, "Standard"),
        Ref(k2000, kLast, "$DIMLDRBLK", R::Block, 1),
        Ref(k2000, kLast, "$DIMBLK", R::Block, 1),
        Ref(k2000, kLast, "$DIMBLK1", R::Block, 1),
        Ref(k2000, kLast, "$DIMBLK2", R::Block, 1),
        Ref(k2007, kLast, "$DIMLTYPE", R::Linetype, 6),
        Ref(k2007, kLast, "$DIMLTEX1", R::Linetype, 6),
        Ref(k2007, kLast, "$DIMLTEX2", R::Linetype, 6),
        Span(k2000, kLast, "$DIMLWD", T::BS, 70, {-2}),
        Span(k2000, kLast, "$DIMLWE", T::BS, 70, {-2}),
        Fixed(k13, kLast, R::BlockControl),
        Fixed(k13, kLast, R::LayerControl),
        Fixed(k13, kLast, R::StyleControl),
        Fixed(k13, kLast, R::LinetypeControl),
        Fixed(k13, kLast, R::ViewControl),
        Fixed(k13, kLast, R::UcsControl),
        Fixed(k13, kLast, R::VportControl),
        Fixed(k13, kLast, R::AppidControl),
        Fixed(k13, kLast, R::DimstyleControl),
        Fixed(k13, k2000, R::ViewportEntityControl),
        Fixed(k13, kLast, R::GroupDictionary),
        Fixed(k13, kLast, R::MlineStyleDictionary),
        Fixed(k13, kLast, R::NamedObjects),
        Unnamed(k2000, kLast, T::BS, 1),   // stacked text alignment
        Unnamed(k2000, kLast, T::BS, 70),  // stacked text size
        Span(k2000, kLast, "$HYPERLINKBASE", T::TV, 1, {}, ""),
        Span(k2000, kLast, "$STYLESHEET", T::TV, 1, {}, ""),
        Fixed(k2000, kLast, R::LayoutDictionary),
        Fixed(k2000, kLast, R::PlotSettingsDictionary),
        Fixed(k2000, kLast, R::PlotStyleDictionary),
        Fixed(k2004, kLast, R::MaterialDictionary),
        Fixed(k2004, kLast, R::ColorDictionary),
        Fixed(k2007, kLast, R::VisualStyleDictionary),
        Fixed(k2013, kLast, R::None),
        Span(k2000, kLast, "$CELWEIGHT", T::Flags, 370),
        Span(k2000, kLast, "$INSUNITS", T::BS, 70),
        Span(k2000, kLast, "$CEPSNTYPE", T::PlotStyle, 380),
        Span(k2000, kLast, "$FINGERPRINTGUID", T::TV, 2, {}, ""),
        Span(k2000, kLast, "$VERSIONGUID", T::TV, 2, {}, ""),
        Span(k2004, kLast, "$SORTENTS", T::RC, 280, {127}),
        Span(k2004, kLast, "$INDEXCTL", T::RC, 280),
        Span(k2004, kLast, "$HIDETEXT", T::RC, 280, one),
        Span(k2004, kLast, "$XCLIPFRAME", T::RC, 280),
        Span(k2004, kLast, "$DIMASSOC", T::RC, 280, {2}),
        Span(k2004, kLast, "$HALOGAP", T::RC, 280),
        Span(k2004, kLast, "$OBSCUREDCOLOR", T::BS, 70, {257}),
        Span(k2004, kLast, "$INTERSECTIONCOLOR", T::BS, 70, {257}),
        Span(k2004, kLast, "$OBSCUREDLTYPE", T::RC, 280),
        Span(k2004, kLast, "$INTERSECTIONDISPLAY", T::RC, 280),
        Span(k2004, kLast, "$PROJECTNAME", T::TV, 1, {}, ""),
        Fixed(k13, kLast, R::PaperSpace),
        Fixed(k13, kLast, R::ModelSpace),
        Fixed(k13, kLast, R::ByLayer),
        Fixed(k13, kLast, R::ByBlock),
        Fixed(k13, kLast, R::Continuous),
        Span(k2007, kLast, "$CAMERADISPLAY", T::B, 290),
        Unnamed(k2007, kLast, T::BL),
        Unnamed(k2007, kLast, T::BL),
        Unnamed(k2007, kLast, T::BD),
        Span(k2007, kLast, "$STEPSPERSEC", T::BD, 40, {2}),
        Span(k2007, kLast, "$STEPSIZE", T::BD, 40, {6}),
        Span(k2007, kLast, "$3DDWFPREC", T::BD, 40, {2}),
        Span(k2007, kLast, "$LENSLENGTH", T::BD, 40, {50}),
        Span(k2007, kLast, "$CAMERAHEIGHT", T::BD, 40),
        Span(k2007, kLast, "$SOLIDHIST", T::RC, 280, one),
        Span(k2007, kLast, "$SHOWHIST", T::RC, 280, one),
        Span(k2007, kLast, "$PSOLWIDTH", T::BD, 40, {0.25}),
        Span(k2007, kLast, "$PSOLHEIGHT", T::BD, 40, {4}),
        Span(k2007, kLast, "$LOFTANG1", T::BD, 40, {M_PI / 2}),
        Span(k2007, kLast, "$LOFTANG2", T::BD, 40, {M_PI / 2}),
        Span(k2007, kLast, "$LOFTMAG1", T::BD, 40),
        Span(k2007, kLast, "$LOFTMAG2", T::BD, 40),
        Span(k2007, kLast, "$LOFTPARAM", T::BS, 70, {7}),
        Span(k2007, kLast, "$LOFTNORMALS", T::RC, 280, one),
        Span(k2007, kLast, "$LATITUDE", T::BD, 40, {37.795}),
        Span(k2007, kLast, "$LONGITUDE", T::BD, 40, {-122.394}),
        Span(k2007, kLast, "$NORTHDIRECTION", T::BD, 40),
        Span(k2007, kLast, "$TIMEZONE", T::BL, 70, {-8000}),
        Span(k2007, kLast, "$LIGHTGLYPHDISPLAY", T::RC, 280, one),
        Span(k2007, kLast, "$TILEMODELIGHTSYNCH", T::RC, 280, one),
        Span(k2007, kLast, "$DWFFRAME", T::RC, 280, {2}),
        Span(k2007, kLast, "$DGNFRAME", T::RC, 280),
        Unnamed(k2007, kLast, T::B),
        Span(k2007, kLast, "$INTERFERECOLOR", T::CMC, 62, one),
        Ref(k2007, kLast, "$INTERFEREOBJVS", R::Handle, 345),
        Ref(k2007, kLast, "$INTERFEREVPVS", R::Handle, 346),
        Ref(k2007, kLast, "$DRAGVS", R::Handle, 349),
        Span(k2007, kLast, "$CSHADOW", T::RC, 280),
        Span(k2007, kLast, "$SHADOWPLANELOCATION", T::BD, 40),
        Unnamed(k14, k2004, T::BS),
        Unnamed(k14, k2004, T::BS),
        Unnamed(k14, k2004, T::BS),
        Unnamed(k14, k2004, T::BS),
    };
    return t;
}

bool Applies(const HeaderVariable& v, DwgVersion version) { return version >= v.from && version <= v.to; }

// Julian dates: whole days and milliseconds of the day.
double DateValue(std::int32_t days, std::int32_t ms) { return days + ms / 86400000.0; }
void SplitDate(double value, std::int32_t& days, std::int32_t& ms) {
    if (!(value > -1e9 && value < 1e9)) value = 0;
    days = static_cast<std::int32_t>(std::floor(value));
    ms = static_cast<std::int32_t>(std::llround((value - days) * 86400000.0));
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
}

std::string HandleHex(std::uint64_t h) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(h));
    return buf;
}

struct FlagBit {
    const char* name;
    int code;
    unsigned shift, mask;
    bool inverted;
};
// The packed switches after the lineweight (bits 0-4).
constexpr FlagBit kFlagBits[] = {
    {"$ENDCAPS", 280, 5, 3, false},     {"$JOINSTYLE", 280, 7, 3, false}, {"$LWDISPLAY", 290, 9, 1, true},
    {"$XEDIT", 290, 10, 1, true},       {"$EXTNAMES", 290, 11, 1, false}, {"$PSTYLEMODE", 290, 13, 1, false},
    {"$OLESTARTUP", 290, 14, 1, false},
};
constexpr std::int32_t kDefaultFlags =
    29 | 0x800 | 0x2000 | 0x200;  // by layer, long names, colour plot styles, no lineweights shown

void WriteColor(DxfGroupWriter& w, int code, const DwgColor& c) {
    w.integer(code, c.index);
    if (c.hasRgb && (c.rgb >> 24) == 0xC2) w.integer(420, c.rgb & 0xFFFFFF);
}

}  // namespace

int DimstyleCode(std::string_view name) {
    struct Code {
        const char* name;
        int code;
    };
    static constexpr Code kCodes[] = {
        {"$DIMPOST", 3},     {"$DIMAPOST", 4},   {"$DIMSCALE", 40},  {"$DIMASZ", 41},           {"$DIMEXO", 42},
        {"$DIMDLI", 43},     {"$DIMEXE", 44},    {"$DIMRND", 45},    {"$DIMDLE", 46},           {"$DIMTP", 47},
        {"$DIMTM", 48},      {"$DIMFXL", 49},    {"$DIMJOGANG", 50}, {"$DIMTFILL", 69},         {"$DIMTFILLCLR", 70},
        {"$DIMTOL", 71},     {"$DIMLIM", 72},    {"$DIMTIH", 73},    {"$DIMTOH", 74},           {"$DIMSE1", 75},
        {"$DIMSE2", 76},     {"$DIMTAD", 77},    {"$DIMZIN", 78},    {"$DIMAZIN", 79},          {"$DIMARCSYM", 90},
        {"$DIMTXT", 140},    {"$DIMCEN", 141},   {"$DIMTSZ", 142},   {"$DIMALTF", 143},         {"$DIMLFAC", 144},
        {"$DIMTVP", 145},    {"$DIMTFAC", 146},  {"$DIMGAP", 147},   {"$DIMALTRND", 148},       {"$DIMALT", 170},
        {"$DIMALTD", 171},   {"$DIMTOFL", 172},  {"$DIMSAH", 173},   {"$DIMTIX", 174},          {"$DIMSOXD", 175},
        {"$DIMCLRD", 176},   {"$DIMCLRE", 177},  {"$DIMCLRT", 178},  {"$DIMADEC", 179},         {"$DIMDEC", 271},
        {"$DIMTDEC", 272},   {"$DIMALTU", 273},  {"$DIMALTTD", 274}, {"$DIMAUNIT", 275},        {"$DIMFRAC", 276},
        {"$DIMLUNIT", 277},  {"$DIMDSEP", 278},  {"$DIMTMOVE", 279}, {"$DIMJUST", 280},         {"$DIMSD1", 281},
        {"$DIMSD2", 282},    {"$DIMTOLJ", 283},  {"$DIMTZIN", 284},  {"$DIMALTZ", 285},         {"$DIMALTTZ", 286},
        {"$DIMUPT", 288},    {"$DIMATFIT", 289}, {"$DIMFXLON", 290}, {"$DIMTXTDIRECTION", 294}, {"$DIMTXSTY", 340},
        {"$DIMLDRBLK", 341}, {"$DIMBLK", 342},   {"$DIMBLK1", 343},  {"$DIMBLK2", 344},         {"$DIMLTYPE", 345},
        {"$DIMLTEX1", 346},  {"$DIMLTEX2", 347}, {"$DIMLWD", 371},   {"$DIMLWE", 372},          {"$DIMUNIT", 270},
        {"$DIMFIT", 287},  // R13 and R14 only
    };
    for (const Code& c : kCodes) {
        if (name == c.name) return c.code;
    }
    return 0;
}

const std::vector<HeaderVariable>& HeaderVariables() {
    static const std::vector<HeaderVariable> table = BuildTable();
    return table;
}

std::size_t DecodeHeaderVariables(const std::uint8_t* data, std::size_t size, DwgVersion version,
                                  const TextDecoder* text, const HeaderDecodeContext& context, DxfGroupWriter& w) {
    DwgBitReader r(data, size, version);
    r.setTextDecoder(text);
    DwgBitReader strings = r, handles = r;
    if (version >= DwgVersion::R2007) {
        const std::size_t bitSize = static_cast<std::uint32_t>(r.RL());
        if (bitSize > r.end()) Fail("the header variables section is damaged");
        handles.seek(bitSize);
        strings = SplitStringStream(r, bitSize);
    }
    DwgBitReader& t = version >= DwgVersion::R2007 ? strings : r;
    DwgBitReader& h = version >= DwgVersion::R2007 ? handles : r;
    std::string scratch;
    for (const HeaderVariable& v : HeaderVariables()) {
        if (!Applies(v, version)) continue;
        scratch.clear();
        DxfGroupWriter g(scratch);
        if (v.name) g.ascii(9, v.name);
        switch (v.type) {
            case T::B: g.integer(v.code, r.B() ? 1 : 0); break;
            case T::BS: g.integer(v.code, r.BS()); break;
            case T::BL: g.integer(v.code, r.BL()); break;
            case T::BD: g.real(v.code, r.BD()); break;
            case T::RC: g.integer(v.code, r.RC()); break;
            case T::BLL: g.integer(v.code, static_cast<std::int64_t>(r.BLL())); break;
            case T::TV: g.text(v.code, t.TV()); break;
            case T::CMC: {
                DwgColor c = r.CMC();
                // From AC1018 on the colour word's method byte says what the index means.
                if (c.hasRgb) {
                    const std::uint32_t method = c.rgb >> 24;
                    if (method == 0xC0)
                        c.index = 256;
                    else if (method == 0xC1)
                        c.index = 0;
                    else if (method == 0xC3)
                        c.index = static_cast<std::int16_t>(c.rgb & 0xFF);
                }
                WriteColor(g, v.code, c);
                break;
            }
            case T::RD2: {
                const DwgPoint2 p = r.RD2();
                g.point2(v.code, p.x, p.y);
                break;
            }
            case T::BD3: {
                const DwgPoint3 p = r.BD3();
                g.point(v.code, p.x, p.y, p.z);
                break;
            }
            case T::Date:
            case T::Duration: {
                const std::int32_t days = r.BL();
                const std::int32_t ms = r.BL();
                g.real(v.code, DateValue(days, ms));
                break;
            }
            case T::HandSeed: g.ascii(v.code, HandleHex(r.H().value)); break;
            case T::H: {
                const std::uint64_t handle = h.H().value;
                if (!v.name) break;
                if (v.ref == R::Handle) {
                    g.ascii(v.code, HandleHex(handle));
                } else if (const std::wstring* name = context.nameOf ? context.nameOf(handle) : nullptr) {
                    g.text(v.code, *name);
                } else if (handle == 0 && (v.ref == R::Block || v.ref == R::Ucs || v.ref == R::Linetype)) {
                    g.ascii(v.code, "");
                } else {
                    scratch.clear();  // a name the drawing does not have: no variable
                }
                break;
            }
            case T::Flags: {
                const std::int32_t flags = r.BL();
                g.integer(v.code, LineweightFromIndex(static_cast<unsigned>(flags)));
                for (const FlagBit& f : kFlagBits) {
                    unsigned value = (static_cast<unsigned>(flags) >> f.shift) & f.mask;
                    if (f.inverted) value = !value;
                    g.ascii(9, f.name);
                    g.integer(f.code, value);
                }
                break;
            }
            case T::PlotStyle: {
                const int type = r.BS();
                g.integer(v.code, type);
                if (type == 3) {
                    g.ascii(9, "$CEPSNID");
                    g.ascii(390, HandleHex(h.H().value));
                }
                break;
            }
        }
        if (v.name) w.buffer() += scratch;
    }
    return r.remaining();
}

namespace {

class HeaderEncoder {
public:
    HeaderEncoder(DwgVersion version, const TextEncoder* text, const HeaderSource& source)
        : version_(version), source_(source), out_(version, text) {}

    std::vector<std::uint8_t> Run() {
        for (const HeaderVariable& v : HeaderVariables()) {
            if (Applies(v, version_)) Encode(v);
        }
        DwgBitWriter& d = out_.data;
        if (version_ < DwgVersion::R2007) {
            d.alignToByte();
            return d.release();
        }
        DwgBitWriter body(version_);
        body.RL(0);
        body.append(d);
        AppendStringStream(body, out_.strings);
        body.patchRL(0, static_cast<std::uint32_t>(body.position()));
        body.append(out_.handles);
        body.alignToByte();
        return body.release();
    }

private:
    const std::vector<HeaderSource::Group>* Find(const HeaderVariable& v) const {
        return v.name ? source_.Find(v.name) : nullptr;
    }
    double Real(const HeaderVariable& v, int component = 0) const {
        if (const auto* groups = Find(v)) {
            for (const auto& g : *groups) {
                if (g.code == v.code + 10 * component) return g.real;
            }
        }
        return v.value[component];
    }
    std::int64_t Integer(const char* name, int code, std::int64_t fallback) const {
        if (const auto* groups = source_.Find(name)) {
            for (const auto& g : *groups) {
                if (g.code == code) return g.integer;
            }
        }
        return fallback;
    }
    std::int64_t Integer(const HeaderVariable& v) const {
        return v.name ? Integer(v.name, v.code, static_cast<std::int64_t>(v.value[0]))
                      : static_cast<std::int64_t>(v.value[0]);
    }
    std::string Text(const HeaderVariable& v) const {
        if (const auto* groups = Find(v)) {
            if (!groups->empty()) return groups->front().text;
        }
        return v.text ? v.text : "";
    }
    DwgBitWriter& Handles() { return version_ >= DwgVersion::R2007 ? out_.handles : out_.data; }

    void Encode(const HeaderVariable& v) {
        DwgBitWriter& d = out_.data;
        switch (v.type) {
            case T::B: d.B(Integer(v) != 0); break;
            case T::BS: d.BS(static_cast<std::int16_t>(Integer(v))); break;
            case T::BL: d.BL(static_cast<std::int32_t>(Integer(v))); break;
            case T::BD: d.BD(Real(v)); break;
            case T::RC: d.RC(static_cast<std::uint8_t>(Integer(v))); break;
            case T::BLL: d.BLL(static_cast<std::uint64_t>(Integer(v))); break;
            case T::TV: out_.text().TV(odUtf8ToWide(Text(v))); break;
            case T::CMC: {
                DwgColor c;
                c.index = static_cast<std::int16_t>(Integer(v));
                const std::int64_t rgb = v.name ? Integer(v.name, 420, -1) : -1;
                c.hasRgb = version_ >= DwgVersion::R2004;
                c.rgb = ColorWord(c.index, rgb >= 0, static_cast<std::uint32_t>(rgb));
                d.CMC(c);
                break;
            }
            case T::RD2: d.RD2({Real(v, 0), Real(v, 1)}); break;
            case T::BD3: d.BD3({Real(v, 0), Real(v, 1), Real(v, 2)}); break;
            case T::Date:
            case T::Duration: {
                std::int32_t days, ms;
                SplitDate(Real(v), days, ms);
                d.BL(days);
                d.BL(ms);
                break;
            }
            case T::HandSeed: d.H(0, source_.HandSeed()); break;
            case T::H: {
                std::uint64_t handle = 0;
                if (v.ref == R::Handle) {
                    handle = std::strtoull(Text(v).c_str(), nullptr, 16);
                } else if (v.ref != R::None) {
                    handle = source_.Resolve(v.ref, Text(v));
                }
                // Tables and dictionaries are owned by the header; everything else it points at.
                const bool owned = v.ref >= R::BlockControl && v.ref <= R::VisualStyleDictionary;
                Handles().H(owned ? 3 : 5, handle);
                break;
            }
            case T::Flags: {
                std::int32_t flags = kDefaultFlags & ~31;
                flags |= LineweightIndex(static_cast<int>(Integer(v.name, v.code, -1)));
                for (const FlagBit& f : kFlagBits) {
                    const std::int32_t fallback = (kDefaultFlags >> f.shift) & f.mask;
                    std::int64_t value = Integer(f.name, f.code, f.inverted ? !fallback : fallback);
                    if (f.inverted) value = !value;
                    flags &= ~static_cast<std::int32_t>(f.mask << f.shift);
                    flags |= static_cast<std::int32_t>((value & f.mask) << f.shift);
                }
                d.BL(flags);
                break;
            }
            case T::PlotStyle: {
                const std::int16_t type = static_cast<std::int16_t>(Integer(v));
                d.BS(type);
                if (type == 3) {
                    const auto* groups = source_.Find("$CEPSNID");
                    const std::string hex = groups && !groups->empty() ? groups->front().text : "0";
                    Handles().H(5, std::strtoull(hex.c_str(), nullptr, 16));
                }
                break;
            }
        }
    }

    DwgVersion version_;
    const HeaderSource& source_;
    ObjectStreamsOut out_;
};

}  // namespace

std::vector<std::uint8_t> EncodeHeaderVariables(DwgVersion version, const TextEncoder* text,
                                                const HeaderSource& source) {
    return HeaderEncoder(version, text, source).Run();
}

}  // namespace dwgio
