// Numbers that are infinite or not a number never get past the readers: found by fuzzing, such
// files used to read "successfully" with infinite extents and were written out again.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

class WarnedServices : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString& message) override { warnings.push_back(message.toUtf8()); }
    using OdDbHostAppServices2::warning;
    std::vector<std::string> warnings;
};

OdDbDatabasePtr Read(WarnedServices& services, const std::string& bytes) {
    return dbtest::ReadDxfText(services, bytes);
}

std::string Write(OdDbDatabase* db, OdDb::SaveType type, OdDb::DwgVersion version) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    db->writeFile(stream.get(), type, version);
    return std::string(stream->data().begin(), stream->data().end());
}

OdDbLinePtr OnlyLine(OdDbDatabase* db) {
    OdSmartPtr<OdDbBlockTableRecord> model = db->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = model->newIterator();
    EXPECT_FALSE(it->done());
    return it->done() ? OdDbLinePtr() : OdDbLine::cast(it->entity().get());
}

bool Finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// What every read of such a file must show: the line is there with finite points, the extents
// are finite, one warning names the dropped numbers (it is returned), and a DXF written from the
// drawing holds no "inf" or "nan".
std::string ExpectDropped(const WarnedServices& services, OdDbDatabase* db) {
    OdDbLinePtr line = OnlyLine(db);
    EXPECT_TRUE(line && Finite(line->startPoint()) && Finite(line->endPoint()));
    const OdGeExtents3d extents = db->modelSpaceExtents();
    EXPECT_TRUE(extents.isValidExtents() && Finite(extents.minPoint()) && Finite(extents.maxPoint()));
    std::string dropped;
    for (const std::string& warning : services.warnings)
        if (warning.find("numbers that were infinite or not a number were read as 0") != std::string::npos) {
            EXPECT_EQ(dropped, "") << "one warning per read";
            dropped = warning;
        }
    EXPECT_NE(dropped, "");
    const std::string written = Write(db, OdDb::kDxf, OdDb::vAC32);
    EXPECT_EQ(written.find("inf"), std::string::npos);
    EXPECT_EQ(written.find("nan"), std::string::npos);
    return dropped;
}

TEST(NonFiniteNumbers, DxfTextValuesAreReadAsZeroWithAWarning) {
    for (const char* value : {"inf", "-inf", "1e309", "nan", "-nan", "infinity"}) {
        SCOPED_TRACE(value);
        WarnedServices services;
        const std::string dxf = std::string("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n2\n30\n0\n11\n") +
                                value + "\n21\n4\n31\n0\n0\nENDSEC\n0\nEOF\n";
        OdDbDatabasePtr db = Read(services, dxf);
        const std::string dropped = ExpectDropped(services, db.get());
        EXPECT_NE(dropped.find("(1 of them, the first at line 16)"), std::string::npos) << dropped;
        EXPECT_EQ(OnlyLine(db.get())->endPoint(), OdGePoint3d(0, 4, 0));
    }
}

// Binary DXF and DWG carry raw doubles; a drawing made in code with such a line is written in
// each, and the read of what was written drops them.
TEST(NonFiniteNumbers, BinaryDxfAndDwgValuesAreReadAsZeroWithAWarning) {
    WarnedServices maker;
    OdDbDatabasePtr source = maker.createDatabase(true);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(std::numeric_limits<double>::infinity(), 1, 0));
    line->setEndPoint(
        OdGePoint3d(std::numeric_limits<double>::quiet_NaN(), 5, -std::numeric_limits<double>::infinity()));
    OdSmartPtr<OdDbBlockTableRecord> model = source->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    model->appendOdDbEntity(line.get());

    const struct {
        OdDb::SaveType type;
        OdDb::DwgVersion version;
    } formats[] = {{OdDb::kDxb, OdDb::vAC32}, {OdDb::kDwg, OdDb::vAC15}, {OdDb::kDwg, OdDb::vAC32}};
    for (const auto& format : formats) {
        SCOPED_TRACE(std::to_string(format.type) + " " + std::to_string(format.version));
        WarnedServices services;
        OdDbDatabasePtr db = Read(services, Write(source.get(), format.type, format.version));
        ExpectDropped(services, db.get());
        EXPECT_EQ(OnlyLine(db.get())->startPoint(), OdGePoint3d(0, 1, 0));
        EXPECT_EQ(OnlyLine(db.get())->endPoint(), OdGePoint3d(0, 5, 0));
    }
}

}  // namespace
