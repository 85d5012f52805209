/*
 * Turns the header variables section into DXF header groups and back, with one ordered table
 * driving both directions. The values carry no names in the section, so a value is known only by
 * its place: each direction walks the rows in order, skips those outside the file's version and
 * handles the rest by type. Up to R2004 everything shares one bit stream; from R2007 on text and
 * references have streams of their own, each read and written in row order. A change to a row or
 * to one of the two type switches therefore has to suit both directions.
 */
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
// Short names for the version ranges in the table. Rows that are still current end at kLast, so a
// version above it would match no row until kLast is raised.
constexpr DwgVersion k13 = DwgVersion::R13, k14 = DwgVersion::R14, k2000 = DwgVersion::R2000, k2004 = DwgVersion::R2004,
                     k2007 = DwgVersion::R2007, k2010 = DwgVersion::R2010, k2013 = DwgVersion::R2013,
                     kLast = DwgVersion::R2018;

// The variable is looked up by name at compile time, and the row keeps a pointer to its
// declaration, from which the DXF name, group code and default later come. Nothing is searched for
// at run time.
consteval HeaderVariable Span(DwgVersion from, DwgVersion to, std::string_view name, HeaderType type) {
    return {&odDbHeaderVariable(name), type, from, to, R::None, 0};
}
consteval HeaderVariable All(std::string_view name, HeaderType type) { return Span(k13, kLast, name, type); }
// A reference that DXF also knows as a variable. The ref kind decides whether its DXF value is a
// record name or, for R::Handle, the handle itself in hex.
consteval HeaderVariable Ref(DwgVersion from, DwgVersion to, std::string_view name, HeaderRef ref) {
    return {&odDbHeaderVariable(name), T::H, from, to, ref, 0};
}
// A reference without a DXF variable. It is still read, to keep the handles after it in step, and
// on writing its target is found from the ref kind alone; with R::None a zero handle is written.
consteval HeaderVariable Fixed(DwgVersion from, DwgVersion to, HeaderRef ref) {
    return {nullptr, T::H, from, to, ref, 0};
}
// A slot is decoded and dropped on reading. On writing it gets the value given here, or zero,
// whatever the slot held in a file read earlier.
consteval HeaderVariable Unnamed(DwgVersion from, DwgVersion to, HeaderType type, double value = 0) {
    return {nullptr, type, from, to, R::None, value};
}

// Row order is the order of the bits in the file: a row that is misplaced, missing or of the wrong
// type shifts every later value in its stream. A variable that moved or changed type between
// versions has two rows with ranges that do not overlap. $DIMALTD, for instance, is an RC up to
// R14 and a BS further down from R2000 on, and $DIMBLK turns from text into a block reference.
constexpr HeaderVariable kTable[] = {
    Span(k2013, kLast, "$REQUIREDVERSIONS", T::BLL),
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
    All("$DIMASO", T::B),
    All("$DIMSHO", T::B),
    Unnamed(k13, k14, T::B),  // DIMSAV
    All("$PLINEGEN", T::B),
    All("$ORTHOMODE", T::B),
    All("$REGENMODE", T::B),
    All("$FILLMODE", T::B),
    All("$QTEXTMODE", T::B),
    All("$PSLTSCALE", T::B),
    All("$LIMCHECK", T::B),
    Span(k13, k14, "$BLIPMODE", T::B),
    Unnamed(k2004, kLast, T::B),
    All("$USRTIMER", T::B),
    All("$SKPOLY", T::B),
    All("$ANGDIR", T::B),
    All("$SPLFRAME", T::B),
    Span(k13, k14, "$ATTREQ", T::B),
    Span(k13, k14, "$ATTDIA", T::B),
    All("$MIRRTEXT", T::B),
    All("$WORLDVIEW", T::B),
    Unnamed(k13, k14, T::B),  // wireframe
    All("$TILEMODE", T::B),
    All("$PLIMCHECK", T::B),
    All("$VISRETAIN", T::B),
    Span(k13, k14, "$DELOBJ", T::B),
    All("$DISPSILH", T::B),
    All("$PELLIPSE", T::B),
    All("$PROXYGRAPHICS", T::BS),
    Span(k13, k14, "$DRAGMODE", T::BS),
    All("$TREEDEPTH", T::BS),
    All("$LUNITS", T::BS),
    All("$LUPREC", T::BS),
    All("$AUNITS", T::BS),
    All("$AUPREC", T::BS),
    Span(k13, k14, "$OSMODE", T::BS),
    All("$ATTMODE", T::BS),
    Span(k13, k14, "$COORDS", T::BS),
    All("$PDMODE", T::BS),
    Span(k13, k14, "$PICKSTYLE", T::BS),
    Unnamed(k2004, kLast, T::BL),
    Unnamed(k2004, kLast, T::BL),
    Unnamed(k2004, kLast, T::BL),
    All("$USERI1", T::BS),
    All("$USERI2", T::BS),
    All("$USERI3", T::BS),
    All("$USERI4", T::BS),
    All("$USERI5", T::BS),
    All("$SPLINESEGS", T::BS),
    All("$SURFU", T::BS),
    All("$SURFV", T::BS),
    All("$SURFTYPE", T::BS),
    All("$SURFTAB1", T::BS),
    All("$SURFTAB2", T::BS),
    All("$SPLINETYPE", T::BS),
    All("$SHADEDGE", T::BS),
    All("$SHADEDIF", T::BS),
    All("$UNITMODE", T::BS),
    All("$MAXACTVP", T::BS),
    All("$ISOLINES", T::BS),
    All("$CMLJUST", T::BS),
    All("$TEXTQLTY", T::BS),
    All("$LTSCALE", T::BD),
    All("$TEXTSIZE", T::BD),
    All("$TRACEWID", T::BD),
    All("$SKETCHINC", T::BD),
    All("$FILLETRAD", T::BD),
    All("$THICKNESS", T::BD),
    All("$ANGBASE", T::BD),
    All("$PDSIZE", T::BD),
    All("$PLINEWID", T::BD),
    All("$USERR1", T::BD),
    All("$USERR2", T::BD),
    All("$USERR3", T::BD),
    All("$USERR4", T::BD),
    All("$USERR5", T::BD),
    All("$CHAMFERA", T::BD),
    All("$CHAMFERB", T::BD),
    All("$CHAMFERC", T::BD),
    All("$CHAMFERD", T::BD),
    All("$FACETRES", T::BD),
    All("$CMLSCALE", T::BD),
    All("$CELTSCALE", T::BD),
    All("$MENU", T::TV),
    All("$TDCREATE", T::Date),
    All("$TDUPDATE", T::Date),
    Unnamed(k2004, kLast, T::BL),
    Unnamed(k2004, kLast, T::BL),
    Unnamed(k2004, kLast, T::BL),
    All("$TDINDWG", T::Duration),
    All("$TDUSRTIMER", T::Duration),
    All("$CECOLOR", T::CMC),
    All("$HANDSEED", T::HandSeed),
    Ref(k13, kLast, "$CLAYER", R::Layer),
    Ref(k13, kLast, "$TEXTSTYLE", R::TextStyle),
    Ref(k13, kLast, "$CELTYPE", R::Linetype),
    Ref(k2007, kLast, "$CMATERIAL", R::Handle),
    Ref(k13, kLast, "$DIMSTYLE", R::DimStyle),
    Ref(k13, kLast, "$CMLSTYLE", R::MlineStyle),
    Span(k2000, kLast, "$PSVPSCALE", T::BD),
    All("$PINSBASE", T::BD3),
    All("$PEXTMIN", T::BD3),
    All("$PEXTMAX", T::BD3),
    All("$PLIMMIN", T::RD2),
    All("$PLIMMAX", T::RD2),
    All("$PELEVATION", T::BD),
    All("$PUCSORG", T::BD3),
    All("$PUCSXDIR", T::BD3),
    All("$PUCSYDIR", T::BD3),
    Ref(k13, kLast, "$PUCSNAME", R::Ucs),
    Ref(k2000, kLast, "$PUCSORTHOREF", R::Ucs),
    Span(k2000, kLast, "$PUCSORTHOVIEW", T::BS),
    Ref(k2000, kLast, "$PUCSBASE", R::Ucs),
    Span(k2000, kLast, "$PUCSORGTOP", T::BD3),
    Span(k2000, kLast, "$PUCSORGBOTTOM", T::BD3),
    Span(k2000, kLast, "$PUCSORGLEFT", T::BD3),
    Span(k2000, kLast, "$PUCSORGRIGHT", T::BD3),
    Span(k2000, kLast, "$PUCSORGFRONT", T::BD3),
    Span(k2000, kLast, "$PUCSORGBACK", T::BD3),
    All("$INSBASE", T::BD3),
    All("$EXTMIN", T::BD3),
    All("$EXTMAX", T::BD3),
    All("$LIMMIN", T::RD2),
    All("$LIMMAX", T::RD2),
    All("$ELEVATION", T::BD),
    All("$UCSORG", T::BD3),
    All("$UCSXDIR", T::BD3),
    All("$UCSYDIR", T::BD3),
    Ref(k13, kLast, "$UCSNAME", R::Ucs),
    Ref(k2000, kLast, "$UCSORTHOREF", R::Ucs),
    Span(k2000, kLast, "$UCSORTHOVIEW", T::BS),
    Ref(k2000, kLast, "$UCSBASE", R::Ucs),
    Span(k2000, kLast, "$UCSORGTOP", T::BD3),
    Span(k2000, kLast, "$UCSORGBOTTOM", T::BD3),
    Span(k2000, kLast, "$UCSORGLEFT", T::BD3),
    Span(k2000, kLast, "$UCSORGRIGHT", T::BD3),
    Span(k2000, kLast, "$UCSORGFRONT", T::BD3),
    Span(k2000, kLast, "$UCSORGBACK", T::BD3),
    Span(k2000, kLast, "$DIMPOST", T::TV),
    Span(k2000, kLast, "$DIMAPOST", T::TV),
    Span(k13, k14, "$DIMTOL", T::B),
    Span(k13, k14, "$DIMLIM", T::B),
    Span(k13, k14, "$DIMTIH", T::B),
    Span(k13, k14, "$DIMTOH", T::B),
    Span(k13, k14, "$DIMSE1", T::B),
    Span(k13, k14, "$DIMSE2", T::B),
    Span(k13, k14, "$DIMALT", T::B),
    Span(k13, k14, "$DIMTOFL", T::B),
    Span(k13, k14, "$DIMSAH", T::B),
    Span(k13, k14, "$DIMTIX", T::B),
    Span(k13, k14, "$DIMSOXD", T::B),
    Span(k13, k14, "$DIMALTD", T::RC),
    Span(k13, k14, "$DIMZIN", T::RC),
    Span(k13, k14, "$DIMSD1", T::B),
    Span(k13, k14, "$DIMSD2", T::B),
    Span(k13, k14, "$DIMTOLJ", T::RC),
    Span(k13, k14, "$DIMJUST", T::RC),
    Span(k13, k14, "$DIMFIT", T::RC),
    Span(k13, k14, "$DIMUPT", T::B),
    Span(k13, k14, "$DIMTZIN", T::RC),
    Span(k13, k14, "$DIMALTZ", T::RC),
    Span(k13, k14, "$DIMALTTZ", T::RC),
    Span(k13, k14, "$DIMTAD", T::RC),
    Span(k13, k14, "$DIMUNIT", T::BS),
    Span(k13, k14, "$DIMAUNIT", T::BS),
    Span(k13, k14, "$DIMDEC", T::BS),
    Span(k13, k14, "$DIMTDEC", T::BS),
    Span(k13, k14, "$DIMALTU", T::BS),
    Span(k13, k14, "$DIMALTTD", T::BS),
    Ref(k13, k14, "$DIMTXSTY", R::TextStyle),
    All("$DIMSCALE", T::BD),
    All("$DIMASZ", T::BD),
    All("$DIMEXO", T::BD),
    All("$DIMDLI", T::BD),
    All("$DIMEXE", T::BD),
    All("$DIMRND", T::BD),
    All("$DIMDLE", T::BD),
    All("$DIMTP", T::BD),
    All("$DIMTM", T::BD),
    Span(k2007, kLast, "$DIMFXL", T::BD),
    Span(k2007, kLast, "$DIMJOGANG", T::BD),
    Span(k2007, kLast, "$DIMTFILL", T::BS),
    Span(k2007, kLast, "$DIMTFILLCLR", T::CMC),
    Span(k2000, kLast, "$DIMTOL", T::B),
    Span(k2000, kLast, "$DIMLIM", T::B),
    Span(k2000, kLast, "$DIMTIH", T::B),
    Span(k2000, kLast, "$DIMTOH", T::B),
    Span(k2000, kLast, "$DIMSE1", T::B),
    Span(k2000, kLast, "$DIMSE2", T::B),
    Span(k2000, kLast, "$DIMTAD", T::BS),
    Span(k2000, kLast, "$DIMZIN", T::BS),
    Span(k2000, kLast, "$DIMAZIN", T::BS),
    Span(k2007, kLast, "$DIMARCSYM", T::BS),
    All("$DIMTXT", T::BD),
    All("$DIMCEN", T::BD),
    All("$DIMTSZ", T::BD),
    All("$DIMALTF", T::BD),
    All("$DIMLFAC", T::BD),
    All("$DIMTVP", T::BD),
    All("$DIMTFAC", T::BD),
    All("$DIMGAP", T::BD),
    Span(k13, k14, "$DIMPOST", T::TV),
    Span(k13, k14, "$DIMAPOST", T::TV),
    Span(k13, k14, "$DIMBLK", T::TV),
    Span(k13, k14, "$DIMBLK1", T::TV),
    Span(k13, k14, "$DIMBLK2", T::TV),
    Span(k2000, kLast, "$DIMALTRND", T::BD),
    Span(k2000, kLast, "$DIMALT", T::B),
    Span(k2000, kLast, "$DIMALTD", T::BS),
    Span(k2000, kLast, "$DIMTOFL", T::B),
    Span(k2000, kLast, "$DIMSAH", T::B),
    Span(k2000, kLast, "$DIMTIX", T::B),
    Span(k2000, kLast, "$DIMSOXD", T::B),
    All("$DIMCLRD", T::CMC),
    All("$DIMCLRE", T::CMC),
    All("$DIMCLRT", T::CMC),
    Span(k2000, kLast, "$DIMADEC", T::BS),
    Span(k2000, kLast, "$DIMDEC", T::BS),
    Span(k2000, kLast, "$DIMTDEC", T::BS),
    Span(k2000, kLast, "$DIMALTU", T::BS),
    Span(k2000, kLast, "$DIMALTTD", T::BS),
    Span(k2000, kLast, "$DIMAUNIT", T::BS),
    Span(k2000, kLast, "$DIMFRAC", T::BS),
    Span(k2000, kLast, "$DIMLUNIT", T::BS),
    Span(k2000, kLast, "$DIMDSEP", T::BS),
    Span(k2000, kLast, "$DIMTMOVE", T::BS),
    Span(k2000, kLast, "$DIMJUST", T::BS),
    Span(k2000, kLast, "$DIMSD1", T::B),
    Span(k2000, kLast, "$DIMSD2", T::B),
    Span(k2000, kLast, "$DIMTOLJ", T::BS),
    Span(k2000, kLast, "$DIMTZIN", T::BS),
    Span(k2000, kLast, "$DIMALTZ", T::BS),
    Span(k2000, kLast, "$DIMALTTZ", T::BS),
    Span(k2000, kLast, "$DIMUPT", T::B),
    Span(k2000, kLast, "$DIMATFIT", T::BS),
    Span(k2007, kLast, "$DIMFXLON", T::B),
    Span(k2010, kLast, "$DIMTXTDIRECTION", T::B),
    Span(k2010, kLast, "$DIMALTMZF", T::BD),
    Span(k2010, kLast, "$DIMALTMZS", T::TV),
    Span(k2010, kLast, "$DIMMZF", T::BD),
    Span(k2010, kLast, "$DIMMZS", T::TV),
    Ref(k2000, kLast, "$DIMTXSTY", R::TextStyle),
    Ref(k2000, kLast, "$DIMLDRBLK", R::Block),
    Ref(k2000, kLast, "$DIMBLK", R::Block),
    Ref(k2000, kLast, "$DIMBLK1", R::Block),
    Ref(k2000, kLast, "$DIMBLK2", R::Block),
    Ref(k2007, kLast, "$DIMLTYPE", R::Linetype),
    Ref(k2007, kLast, "$DIMLTEX1", R::Linetype),
    Ref(k2007, kLast, "$DIMLTEX2", R::Linetype),
    Span(k2000, kLast, "$DIMLWD", T::BS),
    Span(k2000, kLast, "$DIMLWE", T::BS),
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
    Span(k2000, kLast, "$HYPERLINKBASE", T::TV),
    Span(k2000, kLast, "$STYLESHEET", T::TV),
    Fixed(k2000, kLast, R::LayoutDictionary),
    Fixed(k2000, kLast, R::PlotSettingsDictionary),
    Fixed(k2000, kLast, R::PlotStyleDictionary),
    Fixed(k2004, kLast, R::MaterialDictionary),
    Fixed(k2004, kLast, R::ColorDictionary),
    Fixed(k2007, kLast, R::VisualStyleDictionary),
    Fixed(k2013, kLast, R::None),
    Span(k2000, kLast, "$CELWEIGHT", T::Flags),
    Span(k2000, kLast, "$INSUNITS", T::BS),
    Span(k2000, kLast, "$CEPSNTYPE", T::PlotStyle),
    Span(k2000, kLast, "$FINGERPRINTGUID", T::TV),
    Span(k2000, kLast, "$VERSIONGUID", T::TV),
    Span(k2004, kLast, "$SORTENTS", T::RC),
    Span(k2004, kLast, "$INDEXCTL", T::RC),
    Span(k2004, kLast, "$HIDETEXT", T::RC),
    Span(k2004, kLast, "$XCLIPFRAME", T::RC),
    Span(k2004, kLast, "$DIMASSOC", T::RC),
    Span(k2004, kLast, "$HALOGAP", T::RC),
    Span(k2004, kLast, "$OBSCUREDCOLOR", T::BS),
    Span(k2004, kLast, "$INTERSECTIONCOLOR", T::BS),
    Span(k2004, kLast, "$OBSCUREDLTYPE", T::RC),
    Span(k2004, kLast, "$INTERSECTIONDISPLAY", T::RC),
    Span(k2004, kLast, "$PROJECTNAME", T::TV),
    Fixed(k13, kLast, R::PaperSpace),
    Fixed(k13, kLast, R::ModelSpace),
    Fixed(k13, kLast, R::ByLayer),
    Fixed(k13, kLast, R::ByBlock),
    Fixed(k13, kLast, R::Continuous),
    Span(k2007, kLast, "$CAMERADISPLAY", T::B),
    Unnamed(k2007, kLast, T::BL),
    Unnamed(k2007, kLast, T::BL),
    Unnamed(k2007, kLast, T::BD),
    Span(k2007, kLast, "$STEPSPERSEC", T::BD),
    Span(k2007, kLast, "$STEPSIZE", T::BD),
    Span(k2007, kLast, "$3DDWFPREC", T::BD),
    Span(k2007, kLast, "$LENSLENGTH", T::BD),
    Span(k2007, kLast, "$CAMERAHEIGHT", T::BD),
    Span(k2007, kLast, "$SOLIDHIST", T::RC),
    Span(k2007, kLast, "$SHOWHIST", T::RC),
    Span(k2007, kLast, "$PSOLWIDTH", T::BD),
    Span(k2007, kLast, "$PSOLHEIGHT", T::BD),
    Span(k2007, kLast, "$LOFTANG1", T::BD),
    Span(k2007, kLast, "$LOFTANG2", T::BD),
    Span(k2007, kLast, "$LOFTMAG1", T::BD),
    Span(k2007, kLast, "$LOFTMAG2", T::BD),
    Span(k2007, kLast, "$LOFTPARAM", T::BS),
    Span(k2007, kLast, "$LOFTNORMALS", T::RC),
    Span(k2007, kLast, "$LATITUDE", T::BD),
    Span(k2007, kLast, "$LONGITUDE", T::BD),
    Span(k2007, kLast, "$NORTHDIRECTION", T::BD),
    Span(k2007, kLast, "$TIMEZONE", T::BL),
    Span(k2007, kLast, "$LIGHTGLYPHDISPLAY", T::RC),
    Span(k2007, kLast, "$TILEMODELIGHTSYNCH", T::RC),
    Span(k2007, kLast, "$DWFFRAME", T::RC),
    Span(k2007, kLast, "$DGNFRAME", T::RC),
    Unnamed(k2007, kLast, T::B),
    Span(k2007, kLast, "$INTERFERECOLOR", T::CMC),
    Ref(k2007, kLast, "$INTERFEREOBJVS", R::Handle),
    Ref(k2007, kLast, "$INTERFEREVPVS", R::Handle),
    Ref(k2007, kLast, "$DRAGVS", R::Handle),
    Span(k2007, kLast, "$CSHADOW", T::RC),
    Span(k2007, kLast, "$SHADOWPLANELOCATION", T::BD),
    Unnamed(k14, k2004, T::BS),
    Unnamed(k14, k2004, T::BS),
    Unnamed(k14, k2004, T::BS),
    Unnamed(k14, k2004, T::BS),
};

// Both ends of the range count, so a row from k13 to k14 is used for R14 but not for R2000. This
// relies on the DwgVersion values rising with the version.
bool Applies(const HeaderVariable& v, DwgVersion version) { return version >= v.from && version <= v.to; }

// Julian dates: whole days and milliseconds of the day.
double DateValue(std::int32_t days, std::int32_t ms) { return days + ms / 86400000.0; }
// Splits a day count into whole days and milliseconds, the reverse of DateValue. Because floor
// rounds down, the milliseconds are not negative even for negative input: 2.5 gives 2 and
// 43200000, while -0.25 gives -1 and 64800000.
void SplitDate(double value, std::int32_t& days, std::int32_t& ms) {
    // Written as a negated range test so that NaN, which fails every comparison, also becomes 0.
    // The limit keeps the day count within 32 bits for the cast below.
    if (!(value > -1e9 && value < 1e9)) value = 0;
    days = static_cast<std::int32_t>(std::floor(value));
    ms = static_cast<std::int32_t>(std::llround((value - days) * 86400000.0));
    // Rounding can lift a time just before midnight to a full 86400000 ms; that is carried into
    // the next day so that the milliseconds stay below one day.
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
}

// Upper-case hex without prefix or leading zeros, the form DXF uses for handles; a zero handle
// gives "0". A 64-bit value needs 16 digits at most, so the buffer is large enough.
std::string HandleHex(std::uint64_t h) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(h));
    return buf;
}

// Places one variable inside the packed flags value. The mask applies after the shift down, so it
// also gives the width: 3 for a two-bit field, 1 for a switch. Inversion uses logical not and
// therefore suits one-bit fields only.
struct FlagBit {
    const OdDbHeaderVariable& variable;
    unsigned shift, mask;
    bool inverted;  // the bit says the opposite of the variable
};
// The packed switches after the lineweight (bits 0-4).
constexpr const OdDbHeaderVariable& kPlotStyleId = odDbHeaderVariable("$CEPSNID");

// Shared by the decoder and the encoder, so the two cannot disagree about a bit. The fields must
// not overlap each other or the lineweight in bits 0-4, because the encoder combines them with OR.
// Bit 12 has no row and so reaches no variable.
constexpr FlagBit kFlagBits[] = {
    {odDbHeaderVariable("$ENDCAPS"), 5, 3, false},     {odDbHeaderVariable("$JOINSTYLE"), 7, 3, false},
    {odDbHeaderVariable("$LWDISPLAY"), 9, 1, true},    {odDbHeaderVariable("$XEDIT"), 10, 1, true},
    {odDbHeaderVariable("$EXTNAMES"), 11, 1, false},   {odDbHeaderVariable("$PSTYLEMODE"), 13, 1, false},
    {odDbHeaderVariable("$OLESTARTUP"), 14, 1, false},
};

// Writes the colour index, and a 420 group as well when the colour word's top byte is 0xC2, which
// marks a true colour. The word 0xC2FF8000 thus adds 420 with 16744448, the low 24 bits; for other
// methods the index alone carries the colour.
void WriteColor(DxfGroupWriter& w, int code, const DwgColor& c) {
    w.integer(code, c.index);
    if (c.hasRgb && (c.rgb >> 24) == 0xC2) w.integer(420, c.rgb & 0xFFFFFF);
}

}  // namespace

std::span<const HeaderVariable> HeaderVariables() { return kTable; }

// Walks the table once, reading each value that the version has even if it ends up in no DXF
// group, since a skipped read would misplace everything after it. Named values are appended to w
// in table order.
std::size_t DecodeHeaderVariables(const std::uint8_t* data, std::size_t size, DwgVersion version,
                                  const TextDecoder* text, const HeaderDecodeContext& context, DxfGroupWriter& w) {
    DwgBitReader r(data, size, version);
    r.setTextDecoder(text);
    // Both copies are taken after the text decoder is set, so they start out with it too. Up to
    // R2004 they stay unused, and t and h below refer to r itself.
    DwgBitReader strings = r, handles = r;
    if (version >= DwgVersion::R2007) {
        const std::size_t bitSize = static_cast<std::uint32_t>(r.RL());
        if (bitSize > r.end()) Fail("the header variables section is damaged");
        // The stored size counts from the start of the section, its own 32 bits included, and
        // covers data and strings. The handles begin right behind that point, which is where Run
        // places them.
        handles.seek(bitSize);
        strings = SplitStringStream(r, bitSize);
    }
    // With these two references the loop need not care about the version: for older files text and
    // handles are taken from r in row order, for newer ones each stream keeps its own position.
    DwgBitReader& t = version >= DwgVersion::R2007 ? strings : r;
    DwgBitReader& h = version >= DwgVersion::R2007 ? handles : r;
    std::string scratch;
    for (const HeaderVariable& v : HeaderVariables()) {
        if (!Applies(v, version)) continue;
        // Each variable is built in scratch first, because its name is written before it is known
        // whether a reference can be expressed. Clearing scratch then removes the name along with
        // the value.
        scratch.clear();
        DxfGroupWriter g(scratch);
        const char* name = v.name();
        const int code = v.code();
        // A slot gets no name group, and its value goes into scratch under code 0. Neither leaves
        // this loop, as only named rows are copied to w at the end.
        if (name) g.ascii(9, name);
        switch (v.type) {
            case T::B: g.integer(code, r.B() ? 1 : 0); break;
            case T::BS: g.integer(code, r.BS()); break;
            case T::BL: g.integer(code, r.BL()); break;
            case T::BD: g.real(code, r.BD()); break;
            case T::RC: g.integer(code, r.RC()); break;
            case T::BLL: g.integer(code, static_cast<std::int64_t>(r.BLL())); break;
            case T::TV: g.text(code, t.TV()); break;
            case T::CMC: {
                // The numbers of a colour come from the data stream, but any text it carries comes
                // from t, so both readers are passed on.
                DwgColor c = r.CMC(t);
                // From AC1018 on the colour word's method byte says what the index means.
                if (c.hasRgb) {
                    const std::uint32_t method = c.rgb >> 24;
                    // 0xC0 stands for ByLayer and 0xC1 for ByBlock, which DXF writes as the
                    // indexes 256 and 0. With 0xC3 the low byte is the index, so 0xC3000005 gives
                    // 5. Other methods, true colour among them, keep the index as read.
                    if (method == 0xC0)
                        c.index = 256;
                    else if (method == 0xC1)
                        c.index = 0;
                    else if (method == 0xC3)
                        c.index = static_cast<std::int16_t>(c.rgb & 0xFF);
                }
                WriteColor(g, code, c);
                break;
            }
            case T::RD2: {
                const DwgPoint2 p = r.RD2();
                g.point2(code, p.x, p.y);
                break;
            }
            case T::BD3: {
                const DwgPoint3 p = r.BD3();
                g.point(code, p.x, p.y, p.z);
                break;
            }
            case T::Date:
            case T::Duration: {
                // The days precede the milliseconds, so they are read in separate statements; as
                // arguments of one call their order of evaluation would be unspecified.
                const std::int32_t days = r.BL();
                const std::int32_t ms = r.BL();
                g.real(code, DateValue(days, ms));
                break;
            }
            // Read from r and not from h, as this one handle stays among the data in every
            // version. Taking it from the handle stream would put all later references off by one.
            case T::HandSeed: g.ascii(code, HandleHex(r.H().value)); break;
            case T::H: {
                // The handle is read before anything is decided, so slots and references that
                // cannot be named still use up their place in the stream.
                const std::uint64_t handle = h.H().value;
                if (!name) break;
                if (v.ref == R::Handle) {
                    g.ascii(code, HandleHex(handle));
                } else if (const std::wstring* recordName = context.nameOf ? context.nameOf(handle) : nullptr) {
                    g.text(code, *recordName);
                } else if (handle == 0 && (v.ref == R::Block || v.ref == R::Ucs || v.ref == R::Linetype)) {
                    g.ascii(code, "");
                } else {
                    scratch.clear();  // a name the drawing does not have: no variable
                }
                break;
            }
            case T::Flags: {
                // One value yields the lineweight and then a variable for each row of kFlagBits,
                // all in the same scratch text. Flags of 0x220, for example, give $ENDCAPS 1 from
                // bit 5, $JOINSTYLE 0, $LWDISPLAY 0 because bit 9 is set and inverted, and $XEDIT
                // 1 because bit 10 is clear and inverted.
                const std::int32_t flags = r.BL();
                g.integer(code, LineweightFromIndex(static_cast<unsigned>(flags)));
                for (const FlagBit& f : kFlagBits) {
                    unsigned value = (static_cast<unsigned>(flags) >> f.shift) & f.mask;
                    if (f.inverted) value = !value;
                    g.ascii(9, f.variable.name);
                    g.integer(f.variable.code, value);
                }
                break;
            }
            case T::PlotStyle: {
                const int type = r.BS();
                g.integer(code, type);
                // Only type 3 is followed by a handle. Reading one for another type would take the
                // handle that belongs to the next reference; $CEPSNID is therefore missing from
                // the output for those types.
                if (type == 3) {
                    g.ascii(9, kPlotStyleId.name);
                    g.ascii(kPlotStyleId.code, HandleHex(h.H().value));
                }
                break;
            }
        }
        if (name) w.buffer() += scratch;
    }
    // Counts what is left in r alone. From R2007 on, text or handles left over in the other two
    // streams do not show in the result.
    return r.remaining();
}

namespace {

// Builds the section from a source of values. Encode appends one value to the streams in out_, and
// Run calls it in table order and then joins the streams. The streams are not reset between runs,
// so an encoder serves for a single Run. The source is held by reference and must outlive the
// encoder.
class HeaderEncoder {
public:
    HeaderEncoder(DwgVersion version, const TextEncoder* text, const HeaderSource& source)
        : version_(version), source_(source), out_(version, text) {}

    std::vector<std::uint8_t> Run() {
        for (const HeaderVariable& v : HeaderVariables()) {
            if (Applies(v, version_)) Encode(v);
        }
        DwgBitWriter& d = out_.data;
        // Older versions already have text and handles in place among the data, so the section
        // only needs padding to a whole byte.
        if (version_ < DwgVersion::R2007) {
            d.alignToByte();
            return d.release();
        }
        DwgBitWriter body(version_);
        // Holds the place of the size, which is known only once data and strings have been
        // appended. The decoder reads it as the first value of the section.
        body.RL(0);
        body.append(d);
        AppendStringStream(body, out_.strings);
        // Patched after the strings and before the handles, since the decoder looks for the first
        // handle at exactly this position. With 1000 bits of data and 500 for the string part, the
        // size is 32 + 1000 + 500 = 1532.
        body.patchRL(0, static_cast<std::uint32_t>(body.position()));
        body.append(out_.handles);
        body.alignToByte();
        return body.release();
    }

private:
    // Slots have no name to ask for and so come back as null, which sends the callers to the row's
    // own value.
    const std::vector<HeaderSource::Group>* Find(const HeaderVariable& v) const {
        return v.name() ? source_.Find(v.name()) : nullptr;
    }
    // The components of a point have group codes ten apart: a variable with code 10 has x under
    // 10, y under 20 and z under 30. A component that is missing from the groups falls back to its
    // own default, without affecting the others.
    double Real(const HeaderVariable& v, int component = 0) const {
        if (const auto* groups = Find(v)) {
            for (const auto& g : *groups) {
                if (g.code == v.code() + 10 * component) return g.real;
            }
        }
        return v.value(component);
    }
    // Takes the first group with the given code and uses its integer member only, so the source
    // has to fill that member for integer codes. The code is a parameter because a colour has a
    // second number under 420 and the packed flags are looked up without a table row.
    std::int64_t Integer(const char* name, int code, std::int64_t fallback) const {
        if (const auto* groups = source_.Find(name)) {
            for (const auto& g : *groups) {
                if (g.code == code) return g.integer;
            }
        }
        return fallback;
    }
    // Defaults and slot values are kept as doubles, and the cast drops any fraction. A slot goes
    // straight to its value.
    std::int64_t Integer(const HeaderVariable& v) const {
        const auto fallback = static_cast<std::int64_t>(v.value());
        return v.name() ? Integer(v.name(), v.code(), fallback) : fallback;
    }
    // Uses the first group whatever its code, unlike Real and Integer, so for text and references
    // the source must put the value first. An empty list counts as no value.
    std::string Text(const HeaderVariable& v) const {
        if (const auto* groups = Find(v)) {
            if (!groups->empty()) return groups->front().text;
        }
        return v.text();
    }
    // The counterpart of h in the decoder. Every reference except the handle seed goes through
    // here, so that both sides agree on the stream.
    DwgBitWriter& Handles() { return version_ >= DwgVersion::R2007 ? out_.handles : out_.data; }

    // Mirrors the decoder's switch case by case: the same calls in the same order, or the file
    // cannot be read back. Integers are cast to the width of their bit type, so a value outside
    // that range is cut down without an error.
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
                // -1 means that no true colour is given. Zero could not serve for that, since it
                // is black, a valid colour. The test rgb >= 0 below passes the difference on to
                // ColorWord.
                const std::int64_t rgb = v.name() ? Integer(v.name(), 420, -1) : -1;
                // The colour word exists from R2004 on; before that only the index is stored, and
                // a true colour is reduced to whatever index the source supplies.
                c.hasRgb = version_ >= DwgVersion::R2004;
                c.rgb = ColorWord(c.index, rgb >= 0, static_cast<std::uint32_t>(rgb));
                d.CMC(c, out_.text());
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
            // Goes to the data stream in all versions, matching the decoder, and takes its value
            // from HandSeed() instead of the variable's groups.
            case T::HandSeed: d.H(0, source_.HandSeed()); break;
            case T::H: {
                std::uint64_t handle = 0;
                if (v.ref == R::Handle) {
                    // The text is the handle itself in hex, as the decoder writes it. Text without
                    // hex digits gives 0, a null reference.
                    handle = std::strtoull(Text(v).c_str(), nullptr, 16);
                } else if (v.ref != R::None) {
                    // Named rows pass the record's name to be resolved. Fixed rows have none, so
                    // the source has to tell their object from the ref kind alone. R::None skips
                    // this and keeps the handle at 0.
                    handle = source_.Resolve(v.ref, Text(v));
                }
                // Tables and dictionaries are owned by the header; everything else it points at.
                const bool owned = v.ref >= R::BlockControl && v.ref <= R::VisualStyleDictionary;
                // 3 marks a hard owner and 5 a hard pointer. Ownership is tested as a range of
                // HeaderRef, so a new table or dictionary must be declared between BlockControl
                // and VisualStyleDictionary to be written as owned, and other kinds must stay
                // outside.
                Handles().H(owned ? 3 : 5, handle);
                break;
            }
            case T::Flags: {
                // Starts from the lineweight's index in the low bits and adds the switches above
                // it. A switch that the source lacks takes the default from its declaration, since
                // no table row supplies one.
                std::int32_t flags = LineweightIndex(static_cast<int>(Integer(v)));
                for (const FlagBit& f : kFlagBits) {
                    const auto fallback = static_cast<std::int64_t>(f.variable.value[0]);
                    std::int64_t value = Integer(f.variable.name, f.variable.code, fallback);
                    // Inverts before masking, so any nonzero value clears the bit. $LWDISPLAY 0
                    // becomes 1 << 9, or 0x200, while $JOINSTYLE 2 is stored as it is, as 2 << 7,
                    // or 0x100. The mask keeps a value that is too large from spilling into the
                    // next field.
                    if (f.inverted) value = !value;
                    flags |= static_cast<std::int32_t>((value & f.mask) << f.shift);
                }
                d.BL(flags);
                break;
            }
            case T::PlotStyle: {
                const std::int16_t type = static_cast<std::int16_t>(Integer(v));
                d.BS(type);
                if (type == 3) {
                    // Type 3 obliges the writer to add a handle, because the decoder will read
                    // one. If the source has no $CEPSNID, a null handle fills the place and keeps
                    // later references in step.
                    const auto* groups = source_.Find(kPlotStyleId.name);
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

// The encoder lives only for this call, so the source and the text encoder need not outlast it.
// The result is padded to whole bytes.
std::vector<std::uint8_t> EncodeHeaderVariables(DwgVersion version, const TextEncoder* text,
                                                const HeaderSource& source) {
    return HeaderEncoder(version, text, source).Run();
}

}  // namespace dwgio
