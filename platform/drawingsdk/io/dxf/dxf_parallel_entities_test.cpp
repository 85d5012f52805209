// Entities built ahead on several threads must give the drawing one thread reads: the same DXF
// written from it, the same warnings, the same error, wherever the pieces are cut.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dxf/dxf_parallel_entities.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "testing/samples.h"

namespace {

namespace fs = std::filesystem;

class WarnedServices : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString& message) override { warnings.push_back(message.toUtf8()); }
    using OdDbHostAppServices2::warning;
    std::vector<std::string> warnings;
};

struct Outcome {
    std::string error;
    std::vector<std::string> warnings;
    std::string dxf;
};

Outcome Read(const std::string& bytes, const DxfEntitySplit& split) {
    WarnedServices services;
    Outcome out;
    try {
        OdDbDatabasePtr db = services.createDatabase(false);
        odDxfRead(*db, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr, nullptr, &split);
        OdMemoryStreamPtr stream = OdMemoryStream::createNew();
        db->writeFile(stream.get(), OdDb::kDxf, OdDb::vAC32);
        out.dxf.assign(stream->data().begin(), stream->data().end());
    } catch (const OdError& e) {
        out.error = e.description().toUtf8();
    }
    out.warnings = services.warnings;
    return out;
}

constexpr DxfEntitySplit kOneThread{size_t(1) << 40, 1};
// Pieces of a few groups, of a few entities and of many.
constexpr DxfEntitySplit kSplits[] = {{23, 3}, {61, 2}, {400, 4}, {4096, 3}};

// Large pieces for the sample drawings, whose sizes vary.
constexpr DxfEntitySplit kSampleSplits[] = {{211, 3}, {8192, 4}};

template <size_t N>
void ExpectSameAsOneThread(const std::string& bytes, const std::string& what, const DxfEntitySplit (&splits)[N]) {
    const Outcome serial = Read(bytes, kOneThread);
    for (const DxfEntitySplit& split : splits) {
        const Outcome parallel = Read(bytes, split);
        const std::string where = what + " in pieces of " + std::to_string(split.pieceBytes);
        EXPECT_EQ(parallel.error, serial.error) << where;
        EXPECT_EQ(parallel.warnings, serial.warnings) << where;
        EXPECT_TRUE(parallel.dxf == serial.dxf) << where;
    }
}

const char kTables[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  9\n$HANDSEED\n  5\n400\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
    "  0\nLAYER\n  5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n0\n 70\n0\n 62\n7\n"
    "  0\nLAYER\n  5\n11\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\nWalls\n 70\n0\n 62\n1\n"
    "  0\nENDTAB\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n330\n0\n100\nAcDbSymbolTable\n 70\n2\n"
    "  0\nBLOCK_RECORD\n  5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n*Model_Space\n"
    "  0\nBLOCK_RECORD\n  5\n1E\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n*Paper_Space\n"
    "  0\nENDTAB\n  0\nENDSEC\n";

std::string Line(int handle, const char* layer = "Walls") {
    return "  0\nLINE\n  5\n" + std::to_string(100 + handle) + "\n330\n1F\n100\nAcDbEntity\n  8\n" + layer +
           "\n100\nAcDbLine\n 10\n" + std::to_string(handle) + ".5\n 20\n0\n 30\n0\n 11\n1\n 21\n2\n 31\n0\n";
}

std::string Drawing(const std::string& entities) {
    return std::string(kTables) + "  0\nSECTION\n  2\nENTITIES\n" + entities +
           "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n"
           "  0\nENDSEC\n  0\nEOF\n";
}

// Files made to put cuts where a reader could go wrong.
TEST(DxfParallelEntities, ReadLikeOneThreadAtEveryKindOfCut) {
    std::string many;
    for (int i = 0; i < 40; ++i) many += Line(i);
    const std::string text =
        "  0\nTEXT\n  5\n90\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbText\n 10\n1\n 20\n1\n 30\n0\n 40\n2.5\n"
        "  1\n0\n  1\nLINE\n 70\n     0\n  0\nLINE\n100\nAcDbText\n";
    const std::string polyline =
        "  0\nPOLYLINE\n  5\n80\n330\n1F\n100\nAcDbEntity\n  8\nWalls\n100\nAcDb2dPolyline\n 66\n1\n 70\n0\n";
    std::string vertices;
    for (int i = 0; i < 12; ++i)
        vertices += "  0\nVERTEX\n  5\n" + std::to_string(200 + i) + (i % 2 ? "\n330\n80" : "") + "\n 10\n" +
                    std::to_string(i) + "\n 20\n0\n 30\n0\n";
    const std::string seqend = "  0\nSEQEND\n  5\n8F\n  8\nWalls\n";
    std::string newLayer;
    for (int i = 0; i < 30; ++i) newLayer += Line(400 + i, "New");
    const std::string insert =
        "  0\nINSERT\n  5\nA0\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockReference\n 66\n1\n  2\n*Paper_Space\n"
        " 10\n0\n 20\n0\n 30\n0\n  0\nATTRIB\n  5\nA1\n100\nAcDbEntity\n  8\n0\n100\nAcDbText\n 10\n0\n"
        " 20\n0\n 30\n0\n 40\n1\n  1\nvalue\n100\nAcDbAttribute\n  2\nTAG\n 70\n0\n  0\nSEQEND\n  5\nA2\n";
    const struct {
        const char* what;
        std::string entities;
    } cases[] = {
        {"a single entity", Line(1)},
        {"no entity", ""},
        {"lines", many},
        {"texts whose values read \"0\" and \"LINE\"", text + many + text},
        {"a polyline's vertices", many + polyline + vertices + seqend + many},
        {"vertices without a polyline", many + vertices + seqend + many},
        {"attributes", insert + many + insert},
        {"a layer the tables lack, made by the reader", many + Line(50, "New") + many + Line(51, "new")},
        {"runs of entities left to the reader among built ones", many + newLayer + many + newLayer},
        {"a handle defined later", many + "  0\nCIRCLE\n  5\n300\n102\n{ACAD_XDICTIONARY\n360\nC\n102\n}\n330\n1F\n"
                                          "100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n 10\n0\n 20\n0\n 30\n0\n 40\n1\n" +
                                          many},
        {"a handle used twice", many + Line(5) + many},
        {"a number that is not finite", many + "  0\nCIRCLE\n  5\n301\n330\n1F\n100\nAcDbEntity\n  8\n0\n"
                                                "100\nAcDbCircle\n 10\nnan\n 20\ninf\n 30\n0\n 40\n1\n" + many},
        {"a comment", "999\nbefore\n" + many},
        {"an unknown entity", many + "  0\nWIDGET\n  5\n302\n330\n1F\n  8\n0\n  1\nkept\n" + many},
        {"a damaged group code", many + "  x\nLINE\n" + many},
        {"a damaged number", many + "  0\nCIRCLE\n  5\n303\n330\n1F\n 40\none\n" + many},
    };
    for (const auto& c : cases) ExpectSameAsOneThread(Drawing(c.entities), c.what, kSplits);
    // Cut short inside the entities.
    const std::string whole = Drawing(many + polyline + vertices);
    for (size_t end : {whole.size() / 2, whole.size() - 40}) ExpectSameAsOneThread(whole.substr(0, end), "a cut file", kSplits);
}

TEST(DxfParallelEntities, ReadTheSampleDrawingsLikeOneThread) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(velmora::testing::SamplesDir()))
        if (entry.is_regular_file() && entry.path().extension() == ".dxf") files.push_back(entry.path());
    ASSERT_GT(files.size(), 100u);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSameAsOneThread(bytes, file.string(), kSampleSplits);
    }
}

TEST(DxfParallelEntities, CutsFallOnCodeZeroBeforeAName) {
    const struct {
        std::string text;
        size_t from, cut;
    } cases[] = {
        {"  0\nLINE\n", 0, 0},
        {"  0\r\nLINE\r\n", 0, 0},
        {"0\nLINE\n", 3, 7},                                 // from inside a line: the next line
        {"  1\n  0\n  8\nL0\n  0\nLINE\n", 0, 15},           // a value "0" before a code
        {" 70\n     0\n  0\nTEXT\n", 0, 11},                 // a value "     0"
        {"  0\n-5\n  0\n3DFACE\n  0\nARC\n", 0, 18},         // names that could be numbers are passed over
        {"  0\n\n  0\n", 0, 9},                              // an empty line, and "0" on the last line
        {"  8\nL0\n", 0, 7},
    };
    for (const auto& c : cases) {
        const auto* data = reinterpret_cast<const uint8_t*>(c.text.data());
        EXPECT_EQ(dxfEntityCut(data, c.from, c.text.size()), c.cut) << c.text;
    }
}

}  // namespace
