#include "platform/drawingsdk/io/dwg/pipeline/dwg_prebuilt_objects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"
#include "platform/drawingsdk/rx/utf8.h"

namespace dwgio {

// Resolves names and handles for objects built on a decoding thread: handles through the ids
// given beforehand, names through the records the reader will put in the tables. What is
// missing stops the object from being built, so that the reader, which may make it, reads it.
class DwgPrebuiltObjects::Context : public OdDbDxfReadContext {
public:
    struct Missing {};

    Context(OdDbDatabase& database, const SymbolIds* symbols, OdDb::DwgVersion version)
        : OdDbDxfReadContext(database), symbols_(symbols) {
        fileVersion = version;
    }

    OdDbObjectId idFromHandle(std::string_view hex) override {
        OdDbHandle h;
        if (!OdDbHandle::parse(hex, h) || h.isNull()) return {};
        OdDbObjectId id = database().getOdDbObjectId(h);
        if (id.isNull()) throw Missing{};
        return id;
    }

    OdDbObjectId symbolId(OdDbFieldType table, std::string_view name) override {
        if (name.empty()) return {};
        const int slot = TableSlot(table);
        if (slot < 0) return {};
        Resolved& seen = resolved_[slot][ShortHash(name) % kResolvedPerTable];
        if (seen.name == name) return seen.id;
        const auto found = symbols_[slot].find(OdDbSymbolTable::nameKey(OdString(name)));
        if (found == symbols_[slot].end()) throw Missing{};
        seen.name.assign(name);
        seen.id = found->second;
        return found->second;
    }

private:
    static int TableSlot(OdDbFieldType table) {
        switch (table) {
            case OdDbFieldType::kLayer: return 0;
            case OdDbFieldType::kLinetype: return 1;
            case OdDbFieldType::kTextStyle: return 2;
            case OdDbFieldType::kDimStyle: return 3;
            case OdDbFieldType::kBlock: return 4;
            default: return -1;
        }
    }

    // Names resolved before, each in the place its hash gives: drawings name few records over
    // and over, so one comparison mostly finds the id, and a name that takes another's place
    // is only looked up again.
    struct Resolved {
        std::string name;
        OdDbObjectId id;
    };
    static constexpr std::size_t kResolvedPerTable = 64;
    static std::size_t ShortHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }

    const SymbolIds* symbols_;
    std::array<Resolved, kResolvedPerTable> resolved_[5];
};

// What the entities built while decoded name, and their classes, as the reader would resolve
// them from their groups.
class DwgPrebuiltObjects::Target : public DecodedEntityTarget {
public:
    explicit Target(Context& context) : context_(context), noLookAhead_(nullptr, 0, true) { decoder_.setUtf8(); }

    OdDbObjectPtr Make(const char* dxfName, const OdRxClass* expected) override {
        Made* made = nullptr;
        for (Made& m : made_) {
            if (m.name == dxfName || !m.name) {
                made = &m;
                break;
            }
        }
        if (!made) throw DecodeDeclined{};
        if (!made->name) {
            made->name = dxfName;
            OdRxClass* cls = odDxfEntityClass(dxfName, noLookAhead_, nullptr);
            made->cls = cls && cls->isDerivedFrom(expected) ? cls : nullptr;
        }
        if (!made->cls) throw DecodeDeclined{};
        OdRxObjectPtr object = made->cls->create();
        return OdDbObjectPtr(static_cast<OdDbObject*>(object.get()));
    }

    OdDbObjectId Id(std::uint64_t handle) override {
        if (handle == 0) return {};
        const OdDbObjectId id = context_.database().getOdDbObjectId(OdDbHandle(handle));
        if (id.isNull()) throw DecodeDeclined{};
        return id;
    }

    OdDbObjectId Record(OdDbFieldType table, std::uint64_t handle, std::wstring_view name) override {
        // A record's name is the same every time: what it resolved to is kept by its handle.
        Resolved* seen = nullptr;
        if (handle != 0) {
            seen = &resolved_[(handle * 0x9E3779B97F4A7C15ull >> 58) % kResolved];
            if (seen->handle == handle && seen->table == table) return seen->id;
        }
        OdDbObjectId id;
        try {
            id = context_.symbolId(table, ReaderText(name));
        } catch (const Context::Missing&) {
            throw DecodeDeclined{};
        }
        if (seen) *seen = {handle, table, id};
        return id;
    }

    OdString Text(std::wstring text) override {
        for (const wchar_t c : text) {
            if (c == 0 || c == L'\\' || static_cast<std::uint32_t>(c) >= 0x80) return OdString(ReaderText(text));
        }
        return OdString(std::move(text));
    }

    OdDbDxfReadContext& ReadContext() override { return context_; }

private:
    // The text the reader reads from the group the decoder writes for it: UTF-8, NULs as
    // spaces, escapes decoded.
    std::string_view ReaderText(std::wstring_view text) {
        raw_ = odWideToUtf8(text);
        std::replace(raw_.begin(), raw_.end(), '\0', ' ');
        for (const char c : raw_) {
            if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return decoder_.decode(raw_, decoded_);
        }
        return raw_;
    }

    struct Made {
        const char* name = nullptr;  // the kinds' names are the builder's constants
        OdRxClass* cls = nullptr;
    };
    struct Resolved {
        std::uint64_t handle = 0;
        OdDbFieldType table = OdDbFieldType::kLayer;
        OdDbObjectId id;
    };
    static constexpr std::size_t kResolved = 64;

    Context& context_;
    DxfBinaryGroupReader noLookAhead_;  // the kinds built so need none
    DxfTextDecoder decoder_;
    std::string raw_, decoded_;
    std::array<Made, 8> made_;
    std::array<Resolved, kResolved> resolved_;
};

DwgPrebuiltObjects::DwgPrebuiltObjects(OdDbDatabase& database) : database_(database) {}

DwgPrebuiltObjects::~DwgPrebuiltObjects() { DropBuilt(); }

void DwgPrebuiltObjects::DropBuilt() {
    // Objects the reader did not take are in no database: without their stub they die with
    // their last reference.
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (OdDbObject* object = BuiltAt(i)) {
            object->setStub(nullptr);
            object->release();
        }
    }
    places_.clear();
}

void DwgPrebuiltObjects::Prepare(DwgVersion version, std::span<const ObjectLocation> objects,
                                 std::span<const std::uint8_t> opened, const DwgSymbolRecords& records,
                                 unsigned threads) {
    // Objects that cannot be opened get no id here: the DXF reader makes one where it is named,
    // as it does for any handle it does not know.
    DropBuilt();
    database_.reserveObjects(objects.size(), true);
    places_.assign(objects.size(), 0);
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < objects.size() && i < opened.size(); ++i) {
        if (i + kAhead < objects.size()) database_.prefetchId(OdDbHandle(objects[i + kAhead].handle));
        if (!opened[i]) continue;
        if (OdDbStub* stub = database_.getOdDbObjectId(OdDbHandle(objects[i].handle), true).stub())
            places_[i] = reinterpret_cast<std::uintptr_t>(stub) | kStubMark;
    }
    const std::vector<DwgSymbolRecords::Record>* lists[5] = {&records.layers, &records.linetypes, &records.textStyles,
                                                             &records.dimStyles, &records.blocks};
    for (int t = 0; t < 5; ++t) {
        symbols_[t].clear();
        for (const DwgSymbolRecords::Record& r : *lists[t]) {
            symbols_[t].emplace(OdDbSymbolTable::nameKey(OdString(r.name)),
                                database_.getOdDbObjectId(OdDbHandle(r.handle), true));
        }
    }
    const char* signature = SignatureOf(version);
    const OdDb::DwgVersion fileVersion = odDbVersionFromName(signature, static_cast<unsigned>(std::strlen(signature)));
    targets_.clear();
    contexts_.clear();
    for (unsigned t = 0; t < threads; ++t) {
        contexts_.push_back(std::make_unique<Context>(database_, symbols_, fileVersion));
        targets_.push_back(std::make_unique<Target>(*contexts_.back()));
    }
}

OdDbObjectPtr DwgPrebuiltObjects::Make(std::string_view name, bool entity, DxfGroupReader& in) {
    if (OdRxClass* cls = entity ? odDxfEntityClass(name, in, nullptr) : odDxfObjectClass(name)) {
        OdRxObjectPtr made = cls->create();
        return OdDbObjectPtr(static_cast<OdDbObject*>(made.get()));
    }
    if (entity) {
        OdSmartPtr<OdDbProxyEntity> proxy = OdDbProxyEntity::createObject();
        proxy->setDxfName(OdString(name));
        return proxy;
    }
    OdSmartPtr<OdDbProxyObject> proxy = OdDbProxyObject::createObject();
    proxy->setDxfName(OdString(name));
    return proxy;
}

bool DwgPrebuiltObjects::Keep(std::size_t number, OdDbObjectPtr object, const OdDbDxfObjectHeader& header) {
    if (!object || !header.hasHandle || !object->ownerId().isNull()) return false;
    // The stub of the handle the object is listed under mostly; looking it up by handle waits
    // on memory.
    OdDbStub* stub = StubAt(number);
    if (!stub || stub->handle != header.handle) stub = database_.getOdDbObjectId(header.handle).stub();
    if (!stub) return false;
    object->setOwnerId(header.owner);
    object->setStub(stub);
    places_[number] = reinterpret_cast<std::uintptr_t>(object.detach());
    return true;
}

DecodedEntityTarget& DwgPrebuiltObjects::TargetFor(unsigned thread) { return *targets_.at(thread); }

bool DwgPrebuiltObjects::KeepDecoded(std::size_t number, OdDbObjectPtr entity, const OdDbDxfObjectHeader& header) {
    return number < places_.size() && Keep(number, std::move(entity), header);
}

bool DwgPrebuiltObjects::Build(std::size_t number, std::string_view groups, bool entity, unsigned thread) {
    if (number >= places_.size() || thread >= contexts_.size()) return false;
    try {
        DxfBinaryGroupReader in(reinterpret_cast<const uint8_t*>(groups.data()), groups.size(), true);
        in.decoder().setUtf8();
        OdDbDxfGroup g;
        if (!in.read(g) || g.code != 0) return false;
        const std::string name(g.text);
        OdDbObjectPtr object = Make(name, entity, in);
        const OdDbDxfObjectHeader header = odDbDxfInObject(object.get(), in, *contexts_[thread]);
        // Groups of a damaged object that read as the start of another, and numbers that are not
        // finite, are the reader's to sort out and report.
        if (in.read(g) || in.nonFiniteNumbers()) return false;
        return Keep(number, std::move(object), header);
    } catch (...) {
        // It names what is not there yet, or fails where the reader will report it.
        return false;
    }
}

OdDbObjectPtr DwgPrebuiltObjects::take(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext&) {
    if (index >= places_.size() || !BuiltAt(index)) return {};
    // The reader looks each one up by its handle next; they are mostly taken in turn, and were
    // made on other threads. What the lookup needs loads in steps that do not wait on each
    // other: the object, then its stub, then the handle's slot.
    constexpr std::size_t kObjectAhead = 24, kStubAhead = 12, kSlotAhead = 6;
    auto ahead = [&](std::size_t step) { return index + step < places_.size() ? BuiltAt(index + step) : nullptr; };
    if (const OdDbObject* o = ahead(kObjectAhead)) __builtin_prefetch(o);
    if (const OdDbObject* o = ahead(kStubAhead)) __builtin_prefetch(o->stub());
    if (const OdDbObject* o = ahead(kSlotAhead)) database_.prefetchId(o->stub()->handle);
    OdDbObjectPtr object(BuiltAt(index), kOdRxObjAttach);
    places_[index] = 0;
    header.handle = object->stub()->handle;
    header.hasHandle = true;
    header.owner = object->ownerId();
    object->setStub(nullptr);
    return object;
}

}  // namespace dwgio
