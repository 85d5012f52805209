// Layers with named colours: saved as DWG they keep the colour's name and its book, where this
// reader and the independent one find them.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

// Two true-colour layers, one colour from a book and one named on its own.
constexpr const char* kLayersDxf =
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n100\nAcDbSymbolTable\n70\n2\n"
    "0\nLAYER\n5\n10\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nBooked\n70\n0\n62\n5\n"
    "420\n3368601\n430\nRAL CLASSIC$RAL 1000\n6\nContinuous\n"
    "0\nLAYER\n5\n11\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nNamed\n70\n0\n62\n3\n"
    "420\n65280\n430\nMeadow\n6\nContinuous\n"
    "0\nENDTAB\n0\nENDSEC\n0\nEOF\n";

// Each layer's colour name (group 430) as this reader reads the file, by layer name.
std::map<std::string, std::string> ColorNamesOf(const std::vector<std::uint8_t>& dwg) {
    const DwgReadResult read = ReadDwgAsDxf(dwg.data(), dwg.size());
    std::map<std::string, std::string> names;
    std::string layer;
    bool inLayer = false;
    for (const testing::Group& g : testing::ParseAsciiDxf(BinaryDxfToAscii(read.dxf))) {
        if (g.code == 0) inLayer = g.value == "LAYER";
        if (!inLayer) continue;
        if (g.code == 2) layer = g.value;
        if (g.code == 430) names[layer] = g.value;
    }
    return names;
}

// Each file's layers as the independent reader sees them, one JSON object a file.
std::vector<nlohmann::json> IndependentLayers(const std::vector<fs::path>& files) {
    return testing::IndependentScriptRows("dwg_layer_colors.mjs", files, "layers");
}

// From AC1018 on a layer's colour has room for its names: they travel with it.
TEST(LayerColours, NamesAndBooksAreSavedAndReadBack) {
    velmora::testing::TempEnvironment env;
    dbtest::Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, kLayersDxf);
    const std::map<std::string, std::string> expected = {{"Booked", "RAL CLASSIC$RAL 1000"}, {"Named", "Meadow"}};
    std::vector<fs::path> files;
    for (OdDb::DwgVersion v : {OdDb::vAC18, OdDb::vAC21, OdDb::vAC27, OdDb::vAC32}) {
        SCOPED_TRACE(odDbVersionName(v));
        const fs::path file =
            testing::SavedToFile(*db, OdDb::kDwg, v, env.tempDir() / (std::string(odDbVersionName(v)) + ".dwg"));
        EXPECT_EQ(ColorNamesOf(testing::ReadBytes(file)), expected);
        files.push_back(file);
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto layers = IndependentLayers(files);
    ASSERT_EQ(layers.size(), files.size());
    nlohmann::json booked = {{"rgb", 0x336699}, {"flag", 3}, {"name", "RAL 1000"}, {"book", "RAL CLASSIC"}};
    nlohmann::json named = {{"rgb", 0x00FF00}, {"flag", 1}, {"name", "Meadow"}, {"book", ""}};
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        // From AC1021 on that reader hands over only the first character of a colour's names.
        if (i == 1) {  // the files from AC1021 on
            booked["name"] = "R";
            booked["book"] = "R";
            named["name"] = "M";
        }
        EXPECT_EQ(layers[i]["Booked"], booked);
        EXPECT_EQ(layers[i]["Named"], named);
    }
}

}  // namespace
}  // namespace dwgio
