#include "platform/drawingsdk/io/dwg/dwg_to_dxf.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <thread>
#include <unordered_map>

#include "platform/drawingsdk/io/dwg/code_page.h"
#include "platform/drawingsdk/io/dwg/dwg_classes.h"
#include "platform/drawingsdk/io/dwg/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/object_decoder.h"
#include "platform/drawingsdk/io/dwg/object_map.h"

namespace dwgio {
namespace {

template <class Work>
void ParallelFor(std::size_t count, unsigned threads, Work work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (;;) {
            const std::size_t begin = next.fetch_add(256);
            if (begin >= count) break;
            const std::size_t end = std::min(count, begin + 256);
            for (std::size_t i = begin; i < end; ++i) work(i);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
}

bool IEquals(const std::wstring& a, const wchar_t* b) {
    const std::size_t n = std::wcslen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    }
    return true;
}

class Assembler {
public:
    Assembler(std::vector<DecodedObject>& objects, DwgReadResult& result)
        : objects_(objects), w_(result.dxf) {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (objects_[i].kind != ObjectKind::Unreadable) byHandle_[objects_[i].handle] = i;
        }
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            const DecodedObject& o = objects_[i];
            if (o.kind == ObjectKind::Entity) children_[o.owner].push_back(i);
        }
    }

    const DecodedObject* Find(std::uint64_t handle) const {
        auto it = byHandle_.find(handle);
        return it == byHandle_.end() ? nullptr : &objects_[it->second];
    }

    void Tables() {
        Section("TABLES");
        static const char* kOrder[] = {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"};
        for (const char* table : kOrder) {
            for (const DecodedObject& o : objects_) {
                if (o.kind != ObjectKind::TableControl || o.tableName != table) continue;
                Emit(o);
                for (std::uint64_t h : o.owned) {
                    const DecodedObject* r = Find(h);
                    if (r && r->kind == ObjectKind::TableRecord) Emit(*r);
                }
                w_.ascii(0, "ENDTAB");
                break;
            }
        }
        EndSection();
    }

    void Blocks(std::uint64_t modelSpace, std::uint64_t paperSpace) {
        Section("BLOCKS");
        for (const DecodedObject& o : objects_) {
            if (o.kind != ObjectKind::TableRecord || o.type != kTypeBlockHeader) continue;
            const DecodedObject* begin = Find(o.blockBegin);
            const DecodedObject* end = Find(o.blockEnd);
            if (begin) {
                Emit(*begin);
                w_.buffer() += o.blockGroups;
            }
            if (o.handle != modelSpace && o.handle != paperSpace) Contents(o.handle, o.owned);
            if (end) Emit(*end);
        }
        EndSection();
    }

    void Entities(std::uint64_t modelSpace, std::uint64_t paperSpace) {
        Section("ENTITIES");
        for (std::uint64_t space : {modelSpace, paperSpace}) {
            const DecodedObject* record = Find(space);
            if (record) Contents(space, record->owned);
        }
        EndSection();
    }

    void Objects() {
        Section("OBJECTS");
        // The root dictionary comes first; it is the one no object owns.
        const DecodedObject* root = nullptr;
        for (const DecodedObject& o : objects_) {
            if (o.kind == ObjectKind::Object && o.owner == 0 && o.type == kTypeDictionary) {
                root = &o;
                break;
            }
        }
        if (root) Emit(*root);
        for (const DecodedObject& o : objects_) {
            if (o.kind == ObjectKind::Object && &o != root) Emit(o);
        }
        EndSection();
    }

    void Section(const char* name) {
        w_.ascii(0, "SECTION");
        w_.ascii(2, name);
    }
    void EndSection() { w_.ascii(0, "ENDSEC"); }
    DxfGroupWriter& writer() { return w_; }

private:
    void Emit(const DecodedObject& o) { w_.buffer() += o.groups; }

    bool IsPlaced(const DecodedObject& o) const {
        return o.kind == ObjectKind::Entity && o.type != kTypeSeqend && o.type != kTypeVertex2d &&
               o.type != kTypeVertex3d && o.type != kTypeVertexMesh && o.type != kTypeVertexPface &&
               o.type != kTypeVertexPfaceFace && o.type != kTypeAttrib;
    }

    void Contents(std::uint64_t owner, const std::vector<std::uint64_t>& order) {
        std::vector<const DecodedObject*> list;
        if (!order.empty()) {
            for (std::uint64_t h : order) {
                const DecodedObject* e = Find(h);
                if (e && e->owner == owner && IsPlaced(*e)) list.push_back(e);
            }
        } else if (auto it = children_.find(owner); it != children_.end()) {
            for (std::size_t i : it->second) {
                if (IsPlaced(objects_[i])) list.push_back(&objects_[i]);
            }
        }
        for (const DecodedObject* e : list) {
            Emit(*e);
            SubEntities(*e);
        }
    }

    void SubEntities(const DecodedObject& parent) {
        if (parent.seqend == 0) return;
        std::vector<const DecodedObject*> list;
        if (!parent.owned.empty()) {
            for (std::uint64_t h : parent.owned) {
                if (const DecodedObject* e = Find(h); e && e->kind == ObjectKind::Entity) list.push_back(e);
            }
        } else if (auto it = children_.find(parent.handle); it != children_.end()) {
            for (std::size_t i : it->second) {
                if (objects_[i].type != kTypeSeqend) list.push_back(&objects_[i]);
            }
        }
        for (const DecodedObject* e : list) Emit(*e);
        if (const DecodedObject* end = Find(parent.seqend)) Emit(*end);
    }

    std::vector<DecodedObject>& objects_;
    DxfGroupWriter w_;
    std::unordered_map<std::uint64_t, std::size_t> byHandle_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> children_;
};

}  // namespace

DwgReadResult ReadDwgAsDxf(std::vector<std::uint8_t> bytes, const DwgReadOptions& options) {
    auto progress = [&](int percent) {
        if (options.progress) options.progress(percent);
    };
    DwgFile file;
    file.bytes = std::move(bytes);
    ReadDwgLayout(file);
    if (file.version < DwgVersion::R2000) Fail("R13 and R14 drawings (" + std::string(SignatureOf(file.version)) + ") are not supported; save them as DWG 2000 or later");
    progress(5);
    CodePageDecoder decoder(file.codePage);
    DwgClasses classes;
    classes.Read(file, &decoder);
    ObjectMap map;
    map.Read(file);
    if (map.entries().empty()) Fail("the drawing's handle map is empty or damaged");
    progress(10);

    DecodeContext context;
    context.file = &file;
    context.classes = &classes;
    context.text = &decoder;
    unsigned threads = options.threads ? options.threads : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    const auto& entries = map.entries();

    // First the names of table records: entities refer to layers, styles and blocks by name.
    std::vector<std::wstring> names(entries.size());
    std::vector<std::uint16_t> types(entries.size());
    ParallelFor(entries.size(), threads, [&](std::size_t i) {
        try {
            names[i] = ReadRecordName(context, entries[i].offset, &types[i]);
        } catch (const DwgReadError&) {
        }
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (types[i] == 0 || names[i].empty()) continue;
        if (types[i] == kTypeBlockHeader) {
            if (IEquals(names[i], L"*Model_Space")) context.modelSpace = entries[i].handle;
            if (IEquals(names[i], L"*Paper_Space")) context.paperSpace = entries[i].handle;
        }
        context.names.emplace(entries[i].handle, std::move(names[i]));
    }
    progress(20);

    std::vector<DecodedObject> objects(entries.size());
    std::atomic<std::size_t> done{0};
    const std::size_t step = std::max<std::size_t>(1, entries.size() / 60);
    ParallelFor(entries.size(), threads, [&](std::size_t i) {
        objects[i] = DecodeObject(context, entries[i].offset);
        if (objects[i].handle != entries[i].handle && objects[i].kind != ObjectKind::Unreadable) {
            objects[i].error = "its handle differs from the handle map's";
        }
        done.fetch_add(1, std::memory_order_relaxed);
    });
    (void)step;
    progress(85);

    DwgReadResult result;
    result.version = file.version;
    result.codePage = file.codePage;
    result.warnings = file.warnings;
    result.preview.assign(file.preview.data, file.preview.data + file.preview.size);
    result.summaryInfo.assign(file.summaryInfo.data, file.summaryInfo.data + file.summaryInfo.size);
    auto& stats = result.statistics;
    stats.objects = objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const DecodedObject& o = objects[i];
        if (o.crcFailed) ++stats.crcFailures;
        if (o.kind == ObjectKind::Unreadable) {
            ++stats.unreadable;
            result.warnings.push_back("object " + std::to_string(entries[i].handle) + " could not be read: " + o.error);
        } else if (!o.error.empty()) {
            ++stats.keptAsData;
            result.warnings.push_back("object " + std::to_string(o.handle) + " of type " + std::to_string(o.type) +
                                      " was kept as data: " + o.error);
        } else if (o.groups.find("ACAD_PROXY_") != std::string::npos) {
            ++stats.keptAsData;
        } else {
            ++stats.decoded;
        }
    }
    if (stats.crcFailures) result.warnings.push_back(std::to_string(stats.crcFailures) + " objects failed their CRC check");

    result.dxf.reserve(file.objects.size * 2);
    result.dxf.append(kBinaryDxfSentinel, sizeof kBinaryDxfSentinel);
    Assembler assembler(objects, result);
    DxfGroupWriter& w = assembler.writer();
    assembler.Section("HEADER");
    w.ascii(9, "$ACADVER");
    w.ascii(1, SignatureOf(std::max(file.version, DwgVersion::R2007)));
    w.ascii(9, "$DWGCODEPAGE");
    w.ascii(3, CodePageName(file.codePage));
    w.ascii(9, "$HANDSEED");
    w.handle(5, map.MaxHandle() + 1);
    assembler.EndSection();

    assembler.Section("CLASSES");
    for (const DwgClass& c : classes.all()) {
        w.ascii(0, "CLASS");
        w.text(1, c.dxfName);
        w.text(2, c.cppName);
        w.text(3, c.appName);
        w.integer(90, c.proxyFlags);
        w.integer(91, static_cast<std::int32_t>(c.instanceCount));
        w.integer(280, c.wasZombie ? 1 : 0);
        w.integer(281, c.isEntity ? 1 : 0);
    }
    assembler.EndSection();
    assembler.Tables();
    assembler.Blocks(context.modelSpace, context.paperSpace);
    assembler.Entities(context.modelSpace, context.paperSpace);
    assembler.Objects();
    w.ascii(0, "EOF");
    progress(100);
    return result;
}

}  // namespace dwgio
