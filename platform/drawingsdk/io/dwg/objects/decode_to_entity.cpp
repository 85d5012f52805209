/*
 * Builds database entities straight from decoded DWG objects, setting their fields directly
 * instead of writing groups to be read back. DecodeToEntity opens the object, finds its row in
 * kKinds, reads the common header and handles, and lets that row's builder read the remaining
 * fields and fill the entity. It then attaches reactors and the extension dictionary, and fills
 * the header. Whatever cannot be carried over exactly ends in DecodeDeclined, which tells the
 * caller to read the object the usual way. Builders read their fields before making the entity,
 * and skip most values that equal the field's default.
 */
#include "platform/drawingsdk/io/dwg/objects/decode_to_entity.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/common_entity_fields.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// May be called at any point of a build: DecodeToEntity assigns the caller's entity only when the
// builder returns, so a builder that declines leaves it as it was.
[[noreturn]] void Decline() { throw DecodeDeclined{}; }

// Numbers that are not finite are the reader's to report.
double Finite(double v) {
    if (!std::isfinite(v)) Decline();
    return v;
}
OdGePoint3d Point(const DwgPoint3& p) { return {Finite(p.x), Finite(p.y), Finite(p.z)}; }
OdGeVector3d Vector(const DwgPoint3& p) { return {Finite(p.x), Finite(p.y), Finite(p.z)}; }
// Angles go to the database as the reader reads them from their groups, which hold degrees.
double AngleThroughDegrees(double radians) { return Finite(Decoding::Degrees(radians)) * OdaPI / 180.0; }

struct DecodedKind;
using Builder = OdDbObjectPtr (*)(Decoding& x, DecodedEntityTarget& target, const DecodedKind& kind);

// A type built straight from its decoded values: its type name as its decoder writes it, and
// how it is built.
struct DecodedKind {
    std::uint16_t type;
    const char* dxfName;
    Builder build;
};

// The downcast is unchecked, so target.Make must return an object of the class whose desc() it was
// given. A null result declines the object.
template <class Entity>
OdSmartPtr<Entity> Make(DecodedEntityTarget& target, const DecodedKind& kind) {
    OdDbObjectPtr made = target.Make(kind.dxfName, Entity::desc());
    if (!made) Decline();
    return OdSmartPtr<Entity>(static_cast<Entity*>(made.get()));
}

// The common data as WriteEntityStart writes it, field by field.
void SetEntityCommon(Decoding& x, OdDbEntity& e, DecodedEntityTarget& target) {
    const EntityCommon& c = x.entity;
    const DwgColor& color = c.color;
    // Extended data, a material, a plot style or a named colour has no counterpart below, so an
    // entity with one of them is declined rather than built without it.
    if (!x.eed.empty() || c.mode == 1 || x.material != 0 || x.plotStyle != 0 || !color.name.empty()) Decline();
    const std::wstring* layer = x.ctx.NameOf(x.layer);
    // A layer handle that resolves to no name puts the entity on layer "0".
    e.setLayer(layer ? target.Record(OdDbFieldType::kLayer, x.layer, *layer)
                     : target.Record(OdDbFieldType::kLayer, 0, L"0"));
    // Other flag values, and a handle without a name under value 3, leave the linetype the new
    // entity already has.
    if (c.linetypeFlags == 1) {
        e.setLinetype(target.Record(OdDbFieldType::kLinetype, 0, L"ByBlock"));
    } else if (c.linetypeFlags == 2) {
        e.setLinetype(target.Record(OdDbFieldType::kLinetype, 0, L"Continuous"));
    } else if (c.linetypeFlags == 3) {
        if (const std::wstring* name = x.ctx.NameOf(x.linetype))
            e.setLinetype(target.Record(OdDbFieldType::kLinetype, x.linetype, *name));
    }
    // Only a top byte of 0xC2 makes the value a true colour: 0xC2FF8000 gives red 255, green 128,
    // blue 0. With other top bytes just the index counts.
    const bool trueColor = color.hasRgb && (color.rgb >> 24) == 0xC2;
    if (color.index != 256 || trueColor) {
        OdCmColor set = e.color();
        if (color.index != 256 && !set.isByColor()) {
            // The sign is dropped and the size capped before narrowing, so -5 becomes 5 and a
            // value above 32767 becomes 32767 instead of wrapping.
            const long long index = std::llabs(color.index);
            set.setColorIndex(static_cast<int16_t>(std::min<long long>(index, std::numeric_limits<int16_t>::max())));
        }
        // Comes after the index so that the RGB value is the one that stays when both are present.
        if (trueColor) {
            const std::uint32_t rgb = color.rgb & 0xFFFFFF;
            set.setRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
        }
        e.setColor(set);
    }
    if (Decoding::Differs(Field<OdDbEntity, "lineweight">, c.lineweight))
        e.setLineWeight(static_cast<OdDb::LineWeight>(static_cast<int16_t>(c.lineweight)));
    if (Decoding::Differs(Field<OdDbEntity, "linetype_scale">, c.linetypeScale))
        e.setLinetypeScale(Finite(c.linetypeScale));
    if (c.invisible) e.setVisibility(OdDb::kInvisible);
    // A zero top byte leaves the entity's transparency alone. Otherwise all 32 bits are handed
    // over, top byte included.
    if (color.hasTransparency && (color.transparency >> 24) != 0) {
        OdCmTransparency transparency = e.transparency();
        transparency.serializeIn(static_cast<int32_t>(color.transparency));
        e.setTransparency(transparency);
    }
}

// Thickness and normal are set only when they differ from the field's default; both end points are
// always set.
OdDbObjectPtr BuildLine(Decoding& x, DecodedEntityTarget& target, const DecodedKind& kind) {
    const LineFields l = ReadLineFields(x);
    OdDbLinePtr line = Make<OdDbLine>(target, kind);
    SetEntityCommon(x, *line, target);
    if (Decoding::Differs(Field<OdDbLine, "thickness">, l.thickness)) line->setThickness(Finite(l.thickness));
    line->setStartPoint(Point(l.start));
    line->setEndPoint(Point(l.end));
    if (Decoding::Differs(Field<OdDbLine, "extrusion">, l.normal)) line->setNormal(Vector(l.normal));
    return line;
}

// Serves both CIRCLE and ARC. The kind's type decides whether ReadCircleFields also reads the two
// angles and which class is made.
OdDbObjectPtr BuildCircle(Decoding& x, DecodedEntityTarget& target, const DecodedKind& kind) {
    const bool arc = kind.type == kTypeArc;
    const CircleFields c = ReadCircleFields(x, arc);
    OdDbCirclePtr circle = arc ? OdDbCirclePtr(Make<OdDbArc>(target, kind)) : Make<OdDbCircle>(target, kind);
    SetEntityCommon(x, *circle, target);
    if (Decoding::Differs(Field<OdDbCircle, "thickness">, c.thickness)) circle->setThickness(Finite(c.thickness));
    // The centre is kept as stored, in the circle's own coordinates: it is given while the
    // normal is still the default one, which leaves it as it is.
    circle->setCenter(Point(c.center));
    circle->setRadius(Finite(c.radius));
    if (Decoding::Differs(Field<OdDbCircle, "extrusion">, c.normal)) circle->setNormal(Vector(c.normal));
    if (arc) {
        // The cast holds because the same arc flag chose OdDbArc above.
        auto* a = static_cast<OdDbArc*>(circle.get());
        a->setStartAngle(AngleThroughDegrees(c.startAngle));
        a->setEndAngle(AngleThroughDegrees(c.endAngle));
    }
    return circle;
}

// Sets the fields in the order in which WriteText and DecodeText write their groups, ending with
// the vertical mode after the normal.
OdDbObjectPtr BuildText(Decoding& x, DecodedEntityTarget& target, const DecodedKind& kind) {
    TextFields t = ReadTextFields(x);
    t.style = x.H();
    using T = OdDbText;
    // These have no setter: texts that give them are read the usual way.
    if (Decoding::Differs(Field<T, "thickness">, t.thickness) || Decoding::Differs(Field<T, "oblique">, t.oblique) ||
        Decoding::Differs(Field<T, "text_generation_flag">, t.generation))
        Decline();
    // Keeps the enum casts below within the listed modes; a number outside them declines the
    // object.
    if (t.horizontal < OdDb::kTextLeft || t.horizontal > OdDb::kTextFit || t.vertical < OdDb::kTextBase ||
        t.vertical > OdDb::kTextTop)
        Decline();
    OdDbTextPtr text = Make<OdDbText>(target, kind);
    SetEntityCommon(x, *text, target);
    text->setPosition({Finite(t.insertion.x), Finite(t.insertion.y), Finite(t.elevation)});
    text->setHeight(Finite(t.height));
    // The string is moved out here, so t.text must not be used afterwards.
    text->setTextString(target.Text(std::move(t.text)));
    if (Decoding::Differs(Field<T, "rotation">, t.rotation)) text->setRotation(AngleThroughDegrees(t.rotation));
    if (Decoding::Differs(Field<T, "width">, t.widthFactor)) text->setWidthFactor(Finite(t.widthFactor));
    // A style handle with no name leaves the text style as made.
    if (const std::wstring* style = x.ctx.NameOf(t.style))
        text->setTextStyle(target.Record(OdDbFieldType::kTextStyle, t.style, *style));
    if (Decoding::Differs(Field<T, "halign">, t.horizontal))
        text->setHorizontalMode(static_cast<OdDb::TextHorzMode>(t.horizontal));
    // The same condition as in WriteText. The elevation needs no second Finite, as setPosition
    // above has already checked it.
    if (t.horizontal != 0 || t.vertical != 0)
        text->setAlignmentPoint({Finite(t.alignment.x), Finite(t.alignment.y), t.elevation});
    if (Decoding::Differs(Field<T, "extrusion">, t.normal)) text->setNormal(Vector(t.normal));
    if (Decoding::Differs(Field<T, "valign">, t.vertical))
        text->setVerticalMode(static_cast<OdDb::TextVertMode>(t.vertical));
    return text;
}

// Sets the closed flag and normal through setters, then feeds the vertices as groups. A closed
// square whose second side is curved gives 90 with 4, then four pairs of 10 and 20, with a 42
// after the second pair.
OdDbObjectPtr BuildLwpolyline(Decoding& x, DecodedEntityTarget& target, const DecodedKind& kind) {
    const LwpolylineFields p = ReadLwpolylineFields(x);
    using P = OdDbPolyline;
    // These have no setter: polylines that give them are read the usual way.
    if ((p.flags & 4) || (p.dxfFlags() & 128) || Decoding::Differs(Field<P, "elevation">, p.elevation) ||
        Decoding::Differs(Field<P, "thickness">, p.thickness))
        Decline();
    OdDbPolylinePtr polyline = Make<OdDbPolyline>(target, kind);
    SetEntityCommon(x, *polyline, target);
    // Tests the DXF form of the flags, not the stored p.flags, whose bits are numbered
    // differently.
    if (p.dxfFlags() & 1) polyline->setClosed(true);
    if (Decoding::Differs(Field<P, "extrusion">, p.normal)) polyline->setNormal(Vector(p.normal));
    // The vertices go in as the class takes them from a group stream, which sizes its lists as
    // the count says.
    static const int slot = P::classFields().subclassIndex("AcDbPolyline") + 1;
    OdDbDxfReadContext& context = target.ReadContext();
    auto vertexGroup = [&](int code, double value) {
        OdDbDxfGroup g;
        g.code = code;
        g.type = OdDxfType::kDouble;
        g.real = Finite(value);
        polyline->dxfInGroup(slot, g, context);
    };
    OdDbDxfGroup count;
    count.code = 90;
    count.type = OdDxfType::kInt32;
    count.integer = static_cast<int32_t>(p.points.size());
    // Has to precede the vertex groups, because the lists are sized from it.
    polyline->dxfInGroup(slot, count, context);
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        // Group 10 opens a vertex, and the 20, 40, 41 and 42 that follow belong to it, so it must
        // come first.
        vertexGroup(10, p.points[i].x);
        vertexGroup(20, p.points[i].y);
        // Widths may be missing altogether, but if present there must be one pair for each point.
        if (!p.widths.empty()) {
            vertexGroup(40, p.widths[i].first);
            vertexGroup(41, p.widths[i].second);
        }
        // Bulges are indexed without an emptiness test, so the list needs an entry for each point.
        // Zero means a straight segment and is not sent.
        if (p.bulges[i] != 0) vertexGroup(42, p.bulges[i]);
    }
    return polyline;
}

// To support another type, add a row with its builder. Lookup goes by type number, so the order of
// rows is free.
constexpr DecodedKind kKinds[] = {
    {kTypeLine, "LINE", BuildLine},         {kTypeCircle, "CIRCLE", BuildCircle},
    {kTypeArc, "ARC", BuildCircle},         {kTypeText, "TEXT", BuildText},
    {kTypeLwpolyline, "LWPOLYLINE", BuildLwpolyline},
};

const DecodedKind* KindOf(std::uint16_t type) {
    for (const DecodedKind& kind : kKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

}  // namespace

bool DecodedToEntity(std::uint16_t type) { return KindOf(type) != nullptr; }

// The group 0 text for each kind is written once, on first use, into static strings, so the
// returned views stay valid after the call. A type not in the table gives an empty view.
std::string_view DecodedEntityTypeGroup(std::uint16_t type) {
    static const auto groups = [] {
        std::array<std::string, std::size(kKinds)> written;
        for (std::size_t i = 0; i < written.size(); ++i) DxfGroupWriter(written[i]).ascii(0, kKinds[i].dxfName);
        return written;
    }();
    const DecodedKind* kind = KindOf(type);
    // The row's distance from the start of kKinds is its index in groups: ARC, the third row,
    // gives 2.
    return kind ? std::string_view(groups[kind - kKinds]) : std::string_view();
}

// Fills entity and header and returns the object's listing data, or throws DecodeDeclined. The
// header is written last, so it stays untouched if an earlier step declines.
DecodedObject DecodeToEntity(const DecodeContext& context, std::uint64_t offset, std::uint64_t listedHandle,
                             DecodedEntityTarget& target, OdDbObjectPtr& entity, OdDbDxfObjectHeader& header) {
    DecodedObject out;
    try {
        ObjectStreams s = OpenObject(*context.file, offset, context.text, true);
        const DecodedKind* kind = KindOf(s.type);
        // Checks that the object found at the offset is the one the caller expects, and is of a
        // type built here, before any of its fields are read.
        if (s.handle != listedHandle || !kind) Decline();
        out.listed = true;
        out.type = s.type;
        out.crcFailed = s.crcFailed;
        out.kind = ObjectKind::Entity;
        // Decoding needs a string for its group output, though the builders put their values on
        // the entity instead.
        std::string noGroups;
        Decoding x(context, s, out, noGroups);
        x.ReadObjectHeader(true);
        // Must run before the builder, which takes layer, linetype, material and plot style from x
        // and reads further handles, such as the text style, after these.
        x.ReadEntityHandles();
        entity = kind->build(x, target, *kind);
        // The state the reader leaves an object it filled in: not marked as changed.
        entity->clearModified();
        for (const std::uint64_t reactor : x.reactors) {
            const OdDbObjectId id = target.Id(reactor);
            // Reactor handles for which the target gives a null id are passed over without
            // declining the entity.
            if (!id.isNull()) entity->addPersistentReactor(id);
        }
        if (x.xdictionary != 0) entity->setXDictionary(target.Id(x.xdictionary));
        // Called once fields, reactors and dictionary are in place, as at the end of a read from
        // groups.
        entity->dxfInFinished(target.ReadContext());
        header.handle = OdDbHandle(s.handle);
        header.hasHandle = true;
        header.owner = target.Id(out.owner());
    } catch (const DwgReadError&) {
        Decline();
    }
    return out;
}

}  // namespace dwgio
