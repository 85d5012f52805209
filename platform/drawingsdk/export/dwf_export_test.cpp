#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/export/dwf_export_module.h"
#include "platform/drawingsdk/io/dwf/w2d_stream.h"
#include "platform/drawingsdk/gs/palette.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"
#include "platform/drawingsdk/db/db_layout.h"

namespace {

namespace fs = std::filesystem;

using dbtest::Services;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

OdDbDatabasePtr readDxf(Services& services, const fs::path& path) {
    const std::string bytes = slurp(path);
    return dbtest::ReadDxfText(services, bytes);
}

// The record as the conversion fills it.
DwfExportParams conversionParams(const OdDwf7ExportModulePtr& module, OdDbDatabase* db, const fs::path& out) {
    DwfExportParams p = module->defaultParams();
    p.database = db;
    p.fileName = OdString(out.string());
    p.format = 2;
    p.version = 600;
    p.background = ODRGB(255, 255, 255);
    p.palette = odcmAcadLightPalette();
    p.forceInitialViewToExtents = true;
    p.allLayouts = true;
    p.embedFonts = false;
    p.plotStyles = true;
    return p;
}

OdDwf7ExportModulePtr loadModule() {
    odDwfExportRegisterModule();
    return OdDwf7ExportModule::cast(odrxDynamicLinker()->loadApp(L"TD_Dwf7Export", false).get());
}

// The package's entries by name, read through libzip after the DWF header.
std::map<std::string, std::string> openPackage(const std::string& file) {
    std::map<std::string, std::string> entries;
    EXPECT_EQ(file.compare(0, 12, "(DWF V06.00)"), 0);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(file.data() + 12, file.size() - 12, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        ADD_FAILURE() << "not a ZIP after the header: " << zip_error_strerror(&error);
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, content.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(f);
        entries[stat.name] = content;
    }
    zip_close(archive);
    return entries;
}

TEST(DwfExport, PackageHoldsAManifestAndASheetPerLayout) {
    velmora::testing::TempEnvironment env;
    Services services;
    auto module = loadModule();
    ASSERT_TRUE(module);
    for (const char* name : {"ASCII_R12.dxf", "MODEL.dxf"}) {
        SCOPED_TRACE(name);
        OdDbDatabasePtr db = readDxf(services, velmora::testing::SamplesDir("dxf") / name);
        const OdString activeBefore = OdDbLayout::cast(db->currentLayoutId().openObject().get())->getLayoutName();
        const fs::path out = env.tempDir() / "sheet.dwf";
        module->create()->exportDwf(conversionParams(module, db, out));
        EXPECT_EQ(OdDbLayout::cast(db->currentLayoutId().openObject().get())->getLayoutName(), activeBefore);

        auto entries = openPackage(slurp(out));
        ASSERT_TRUE(entries.count("manifest.xml"));
        pugi::xml_document manifest;
        ASSERT_TRUE(manifest.load_string(entries["manifest.xml"].c_str()));
        EXPECT_STREQ(manifest.document_element().name(), "dwf:Manifest");
        auto sections = manifest.select_nodes("//dwf:Section");
        EXPECT_EQ(sections.size(), db->layoutIds().size());
        std::size_t polylines = 0;
        for (pugi::xpath_node section : sections) {
            const std::string descriptorName = section.node().child("dwf:Resource").attribute("href").value();
            ASSERT_TRUE(entries.count(descriptorName)) << descriptorName;
            pugi::xml_document descriptor;
            ASSERT_TRUE(descriptor.load_string(entries[descriptorName].c_str()));
            pugi::xpath_node graphics = descriptor.select_node("//ePlot:GraphicResource");
            ASSERT_TRUE(graphics);
            EXPECT_STREQ(graphics.node().attribute("mime").value(), "application/x-w2d");
            const std::string w2dName = graphics.node().attribute("href").value();
            ASSERT_TRUE(entries.count(w2dName)) << w2dName;
            for (const OdW2dPrimitive& p : odW2dRead(entries[w2dName]).primitives)
                polylines += p.kind == OdW2dPrimitive::kPolyline;
        }
        EXPECT_GT(polylines, 0u) << "no lines reached the graphics";
    }
}

TEST(DwfExport, FailuresCarryTheirReason) {
    velmora::testing::TempEnvironment env;
    Services services;
    auto module = loadModule();
    OdDbDatabasePtr db = readDxf(services, velmora::testing::SamplesDir("dxf") / "ASCII_R12.dxf");
    struct Case {
        const char* what;
        std::function<void(DwfExportParams&)> change;
        const char* reason;
    } cases[] = {
        {"old version", [](DwfExportParams& p) { p.version = 55; }, "version 55"},
        {"no folder", [&](DwfExportParams& p) { p.fileName = OdString((env.tempDir() / "none/x.dwf").string()); },
         "could not be written"},
        {"no drawing", [](DwfExportParams& p) { p.database = nullptr; }, "no drawing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DwfExportParams p = conversionParams(module, db, env.tempDir() / "x.dwf");
        c.change(p);
        try {
            module->create()->exportDwf(p);
            ADD_FAILURE() << "the export succeeded";
        } catch (const OdError& e) {
            EXPECT_NE(e.description().toUtf8().find(c.reason), std::string::npos) << e.description().toUtf8();
        }
    }
}

}  // namespace
