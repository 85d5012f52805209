#include "bench/drawing_bench/convert_command.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/drawing_bench/json_line.h"
#include "drawing/cad_data.h"
#include "drawing/oda_mgr.h"
#include "drawing/svg_dwf_export.h"
#include "foundation/text_conversion.h"
#include "platform/win32/file_replace.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The picture formats follow the output's extension, as the document's picture save does.
bool EndsWith(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - length + i])) != ending[i]) return false;
    return true;
}

// The exports that write by file name go to a temporary file next to OUT, renamed over it once
// complete; the document's saves and the PDF and picture exports do that themselves.
bool WriteReplacing(const std::string& out, const std::function<bool(const std::wstring&)>& write) {
    velmora::win32::ReplacingFile file(out);
    if (!file.ok()) {
        std::fprintf(stderr, "drawing-bench: %s cannot be written: %s\n", out.c_str(), std::strerror(file.error()));
        return false;
    }
    if (!write(Utf82W(file.temporaryPath()))) return false;
    if (file.Commit()) return true;
    std::fprintf(stderr, "drawing-bench: %s cannot be written: %s\n", out.c_str(), std::strerror(file.error()));
    return false;
}

struct Target {
    std::string type;
    OdDb::SaveType saveType = OdDb::kUndefined;
    OdDb::DwgVersion version = OdDb::vAC32;
};

// Writes the drawing; false with the reason on standard error.
bool Write(CCadData& data, const Target& target, const std::string& out) {
    const std::wstring path = Utf82W(out);
    const auto failed = [&](const std::wstring& why) {
        std::fprintf(stderr, "drawing-bench: %s\n", W2Utf8(why).c_str());
        return false;
    };
    if (target.saveType != OdDb::kUndefined)
        return data.SaveAs(path, target.saveType, target.version) || failed(data.GetErrorText());
    if (target.type == "pdf") return data.ExportPdf(path, SIZE{0, 0}) || failed(data.GetErrorText());
    if (target.type == "png" || target.type == "jpg" || target.type == "bmp")
        return data.SaveImage(path, SIZE{0, 0}, 0xFFFFFF, 1) || failed(data.GetErrorText());
    if (target.type == "svg") {
        const SIZE size = data.GetExtentsSize(1920, 1080);
        const SvgExportOptions options{ODRGB(255, 255, 255), size.cx, size.cy, 0};
        return WriteReplacing(out, [&](const std::wstring& temporary) {
            return ExportSvg(options, data.GetDatabase(), temporary) || failed(L"the SVG export failed");
        });
    }
    return WriteReplacing(out, [&](const std::wstring& temporary) {
        std::wstring error;
        return ExportDwf(error, data.GetDatabase(), temporary) || failed(error);
    });
}

// The target of the arguments after IN OUT; false for arguments it does not know.
bool ParseTarget(int argc, char** argv, const std::string& out, Target& target) {
    std::string version = "AC1032";
    for (int i = 4; i < argc; i += 2) {
        if (i + 1 >= argc) return false;
        if (std::strcmp(argv[i], "--type") == 0)
            target.type = argv[i + 1];
        else if (std::strcmp(argv[i], "--version") == 0)
            version = argv[i + 1];
        else
            return false;
    }
    const std::map<std::string, OdDb::SaveType> saves = {
        {"dxf", OdDb::kDxf}, {"dxfb", OdDb::kDxb}, {"dwg", OdDb::kDwg}};
    if (const auto save = saves.find(target.type); save != saves.end()) target.saveType = save->second;
    target.version = odDbVersionFromName(version.c_str(), static_cast<unsigned>(version.size()));
    if (target.version < OdDb::vAC15) return false;
    if (target.type == "png" || target.type == "bmp") return EndsWith(out, ("." + target.type).c_str());
    if (target.type == "jpg") return EndsWith(out, ".jpg") || EndsWith(out, ".jpeg");
    return target.saveType != OdDb::kUndefined || target.type == "pdf" || target.type == "svg" || target.type == "dwf";
}

}  // namespace

int convertCommand(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string in = argv[2], out = argv[3];
    Target target;
    if (!ParseTarget(argc, argv, out, target)) {
        std::fprintf(stderr, "drawing-bench: unknown --type or --version, or a picture named without its extension\n");
        return 2;
    }

    g_OdaMgr.Init();
    std::vector<std::string> warnings;
    ResetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    CCadData data;
    const bool opened = data.OpenDrawing(Utf82W(in), [](int) { return true; }, {});
    const double readMs = MsSince(start);
    bool written = false;
    double writeMs = 0;
    if (!opened) {
        std::fprintf(stderr, "drawing-bench: %s\n", W2Utf8(data.GetErrorText()).c_str());
    } else {
        g_OdaMgr.SetWarningListener([&](const OdString& message) { warnings.push_back(message.toUtf8()); });
        const auto writeStart = std::chrono::steady_clock::now();
        written = Write(data, target, out);
        writeMs = MsSince(writeStart);
        g_OdaMgr.SetWarningListener({});
    }
    if (written)
        std::printf(
            "{\"file\": %s, \"out\": %s, \"type\": %s, \"read_ms\": %.3f, \"write_ms\": %.3f, \"ms\": %.3f, "
            "\"peak_kb\": %ld, \"warnings\": %s}\n",
            JsonString(in).c_str(), JsonString(out).c_str(), JsonString(target.type).c_str(), readMs, writeMs,
            readMs + writeMs, PeakMemoryKb(), JsonStrings(warnings).c_str());
    data.SetDatabase(OdDbDatabasePtr());
    g_OdaMgr.Uninit();
    return written ? 0 : 1;
}
