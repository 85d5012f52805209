/*
 * Converts a drawing's data store between its binary section, its DXF groups and the in-memory
 * DataStore. The binary form is a file header followed by segments, which an index segment
 * locates; reading follows the index to the schemas and then the records, and writing builds each
 * segment in its own buffer before placing them all. Schemas, attributes and records refer to each
 * other by position in the store's vectors, so entries cannot be reordered or removed without
 * renumbering the references. Both readers check those positions, and the writers rely on that
 * when they index without checks.
 */
#include "platform/drawingsdk/io/common/data_store.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <utility>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/common/byte_sink.h"

namespace dwgio {
namespace {

constexpr std::uint32_t kSignature = 0x6472616A;
constexpr std::uint16_t kSegmentSignature = 0xD5AC;
constexpr std::size_t kFileHeaderSize = 0x80;
constexpr std::size_t kSegmentHeaderSize = 48;
constexpr std::size_t kSegmentAlignment = 0x80;
constexpr std::uint64_t kSchemaIndexTag = 0x0AF10C;
constexpr std::uint32_t kTypeId = 10;    // an object handle
constexpr std::uint32_t kTypeData = 15;  // a block of bytes of any length
// A property with this flag is followed by a default and a list of values; without it, by a list
// of attributes.
constexpr std::uint32_t kFlagDefault = 8;

// Bytes of a value of each property type; 0 for types of no fixed size.
std::uint32_t TypeSize(std::uint32_t type) {
    static const std::uint8_t kSizes[16] = {0, 0, 2, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0};
    // A type beyond the table counts as having no fixed size, so it contributes no value bytes.
    return type < 16 ? kSizes[type] : 0;
}

// The DXF group that carries an attribute's value, by the type of its schema's property.
int AttributeValueCode(std::uint32_t type) {
    switch (type) {
        case 1: return 291;
        case 7: return 282;
        default: Fail("the data store has an attribute of a type not known here");
    }
}

// Reads little-endian values at offsets counted from the start of the section. Ranges are checked
// before bytes are touched, so callers can pass offsets taken directly from the file.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(Le(at, 2)); }
    std::uint32_t U32(std::size_t at) const { return static_cast<std::uint32_t>(Le(at, 4)); }
    std::uint64_t U64(std::size_t at) const { return Le(at, 8); }
    std::string Bytes(std::size_t at, std::size_t count) const {
        Need(at, count);
        return std::string(reinterpret_cast<const char*>(p_ + at), count);
    }
    // Zero-terminated names after a count.
    std::vector<std::string> Names(std::size_t at) const {
        const std::uint32_t count = U32(at);
        // Each name takes at least its zero byte, so a count larger than the section cannot be
        // true. This stops a damaged count before the loop starts.
        if (count > n_) Fail("the data store's name table is damaged");
        std::vector<std::string> names;
        std::size_t pos = at + 4;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Without this check n_ - pos could wrap around when the previous name ended exactly
            // at the end of the data.
            Need(pos, 1);
            const void* end = std::memchr(p_ + pos, 0, n_ - pos);
            if (!end) Fail("the data store's name table is damaged");
            const std::size_t length = static_cast<const std::uint8_t*>(end) - (p_ + pos);
            names.emplace_back(reinterpret_cast<const char*>(p_ + pos), length);
            // Steps over the name and its zero: "abc" has length 3 and moves the position by 4.
            pos += length + 1;
        }
        return names;
    }
    // Compares with the room left instead of adding at and count, since that sum could overflow.
    // With 100 bytes, 8 at offset 96 fail because only 4 are left.
    void Need(std::size_t at, std::size_t count) const {
        if (at > n_ || count > n_ - at) Fail("the data store section is truncated or damaged");
    }

private:
    std::uint64_t Le(std::size_t at, int bytes) const {
        Need(at, static_cast<std::size_t>(bytes));
        std::uint64_t v = 0;
        // Goes from the last byte to the first, so the bytes 34 12 become 0x12 and then 0x1234.
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p_[at + static_cast<std::size_t>(i)];
        return v;
    }
    const std::uint8_t* p_;
    std::size_t n_;
};

// Where a segment lies, as offsets from the start of the section: start is its header, data the
// first byte after the header, end one past its last byte. The two align words count 16-byte units
// from start.
struct Segment {
    std::size_t start = 0, data = 0, end = 0;
    std::uint32_t dataAlign = 0, objectAlign = 0;
};

// Reads one binary section into a DataStore. The index position and segment count from the file
// header are kept as members because every segment lookup needs them.
class Parser {
public:
    Parser(const std::uint8_t* data, std::size_t size) : r_(data, size), size_(size) {}

    DataStore Run() {
        if (r_.U32(0) != kSignature) Fail("the data store section has no signature");
        DataStore store;
        store.variant = r_.U32(8);
        store.version = r_.U32(12);
        segmentIndexAt_ = r_.U32(24);
        segmentCount_ = r_.U32(32);
        // An index entry takes 12 bytes, so a section of 1200 bytes cannot hold more than 100 of
        // them.
        if (segmentCount_ > size_ / 12) Fail("the data store's segment index is damaged");
        // Schemas come first, since each record is checked against the schema it names.
        Schemas(store, SegmentAt(r_.U32(36), "schidx"));
        Records(store, SegmentAt(r_.U32(40), "datidx"));
        return store;
    }

private:
    // Finds a segment through its 12-byte index entry, an 8-byte offset and a 4-byte size, and
    // checks its extent, signature and name. Entry 2 lies 72 bytes into the index segment: 48 for
    // the header and 24 for entries 0 and 1. A null name skips the name check.
    Segment SegmentAt(std::uint32_t index, const char* name) {
        if (index >= segmentCount_) Fail("the data store refers to a segment it does not have");
        const std::size_t entry = segmentIndexAt_ + kSegmentHeaderSize + std::size_t(index) * 12;
        const std::uint64_t offset = r_.U64(entry);
        const std::uint32_t size = r_.U32(entry + 8);
        // The whole segment has to lie inside the section before its header is read, so that s.end
        // can serve as a limit later.
        r_.Need(offset, size);
        if (size < kSegmentHeaderSize || r_.U16(offset) != kSegmentSignature) Fail("a data store segment is damaged");
        if (name && r_.Bytes(offset + 2, 6) != name)
            Fail(std::string("the data store's ") + name + " segment is missing");
        Segment s;
        s.start = offset;
        s.data = offset + kSegmentHeaderSize;
        s.end = offset + size;
        s.dataAlign = r_.U32(offset + 32);
        s.objectAlign = r_.U32(offset + 36);
        return s;
    }

    // Reads the schema index, which holds a table of schemas, a tag, a table of attributes and the
    // schema names. The index tells only where things are; the attribute values and the schemas
    // themselves are then fetched from the schema data segments.
    void Schemas(DataStore& store, const Segment& index) {
        std::size_t at = index.data;
        const std::uint32_t schemaCount = r_.U32(at);
        if (schemaCount > (index.end - at) / 12) Fail("the data store's schema index is damaged");
        at += 8;
        struct Entry {
            std::uint32_t a, b, c;
        };
        // Reads 12-byte entries and moves the shared position past them, which leaves it at
        // whatever follows the table.
        auto entries = [&](std::uint32_t count) {
            std::vector<Entry> list;
            for (std::uint32_t i = 0; i < count; ++i, at += 12)
                list.push_back({r_.U32(at), r_.U32(at + 4), r_.U32(at + 8)});
            return list;
        };
        const std::vector<Entry> schemas = entries(schemaCount);  // name, segment, offset
        // The tag stands directly after the schema table, so it also confirms that the schema
        // count was right.
        if (r_.U64(at) != kSchemaIndexTag) Fail("the data store's schema index is damaged");
        const std::uint32_t attributeCount = r_.U32(at + 8);
        at += 16;
        if (attributeCount > (index.end - at) / 12) Fail("the data store's schema index is damaged");
        const std::vector<Entry> attributes = entries(attributeCount);  // segment, offset, schema
        const std::vector<std::string> schemaNames = r_.Names(index.start + std::size_t(index.dataAlign) * 16);

        // All attributes are loaded before any schema, because AttributeList checks its numbers
        // against this vector.
        for (const Entry& e : attributes) {
            const Segment s = SegmentAt(e.a, "schdat");
            // The value is the second of the attribute's two words; the first is skipped.
            store.attributes.push_back({e.c, r_.U32(s.data + e.b + 4)});
        }
        for (const Entry& e : schemas) {
            const Segment s = SegmentAt(e.b, "schdat");
            if (e.a >= schemaNames.size()) Fail("the data store names a schema it does not have");
            const std::vector<std::string>& names = PropertyNames(s);
            DsSchema schema;
            schema.name = schemaNames[e.a];
            // From here the schema is read in sequence, and pos has to move by exactly the size of
            // each part, since nothing marks where the next property starts.
            std::size_t pos = s.data + e.c;
            schema.attributes = AttributeList(pos, store);
            const std::uint16_t propertyCount = r_.U16(pos);
            pos += 2;
            for (std::uint16_t k = 0; k < propertyCount; ++k) {
                DsProperty p;
                p.flags = r_.U32(pos);
                const std::uint32_t name = r_.U32(pos + 4);
                if (name >= names.size()) Fail("the data store names a property it does not have");
                p.name = names[name];
                if (p.flags != 0 && p.flags != kFlagDefault)
                    Fail("the data store has a property of a kind not known here");
                p.type = r_.U32(pos + 8);
                pos += 12;
                if (p.type == 0x0E) Fail("the data store has a property of a kind not known here");
                // The flag decides what follows the 12 fixed bytes. Reading the wrong form would
                // put every later property of this schema out of step.
                if (p.flags == kFlagDefault) {
                    p.defaultValue = r_.U32(pos);
                    p.valueCount = r_.U16(pos + 4);
                    pos += 6;
                    // Three values of a type 2 bytes wide take 6 bytes. A type without a fixed
                    // size gives 0, and then no value bytes are read.
                    const std::size_t bytes = std::size_t(p.valueCount) * TypeSize(p.type);
                    const std::string values = r_.Bytes(pos, bytes);
                    p.values.assign(values.begin(), values.end());
                    pos += bytes;
                } else {
                    p.attributes = AttributeList(pos, store);
                }
                schema.properties.push_back(std::move(p));
            }
            store.schemas.push_back(std::move(schema));
        }
        // Has to wait until every schema is loaded, as an attribute can name any of them. The
        // schema needs a property because the DXF writer takes the attribute's name and type from
        // the first one.
        for (const DsAttribute& a : store.attributes) {
            if (a.schema >= store.schemas.size() || store.schemas[a.schema].properties.empty()) {
                Fail("the data store has an attribute of a schema it does not have");
            }
        }
    }

    // Reads a 16-bit count and that many 64-bit attribute numbers, and leaves pos after them; two
    // attributes move it by 18 bytes. The numbers fit 32 bits once they have passed the range
    // check.
    std::vector<std::uint32_t> AttributeList(std::size_t& pos, const DataStore& store) {
        const std::uint16_t count = r_.U16(pos);
        pos += 2;
        std::vector<std::uint32_t> list;
        for (std::uint16_t i = 0; i < count; ++i, pos += 8) {
            const std::uint64_t k = r_.U64(pos);
            if (k >= store.attributes.size()) Fail("the data store refers to an attribute it does not have");
            list.push_back(static_cast<std::uint32_t>(k));
        }
        return list;
    }

    // Schemas often share a segment, so its name table is read once and kept under the segment's
    // start. The returned reference stays good when more tables are added, since a map does not
    // move its elements.
    const std::vector<std::string>& PropertyNames(const Segment& s) {
        auto it = propertyNames_.find(s.start);
        if (it == propertyNames_.end())
            it = propertyNames_.emplace(s.start, r_.Names(s.start + std::size_t(s.dataAlign) * 16)).first;
        return it->second;
    }

    // Follows each data index entry to a record header and from there to the value bytes. The
    // records end up grouped by schema, in index order within each group.
    void Records(DataStore& store, const Segment& index) {
        const std::uint32_t count = r_.U32(index.data);
        if (count > (index.end - index.data) / 12) Fail("the data store's data index is damaged");
        std::vector<std::vector<DsRecord>> bySchema(store.schemas.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t e = index.data + 8 + std::size_t(i) * 12;
            const std::uint32_t segment = r_.U32(e), offset = r_.U32(e + 4), schema = r_.U32(e + 8);
            if (segment == 0) continue;  // a deleted entry
            if (schema >= store.schemas.size()) Fail("a data store record names a schema it does not have");
            // Only a handle followed by a block of bytes is accepted, because DsRecord has room
            // for just those two values.
            const auto& props = store.schemas[schema].properties;
            if (props.size() != 2 || props[0].type != kTypeId || props[1].type != kTypeData) {
                Fail("the data store has records of a layout not known here");
            }
            const Segment s = SegmentAt(segment, "_data_");
            const std::size_t head = s.data + offset;
            DsRecord record;
            record.schema = schema;
            record.handle = r_.U64(head + 8);
            // The word at 16 in the record header counts from the start of the segment's value
            // area, not from the header. With objectAlign 5 and an offset of 14, the value begins
            // 94 bytes into the segment.
            const std::size_t value = s.start + std::size_t(s.objectAlign) * 16 + r_.U32(head + 16);
            const std::uint32_t size = r_.U32(value);
            // The first test has to come first: it makes sure that s.end - value - 4 cannot go
            // below zero and let a wrong size through.
            if (value + 4 > s.end || size > s.end - value - 4) Fail("a data store record lies outside its segment");
            record.data = r_.Bytes(value + 4, size);
            bySchema[schema].push_back(std::move(record));
        }
        for (auto& list : bySchema) {
            for (DsRecord& rec : list) store.records.push_back(std::move(rec));
        }
    }

    Reader r_;
    std::size_t size_;
    std::size_t segmentIndexAt_ = 0;
    std::uint32_t segmentCount_ = 0;
    std::map<std::size_t, std::vector<std::string>> propertyNames_;
};

// Names end with a zero byte.
void Name(ByteSink& s, const std::string& name) {
    s.Raw(name);
    s.U8(0);
}

// Fills with `fill` up to a multiple of `multiple`, and to at least `minimum` bytes.
void Pad(ByteSink& s, std::size_t multiple, std::uint8_t fill, std::size_t minimum = 0) {
    // Takes the larger of the two sizes and rounds it up. With a multiple of 16, 68 bytes become
    // 80, and 48 bytes with a minimum of 64 become 64.
    const std::size_t size = (std::max(s.size(), minimum) + multiple - 1) / multiple * multiple;
    s.bytes().resize(size, fill);
}

// A segment's 48-byte header; its size and alignment words are set once its contents are known.
void SegmentHeader(ByteSink& s, const char* name, std::uint32_t index) {
    s.U16(kSegmentSignature);
    s.Raw(std::string_view(name, 6));
    s.U32(index);
    s.U32(0);
    s.U32(0);  // size
    s.U32(0);
    s.U32(1);  // revision
    s.U32(0);
    s.U32(0);  // where the names start, in 16-byte units
    s.U32(0);  // where the values start, in 16-byte units
    s.Raw("UUUUUUUU");
}

std::vector<std::uint8_t> FinishSegment(ByteSink& s) {
    // Padding comes before the size is set, so the stored size includes it: 300 bytes of content
    // give a segment of 384. The sink is emptied by Take and its contents are gone afterwards.
    Pad(s, kSegmentAlignment, 'p');
    s.Put32At(16, static_cast<std::uint32_t>(s.size()));
    return s.Take();
}

}  // namespace

// Returns the position of the modeler data schema, adding it and the four schemas its attributes
// need if no schema has that name. Later calls find it by name and add nothing.
std::uint32_t ModelerDataSchema(DataStore& store) {
    constexpr const char* kName = "AcDb3DSolid_ASM_Data";
    for (std::size_t i = 0; i < store.schemas.size(); ++i) {
        if (store.schemas[i].name == kName) return static_cast<std::uint32_t>(i);
    }
    const auto base = static_cast<std::uint32_t>(store.schemas.size());
    const auto firstAttribute = static_cast<std::uint32_t>(store.attributes.size());
    // Object data, legacy, an indexed id and the id's handle attribute, each a schema of its own.
    const std::pair<const char*, const char*> marks[] = {
        {"AcDbDs::TreatedAsObjectDataSchema", "AcDbDs::TreatedAsObjectData"},
        {"AcDbDs::LegacySchema", "AcDbDs::Legacy"},
        {"AcDbDs::IndexedPropertySchema", "AcDs:Indexable"}};
    // The attribute numbers are given out here before the attributes exist, so the pushes below
    // must keep this order. In an empty store the modeler schema becomes 0, its helper schemas 1
    // to 4, and the attributes 0 to 3.
    DsSchema modeler{kName, {firstAttribute, firstAttribute + 1}, {}};
    modeler.properties.push_back({"AcDbDs::ID", 0, kTypeId, 0, 0, {}, {firstAttribute + 2, firstAttribute + 3}});
    modeler.properties.push_back({"ASM_Data", 0, kTypeData, 0, 0, {}, {}});
    store.schemas.push_back(std::move(modeler));
    for (std::uint32_t k = 0; k < 3; ++k) {
        store.schemas.push_back({marks[k].first, {}, {{marks[k].second, 0, 1, 0, 0, {}, {}}}});
        // Schema base + 1 + k was pushed just above; the modeler schema itself holds base.
        store.attributes.push_back({base + 1 + k, 1});
    }
    store.schemas.push_back(
        {"AcDbDs::HandleAttributeSchema", {}, {{"AcDbDs::HandleAttribute", kFlagDefault, 7, 1, 1, {}, {}}}});
    // The value stays 0 because this schema's property carries a default, which the DXF writer
    // uses instead.
    store.attributes.push_back({base + 4, 0});
    return base;
}

DataStore ParseDataStore(const std::uint8_t* data, std::size_t size) { return Parser(data, size).Run(); }

// Lays out the whole section anew from the store. Each segment is built in its own buffer, since
// its position is known only when the sizes of those before it are. Every record's schema must be
// a valid position in store.schemas.
std::vector<std::uint8_t> BuildDataStore(const DataStore& store) {
    enum : std::uint32_t {
        kSegIndex = 1,
        kSegData,
        kSegDataIndex,
        kSegSchemaData,
        kSegSchemaIndex,
        kSegSearch,
        kSegCount
    };

    // The data segment holds all the 20-byte record headers first and then all the values, each
    // behind its 32-bit length.
    ByteSink data;
    SegmentHeader(data, "_data_", kSegData);
    for (const DsRecord& r : store.records) {
        data.U32(20);
        data.U32(1);
        data.U64(r.handle);
        data.U32(0);  // where its value starts, set below
    }
    // The value area has to begin on a 16-byte boundary because its start is stored in 16-byte
    // units. One record ends at 68 and is padded to 80, stored as 5; an empty store gets 64,
    // stored as 4.
    Pad(data, 16, 'b', kSegmentHeaderSize + 16);
    const std::size_t values = data.size();
    data.Put32At(36, static_cast<std::uint32_t>(values / 16));
    for (std::size_t i = 0; i < store.records.size(); ++i) {
        // The offset is taken before the length is written, so it points at the length. Two
        // records of 10 bytes each get the offsets 0 and 14.
        data.Put32At(kSegmentHeaderSize + i * 20 + 16, static_cast<std::uint32_t>(data.size() - values));
        data.U32(store.records[i].data.size());
        data.Raw(store.records[i].data);
    }

    ByteSink dataIndex;
    SegmentHeader(dataIndex, "datidx", kSegDataIndex);
    dataIndex.U32(store.records.size());
    dataIndex.U32(0);
    for (std::size_t i = 0; i < store.records.size(); ++i) {
        dataIndex.U32(kSegData);
        // Offsets here count from the end of the segment header, and record headers are 20 bytes
        // each, so record 3 is at 60.
        dataIndex.U32(i * 20);
        dataIndex.U32(store.records[i].schema);
    }

    // Schema data: the attributes' words, the schemas, then the property names.
    std::vector<std::string> names;
    // Gives each distinct property name one number, in order of first use. A name shared by
    // several schemas is stored once.
    auto nameIndex = [&](const std::string& name) {
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) it = names.insert(names.end(), name);
        return static_cast<std::uint32_t>(it - names.begin());
    };
    ByteSink schemaData;
    SegmentHeader(schemaData, "schdat", kSegSchemaData);
    for (const DsAttribute& a : store.attributes) {
        // Each attribute takes 8 bytes, and the schema index below depends on that when it
        // computes offsets as k * 8.
        schemaData.U32(8);
        schemaData.U32(a.value);
    }
    std::vector<std::uint32_t> schemaOffsets;
    auto attributeList = [&](const std::vector<std::uint32_t>& list) {
        schemaData.U16(static_cast<std::uint32_t>(list.size()));
        for (std::uint32_t k : list) schemaData.U64(k);
    };
    for (const DsSchema& schema : store.schemas) {
        // Counts from the end of the segment header, as the parser expects. With four attributes
        // ahead of it, the first schema is at 32.
        schemaOffsets.push_back(static_cast<std::uint32_t>(schemaData.size() - kSegmentHeaderSize));
        attributeList(schema.attributes);
        schemaData.U16(static_cast<std::uint32_t>(schema.properties.size()));
        for (const DsProperty& p : schema.properties) {
            schemaData.U32(p.flags);
            schemaData.U32(nameIndex(p.name));
            schemaData.U32(p.type);
            if (p.flags == kFlagDefault) {
                schemaData.U32(p.defaultValue);
                schemaData.U16(p.valueCount);
                std::vector<std::uint8_t> v = p.values;
                // Makes the value bytes agree with the count written above. A default that came
                // from DXF has a count of 1 but no bytes, so zeros are filled in; leaving them out
                // would misplace everything the parser reads next.
                v.resize(std::size_t(p.valueCount) * TypeSize(p.type), 0);
                schemaData.Raw(v);
            } else {
                attributeList(p.attributes);
            }
        }
    }
    // The names' start is stored in 16-byte units, so they can begin only on such a boundary.
    Pad(schemaData, 16, 's');
    schemaData.Put32At(32, static_cast<std::uint32_t>(schemaData.size() / 16));
    schemaData.U32(names.size());
    for (const std::string& n : names) Name(schemaData, n);

    ByteSink schemaIndex;
    SegmentHeader(schemaIndex, "schidx", kSegSchemaIndex);
    schemaIndex.U32(store.schemas.size());
    schemaIndex.U32(0);
    for (std::size_t i = 0; i < store.schemas.size(); ++i) {
        // A schema's name number equals its position, because the names are written below in the
        // same order.
        schemaIndex.U32(i);
        schemaIndex.U32(kSegSchemaData);
        schemaIndex.U32(schemaOffsets[i]);
    }
    schemaIndex.U64(kSchemaIndexTag);
    schemaIndex.U32(store.attributes.size());
    schemaIndex.U32(0);
    for (std::size_t k = 0; k < store.attributes.size(); ++k) {
        schemaIndex.U32(kSegSchemaData);
        schemaIndex.U32(k * 8);
        schemaIndex.U32(store.attributes[k].schema);
    }
    Pad(schemaIndex, 16, 's');
    schemaIndex.Put32At(32, static_cast<std::uint32_t>(schemaIndex.size() / 16));
    schemaIndex.U32(store.schemas.size());
    for (const DsSchema& s : store.schemas) Name(schemaIndex, s.name);

    // The search segment finds records by handle: per schema, the data indexes sorted by handle.
    ByteSink search;
    SegmentHeader(search, "search", kSegSearch);
    std::vector<std::vector<std::uint32_t>> bySchema(store.schemas.size());
    for (std::size_t i = 0; i < store.records.size(); ++i)
        bySchema[store.records[i].schema].push_back(static_cast<std::uint32_t>(i));
    std::uint32_t searched = 0;
    // Schemas without records are left out of the segment, so the count covers only those that
    // have some.
    for (const auto& list : bySchema) searched += list.empty() ? 0 : 1;
    search.U32(searched);
    for (std::size_t schema = 0; schema < bySchema.size(); ++schema) {
        std::vector<std::uint32_t> list = bySchema[schema];
        if (list.empty()) continue;
        // Handles 0x30 and 0x10 in records 0 and 1 give the order 1, 0. Records with equal handles
        // keep their order in the store.
        std::stable_sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) {
            return store.records[a].handle < store.records[b].handle;
        });
        search.U32(schema);
        search.U32(list.size());
        for (std::uint32_t i : list) search.U64(i);
        search.U32(1);
        search.U32(0);
        search.U32(list.size());
        // The second list repeats the order with the handles themselves, so each handle stands
        // next to the number of its record.
        for (std::uint32_t i : list) {
            search.U64(store.records[i].handle);
            search.U32(1);
            search.U64(i);
        }
    }

    std::vector<std::vector<std::uint8_t>> segments;
    segments.push_back(FinishSegment(data));
    segments.push_back(FinishSegment(dataIndex));
    segments.push_back(FinishSegment(schemaData));
    segments.push_back(FinishSegment(schemaIndex));
    segments.push_back(FinishSegment(search));
    // Names the index slot of each segment pushed above and must follow the same order. Slot 0
    // stays all zero, which fits the parser's use of segment 0 for deleted entries.
    const std::uint32_t order[] = {kSegData, kSegDataIndex, kSegSchemaData, kSegSchemaIndex, kSegSearch};

    std::vector<std::uint64_t> offsets(kSegCount, 0), sizes(kSegCount, 0);
    std::uint64_t at = kFileHeaderSize;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        offsets[order[i]] = at;
        sizes[order[i]] = segments[i].size();
        at += segments[i].size();
    }
    // The index goes last, after every segment whose position it lists.
    offsets[kSegIndex] = at;
    ByteSink index;
    SegmentHeader(index, "segidx", kSegIndex);
    // The index lists itself, so its padded size has to be known before it is built and must match
    // what FinishSegment produces. Its seven entries need 48 + 84 = 132 bytes, which round up to
    // 256.
    const std::size_t indexSize =
        ((kSegmentHeaderSize + kSegCount * 12) + kSegmentAlignment - 1) / kSegmentAlignment * kSegmentAlignment;
    sizes[kSegIndex] = indexSize;
    for (std::uint32_t i = 0; i < kSegCount; ++i) {
        index.U64(offsets[i]);
        index.U32(sizes[i]);
    }
    segments.push_back(FinishSegment(index));

    ByteSink file;
    // The parser reads these words by fixed position, such as the index offset at 24, the segment
    // count at 32 and the schema and data index numbers at 36 and 40.
    file.U32(kSignature);
    file.U32(kFileHeaderSize);
    file.U32(8);
    file.U32(store.version);
    file.U32(0);
    file.U32(1);  // revision
    file.U32(offsets[kSegIndex]);
    file.U32(0);
    file.U32(kSegCount);
    file.U32(kSegSchemaIndex);
    file.U32(kSegDataIndex);
    file.U32(kSegSearch);
    file.U32(0);  // no previous save
    // The length of the whole section: at is where the index begins, and the index is the last
    // segment.
    file.U32(at + indexSize);
    // Must fill exactly the space that the offsets above left for the header, or every one of them
    // would be wrong.
    Pad(file, kFileHeaderSize, 0, kFileHeaderSize);
    for (const auto& s : segments) file.Raw(s);
    return file.Take();
}

namespace {

// The same groups through a database filer.
class FilerGroups {
public:
    explicit FilerGroups(OdDbDxfFiler& filer) : filer_(filer) {}
    void ascii(int code, std::string_view value) { filer_.wrString(code, value); }
    void handle(int code, std::uint64_t value) { filer_.wrHandle(code, OdDbHandle(value)); }
    // The group code decides the width in which the filer gets the value, so callers need only one
    // method for all integer groups.
    void integer(int code, std::int64_t value) {
        switch (DxfKindOfCode(code)) {
            case DxfValueKind::Bool: filer_.wrBool(code, value != 0); break;
            case DxfValueKind::Int16: filer_.wrInt16(code, static_cast<std::int16_t>(value)); break;
            case DxfValueKind::Int64: filer_.wrInt64(code, value); break;
            default: filer_.wrInt32(code, static_cast<std::int32_t>(value)); break;
        }
    }
    void binary(int code, const std::uint8_t* data, std::size_t size) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string hex;
        // The high half of a byte comes first, so 0xAF is written as "AF".
        for (std::size_t i = 0; i < size; ++i) hex += kDigits[data[i] >> 4], hex += kDigits[data[i] & 15];
        filer_.wrBinaryHex(code, hex);
    }

private:
    OdDbDxfFiler& filer_;
};

// Works with any writer that has ascii, handle, integer and binary, so both outputs share a single
// group order. DataStoreFromGroups depends on that order.
template <class Writer>
void WriteStoreGroups(const DataStore& store, Writer& w) {
    w.integer(70, store.version);
    w.integer(71, store.variant);
    // Writes an attribute through the schema that defines it, whose first property supplies the
    // name and type.
    auto attribute = [&](std::uint32_t k) {
        const DsAttribute& a = store.attributes[k];
        const DsProperty& p = store.schemas[a.schema].properties.front();
        w.integer(90, a.schema);
        w.ascii(2, p.name);
        w.integer(280, p.type);
        // Attributes whose schema gives a default store 0 in every file seen; the default is the value.
        w.integer(AttributeValueCode(p.type), p.flags == kFlagDefault ? p.defaultValue : a.value);
    };
    for (std::size_t i = 0; i < store.schemas.size(); ++i) {
        const DsSchema& s = store.schemas[i];
        w.ascii(0, "ACDSSCHEMA");
        w.integer(90, static_cast<std::int64_t>(i));
        w.ascii(1, s.name);
        for (const DsProperty& p : s.properties) {
            w.ascii(2, p.name);
            w.integer(280, p.type);
            w.integer(91, TypeSize(p.type));
            if (p.flags == kFlagDefault) w.integer(284, p.defaultValue);
        }
        // Attributes follow after all the properties of the schema, because the reader stops
        // taking properties at the first group 101.
        for (std::uint32_t k : s.attributes) {
            w.ascii(101, "ACDSRECORD");
            w.integer(95, static_cast<std::int64_t>(i));
            attribute(k);
        }
        for (const DsProperty& p : s.properties) {
            for (std::uint32_t k : p.attributes) {
                w.ascii(101, "ACDSRECORD");
                // The property name in group 1 is what tells the reader that the attribute belongs
                // to a property and not to the schema.
                w.ascii(1, p.name);
                attribute(k);
            }
        }
    }
    for (const DsRecord& r : store.records) {
        const DsSchema& s = store.schemas[r.schema];
        w.ascii(0, "ACDSRECORD");
        w.integer(90, r.schema);
        w.ascii(2, s.properties[0].name);
        w.integer(280, kTypeId);
        w.handle(320, r.handle);
        w.ascii(2, s.properties[1].name);
        w.integer(280, kTypeData);
        w.integer(94, static_cast<std::int64_t>(r.data.size()));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.data.data());
        // Data is cut into pieces of at most 127 bytes, or 254 hex digits: 300 bytes go out as
        // 127, 127 and 46. Empty data writes no group 310.
        for (std::size_t pos = 0; pos < r.data.size(); pos += 127) {
            w.binary(310, bytes + pos, std::min<std::size_t>(127, r.data.size() - pos));
        }
    }
}

}  // namespace

void WriteDataStoreGroups(const DataStore& store, DxfGroupWriter& w) { WriteStoreGroups(store, w); }

void WriteDataStoreGroups(const DataStore& store, OdDbDxfFiler& filer) {
    FilerGroups w(filer);
    WriteStoreGroups(store, w);
}

// Rebuilds a store from its DXF groups in one pass, with the last group 0 or 101 deciding how the
// codes after it are read. Groups that have no use here are skipped, such as the type size in 91,
// which follows from the type.
DataStore DataStoreFromGroups(const OdDbKeptGroups& groups) {
    DataStore store;
    // An attribute whose schema may not have been read yet. The field schema is the one that owns
    // the attribute, attributeSchema the one that defines it.
    struct PendingAttribute {
        std::size_t schema;
        int property;  // -1: of the schema itself
        std::uint32_t attributeSchema = 0, value = 0;
    };
    std::vector<PendingAttribute> pending;
    enum class In { Nothing, Schema, Attribute, Record } in = In::Nothing;
    DsRecord* record = nullptr;
    auto hexBytes = [](const std::string& hex, std::string& out) {
        // Setting bit 0x20 turns capital letters into small ones, so both work: "4F" gives 4 and
        // 15, which make 0x4F. An odd last digit is dropped.
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<char>((nibble(hex[i]) << 4) | nibble(hex[i + 1])));
    };
    for (const OdDbKeptGroup& g : groups) {
        const auto u32 = static_cast<std::uint32_t>(g.integer);
        if (g.code == 0) {
            record = nullptr;
            if (g.text == "ACDSSCHEMA") {
                store.schemas.emplace_back();
                in = In::Schema;
            } else if (g.text == "ACDSRECORD") {
                store.records.emplace_back();
                // Stays valid while this record is filled, since the vector grows only at a later
                // group 0, which sets the pointer again.
                record = &store.records.back();
                in = In::Record;
            } else {
                Fail("the data store holds an entry of a kind not known here");
            }
            continue;
        }
        switch (in) {
            case In::Nothing:
                if (g.code == 70) store.version = u32;
                if (g.code == 71) store.variant = u32;
                break;
            case In::Schema: {
                DsSchema& s = store.schemas.back();
                if (g.code == 1) s.name = g.text;
                if (g.code == 2) s.properties.push_back({g.text, 0, 0, 0, 0, {}, {}});
                if (g.code == 280 && !s.properties.empty()) s.properties.back().type = u32;
                // The presence of this group alone marks the property as having a default. No
                // value bytes are known here; BuildDataStore fills them with zeros.
                if (g.code == 284 && !s.properties.empty()) {
                    DsProperty& p = s.properties.back();
                    p.flags = kFlagDefault;
                    p.defaultValue = u32;
                    p.valueCount = 1;
                }
                if (g.code == 101) {
                    pending.push_back({store.schemas.size() - 1, -1});
                    in = In::Attribute;
                }
                break;
            }
            case In::Attribute: {
                PendingAttribute& a = pending.back();
                const DsSchema& s = store.schemas.back();
                // This push can move the elements and leave a dangling, but the tests below look
                // for other codes, so a is not used again in this round.
                if (g.code == 101) pending.push_back({store.schemas.size() - 1, -1});
                if (g.code == 1) {
                    auto it = std::find_if(s.properties.begin(), s.properties.end(),
                                           [&](const DsProperty& p) { return p.name == g.text; });
                    if (it == s.properties.end()) Fail("a data store attribute names a property its schema lacks");
                    a.property = static_cast<int>(it - s.properties.begin());
                }
                if (g.code == 90) a.attributeSchema = u32;
                if (g.code == 291 || g.code == 282) a.value = u32;
                break;
            }
            case In::Record:
                if (g.code == 90) record->schema = u32;
                if (g.code == 320) {
                    std::uint64_t h = 0;
                    // The handle is hexadecimal text. If it does not start with a hex digit, h
                    // keeps its 0.
                    std::from_chars(g.text.data(), g.text.data() + g.text.size(), h, 16);
                    record->handle = h;
                }
                if (g.code == 310) hexBytes(g.text, record->data);
                break;
        }
    }
    // Runs after all groups are read, because a schema can use attributes defined by later ones,
    // as the modeler schema does. Attributes are numbered in the order they appeared.
    for (const PendingAttribute& a : pending) {
        if (a.attributeSchema >= store.schemas.size() || store.schemas[a.attributeSchema].properties.empty()) {
            Fail("a data store attribute names a schema that is missing");
        }
        const DsProperty& p = store.schemas[a.attributeSchema].properties.front();
        const auto k = static_cast<std::uint32_t>(store.attributes.size());
        // Undoes what WriteStoreGroups does: there the default was written as the value, and here
        // the attribute goes back to 0.
        store.attributes.push_back({a.attributeSchema, p.flags == kFlagDefault ? 0 : a.value});
        DsSchema& s = store.schemas[a.schema];
        (a.property < 0 ? s.attributes : s.properties[static_cast<std::size_t>(a.property)].attributes).push_back(k);
    }
    // Records are checked last for the same reason, since only now are all schemas complete.
    // WriteStoreGroups takes properties 0 and 1 of a record's schema without looking.
    for (const DsRecord& r : store.records) {
        if (r.schema >= store.schemas.size()) Fail("a data store record names a schema that is missing");
        const auto& props = store.schemas[r.schema].properties;
        if (props.size() != 2 || props[0].type != kTypeId || props[1].type != kTypeData) {
            Fail("the data store has records of a layout not known here");
        }
    }
    return store;
}

}  // namespace dwgio
