#include "platform/drawingsdk/db/db_dxf_object_io.h"

#include <cstring>

#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {
constexpr uint8_t kExtraSlot = 255;
}  // namespace

bool OdDbDxfObjectFiller::SeenFields::first(int subclass, int field, int component) {
    int bit = field * 3 + component;
    if (subclass >= kSubclasses || bit >= kPerSubclass) return true;
    uint64_t& word = words_[subclass * 2 + (bit >> 6)];
    uint64_t mask = uint64_t(1) << (bit & 63);
    if (word & mask) return false;
    word |= mask;
    return true;
}

void OdDbDxfObjectFiller::SeenFields::resetSubclass(int subclass) {
    if (subclass >= kSubclasses) return;
    words_[subclass * 2] = words_[subclass * 2 + 1] = 0;
}

OdDbDxfObjectFiller::OdDbDxfObjectFiller(OdDbObject* object, OdDbDxfReadContext& context)
    : object_(object), context_(context), fields_(object->dxfFields()) {}

void OdDbDxfObjectFiller::add(const OdDbDxfGroup& g) {
    OdDbObject* object = object_;
    OdDbDxfReadContext& context = context_;
    auto keep = [&](uint8_t s) { object->keptGroupsForWrite().push_back(OdDbKeptGroup::from(g, s)); };

    // Most groups are fields of the current subclass: codes 1 to 99 are no marker,
    // application group, handle or extended data, so they skip these checks.
    const bool subclassField = g.code > 0 && g.code < 100 && slot_ > 0 && slot_ != kExtraSlot && !embedded_;
    if (!subclassField) {
        if (g.code == 999) return;  // comments are not data
        // extended data comes last, after an embedded object too, and is not part of it
        if (g.code >= 1000) {
            object->xdataGroupsForWrite().push_back(OdDbKeptGroup::from(g, 0));
            return;
        }
        if (embedded_) {
            keep(static_cast<uint8_t>(slot_));
            return;
        }
        if (g.code == 101) {
            // An embedded object: everything after it belongs to it and is kept as it is.
            embedded_ = true;
            keep(static_cast<uint8_t>(slot_));
            return;
        }
        if (g.code == 102) {
            if (g.text == "{ACAD_REACTORS") {
                appGroup_ = kReactors;
                return;
            }
            if (g.text == "{ACAD_XDICTIONARY") {
                appGroup_ = kXDictionary;
                return;
            }
            if (g.text == "}" && appGroup_ != kNone) {
                appGroup_ = kNone;
                return;
            }
            keep(static_cast<uint8_t>(slot_));
            return;
        }
        if (appGroup_ == kReactors && g.code == 330) {
            OdDbObjectId id = context.idFromHandle(g.text);
            if (!id.isNull()) object->addPersistentReactor(id);
            return;
        }
        if (appGroup_ == kXDictionary && g.code == 360) {
            object->setXDictionary(context.idFromHandle(g.text));
            return;
        }
        if (g.code == 100) {
            int index = fields_.subclassIndex(g.text, lastKnown_);
            if (index < 0 && slot_ == 0) index = fields_.subclassIndex(g.text, 0);
            if (index >= 0) {
                slot_ = index + 1;
                lastKnown_ = slot_;
                keepRest_ = false;
                seen_.resetSubclass(index);
            } else {
                slot_ = kExtraSlot;
                keep(kExtraSlot);
            }
            return;
        }
        if (slot_ == 0) {
            if ((g.code == 5 || g.code == 105) && !header_.hasHandle) {
                header_.hasHandle = OdDbHandle::parse(g.text, header_.handle);
                return;
            }
            if (g.code == 330 && header_.owner.isNull()) {
                header_.owner = context.idFromHandle(g.text);
                return;
            }
        }
        if (slot_ == kExtraSlot) {
            keep(kExtraSlot);
            return;
        }
    }
    if (slot_ > 0) {
        const OdDbSubclass& sub = fields_.subclasses[static_cast<size_t>(slot_ - 1)];
        if (keepRest_ || sub.keepFromCode == -1 || (sub.keepFromCode > 0 && g.code == sub.keepFromCode)) {
            keepRest_ = true;
            keep(static_cast<uint8_t>(slot_));
            return;
        }
        if (object->dxfInGroup(slot_, g, context)) return;
        int component = 0;
        int field = sub.lookup(g.code, component);
        while (field >= 0 && !seen_.first(slot_ - 1, field, component))
            field = sub.lookupAfter(field, g.code, component);
        if (field >= 0 && odDbReadField(object, sub.fields[static_cast<size_t>(field)], component, g, context)) return;
        keep(static_cast<uint8_t>(slot_));
        return;
    }
    // No subclass markers (R12 and some writers): the groups may belong to any subclass.
    if (object->dxfInGroup(0, g, context)) return;
    const int subclassCount = static_cast<int>(fields_.subclasses.size());
    bool done = false;
    for (int i = 0; i < subclassCount && !done; ++i) {
        const OdDbSubclass& sub = fields_.subclasses[static_cast<size_t>(i)];
        if (sub.keepFromCode == -1) continue;
        int component = 0;
        int field = sub.lookup(g.code, component);
        if (field >= 0 && seen_.first(i, field, component))
            done = odDbReadField(object, sub.fields[static_cast<size_t>(field)], component, g, context);
    }
    if (!done) keep(0);
}

OdDbDxfObjectHeader OdDbDxfObjectFiller::finish() {
    object_->dxfInFinished(context_);
    return header_;
}

OdDbDxfObjectHeader odDbDxfInObject(OdDbObject* object, OdDbDxfGroupReader& in, OdDbDxfReadContext& context) {
    OdDbDxfObjectFiller filler(object, context);
    OdDbDxfGroup g;
    while (in.read(g)) {
        if (g.code == 0) {
            in.unread();
            break;
        }
        filler.add(g);
    }
    return filler.finish();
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
