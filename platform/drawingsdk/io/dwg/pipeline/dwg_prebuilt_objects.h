#pragma once
// The entities and objects of a DWG file, built into database objects by the decoding threads,
// then handed to the DXF reader where the group stream names them. The common entity kinds are
// built from their decoded values; the others are filled through their class's field table from
// the groups just decoded, as the reader would fill them from a group stream. One that names
// what the database will only have once the reader has made it is not built here: it stays in
// the stream in full.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/db/db_allocators.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"

namespace dwgio {

class DwgPrebuiltObjects : public OdDbDxfPrebuiltObjects, public DwgObjectBuilder {
public:
    explicit DwgPrebuiltObjects(OdDbDatabase& database);
    ~DwgPrebuiltObjects() override;

    // Gives every handle its id at once, so that objects built on different threads find each
    // other.
    void Prepare(DwgVersion version, std::span<const ObjectLocation> objects, std::span<const std::uint8_t> opened,
                 const DwgSymbolRecords& records, unsigned threads) override;
    bool Build(std::size_t number, std::string_view groups, bool entity, unsigned thread) override;
    DecodedEntityTarget& TargetFor(unsigned thread) override;
    bool KeepDecoded(std::size_t number, OdDbObjectPtr entity, const OdDbDxfObjectHeader& header) override;
    OdDbObjectPtr take(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext& context) override;
    size_t count() const override { return places_.size(); }

    // Records by their name's key (OdDbSymbolTable::nameKey), the first of a name winning as in
    // the tables the reader fills.
    using SymbolIds = std::unordered_map<std::wstring, OdDbObjectId>;

private:
    class Context;
    class Target;
    void DropBuilt();
    // Made from its type name as the reader makes it (the reader `in` may be looked ahead in).
    static OdDbObjectPtr Make(std::string_view name, bool entity, DxfGroupReader& in);
    // Keeps an object filled from its groups for the reader, when they named it as the reader
    // requires of a prebuilt one.
    bool Keep(std::size_t number, OdDbObjectPtr object, const OdDbDxfObjectHeader& header);

    // Each object's place, one word for each object of the drawing: the stub Prepare gave its
    // handle (marked by the low bit) until it is built, then the built object, holding a
    // reference. Until the reader places it, a built object holds the owner its groups name and
    // that stub, which it is not in yet.
    static constexpr std::uintptr_t kStubMark = 1;
    OdDbStub* StubAt(std::size_t number) const {
        const std::uintptr_t place = places_[number];
        return (place & kStubMark) ? reinterpret_cast<OdDbStub*>(place & ~kStubMark) : nullptr;
    }
    OdDbObject* BuiltAt(std::size_t number) const {
        const std::uintptr_t place = places_[number];
        return (place & kStubMark) ? nullptr : reinterpret_cast<OdDbObject*>(place);
    }

    OdDbDatabase& database_;
    std::vector<std::uintptr_t, OdDbLargeAllocator<std::uintptr_t>> places_;
    SymbolIds symbols_[5];  // layers, linetypes, text styles, dimension styles, blocks
    std::vector<std::unique_ptr<Context>> contexts_;
    std::vector<std::unique_ptr<Target>> targets_;  // one for each thread, as contexts_
};

}  // namespace dwgio
