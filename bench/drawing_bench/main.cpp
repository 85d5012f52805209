// drawing-bench: reads and converts drawings from the command line, with timings, so that anyone
// can measure the kernel and compare it with other readers.
//
//   drawing-bench read FILE...            one JSON line per file
//   drawing-bench convert IN OUT ...      see convert_command.h
//   drawing-bench render FILE ...         see render_command.h
//   drawing-bench view FILE ...           see view_command.h
//   drawing-bench startup ...             see startup_command.h
//   drawing-bench page FILE ...           see page_command.h
//   drawing-bench dialogs FILE ...        see dialogs_command.h
//   drawing-bench batch FOLDER ...        see batch_command.h

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "bench/drawing_bench/batch_command.h"
#include "bench/drawing_bench/convert_command.h"
#include "bench/drawing_bench/dialogs_command.h"
#include "bench/drawing_bench/json_line.h"
#include "bench/drawing_bench/open_command.h"
#include "bench/drawing_bench/render_command.h"
#include "bench/drawing_bench/startup_command.h"
#include "bench/drawing_bench/page_command.h"
#include "bench/drawing_bench/view_command.h"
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
    std::unordered_map<const OdRxClass*, int*> byClass;

    void add(const OdDbObject& object) {
        const OdRxClass* cls = object.isA();
        if (cls == OdDbProxyEntity::desc() || cls == OdDbProxyObject::desc()) {
            ++byName[object.dxfName().toUtf8()];
            return;
        }
        int*& count = byClass[cls];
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

template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

int readCommand(int argc, char** argv) {
    BenchServices services;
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
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            OdSmartPtr<OdDbBlockTable> bt = openAs<OdDbBlockTable>(db->getBlockTableId());
            for (const OdDbObjectId& id : bt->recordIds()) {
                OdSmartPtr<OdDbBlockTableRecord> btr = openAs<OdDbBlockTableRecord>(id);
                if (!btr) continue;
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
            if (ext.isValidExtents())
                extents = "[" + JsonNumber(ext.minPoint().x) + ", " + JsonNumber(ext.minPoint().y) + ", " +
                          JsonNumber(ext.maxPoint().x) + ", " + JsonNumber(ext.maxPoint().y) + "]";
        } catch (const OdError& e) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            error = e.description().toUtf8();
        }
        std::printf(
            "{\"file\": %s, \"ms\": %.3f, \"peak_kb\": %ld, \"modelspace\": %s, \"paperspace\": %s, "
            "\"blocks\": %s, \"layers\": %d, \"layouts\": %s, \"extents\": %s, \"error\": %s}\n",
            JsonString(file).c_str(), ms, PeakMemoryKb(), jsonCounts(model).c_str(), jsonCounts(paper).c_str(),
            jsonCounts(blocks).c_str(), layers, layouts.c_str(), extents.c_str(), JsonString(error).c_str());
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "read") == 0) return readCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "render") == 0) {
        int rc = renderCommand(argc, argv);
        if (rc != 2) return rc;
    }
    if (argc >= 2 && std::strcmp(argv[1], "view") == 0) {
        int rc = viewCommand(argc, argv);
        if (rc != 2) return rc;
    }
    if (argc >= 2 && std::strcmp(argv[1], "startup") == 0) return startupCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "page") == 0) return pageCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "open") == 0) return openCommand(argc, argv);
    if (int rc = argc >= 2 && std::strcmp(argv[1], "dialogs") == 0 ? dialogsCommand(argc, argv) : 2; rc != 2) return rc;
    if (argc >= 2 && std::strcmp(argv[1], "batch") == 0) {
        int rc = batchCommand(argc, argv);
        if (rc != 2) return rc;
    }
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) {
        int rc = convertCommand(argc, argv);
        if (rc != 2) return rc;
    }
    std::fprintf(stderr,
                 "usage: drawing-bench read FILE...\n"
                 "       drawing-bench convert IN OUT --type dxf|dxfb|dwg|pdf|svg|dwf|png|jpg|bmp\n"
                 "                             [--version AC1015|AC1018|AC1021|AC1024|AC1027|AC1032]\n"
                 "       drawing-bench render FILE --size WxH --background 0xRRGGBB --out PICTURE.png [--redraw]\n"
                 "       drawing-bench view FILE --size WxH\n"
                 "       drawing-bench startup [--viewer PATH] [--idle-seconds N]\n"
                 "       drawing-bench page FILE --size WxH   (on a desktop)\n"
                 "       drawing-bench open FILE...\n"
                 "       drawing-bench dialogs FILE [--search TEXT]\n"
                 "       drawing-bench batch FOLDER --to pdf|png|dwg2004 --out DIR\n");
    return 2;
}
