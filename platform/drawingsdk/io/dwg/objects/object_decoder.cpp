/*
 * Turns one stored DWG object into DXF groups appended to an arena that many objects can share.
 * DecodeObject opens the object's streams, reads the common data and then the common handles, and
 * hands over to the decoder of the object's kind; objects that no decoder takes are written as
 * proxies or as raw data. The order is fixed, because flags from the header decide which handles
 * follow. Extended data is collected first but written last. A read error ends in a record with an
 * error text, where possible with the raw data kept. ReadRecordName reuses the header step to
 * fetch a name alone.
 */
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"

#include <cstring>
#include <limits>

#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"

namespace dwgio {
namespace {

// Indexed by the stored five-bit lineweight code; the values are hundredths of a millimetre, so
// code 7 gives 25, or 0.25 mm. Codes 29, 30 and 31 give by layer, by block and default, and the
// unassigned codes 24 to 28 also fall to default.
constexpr std::int16_t kLineweights[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                           90, 100, 106, 120, 140, 158, 200, 211, -3, -3, -3, -3, -3, -1, -2, -3};

bool IsTableRecordType(std::uint16_t type) {
    switch (type) {
        case kTypeBlockHeader:
        case kTypeLayer:
        case kTypeStyle:
        case kTypeLtype:
        case kTypeView:
        case kTypeUcs:
        case kTypeVport:
        case kTypeAppid:
        case kTypeDimstyle:
        case kTypeVx: return true;
        default: return false;
    }
}

// Builds the value from the highest byte down, so the result does not depend on the machine's byte
// order: 2A 01 followed by six zeros gives 0x12A. The caller must supply eight bytes.
std::uint64_t Le64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

// The answer selects the header and handle layout that DecodeObject reads, so a wrong one
// misplaces every later field.
bool IsEntityType(const DecodeContext& context, std::uint16_t type) {
    // Types from 500 on are numbers of classes the drawing itself lists. A number that is not
    // listed counts as an object, not an entity.
    if (type >= 500) {
        const DwgClass* c = context.classes->Find(type);
        return c && c->isEntity;
    }
    if (type >= kTypeText && type <= kTypeXline) return true;
    switch (type) {
        case kTypeOleFrame:
        case kTypeMtext:
        case kTypeLeader:
        case kTypeTolerance:
        case kTypeMline:
        case kTypeOle2Frame:
        case kTypeLwpolyline:
        case kTypeHatch:
        case kTypeProxyEntity: return true;
        default: return false;
    }
}

// The fields form one run of bits without markers. Each must be read, even if its value is
// dropped, for the next one to start at the right bit.
void Decoding::ReadObjectHeader(bool isEntity) {
    DwgBitReader& r = d();
    for (;;) {
        // Blocks of extended data follow each other until one has size 0. The cast keeps sizes
        // above 32767 from turning negative.
        const std::uint16_t size = static_cast<std::uint16_t>(r.BS());
        if (size == 0) break;
        Eed item;
        // The application handle may be stored relative to this object's handle, hence the
        // conversion to an absolute one.
        item.app = r.H().Absolute(s.handle);
        item.data = r.rawBytes(size);
        eed.push_back(std::move(item));
        if (eed.size() > 4096) Fail("an object carries too much extended data");
    }
    if (isEntity) {
        if (r.B()) {
            const std::uint64_t size = atLeast(DwgVersion::R2010) ? r.BLL() : static_cast<std::uint32_t>(r.RL());
            // The size is in bytes and the remaining count in bits. Testing before the read keeps
            // a damaged size from asking for a huge buffer.
            if (size > r.remaining() / 8) Fail("an entity's graphics data is damaged");
            const std::string bytes = r.rawBytes(size);
            entity.graphics.assign(bytes.begin(), bytes.end());
        }
    }
    // Files before R2000 carry a 32-bit length at this point, between the graphics and the rest of
    // the common data; EndObjectData takes it for the streams.
    if (!atLeast(DwgVersion::R2000)) EndObjectData(s, static_cast<std::uint32_t>(r.RL()));
    if (isEntity) entity.mode = r.BB();
    reactorCount = static_cast<std::uint32_t>(r.BL());
    // A handle takes more than one bit, so a count above all the bits left cannot be right. The
    // handle readers loop on this count later.
    if (reactorCount > r.remaining() + s.handles.remaining()) Fail("an object's reactor count is damaged");
    hasXdictionary = true;
    // The bit is stored inverted: set means there is no extension dictionary. Before R2004 there
    // is no bit and the handle is always present.
    if (atLeast(DwgVersion::R2004)) hasXdictionary = !r.B();
    if (atLeast(DwgVersion::R2013)) hasDataStoreRecord = r.B();
    if (!isEntity) return;
    // R13 and R14 know only by-layer linetypes or a named one; they have no plot styles.
    if (!atLeast(DwgVersion::R2000)) entity.linetypeFlags = r.B() ? 0 : 3;
    if (!atLeast(DwgVersion::R2004)) entity.noLinks = r.B();
    entity.color = r.ENC();
    entity.linetypeScale = r.BD();
    if (atLeast(DwgVersion::R2000)) {
        entity.linetypeFlags = r.BB();
        entity.plotStyleFlags = r.BB();
    }
    if (atLeast(DwgVersion::R2007)) {
        entity.materialFlags = r.BB();
        r.RC();  // shadow flags
    }
    if (atLeast(DwgVersion::R2010)) {
        entity.hasFullVisualStyle = r.B();
        entity.hasFaceVisualStyle = r.B();
        entity.hasEdgeVisualStyle = r.B();
    }
    entity.invisible = (r.BS() & 1) != 0;
    // The mask keeps the index within the table's 32 entries whatever the byte holds.
    if (atLeast(DwgVersion::R2000)) entity.lineweight = kLineweights[r.RC() & 31];
}

// Relies on reactorCount and hasXdictionary from ReadObjectHeader; the handles carry no labels, so
// order and number come from there.
void Decoding::ReadObjectHandles() {
    out.SetOwner(H());
    for (std::size_t i = 0; i < reactorCount; ++i) reactors.push_back(H());
    if (hasXdictionary) xdictionary = H();
}

void Decoding::ReadEntityHandles() {
    // An owner handle is stored only in mode 0. For the other modes the owner comes from the
    // context: paper space for 1, model space otherwise.
    if (entity.mode == 0)
        out.SetOwner(H());
    else
        out.SetOwner(entity.mode == 1 ? ctx.paperSpace : ctx.modelSpace);
    out.entityMode = entity.mode;
    for (std::size_t i = 0; i < reactorCount; ++i) reactors.push_back(H());
    if (hasXdictionary) xdictionary = H();
    // R13 and R14 name the layer and linetype before the links to the neighbouring entities.
    const bool styleFirst = !atLeast(DwgVersion::R2000);
    if (styleFirst) {
        layer = H();
        if (entity.linetypeFlags == 3) linetype = H();
    }
    if (!entity.noLinks) {
        // The links to the neighbouring entities are not used, but must be read to reach the
        // handles after them.
        H();
        H();
    }
    if (entity.color.hasBookHandle) colorBook = H();
    if (!styleFirst) {
        layer = H();
        if (entity.linetypeFlags == 3) linetype = H();
    }
    // Here, as for linetypes and plot styles, flag 3 means that a handle follows; other values
    // store none.
    if (atLeast(DwgVersion::R2007) && entity.materialFlags == 3) material = H();
    if (entity.plotStyleFlags == 3) plotStyle = H();
    if (entity.hasFullVisualStyle) H();
    if (entity.hasFaceVisualStyle) H();
    if (entity.hasEdgeVisualStyle) H();
}

void Decoding::WriteName(int code, std::uint64_t handle) {
    if (const std::wstring* n = ctx.NameOf(handle)) w.text(code, *n);
}

// The reactors share code 330 with the owner. The braces around them tell the two apart, and the
// owner comes after the closing one.
void Decoding::WriteObjectStart(const char* dxfType, std::uint64_t owner) {
    w.ascii(0, dxfType);
    w.handle(5, s.handle);
    if (!reactors.empty()) {
        w.ascii(102, "{ACAD_REACTORS");
        for (std::uint64_t r : reactors) w.handle(330, r);
        w.ascii(102, "}");
    }
    if (xdictionary != 0) {
        w.ascii(102, "{ACAD_XDICTIONARY");
        w.handle(360, xdictionary);
        w.ascii(102, "}");
    }
    w.handle(330, owner);
}

void Decoding::WriteEntityStart(const char* dxfType) {
    WriteObjectStart(dxfType, out.owner());
    w.ascii(100, "AcDbEntity");
    if (entity.mode == 1) w.integer(67, 1);
    // An entity whose layer has no known name goes to layer "0", so that the group is present in
    // every case.
    if (const std::wstring* n = ctx.NameOf(layer))
        w.text(Field<OdDbEntity, "layer">.code, *n);
    else
        w.ascii(Field<OdDbEntity, "layer">.code, "0");
    // Flag 0, by layer, matches no branch and writes no group.
    if (entity.linetypeFlags == 1)
        w.ascii(Field<OdDbEntity, "linetype">.code, "ByBlock");
    else if (entity.linetypeFlags == 2)
        w.ascii(Field<OdDbEntity, "linetype">.code, "Continuous");
    else if (entity.linetypeFlags == 3)
        WriteName(Field<OdDbEntity, "linetype">.code, linetype);
    if (material != 0) w.handle(Field<OdDbEntity, "material">.code, material);
    const DwgColor& c = entity.color;
    // Index 256 is by layer, the value DXF assumes when the group is absent.
    if (c.index != 256) w.integer(Field<OdDbEntity, "color">.code, c.index);
    // A top byte of 0xC2 marks a true colour, and the lower three bytes are its value: 0xC2FF8000
    // writes 16744448, which is 0xFF8000.
    if (c.hasRgb && (c.rgb >> 24) == 0xC2) w.integer(Field<OdDbEntity, "true_color">.code, c.rgb & 0xFFFFFF);
    if (!c.name.empty()) w.text(Field<OdDbEntity, "color_name">.code, c.name);
    OptionalInt(Field<OdDbEntity, "lineweight">, entity.lineweight);
    OptionalReal(Field<OdDbEntity, "linetype_scale">, entity.linetypeScale);
    if (entity.invisible) w.integer(Field<OdDbEntity, "invisible">.code, 1);
    if (c.hasTransparency && (c.transparency >> 24) != 0)
        w.integer(Field<OdDbEntity, "transparency">.code, c.transparency);
    if (plotStyle != 0) w.handle(Field<OdDbEntity, "plotstyle">.code, plotStyle);
}

void Decoding::WriteEed() {
    for (const Eed& item : eed) {
        const std::wstring* app = ctx.NameOf(item.app);
        // The groups of a block begin with the application's name, so a block whose application
        // cannot be named is left out.
        if (!app) continue;
        // Each block is built in its own buffer and joins the output only when it decoded
        // completely. A damaged block thus leaves no partial groups and does not affect the
        // others.
        std::string groups;
        DxfGroupWriter g(groups);
        g.text(1001, *app);
        DwgBitReader r(reinterpret_cast<const std::uint8_t*>(item.data.data()), item.data.size(), version());
        r.setTextDecoder(ctx.text);
        bool ok = true;
        try {
            while (r.remaining() >= 8) {
                const std::uint8_t code = r.RC();
                switch (code) {
                    case 0: {
                        if (atLeast(DwgVersion::R2007)) {
                            // From R2007 on the length counts 16-bit units, not bytes; before that
                            // it is a byte count, followed by a 16-bit value that is skipped.
                            const std::uint16_t length = static_cast<std::uint16_t>(r.RS());
                            std::vector<std::uint16_t> units(length);
                            for (auto& u : units) u = static_cast<std::uint16_t>(r.RS());
                            g.text(1000, WideFromUtf16(units.data(), units.size()));
                        } else {
                            const std::uint8_t length = r.RC();
                            r.RS();
                            const std::string bytes = r.rawBytes(length);
                            g.text(1000, ctx.text ? ctx.text->Decode(bytes) : std::wstring(bytes.begin(), bytes.end()));
                        }
                        break;
                    }
                    case 2: g.ascii(1002, r.RC() ? "}" : "{"); break;
                    case 3: {
                        const std::string raw = r.rawBytes(8);
                        const std::uint64_t h = Le64(reinterpret_cast<const std::uint8_t*>(raw.data()));
                        // Group 1003 normally holds a layer's name; if the handle has none, the
                        // handle itself is written so that the reference is not lost.
                        if (const std::wstring* n = ctx.NameOf(h))
                            g.text(1003, *n);
                        else
                            g.handle(1003, h);
                        break;
                    }
                    case 4: {
                        const std::uint8_t length = r.RC();
                        const std::string bytes = r.rawBytes(length);
                        g.binary(1004, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                        break;
                    }
                    case 5: {
                        const std::string raw = r.rawBytes(8);
                        g.handle(1005, Le64(reinterpret_cast<const std::uint8_t*>(raw.data())));
                        break;
                    }
                    case 10:
                    case 11:
                    case 12:
                    case 13: {
                        const DwgPoint3 p = r.RD3();
                        // The DXF code is the stored code plus 1000, so a stored 10 becomes 1010.
                        g.point(1000 + code, p.x, p.y, p.z);
                        break;
                    }
                    case 40:
                    case 41:
                    case 42: g.real(1000 + code, r.RD()); break;
                    case 70: g.integer(1070, r.RS()); break;
                    case 71: g.integer(1071, r.RL()); break;
                    // The length of an unknown item cannot be told, so nothing after it can be
                    // read and the whole block is dropped.
                    default: ok = false; break;
                }
                if (!ok) break;
            }
        } catch (const DwgReadError&) {
            ok = false;
        }
        if (ok) w.buffer() += groups;
    }
}

namespace {

// False for kinds this reader does not know and objects it cannot decode.
bool DecodeBody(Decoding& x, bool entity) {
    // Fixed type numbers are tried first; a type without a kind of its own is then looked up by
    // the DXF name of its class.
    const DwgKind* kind = KindOfType(x.out.type);
    if (!kind) {
        if (const DwgClass* c = x.ctx.classes->Find(x.out.type)) kind = KindOfClass(c->dxfName);
    }
    // The kind must agree with the layout the common data was read in: an entity decoder cannot
    // run on an object read as a non-entity. A decoder may also decline by returning false.
    return kind && kind->entity == entity && kind->decode(x);
}

// The type name an object kept as data goes by: its kind's own where the kind is the program's,
// the proxy's for other applications' classes.
std::string KeptTypeName(const Decoding& x, bool entity) {
    if (x.out.type == kTypeVxControl || x.out.type == kTypeVx) {
        const OdString name(x.out.type == kTypeVx ? OdDbProxyObject::kViewportEntityHeader
                                                  : OdDbProxyObject::kViewportEntityHeaderTable);
        return name.toUtf8();
    }
    if (const DwgClass* c = x.ctx.classes->Find(x.out.type); c && IsOwnKeptKind(c->dxfName))
        return std::string(c->dxfName.begin(), c->dxfName.end());
    return entity ? "ACAD_PROXY_ENTITY" : "ACAD_PROXY_OBJECT";
}

// Objects of classes the drawing lists that this reader does not decode, in this version or at
// all: after the common data they hold what their class wrote, as the file's proxies would. Only
// from AC1021 on, where texts have a stream of their own: earlier files end each text with a NUL
// that a proxy's data of the same object leaves out, and texts cannot be told from other bits.
bool KeptAsProxy(const Decoding& x) {
    const DwgClass* c = x.ctx.classes->Find(x.out.type);
    return c && !IsOwnKeptKind(c->dxfName) && x.atLeast(DwgVersion::R2007);
}

// Objects and entities this reader does not decode keep their data: the bits as read and the
// handle references decoded, in the form proxies take in DXF, under their own type name.
void WriteKept(Decoding& x, bool entity) {
    DxfGroupWriter& w = x.w;
    const std::string name = KeptTypeName(x, entity);
    if (entity) {
        x.WriteEntityStart(name.c_str());
        w.ascii(100, "AcDbProxyEntity");
        w.integer(90, 498);
    } else {
        x.WriteObjectStart(name.c_str(), x.out.owner());
        w.ascii(100, "AcDbProxyObject");
        w.integer(90, 499);
    }
    w.integer(91, x.out.type);
    if (entity) {
        w.integer(92, static_cast<std::int32_t>(x.entity.graphics.size()));
        if (!x.entity.graphics.empty()) w.binary(310, x.entity.graphics.data(), x.entity.graphics.size());
    }
    w.integer(95, 0);
    w.integer(70, 0);
    // This is the end of the data in bits, while the binary group below it holds the raw bytes, so
    // a reader can tell where the data stops inside them.
    w.integer(93, static_cast<std::int32_t>(x.s.dataEndBit));
    w.binary(310, x.s.raw.data, x.s.raw.size);
    // Whatever handles remain are the object's own references.
    try {
        int guard = 0;
        // A handle takes at least one byte, so fewer than eight bits left are padding. The guard
        // bounds the list at 100000 references. A read error ends the list but keeps the
        // references already written.
        while (x.s.handles.remaining() >= 8 && guard++ < 100000) {
            const DwgHandleRef ref = x.s.handles.H();
            const std::uint64_t h = ref.Absolute(x.s.handle);
            w.handle(DxfCodeOfReference(ref.code), h);
        }
    } catch (const DwgReadError&) {}
    w.integer(94, 0);
}

}  // namespace

// Type and handle are filled in before the kind is checked, so the caller gets them even when the
// name comes back empty. Read errors are not caught here and reach the caller.
std::wstring ReadRecordName(const DecodeContext& context, std::uint64_t offset, std::uint16_t* type,
                            std::uint64_t* handle) {
    ObjectStreams s = OpenObject(*context.file, offset, context.text, false);
    if (type) *type = s.type;
    if (handle) *handle = s.handle;
    // Multiline styles are named like table records; multilines refer to them by name.
    if (!IsTableRecordType(s.type) && s.type != kTypeMlineStyle) return {};
    DecodedObject scratch;
    std::string unused;
    // Decoding needs a record and an output buffer; both are thrown away, as only its header
    // reading and text reading are wanted. The name is the first text after the common data.
    Decoding x(context, s, scratch, unused);
    x.ReadObjectHeader(false);
    return x.T();
}

DecodedObject DecodeObject(const DecodeContext& context, std::uint64_t offset, std::uint64_t listedHandle,
                           std::string& arena, std::uint8_t arenaIndex) {
    DecodedObject out;
    out.arena = arenaIndex;
    // Offsets into the arena are stored in 32 bits, so an arena already past that range takes no
    // further object.
    if (arena.size() > std::numeric_limits<std::uint32_t>::max()) {
        out.more().error = "the decoded objects exceed 4 GB";
        return out;
    }
    out.groupsOffset = static_cast<std::uint32_t>(arena.size());
    ObjectStreams s;
    try {
        s = OpenObject(*context.file, offset, context.text, true);
    } catch (const DwgReadError& e) {
        out.more().error = e.what();
        return out;
    }
    // Records whether the handle stored in the object matches the one the caller expected at this
    // offset; a mismatch does not stop the decoding.
    out.listed = s.handle == listedHandle;
    out.type = s.type;
    out.crcFailed = s.crcFailed;
    const bool entity = IsEntityType(context, s.type);
    Decoding x(context, s, out, arena);
    try {
        x.ReadObjectHeader(entity);
        if (entity)
            x.ReadEntityHandles();
        else
            x.ReadObjectHandles();
    } catch (const DwgReadError& e) {
        out.more().error = e.what();
        x.Discard();
        return out;
    }
    // Set only once the common data has been read; the earlier returns leave the kind at its
    // initial value.
    out.kind = entity ? ObjectKind::Entity : ObjectKind::Object;
    // A copy of the streams, with their read positions at the end of the common data, for restart
    // to go back to.
    const ObjectStreams afterCommon = s;
    // A decoder that declined or failed may have read on: what is kept starts after the common data.
    auto restart = [&] {
        x.Discard();
        s = afterCommon;
        // Clearing the details drops whatever the failed decoder noted. The owner is carried
        // across because WriteObjectStart and WriteEntityStart still need it.
        const std::uint64_t owner = out.owner();
        out.details.reset();
        out.SetOwner(owner);
    };
    try {
        if (!DecodeBody(x, entity)) {
            if (KeptAsProxy(x)) {
                restart();
                DecodeAsProxy(x);
            } else {
                WriteKept(x, entity);
            }
            out.keptAsData = true;
        }
    } catch (const DwgReadError& e) {
        // Keep the object as data rather than lose it.
        restart();
        // Set after restart, so that clearing the details cannot take the error text away.
        out.more().error = e.what();
        out.kind = entity ? ObjectKind::Entity : ObjectKind::Object;
        out.keptAsData = true;
        try {
            WriteKept(x, entity);
        } catch (const DwgReadError&) {
            // The raw form failed too: the partial groups are dropped and the object is reported
            // as unreadable, without its extended data.
            x.Discard();
            out.kind = ObjectKind::Unreadable;
            return out;
        }
    }
    // Extended data goes after all other groups, for decoded and kept objects alike; its codes
    // from 1000 on end the field list for parsers that walk the groups.
    x.WriteEed();
    // Measured after the extended data, so the recorded range covers it as well.
    out.SetGroupsLength(static_cast<std::uint32_t>(arena.size() - out.groupsOffset));
    return out;
}

}  // namespace dwgio
