// drawing-bench read FILE...: one JSON line per file with the read time, peak memory, entity counts
// by kind per space, layers, layouts and model space extents. The last file's drawing is left to
// the process's exit: freeing it piece by piece would only keep the caller waiting.

#include "bench/drawing_bench/read_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>

#include "bench/drawing_bench/json_line.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

class BenchServices : public OdStaticRxObject<OdDbHostAppServices2> {};

// Entities counted by DXF type name. A class is named once, at its first entity: only proxies
// carry a name of their own, that of the type they stand for.
struct KindCounts {
    std::map<std::string, int> byName;
    // Points into byName, whose nodes stay put as names are added; a copied KindCounts would still
    // count into the original.
    std::unordered_map<const OdRxClass*, int*> byClass;

    void add(const OdDbObject& object) {
        const OdRxClass* cls = object.isA();
        if (cls == OdDbProxyEntity::desc() || cls == OdDbProxyObject::desc()) {
            ++byName[object.dxfName().toUtf8()];
            return;
        }
        int*& count = byClass[cls];
        // A class new to byClass arrives as a null pointer. Two classes with the same DXF name end
        // up sharing one count.
        if (!count) count = &byName[object.dxfName().toUtf8()];
        ++*count;
    }
};

std::string jsonCounts(const KindCounts& kinds) {
    std::string out = "{";
    for (const auto& [name, n] : kinds.byName) {
        if (out.size() > 1) out += ", ";
        out += JsonString(name) + ": " + std::to_string(n);
    }
    return out + "}";
}

// Opens id as a T, or gives null when nothing opens or the object is of another kind; the isKindOf
// test is what makes the static_cast valid.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

}  // namespace

// Each file gets its own counts, and an OdError fills the error field without stopping the files
// after it. The exit status is 0 either way, so callers have to look at that field.
int readCommand(int argc, char** argv) {
    BenchServices services;
    OdDbDatabasePtr last;
    for (int i = 2; i < argc; ++i) {
        std::string file = argv[i];
        ResetPeakMemory();
        KindCounts model, paper, blocks;
        std::string layouts = "[]", extents = "[]", error;
        int layers = 0;
        auto start = std::chrono::steady_clock::now();
        double ms = 0;
        try {
            OdDbDatabasePtr db = services.createDatabase(false);
            db->readFile(OdString(std::string_view(file)));
            // Taken before the counting below, so ms covers creating the database and reading it;
            // peak_kb is read at the end and includes the counting.
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // A second reference keeps this drawing alive past the try block; earlier ones go when
            // db does.
            if (i + 1 == argc) last = db;
            OdSmartPtr<OdDbBlockTable> bt = openAs<OdDbBlockTable>(db->getBlockTableId());
            for (const OdDbObjectId& id : bt->recordIds()) {
                OdSmartPtr<OdDbBlockTableRecord> btr = openAs<OdDbBlockTableRecord>(id);
                if (!btr) continue;
                // Whatever is neither model nor paper space lands in blocks, so an entity in a
                // block definition counts once however often the block is inserted.
                auto& counts = btr->isModelSpace() ? model : btr->isPaperSpace() ? paper : blocks;
                for (const OdDbObjectId& e : btr->entityIds())
                    if (OdDbObjectPtr ent = e.openObject()) counts.add(*ent);
            }
            OdSmartPtr<OdDbLayerTable> lt = openAs<OdDbLayerTable>(db->getLayerTableId());
            for (const auto& id : lt->recordIds())
                if (id.isValid() && !id.isErased()) ++layers;
            layouts = "[";
            for (const OdDbObjectId& id : db->layoutIds()) {
                if (layouts.size() > 1) layouts += ", ";
                layouts += JsonString(openAs<OdDbLayout>(id)->getLayoutName().toUtf8());
            }
            layouts += "]";
            OdGeExtents3d ext = db->modelSpaceExtents();
            // Without valid extents the array stays empty; otherwise it holds min x, min y, max x,
            // max y, with z left out.
            if (ext.isValidExtents())
                extents = "[" + JsonNumber(ext.minPoint().x) + ", " + JsonNumber(ext.minPoint().y) + ", " +
                          JsonNumber(ext.maxPoint().x) + ", " + JsonNumber(ext.maxPoint().y) + "]";
        } catch (const OdError& e) {
            // Replaces any earlier ms, so for a failed file the time runs up to the error; counts
            // gathered before it are still printed.
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            error = e.description().toUtf8();
        }
        std::printf(
            "{\"file\": %s, \"ms\": %.3f, \"peak_kb\": %ld, \"modelspace\": %s, \"paperspace\": %s, "
            "\"blocks\": %s, \"layers\": %d, \"layouts\": %s, \"extents\": %s, \"error\": %s}\n",
            JsonString(file).c_str(), ms, PeakMemoryKb(), jsonCounts(model).c_str(), jsonCounts(paper).c_str(),
            jsonCounts(blocks).c_str(), layers, layouts.c_str(), extents.c_str(), JsonString(error).c_str());
        // _Exit need not flush stdio, so a line left in the buffer could be lost.
        std::fflush(stdout);
    }
    std::_Exit(0);
}
