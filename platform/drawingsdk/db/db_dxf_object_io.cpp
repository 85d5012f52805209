#include "platform/drawingsdk/db/db_dxf_object_io.h"

#include <cstring>

#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

constexpr uint8_t kExtraSlot = 255;
constexpr int kSeenPerSubclass = 128;
constexpr int kSeenSubclasses = 8;

class SeenFields {
public:
    // True the first time a field component is seen in a subclass.
    bool first(int subclass, int field, int component) {
        int bit = field * 3 + component;
        if (subclass >= kSeenSubclasses || bit >= kSeenPerSubclass) return true;
        uint64_t& word = words_[subclass * 2 + (bit >> 6)];
        uint64_t mask = uint64_t(1) << (bit & 63);
        if (word & mask) return false;
        word |= mask;
        return true;
    }
    void resetSubclass(int subclass) {
        if (subclass >= kSeenSubclasses) return;
        words_[subclass * 2] = words_[subclass * 2 + 1] = 0;
    }

private:
    static_assert(kSeenPerSubclass == 128);
    uint64_t words_[kSeenSubclasses * 2] = {};
};

}  // namespace

OdDbDxfObjectHeader odDbDxfInObject(OdDbObject* object, OdDbDxfGroupReader& in, OdDbDxfReadContext& context) {
    OdDbDxfObjectHeader header;
    const OdDbClassFields& fields = object->dxfFields();
    const int subclassCount = static_cast<int>(fields.subclasses.size());
    int slot = 0;
    int lastKnown = 0;
    bool keepRest = false;
    bool embedded = false;
    enum { kNone, kReactors, kXDictionary } appGroup = kNone;
    SeenFields seen;
    OdDbDxfGroup g;

    auto keep = [&](uint8_t s) { object->keptGroupsForWrite().push_back(OdDbKeptGroup::from(g, s)); };

    while (in.read(g)) {
        // Most groups are fields of the current subclass: codes 1 to 99 are no marker,
        // application group, handle or extended data, so they skip these checks.
        const bool subclassField = g.code > 0 && g.code < 100 && slot > 0 && slot != kExtraSlot && !embedded;
        if (!subclassField) {
            if (g.code == 0) {
                in.unread();
                break;
            }
            if (g.code == 999) continue;  // comments are not data
            // extended data comes last, after an embedded object too, and is not part of it
            if (g.code >= 1000) {
                object->xdataGroupsForWrite().push_back(OdDbKeptGroup::from(g, 0));
                continue;
            }
            if (embedded) {
                keep(static_cast<uint8_t>(slot));
                continue;
            }
            if (g.code == 101) {
                // An embedded object: everything after it belongs to it and is kept as it is.
                embedded = true;
                keep(static_cast<uint8_t>(slot));
                continue;
            }
            if (g.code == 102) {
                if (g.text == "{ACAD_REACTORS") {
                    appGroup = kReactors;
                    continue;
                }
                if (g.text == "{ACAD_XDICTIONARY") {
                    appGroup = kXDictionary;
                    continue;
                }
                if (g.text == "}" && appGroup != kNone) {
                    appGroup = kNone;
                    continue;
                }
                keep(static_cast<uint8_t>(slot));
                continue;
            }
            if (appGroup == kReactors && g.code == 330) {
                OdDbObjectId id = context.idFromHandle(g.text);
                if (!id.isNull()) object->addPersistentReactor(id);
                continue;
            }
            if (appGroup == kXDictionary && g.code == 360) {
                object->setXDictionary(context.idFromHandle(g.text));
                continue;
            }
            if (g.code == 100) {
                int index = fields.subclassIndex(g.text, lastKnown);
                if (index < 0 && slot == 0) index = fields.subclassIndex(g.text, 0);
                if (index >= 0) {
                    slot = index + 1;
                    lastKnown = slot;
                    keepRest = false;
                    seen.resetSubclass(index);
                } else {
                    slot = kExtraSlot;
                    keep(kExtraSlot);
                }
                continue;
            }
            if (slot == 0) {
                if ((g.code == 5 || g.code == 105) && !header.hasHandle) {
                    header.hasHandle = OdDbHandle::parse(g.text, header.handle);
                    continue;
                }
                if (g.code == 330 && header.owner.isNull()) {
                    header.owner = context.idFromHandle(g.text);
                    continue;
                }
            }
            if (slot == kExtraSlot) {
                keep(kExtraSlot);
                continue;
            }
        }
        if (slot > 0) {
            const OdDbSubclass& sub = fields.subclasses[static_cast<size_t>(slot - 1)];
            if (keepRest || sub.keepFromCode == -1 || (sub.keepFromCode > 0 && g.code == sub.keepFromCode)) {
                keepRest = true;
                keep(static_cast<uint8_t>(slot));
                continue;
            }
            if (object->dxfInGroup(slot, g, context)) continue;
            int component = 0;
            int field = sub.lookup(g.code, component);
            while (field >= 0 && !seen.first(slot - 1, field, component))
                field = sub.lookupAfter(field, g.code, component);
            if (field >= 0 && odDbReadField(object, sub.fields[static_cast<size_t>(field)], component, g, context))
                continue;
            keep(static_cast<uint8_t>(slot));
            continue;
        }
        // No subclass markers (R12 and some writers): the groups may belong to any subclass.
        if (object->dxfInGroup(0, g, context)) continue;
        bool done = false;
        for (int i = 0; i < subclassCount && !done; ++i) {
            const OdDbSubclass& sub = fields.subclasses[static_cast<size_t>(i)];
            if (sub.keepFromCode == -1) continue;
            int component = 0;
            int field = sub.lookup(g.code, component);
            if (field >= 0 && seen.first(i, field, component))
                done = odDbReadField(object, sub.fields[static_cast<size_t>(field)], component, g, context);
        }
        if (!done) keep(0);
    }
    object->dxfInFinished(context);
    return header;
}

void odDbDxfOutObject(const OdDbObject* object, OdDbDxfFiler& out) {
    auto* self = const_cast<OdDbObject*>(object);
    const OdDbClassFields& fields = object->dxfFields();
    bool isTable = object->isKindOf(OdDbSymbolTable::desc());
    if (isTable)
        out.wrString(0, std::string_view("TABLE"));
    else
        out.wrString(0, object->dxfName());
    if (isTable) out.wrString(2, std::string_view(static_cast<const OdDbSymbolTable*>(object)->tableName()));
    out.wrHandle(object->isKindOf(OdDbDimStyleTableRecord::desc()) ? 105 : 5, object->getDbHandle());
    const auto& reactors = object->getPersistentReactors();
    if (!reactors.empty()) {
        out.wrString(102, std::string_view("{ACAD_REACTORS"));
        for (const auto& r : reactors) out.wrObjectId(330, r);
        out.wrString(102, std::string_view("}"));
    }
    if (!object->extensionDictionary().isNull()) {
        out.wrString(102, std::string_view("{ACAD_XDICTIONARY"));
        out.wrObjectId(360, object->extensionDictionary());
        out.wrString(102, std::string_view("}"));
    }
    out.wrObjectId(330, object->ownerId());
    // Groups read before any subclass marker follow the common ones, where DXF places them.
    object->dxfOutKept(0, out);
    for (size_t i = 0; i < fields.subclasses.size(); ++i) {
        const OdDbSubclass& sub = fields.subclasses[i];
        int slot = static_cast<int>(i) + 1;
        if (object->dxfOutSubclass(slot)) {
            out.wrString(100, sub.marker);
            for (const OdDbField& f : sub.fields) odDbWriteField(self, f, out);
        }
        object->dxfOutGroups(slot, out);
        object->dxfOutKept(slot, out);
    }
    object->dxfOutKept(kExtraSlot, out);
    object->dxfOutXData(out);
}
