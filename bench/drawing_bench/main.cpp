// drawing-bench: reads and converts drawings from the command line, with timings, so that anyone
// can measure the kernel and compare it with other readers.
//
//   drawing-bench read FILE...            one JSON line per file
//   drawing-bench convert IN OUT --type dxf|dxfb|dwg --version AC1015|...|AC1032

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "bench/drawing_bench/render_command.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

class BenchServices : public OdStaticRxObject<OdDbHostAppServices2> {};

// A file stream for writing results.
class FileOut : public OdStreamBuf {
public:
    explicit FileOut(const std::string& path) : file_(path, std::ios::binary | std::ios::trunc) {
        if (!file_) throw OdError_FileException(eCantOpenFile, OdString(std::string_view(path)));
    }
    bool isEof() override { return true; }
    uint64_t tell() override { return static_cast<uint64_t>(file_.tellp()); }
    uint64_t length() override { return tell(); }
    uint64_t seek(int64_t, OdDb::FilerSeekType) override { throw OdError(eNotApplicable); }
    uint8_t getByte() override { throw OdError(eNotApplicable); }
    void getBytes(void*, uint32_t) override { throw OdError(eNotApplicable); }
    void putByte(uint8_t v) override { putBytes(&v, 1); }
    void putBytes(const void* data, uint32_t n) override {
        file_.write(static_cast<const char*>(data), n);
        if (!file_) throw OdError(eFileWriteError);
    }
    void addRef() override {}
    void release() override {}

private:
    std::ofstream file_;
};

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string jsonCounts(const std::map<std::string, int>& counts) {
    std::string out = "{";
    for (const auto& [name, n] : counts) {
        if (out.size() > 1) out += ", ";
        out += jsonString(name) + ": " + std::to_string(n);
    }
    return out + "}";
}

long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

std::string format(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

int readCommand(int argc, char** argv) {
    BenchServices services;
    for (int i = 2; i < argc; ++i) {
        std::string file = argv[i];
        resetPeak();
        std::map<std::string, int> model, paper, blocks;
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
                    if (OdDbObjectPtr ent = e.openObject()) ++counts[ent->dxfName().toUtf8()];
            }
            OdSmartPtr<OdDbLayerTable> lt = openAs<OdDbLayerTable>(db->getLayerTableId());
            for (const auto& id : lt->recordIds())
                if (id.isValid() && !id.isErased()) ++layers;
            layouts = "[";
            for (const OdDbObjectId& id : db->layoutIds()) {
                if (layouts.size() > 1) layouts += ", ";
                layouts += jsonString(openAs<OdDbLayout>(id)->getLayoutName().toUtf8());
            }
            layouts += "]";
            OdGeExtents3d ext = db->modelSpaceExtents();
            if (ext.isValidExtents())
                extents = "[" + format(ext.minPoint().x) + ", " + format(ext.minPoint().y) + ", " +
                          format(ext.maxPoint().x) + ", " + format(ext.maxPoint().y) + "]";
        } catch (const OdError& e) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            error = e.description().toUtf8();
        }
        std::printf(
            "{\"file\": %s, \"ms\": %.3f, \"peak_kb\": %ld, \"modelspace\": %s, \"paperspace\": %s, "
            "\"blocks\": %s, \"layers\": %d, \"layouts\": %s, \"extents\": %s, \"error\": %s}\n",
            jsonString(file).c_str(), ms, peakKb(), jsonCounts(model).c_str(), jsonCounts(paper).c_str(),
            jsonCounts(blocks).c_str(), layers, layouts.c_str(), extents.c_str(), jsonString(error).c_str());
        std::fflush(stdout);
    }
    return 0;
}

int convertCommand(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string in = argv[2], out = argv[3], type = "dxf", version = "AC1032";
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--type") == 0)
            type = argv[i + 1];
        else if (std::strcmp(argv[i], "--version") == 0)
            version = argv[i + 1];
        else
            return 2;
    }
    OdDb::SaveType saveType = type == "dxf"    ? OdDb::kDxf
                              : type == "dxfb" ? OdDb::kDxb
                              : type == "dwg"  ? OdDb::kDwg
                                               : OdDb::kUndefined;
    OdDb::DwgVersion v = odDbVersionFromName(version.c_str(), static_cast<unsigned>(version.size()));
    if (saveType == OdDb::kUndefined || v < OdDb::vAC15) {
        std::fprintf(stderr, "drawing-bench: unknown --type or --version\n");
        return 2;
    }
    BenchServices services;
    try {
        auto start = std::chrono::steady_clock::now();
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view(in)));
        double readMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        auto writeStart = std::chrono::steady_clock::now();
        FileOut stream(out);
        db->writeFile(&stream, saveType, v, false, 16);
        double writeMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - writeStart).count();
        std::printf("{\"file\": %s, \"read_ms\": %.3f, \"write_ms\": %.3f, \"ms\": %.3f}\n", jsonString(in).c_str(),
                    readMs, writeMs, readMs + writeMs);
    } catch (const OdError& e) {
        std::fprintf(stderr, "drawing-bench: %s\n", e.description().toUtf8().c_str());
        return 1;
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
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) {
        int rc = convertCommand(argc, argv);
        if (rc != 2) return rc;
    }
    std::fprintf(
        stderr,
        "usage: drawing-bench read FILE...\n"
        "       drawing-bench convert IN OUT --type dxf|dxfb|dwg --version AC1015|AC1018|AC1021|AC1024|AC1027|AC1032\n"
        "       drawing-bench render FILE --size WxH --background 0xRRGGBB --out PICTURE.png\n");
    return 2;
}
