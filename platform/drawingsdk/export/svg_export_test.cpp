#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/export/svg_export_device.h"
#include "platform/drawingsdk/export/svg_page_rewrite.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/rx/rx_variant.h"
#include "testing/samples.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

using dbtest::Services;

OdDbDatabasePtr readFile(Services& services, const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return dbtest::ReadDxfText(services, bytes);
}

// Draws the active layout of the database through a device of the given kind, zoomed to the
// drawing so that both pictures show the same part of it.
void drawThrough(OdGsDevice* device, OdDbDatabase* db, int width, int height) {
    auto context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    context->setDatabase(db);
    context->setPlotGeneration(true);
    device->setBackgroundColor(ODRGB(255, 255, 255));
    device->setLogicalPalette(odcmAcadLightPalette(), 256);
    OdGsLayoutHelperPtr layout = OdDbGsManager::setupActiveLayoutViews(device, context);
    layout->onSize(OdGsDCRect(0, width, height, 0));
    OdAbstractViewPEPtr(layout->viewAt(0))->zoomExtents(layout->viewAt(0), nullptr, 1.0);
    layout->update();
}

std::string exportSvg(OdDbDatabase* db, int width, int height, int colorPolicy = 0) {
    odSvgExportRegisterModule();
    OdGsModulePtr module = OdGsModule::cast(odrxDynamicLinker()->loadModule(L"TD_SvgExport", false).get());
    EXPECT_TRUE(module);
    OdGsDevicePtr device = module->createDevice();
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    device->properties()->putAt(L"Output", out.get());
    device->properties()->putAt(L"ColorPolicy", OdRxVariantValue::createObject(OdVariant(int32_t(colorPolicy))).get());
    drawThrough(device, db, width, height);
    return std::string(out->data().begin(), out->data().end());
}

// Share of pixels that are not paper-white, on a grid of cells: what a glance compares.
std::vector<double> coverage(cairo_surface_t* image, int cells) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    std::vector<double> inked(std::size_t(cells * cells), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t v;
            std::memcpy(&v, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
            const bool transparent = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32 && (v >> 24) < 128;
            if (!transparent && (v & 0xFFFFFF) != 0xFFFFFF)
                inked[std::size_t((y * cells / h) * cells + x * cells / w)] += 1.0 / (double(w) * h / (cells * cells));
        }
    return inked;
}

// The SVG page parsed, rendered by another program and compared with our bitmap render.
void expectLooksLikeTheBitmapRender(OdDbDatabase* db, const std::string& svg, const fs::path& folder, int width,
                                    int height) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str()));
    pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.name(), "svg");
    EXPECT_STREQ(root.attribute("version").value(), "1.1");

    const fs::path svgFile = folder / "page.svg", pngFile = folder / "page.png";
    std::ofstream(svgFile, std::ios::binary) << svg;
    const auto converted = velmora::testing::RunCommand(
        {"rsvg-convert", "-b", "white", "-o", pngFile.string(), svgFile.string()}, {.captureErrors = true});
    ASSERT_EQ(converted.exitCode, 0) << converted.output;
    cairo_surface_t* rendered = cairo_image_surface_create_from_png(pngFile.c_str());
    ASSERT_EQ(cairo_surface_status(rendered), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(rendered), width);
    EXPECT_EQ(cairo_image_surface_get_height(rendered), height);

    OdGsDevicePtr bitmap = odgsCreateBitmapDevice();
    drawThrough(bitmap, db, width, height);
    auto raster = OdGiRasterImage::cast(bitmap->properties()->getAt(L"RasterImage").get());
    ASSERT_TRUE(raster);
    const auto png = raster->toPng();
    const fs::path bitmapFile = folder / "bitmap.png";
    std::ofstream(bitmapFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    cairo_surface_t* reference = cairo_image_surface_create_from_png(bitmapFile.c_str());

    constexpr int kCells = 8;
    const auto a = coverage(rendered, kCells), b = coverage(reference, kCells);
    double total = 0, differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        total += b[i];
        differ += std::abs(a[i] - b[i]);
        // a cell inked in one picture is inked in the other
        EXPECT_EQ(a[i] > 0.002, b[i] > 0.002) << "cell " << i << ": " << a[i] << " vs " << b[i];
    }
    EXPECT_GT(total, 0.0);
    EXPECT_LT(differ, 0.6 * total + 0.05) << "the SVG's ink differs from the bitmap's";
    cairo_surface_destroy(rendered);
    cairo_surface_destroy(reference);
}

TEST(SvgExport, SampleDrawingsLookLikeTheBitmapRender) {
    velmora::testing::TempEnvironment env;
    Services services;
    int compared = 0;
    for (const char* name : {"ASCII_R12.dxf", "MODEL.dxf", "AC1003_LINE_Example.dxf"}) {
        SCOPED_TRACE(name);
        const fs::path path = velmora::testing::SamplesDir("dxf") / name;
        if (!fs::exists(path)) continue;
        OdDbDatabasePtr db = readFile(services, path);
        constexpr int kW = 400, kH = 300;
        const std::string svg = exportSvg(db, kW, kH);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(svg.c_str()));
        EXPECT_TRUE(doc.select_node("//path"));
        expectLooksLikeTheBitmapRender(db, svg, env.tempDir(), kW, kH);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// Latin and Chinese texts (red), one turned and narrowed, beside a line, in a TrueType style.
fs::path writeTextDrawing(const fs::path& folder) {
    const fs::path path = folder / "texts.dxf", script = folder / "make.py";
    std::ofstream(script) << R"(import ezdxf, sys
doc = ezdxf.new('R2010')
doc.styles.new('Sans', dxfattribs={'font': 'DejaVuSans.ttf'})
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0))
msp.add_text('Velmora 图纸', dxfattribs={'height': 8, 'style': 'Sans', 'color': 1}).set_placement((5, 20))
msp.add_text('Turned & narrow', dxfattribs={'height': 6, 'style': 'Sans', 'rotation': 20, 'width': 0.7}).set_placement((30, 35))
doc.saveas(sys.argv[1])
)";
    const auto made =
        velmora::testing::RunCommand({"/usr/bin/python3", script.string(), path.string()}, {.captureErrors = true});
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return path;
}

TEST(SvgExport, TextsAreTextElementsThatLookLikeTheBitmapRender) {
    velmora::testing::TempEnvironment env;
    Services services;
    const fs::path path = writeTextDrawing(env.tempDir());
    ASSERT_TRUE(fs::exists(path)) << "python3-ezdxf is needed to make the drawing";
    OdDbDatabasePtr db = readFile(services, path);
    constexpr int kW = 400, kH = 300;
    const std::string svg = exportSvg(db, kW, kH);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str()));
    std::string texts;
    for (pugi::xpath_node n : doc.select_nodes("//text")) texts += std::string(n.node().text().get()) + "|";
    EXPECT_EQ(texts, "Velmora |图纸|Turned & narrow|");
    EXPECT_FALSE(doc.select_node("//use")) << "no glyph outlines are left";
    EXPECT_NE(std::string(doc.select_node("//text").node().attribute("style").value()).find("fill:rgb(100%,0%,0%)"),
              std::string::npos);
    expectLooksLikeTheBitmapRender(db, svg, env.tempDir(), kW, kH);

    // the colour policy reaches the texts too
    pugi::xml_document grey;
    ASSERT_TRUE(grey.load_string(exportSvg(db, kW, kH, 2).c_str()));
    EXPECT_EQ(std::string(grey.select_node("//text").node().attribute("style").value()).find("fill:rgb(76,76,76)"), 0u);
}

TEST(SvgExport, ColourPolicyGreysTheStrokes) {
    Services services;
    OdDbDatabasePtr db = readFile(services, velmora::testing::SamplesDir("dxf") / "ASCII_R12.dxf");
    for (int policy : {1, 2}) {
        const std::string svg = exportSvg(db, 200, 150, policy);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(svg.c_str()));
        int coloured = 0, strokes = 0;
        for (pugi::xpath_node n : doc.select_nodes("//*[@style]")) {
            const std::string style = n.node().attribute("style").value();
            for (const char* key : {"stroke:rgb(", "fill:rgb("}) {
                const auto at = style.find(key);
                if (at == std::string::npos) continue;
                ++strokes;
                int r, g, b;
                ASSERT_EQ(std::sscanf(style.c_str() + at + std::strlen(key), "%d,%d,%d", &r, &g, &b), 3) << style;
                if (r != g || g != b) ++coloured;
            }
        }
        EXPECT_GT(strokes, 0);
        EXPECT_EQ(coloured, 0) << "policy " << policy;
    }
}

TEST(SvgExport, FailsWithAReasonWithoutAnOutputStream) {
    odSvgExportRegisterModule();
    OdGsModulePtr module = OdGsModule::cast(odrxDynamicLinker()->loadModule(L"TD_SvgExport", false).get());
    OdGsDevicePtr device = module->createDevice();
    device->onSize(OdGsDCRect(0, 10, 10, 0));
    try {
        device->update();
        FAIL() << "an update without output succeeded";
    } catch (const OdError& e) {
        EXPECT_NE(e.description().toUtf8().find("output"), std::string::npos) << e.description().toUtf8();
    }
}

// A page with one embedded 4x3 image, as cairo writes it.
std::string pageWithImage() {
    std::string page;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* svg = cairo_svg_surface_create_for_stream(write, &page, 50, 50);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 3);
    cairo_t* cr = cairo_create(svg);
    cairo_scale(cr, 5, 5);
    cairo_set_source_surface(cr, image, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    cairo_surface_destroy(svg);
    return page;
}

TEST(SvgExport, ImagesAreWrittenBesideThePage) {
    velmora::testing::TempEnvironment env;
    const std::string base = env.tempDir().string();
    struct Case {
        std::string imageBase, url, ext, expectedHref;  // empty href: the image stays inside the page
        const char* magic;
    } cases[] = {
        {base, "./", ".png", "./plan_1.png", "\x89PNG"},
        {base, "http://host/pics", ".png", "http://host/pics/plan_1.png", "\x89PNG"},
        {base, "./", ".jpg", "./plan_1.jpg", "\xFF\xD8"},
        {base, "", ".bmp", "plan_1.bmp", "BM"},
        {"", "./", ".png", "", nullptr},
    };
    const std::string page = pageWithImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageBase + " " + c.url + " " + c.ext);
        OdSvgPageSettings settings;
        settings.imageBase = c.imageBase;
        settings.imageUrl = c.url;
        settings.imageExt = c.ext;
        settings.imageStem = "plan";
        const std::string out = odSvgRewritePage(page, settings);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(out.c_str()));
        pugi::xpath_node image = doc.select_node("//image");
        ASSERT_TRUE(image);
        const std::string href = image.node().attribute("xlink:href").value();
        if (c.expectedHref.empty()) {
            EXPECT_EQ(href.rfind("data:image/png;base64,", 0), 0u);
            continue;
        }
        EXPECT_EQ(href, c.expectedHref);
        const fs::path file = fs::path(base) / ("plan_1" + c.ext);
        std::ifstream in(file, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        EXPECT_EQ(head.rfind(c.magic, 0), 0u) << file;
        fs::remove(file);
    }
    OdSvgPageSettings unknown;
    unknown.imageBase = base;
    unknown.imageExt = ".tga";
    EXPECT_THROW(odSvgRewritePage(page, unknown), OdError);
    EXPECT_THROW(odSvgRewritePage("<html/>", unknown), OdError);
}

}  // namespace
