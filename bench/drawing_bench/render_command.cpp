// The render command: reads a drawing, draws its active layout into a picture through the
// graphics system, as the viewer's "save picture" does, and prints the timings. The process
// ends as soon as the picture is written and the figures printed: freeing the drawing's memory
// piece by piece would only keep the caller waiting.

#include "bench/drawing_bench/render_command.h"

#include "bench/drawing_bench/json_line.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/gs/gs_modules.h"
#include "platform/drawingsdk/rx/rx_variant.h"

namespace {

class RenderServices : public OdStaticRxObject<OdDbHostAppServices2> {};

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

bool parseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 32768 && h <= 32768;
}

}  // namespace

int renderCommand(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string in = argv[2], out;
    int width = 1920, height = 1080;
    unsigned long background = 0x000000;
    bool redraw = false;
    for (int i = 3; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--redraw") == 0) {
            redraw = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) return 2;
        if (std::strcmp(argv[i], "--size") == 0) {
            if (!parseSize(argv[i + 1], width, height)) return 2;
        } else if (std::strcmp(argv[i], "--background") == 0) {
            char* end = nullptr;
            background = std::strtoul(argv[i + 1], &end, 16);
            if (!end || *end || background > 0xFFFFFF) return 2;
        } else if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        } else {
            return 2;
        }
    }
    if (out.empty()) return 2;
    RenderServices services;
    try {
        odgsRegisterModules();
        const auto start = std::chrono::steady_clock::now();
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view(in)));
        const double readMs = msSince(start);

        const auto drawStart = std::chrono::steady_clock::now();
        const double drawCpuStart = cpuMs();
        OdGsModulePtr module = OdGsModule::cast(odrxDynamicLinker()->loadModule(L"WinOpenGL.txv", false).get());
        OdGsDevicePtr device = module->createBitmapDevice();
        OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
        context->setDatabase(db, true);
        context->enableGsModel(true);
        const ODCOLORREF bg = ODRGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
        OdGsLayoutHelperPtr layout = OdDbGsManager::setupActiveLayoutViews(device, context);
        layout->onSize(OdGsDCRect(0, width, height, 0));
        layout->viewAt(0)->zoomExtents(OdGsView::kExtentsMargin);
        // zooming to the extents builds the display lists; the update after it only paints
        const double listMs = msSince(drawStart);
        layout->properties()->putAt(L"BitPerPixel", OdRxVariantValue::createObject(OdVariant(int32_t(24))).get());
        // lineweights as the drawing shows them: at their printed widths when its lineweight
        // display is on, every line thin when it is off
        context->setPlotGeneration(db->header().getInt("$LWDISPLAY", 0) != 0);
        layout->setBackgroundColor(bg);
        layout->setLogicalPalette(odcmAcadPalette(bg), 256);
        layout->update();
        const double drawMs = msSince(drawStart);
        const double drawCpuMs = cpuMs() - drawCpuStart;
        // with --redraw, a second picture after a pan: what a picture costs once the lists exist
        double redrawMs = 0;
        if (redraw) {
            const auto redrawStart = std::chrono::steady_clock::now();
            layout->viewAt(0)->dolly(OdGeVector3d(layout->viewAt(0)->fieldWidth() / 10, 0, 0));
            layout->update();
            redrawMs = msSince(redrawStart);
            layout->viewAt(0)->dolly(OdGeVector3d(-layout->viewAt(0)->fieldWidth() / 10, 0, 0));
            layout->update();
        }

        const auto pngStart = std::chrono::steady_clock::now();
        OdGiRasterImagePtr image = OdGiRasterImage::cast(layout->properties()->getAt(L"RasterImage").get());
        OdRxRasterServicesPtr raster =
            OdRxRasterServices::cast(odrxDynamicLinker()->loadModule(L"RxRasterServices", false).get());
        OdMemoryStreamPtr png = OdMemoryStream::createNew();
        if (!image || !raster->convertRasterImage(image, OdRxRasterServices::kPNG, png)) {
            std::fprintf(stderr, "drawing-bench: the picture could not be made\n");
            return 1;
        }
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png->data().data()), std::streamsize(png->data().size()));
        file.close();
        if (!file) {
            std::fprintf(stderr, "drawing-bench: cannot write %s\n", out.c_str());
            return 1;
        }
        const double pngMs = msSince(pngStart);
        // the processor time of the drawing says more than the wall time on a busy machine
        std::printf(
            "{\"file\": %s, \"read_ms\": %.3f, \"render_ms\": %.3f, \"render_cpu_ms\": %.3f, "
            "\"list_ms\": %.3f, \"paint_ms\": %.3f, \"png_ms\": %.3f, %s\"ms\": %.3f, \"peak_kb\": %ld}\n",
            JsonString(in).c_str(), readMs, drawMs, drawCpuMs, listMs, drawMs - listMs, pngMs,
            redraw ? ("\"redraw_ms\": " + JsonNumber(redrawMs) + ", ").c_str() : "", readMs + drawMs + pngMs,
            PeakMemoryKb());
        std::fflush(stdout);
        std::_Exit(0);
    } catch (const OdError& e) {
        std::fprintf(stderr, "drawing-bench: %s\n", e.description().toUtf8().c_str());
        return 1;
    }
    return 0;
}
