// Texts kept as text on the vector outputs land where the bitmap render puts their outlines.

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/drawingsdk/export/svg_page_rewrite.h"
#include "platform/drawingsdk/gs/cairo_painter.h"
#include "platform/drawingsdk/gs/glyph_runs.h"
#include "platform/drawingsdk/text/font_cache.h"
#include "platform/drawingsdk/text/shx_font.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 320, kH = 200;

// A shape font with one stroked letter "L".
std::shared_ptr<const OdFont> shapeFontWithL() {
    auto put16 = [](std::vector<std::uint8_t>& out, unsigned v) {
        out.push_back(std::uint8_t(v & 0xFF));
        out.push_back(std::uint8_t(v >> 8));
    };
    const std::vector<std::pair<unsigned, std::vector<std::uint8_t>>> shapes = {
        {0, {'F', 0, 10, 2, 0, 0}}, {'L', {'L', 0, 0x01, 0xA4, 0x02, 0xAC, 0x01, 0x50, 0x00}}};
    const std::string signature = "AutoCAD-86 shapes 1.0\r\n\x1A";
    std::vector<std::uint8_t> file(signature.begin(), signature.end());
    put16(file, 0);
    put16(file, 0xFF);
    put16(file, unsigned(shapes.size()));
    for (const auto& [number, def] : shapes) {
        put16(file, number);
        put16(file, unsigned(def.size()));
    }
    for (const auto& [number, def] : shapes) file.insert(file.end(), def.begin(), def.end());
    return OdShxFont::parse("l.shx", file);
}

std::unique_ptr<OdGsDisplayList> textList(std::shared_ptr<const OdTextLayout> layout) {
    auto list = std::make_unique<OdGsDisplayList>();
    list->beginEntity(1);
    OdGsTraits traits;
    traits.color = OdGsColor::rgb(0x000000);
    list->setTraits(traits);
    list->addText(*layout, OdAffine2d{});
    list->endEntity();
    list->finish();
    return list;
}

// White page, the list drawn in pixels with drawing units as pixels and y up.
void paintPage(cairo_t* cr, const OdGsDisplayList& list) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    OdGsPaintStyle style;
    style.background = ODRGB(255, 255, 255);
    OdGsCairoPainter painter(cr, style, OdAffine2d{1, 0, 0, -1, 0, kH}, OdGsBox{0, 0, kW, kH});
    painter.draw(list);
}

struct Ink {
    std::vector<bool> mask;
    double count = 0, cx = 0, cy = 0;
};

Ink inkOf(cairo_surface_t* image) {
    cairo_surface_flush(image);
    Ink ink;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    if (w != kW || h != kH) return ink;
    ink.mask.assign(std::size_t(w * h), false);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* px = data + y * stride + x * 4;
            if ((px[0] + px[1] + px[2]) / 3 >= 128) continue;
            ink.mask[std::size_t(y * w + x)] = true;
            ink.count += 1;
            ink.cx += x;
            ink.cy += y;
        }
    if (ink.count > 0) {
        ink.cx /= ink.count;
        ink.cy /= ink.count;
    }
    return ink;
}

// Share of a's ink that lies within `reach` pixels of b's ink.
double covered(const Ink& a, const Ink& b, int reach) {
    double hit = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!a.mask[std::size_t(y * kW + x)]) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < kW && v < kH && b.mask[std::size_t(v * kW + u)];
                }
            hit += near;
        }
    return a.count > 0 ? hit / a.count : 0.0;
}

cairo_surface_t* bitmapOf(const OdGsDisplayList& list) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_t* cr = cairo_create(image);
    paintPage(cr, list);
    cairo_destroy(cr);
    return image;
}

cairo_surface_t* pdfPictureOf(const OdGsDisplayList& list, const fs::path& folder) {
    const fs::path pdf = folder / "text.pdf", stem = folder / "pdfpage";
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), kW, kH);
    odgsKeepTextsAsText(surface);
    cairo_t* cr = cairo_create(surface);
    paintPage(cr, list);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const auto rendered = velmora::testing::RunCommand(
        {"pdftoppm", "-r", "72", "-png", "-singlefile", pdf.string(), stem.string()}, {.captureErrors = true});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.output;
    return cairo_image_surface_create_from_png((stem.string() + ".png").c_str());
}

class Collector : public OdGsGlyphRunListener {
public:
    void glyphRunShown(const OdGsGlyphRun& run) override { runs.push_back(run); }
    std::vector<OdGsGlyphRun> runs;
};

std::string svgPageOf(const OdGsDisplayList& list) {
    std::string page;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    Collector collector;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(write, &page, kW, kH);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    odgsKeepTextsAsText(surface, &collector);
    cairo_t* cr = cairo_create(surface);
    paintPage(cr, list);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return odSvgRewritePage(page, OdSvgPageSettings{}, collector.runs);
}

cairo_surface_t* svgPictureOf(const std::string& svg, const fs::path& folder) {
    const fs::path file = folder / "text.svg", png = folder / "svgpage.png";
    std::ofstream(file, std::ios::binary) << svg;
    const auto converted = velmora::testing::RunCommand(
        {"rsvg-convert", "-b", "white", "-o", png.string(), file.string()}, {.captureErrors = true});
    EXPECT_EQ(converted.exitCode, 0) << converted.output;
    return cairo_image_surface_create_from_png(png.c_str());
}

struct Case {
    const char* name;
    std::u32string text;
    double rotation = 0, widthFactor = 1, oblique = 0;
    bool backward = false, upsideDown = false;
    bool multiLine = false;
};

std::shared_ptr<const OdTextLayout> layoutOf(const Case& c, const OdFontSet& fonts) {
    if (c.multiLine) {
        OdMultiLineText t;
        t.contents = c.text;
        t.fonts = fonts;
        t.height = 16;
        t.rotation = c.rotation;
        t.location = {30, 170};
        return std::make_shared<OdTextLayout>(layoutMultiLineText(t));
    }
    OdSingleLineText t;
    t.text = c.text;
    t.fonts = fonts;
    t.height = 20;
    t.widthFactor = c.widthFactor;
    t.oblique = c.oblique;
    t.rotation = c.rotation;
    t.backward = c.backward;
    t.upsideDown = c.upsideDown;
    t.horizontalMode = OdTextHorizontalMode::kMiddle;  // the text sits around the page's centre whatever its frame
    t.position = t.alignmentPoint = {kW / 2.0, kH / 2.0};
    return std::make_shared<OdTextLayout>(layoutSingleLineText(t));
}

std::string svgTextContent(const std::string& svg, int& texts, int& glyphUses) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(svg.c_str()));
    std::string all;
    texts = 0;
    glyphUses = 0;
    for (pugi::xpath_node n : doc.select_nodes("//text")) {
        ++texts;
        for (pugi::xml_node part : n.node().children())
            all += part.type() == pugi::node_pcdata ? part.value() : part.text().get();
        all += "|";
    }
    glyphUses = int(doc.select_nodes("//use | //symbol").size());
    return all;
}

TEST(TextAsText, VectorTextsLandWhereTheBitmapDrawsThem) {
    velmora::testing::TempEnvironment env;
    const OdFontSet sans{OdFontCache::instance().defaultFont(), nullptr};
    ASSERT_TRUE(sans.primary && sans.primary->faceInfo());
    const Case cases[] = {
        {"plain", U"Velmora 图纸 Ag"},
        {"rotated", U"Velmora 图纸", 0.5},
        {"narrow and oblique", U"Velmora 图纸", 0.0, 0.6, 0.3},
        {"backward", U"Velmora", 0.2, 1.0, 0.0, true, false},
        {"upside down", U"Velmora", 0.0, 1.0, 0.0, false, true},
        {"two lines", U"Line one\\PLine 中文 two", 0.1, 1, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto listPtr = textList(layoutOf(c, sans));
        const OdGsDisplayList& list = *listPtr;
        cairo_surface_t* bitmap = bitmapOf(list);
        const Ink reference = inkOf(bitmap);
        ASSERT_GT(reference.count, 100);

        cairo_surface_t* pdf = pdfPictureOf(list, env.tempDir());
        const Ink fromPdf = inkOf(pdf);
        // the PDF shows the same glyphs at the same places: near pixel for pixel
        EXPECT_NEAR(fromPdf.count, reference.count, 0.15 * reference.count);
        EXPECT_NEAR(fromPdf.cx, reference.cx, 1.0);
        EXPECT_NEAR(fromPdf.cy, reference.cy, 1.0);
        EXPECT_GT(covered(fromPdf, reference, 1), 0.95);
        EXPECT_GT(covered(reference, fromPdf, 1), 0.95);

        int texts = 0, glyphUses = 0;
        const std::string svg = svgPageOf(list);
        const std::string content = svgTextContent(svg, texts, glyphUses);
        EXPECT_GE(texts, 1);
        EXPECT_EQ(glyphUses, 0) << "every glyph run became text";
        // the SVG viewer lays the text out with its own font machinery: close, not exact
        cairo_surface_t* fromSvgImage = svgPictureOf(svg, env.tempDir());
        const Ink fromSvg = inkOf(fromSvgImage);
        EXPECT_NEAR(fromSvg.count, reference.count, 0.3 * reference.count);
        EXPECT_NEAR(fromSvg.cx, reference.cx, 3.0);
        EXPECT_NEAR(fromSvg.cy, reference.cy, 3.0);
        EXPECT_GT(covered(fromSvg, reference, 2), 0.85);
        cairo_surface_destroy(fromSvgImage);
        cairo_surface_destroy(pdf);
        cairo_surface_destroy(bitmap);
    }
}

TEST(TextAsText, SvgTextsCarryTheirCharactersFontsAndColour) {
    const OdFontSet sans{OdFontCache::instance().defaultFont(), nullptr};
    Case c{"escaped", U"  a<b & \"c\"\x01  中文"};
    auto layout = std::make_shared<OdTextLayout>(*layoutOf(c, sans));
    for (auto& g : layout->glyphs) g.color = {OdTextColor::Kind::kTrueColor, 0xFF0000};
    const std::string svg = svgPageOf(*textList(layout));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str()));
    const auto texts = doc.select_nodes("//text");
    ASSERT_EQ(texts.size(), 2u) << svg;  // the Latin font's run and the Chinese fallback's run
    const pugi::xml_node latin = texts[0].node(), chinese = texts[1].node();
    // a control character XML cannot carry keeps its place as the replacement character
    EXPECT_EQ(std::string(latin.text().get()), "  a<b & \"c\"\uFFFD  ");
    EXPECT_STREQ(latin.attribute("xml:space").value(), "preserve");
    EXPECT_EQ(std::string(chinese.text().get()), "中文");
    EXPECT_NE(std::string(chinese.attribute("font-family").value()).find("WenQuanYi"), std::string::npos);
    EXPECT_NE(std::string(latin.attribute("style").value()).find("fill:rgb(100%,0%,0%)"), std::string::npos);
    EXPECT_GT(latin.attribute("font-size").as_double(), 20.0);  // the em is taller than the caps
    // one position per character
    std::istringstream xs(latin.attribute("x").value());
    int positions = 0;
    for (double v; xs >> v;) ++positions;
    EXPECT_EQ(positions, 14);
}

TEST(TextAsText, ShapeFontTextsStayStrokes) {
    const OdFontSet shapes{shapeFontWithL(), nullptr};
    ASSERT_TRUE(shapes.primary);
    Case c{"shape", U"LL中"};
    const std::string svg = svgPageOf(*textList(layoutOf(c, shapes)));
    int texts = 0, glyphUses = 0;
    EXPECT_EQ(svgTextContent(svg, texts, glyphUses), "中|") << "only the fallback's character is text";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str()));
    EXPECT_GE(doc.select_nodes("//path[contains(@style,'stroke:rgb')]").size(), 1u) << svg;
}

}  // namespace
