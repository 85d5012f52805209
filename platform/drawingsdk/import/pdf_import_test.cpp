#include "platform/drawingsdk/import/pdf_import.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/drawingsdk/db/db_curves.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_misc_entities.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/import/od_importer.h"
#include "testing/samples.h"

namespace {

namespace fs = std::filesystem;
constexpr double kMm = 25.4 / 72.0;

// Two A6 pages: page 1 with a line, a curve, a filled box and a Chinese text; page 2 a line.
fs::path MakeTestPdf() {
    const fs::path path = fs::temp_directory_path() / ("velmora_pdf_import_" + std::to_string(::getpid()) + ".pdf");
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 300, 400);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_move_to(cr, 10, 20);
    cairo_line_to(cr, 110, 20);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 10, 100);
    cairo_curve_to(cr, 50, 50, 100, 150, 140, 100);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 150, 200, 50, 40);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, 20, 300);
    cairo_show_text(cr, "图纸ABC");
    cairo_show_page(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 300, 400);
    cairo_stroke(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return path;
}

class TestHost : public OdDbHostAppServices {
public:
    void addRef() override {}
    void release() override {}
};

struct Imported {
    OdImportResult loaded = kImportFailed, result = kImportFailed;
    unsigned pages = 0;
    OdDbDatabasePtr db;
    std::vector<std::pair<int, int>> progress;
};

Imported Import(const fs::path& pdf, unsigned first, unsigned count, bool cancelAtSecond = false) {
    static TestHost host;
    odPdfImportRegisterModule();
    OdImportModulePtr module(odrxDynamicLinker()->loadModule(L"TD_PdfImport", false));
    OdPdfImporterPtr importer(module->create());
    Imported out;
    out.db = host.createDatabase();
    auto props = importer->properties();
    props->putAt(L"Database", OdRxVariantValue::createObject(OdRxObjectPtr(out.db.get())).get());
    props->putAt(L"PdfPath", OdRxVariantValue::createObject(OdString(std::string_view(pdf.string()))).get());
    props->putAt(L"PageStart", OdRxVariantValue::createObject(first).get());
    props->putAt(L"PageNumber", OdRxVariantValue::createObject(count).get());
    out.loaded = importer->load();
    out.pages = importer->getPageCount();
    importer->setProgressCallback([&](int done, int total) {
        out.progress.emplace_back(done, total);
        return !(cancelAtSecond && done == 1);
    });
    if (out.loaded == kImportOk) out.result = importer->import();
    return out;
}

std::vector<OdDbEntityPtr> Entities(OdDbDatabase* db) {
    std::vector<OdDbEntityPtr> out;
    OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject().get());
    for (auto it = space->newIterator(); !it->done(); it->step()) out.push_back(it->entity());
    return out;
}

TEST(PdfImportTest, PathsFillsAndTextsOfTwoPages) {
    const fs::path pdf = MakeTestPdf();
    Imported imported = Import(pdf, 0, 0);
    fs::remove(pdf);
    ASSERT_EQ(imported.loaded, kImportOk);
    ASSERT_EQ(imported.result, kImportOk);
    EXPECT_EQ(imported.pages, 2u);
    EXPECT_EQ(imported.progress, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));

    const double pageWidth = 300 * kMm, pageHeight = 400 * kMm;
    bool redLine = false, curve = false, box = false, text = false, latinText = false, secondPage = false;
    for (const OdDbEntityPtr& entity : Entities(imported.db.get())) {
        if (auto line = OdDbPolyline::cast(entity.get())) {
            OdGePoint2d a, b;
            line->getPointAt(0, a);
            line->getPointAt(line->numVerts() - 1, b);
            if (std::abs(a.x - 10 * kMm) < 1e-3 && std::abs(a.y - (pageHeight - 20 * kMm)) < 1e-3 &&
                std::abs(b.x - 110 * kMm) < 1e-3)
                redLine = entity->color().red() == 255 && entity->color().blue() == 0;
            if (a.x > pageWidth) secondPage = std::abs(a.x - pageWidth * 1.1) < 1e-3 && std::abs(a.y - pageHeight) < 1e-3;
        }
        if (auto spline = OdDbSpline::cast(entity.get())) curve = spline->degree() == 3 && spline->controlPoints().size() == 4;
        if (auto hatch = OdDbHatch::cast(entity.get())) {
            OdGeExtents3d ext;
            hatch->getGeomExtents(ext);
            box = hatch->isSolidFill() && std::abs(ext.minPoint().x - 150 * kMm) < 1e-3 &&
                  std::abs(ext.maxPoint().y - (pageHeight - 200 * kMm)) < 1e-3;
        }
        if (auto t = OdDbText::cast(entity.get())) {
            // A font change may split the line into spans; the Chinese one starts it.
            if (t->textString() == L"图纸")
                text = std::abs(t->height() - 12 * kMm) < 1e-3 && std::abs(t->position().x - 20 * kMm) < 0.01 &&
                       std::abs(t->position().y - (pageHeight - 300 * kMm)) < 0.01;
            latinText = latinText || t->textString().str().find(L"ABC") != std::wstring::npos;
        }
    }
    EXPECT_TRUE(redLine);
    EXPECT_TRUE(curve);
    EXPECT_TRUE(box);
    EXPECT_TRUE(text);
    EXPECT_TRUE(latinText);
    EXPECT_TRUE(secondPage);
}

TEST(PdfImportTest, PageRangeCancelAndBadFiles) {
    const fs::path pdf = MakeTestPdf();
    Imported second = Import(pdf, 1, 1);
    ASSERT_EQ(second.result, kImportOk);
    const auto entities = Entities(second.db.get());
    ASSERT_EQ(entities.size(), 1u);
    OdGePoint2d start;
    OdDbPolyline::cast(entities[0].get())->getPointAt(0, start);
    EXPECT_NEAR(start.x, 0, 1e-9);

    Imported cancelled = Import(pdf, 0, 0, true);
    EXPECT_EQ(cancelled.result, kImportCancelled);
    EXPECT_EQ(Import(pdf, 5, 0).result, kImportFailed);
    fs::remove(pdf);

    Imported missing = Import(fs::temp_directory_path() / "velmora_no_such.pdf", 0, 0);
    EXPECT_EQ(missing.loaded, kImportFailed);
    EXPECT_EQ(missing.pages, 0u);
}

TEST(PdfImportTest, PlotsOfAnotherCadProgram) {
    for (const char* name : {"librecad-entities-2d.pdf", "librecad-TS1.pdf", "ezdxf-text.pdf"}) {
        Imported imported = Import(velmora::testing::SamplesDir("pdf") / name, 0, 0);
        ASSERT_EQ(imported.result, kImportOk) << name;
        EXPECT_GE(imported.pages, 1u);
        EXPECT_GT(Entities(imported.db.get()).size(), 3u) << name;
    }
}

}  // namespace
