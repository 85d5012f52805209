// A text DXF file large enough for its entities to be read on several threads gives the database
// that the same groups in a binary file give, which the reader reads alone; faults after many
// entities are reported at their own line.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"

namespace {

using dbtest::Services;
using dwgio::DxfGroupWriter;

constexpr int kEntities = 6000;

// A drawing of many entities of the kinds that need care: names of layers the file never
// defines, polylines with their vertices, comments between entities, an entity without a
// handle, and a number that is not finite.
std::string binaryDrawing() {
    std::string out(dwgio::kBinaryDxfSentinel, sizeof dwgio::kBinaryDxfSentinel);
    DxfGroupWriter w(out);
    w.ascii(0, "SECTION");
    w.ascii(2, "HEADER");
    w.ascii(9, "$ACADVER");
    w.ascii(1, "AC1015");
    w.ascii(0, "ENDSEC");
    // layer 0 only: WALLS is made by the reader when an entity names it
    w.ascii(0, "SECTION");
    w.ascii(2, "TABLES");
    w.ascii(0, "TABLE");
    w.ascii(2, "LAYER");
    w.handle(5, 2);
    w.integer(70, 1);
    w.ascii(0, "LAYER");
    w.handle(5, 0x10);
    w.ascii(100, "AcDbSymbolTableRecord");
    w.ascii(100, "AcDbLayerTableRecord");
    w.ascii(2, "0");
    w.integer(70, 0);
    w.integer(62, 7);
    w.ascii(0, "ENDTAB");
    w.ascii(0, "ENDSEC");
    w.ascii(0, "SECTION");
    w.ascii(2, "ENTITIES");
    std::uint64_t handle = 0x1000;
    for (int i = 0; i < kEntities; ++i) {
        const double x = i * 0.25, y = (i % 97) * 0.5;
        switch (i % 7) {
            case 0:
                w.ascii(0, "LINE");
                w.handle(5, handle++);
                w.ascii(100, "AcDbEntity");
                w.ascii(8, "0");
                w.ascii(100, "AcDbLine");
                w.point(10, x, y, 0);
                w.point(11, x + 1, y + 2, 0);
                break;
            case 1:
                w.ascii(0, "CIRCLE");
                w.handle(5, handle++);
                w.ascii(8, "WALLS");
                w.point(10, x, y, 0);
                w.real(40, 1.5);
                break;
            case 2:
                w.ascii(0, "TEXT");
                w.handle(5, handle++);
                w.ascii(8, "0");
                w.point(10, x, y, 0);
                w.real(40, 2.5);
                w.ascii(1, "text " + std::to_string(i));
                break;
            case 3:
                w.ascii(0, "LWPOLYLINE");
                w.handle(5, handle++);
                w.ascii(8, "0");
                w.integer(90, 3);
                w.integer(70, 1);
                for (int k = 0; k < 3; ++k) w.point2(10, x + k, y - k);
                break;
            case 4:
                w.ascii(0, "POLYLINE");
                w.handle(5, handle++);
                w.ascii(8, "0");
                w.integer(66, 1);
                w.point(10, 0, 0, 0);
                w.integer(70, 0);
                for (int k = 0; k < 2; ++k) {
                    w.ascii(0, "VERTEX");
                    w.handle(5, handle++);
                    w.ascii(8, "0");
                    w.point(10, x + k, y, 0);
                }
                w.ascii(0, "SEQEND");
                w.handle(5, handle++);
                w.ascii(8, "0");
                break;
            case 5:
                w.ascii(999, "a comment between entities");
                w.ascii(0, "POINT");
                w.handle(5, handle++);
                w.ascii(8, "0");
                w.point(10, x, y, 0);
                break;
            case 6:
                w.ascii(0, "LINE");
                w.ascii(8, "0");
                if (i == 2000) w.real(39, std::numeric_limits<double>::quiet_NaN());
                w.point(10, x, y, 0);
                w.point(11, x, y + 1, 0);
                break;
        }
    }
    w.ascii(0, "ENDSEC");
    w.ascii(0, "EOF");
    return out;
}

std::string savedAsDxf(OdDbDatabase& db) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    db.writeFile(stream.get(), OdDb::kDxf, OdDb::vAC15);
    return std::string(stream->data().begin(), stream->data().end());
}

}  // namespace

TEST(DxfEntityPrebuilder, ATextFileReadOnThreadsGivesTheDatabaseTheReaderAloneGives) {
    Services services;
    const std::string binary = binaryDrawing();
    const std::string text = dwgio::BinaryDxfToAscii(binary);
    OdDbDatabasePtr fromBinary = dbtest::ReadDxfText(services, binary);
    OdDbDatabasePtr fromText = dbtest::ReadDxfText(services, text);
    const std::string expected = savedAsDxf(*fromBinary), saved = savedAsDxf(*fromText);
    EXPECT_NE(expected.find("WALLS"), std::string::npos);
    EXPECT_TRUE(saved == expected) << "the DXF saved from the text file differs from the binary file's";
}

TEST(DxfEntityPrebuilder, AFaultAfterManyEntitiesIsReportedAtItsLine) {
    Services services;
    std::string text = dwgio::BinaryDxfToAscii(binaryDrawing());
    // the x of the 4,500th entity's first point cannot be read
    size_t at = 0;
    for (int n = 0; n < 4500; ++n) at = text.find("\n 10\n", at + 1);
    ASSERT_NE(at, std::string::npos);
    const size_t value = at + 5;
    text.replace(value, text.find('\n', value) - value, "x1.5");
    const size_t line = size_t(std::count(text.begin(), text.begin() + value, '\n')) + 1;
    try {
        dbtest::ReadDxfText(services, text);
        FAIL() << "the damaged file was read";
    } catch (const OdError& e) {
        const std::string message = e.description().toUtf8();
        EXPECT_NE(message.find("invalid real number at line " + std::to_string(line)), std::string::npos) << message;
    }
}
