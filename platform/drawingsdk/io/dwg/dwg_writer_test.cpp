// Saving as DWG through the format registry: files of every version read back with the kernel's
// reader, and the independent reader sees the entities the source drawing has.
#include "platform/drawingsdk/io/dwg/dwg_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

class Services : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString&) override {}
};

constexpr OdDb::DwgVersion kVersions[] = {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21, OdDb::vAC24, OdDb::vAC27, OdDb::vAC32};

std::map<std::string, std::string> EntityTypes(OdDbDatabase& db) {
    std::map<std::string, std::string> out;
    OdDbObjectPtr table = db.getBlockTableId().openObject();
    for (const OdDbObjectId& id : static_cast<OdDbBlockTable*>(table.get())->recordIds()) {
        OdDbObjectPtr record = id.openObject();
        for (const OdDbObjectId& e : static_cast<OdDbBlockTableRecord*>(record.get())->entityIds()) {
            if (OdDbObjectPtr entity = e.openObject()) out[entity->getDbHandle().ascii()] = entity->dxfName().toUtf8();
        }
    }
    return out;
}

TEST(DwgWriter, SavedFilesOfEveryVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    Services services;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    std::vector<fs::path> written, sources;
    for (const char* name : {"2007/Arc.dwg", "2013/Line.dwg", "2004/Donut.dwg", "2018/Ellipse.dwg"}) {
        SCOPED_TRACE(name);
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view((corpus / name).string())));
        const auto before = EntityTypes(*db);
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
            db->writeFile(stream.get(), OdDb::kDwg, v);
            const fs::path file = env.tempDir() / (fs::path(name).stem().string() + "_" + odDbVersionName(v) + ".dwg");
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(stream->data().data()),
                                                        static_cast<std::streamsize>(stream->data().size()));
            OdDbDatabasePtr back = services.createDatabase(false);
            back->readFile(OdString(std::string_view(file.string())));
            EXPECT_EQ(back->originalFileVersion(), v);
            EXPECT_EQ(EntityTypes(*back), before);
            written.push_back(file);
            sources.push_back(corpus / name);
        }
    }
    OdDbDatabasePtr db = services.createDatabase(true);
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    EXPECT_THROW(db->writeFile(stream.get(), OdDb::kDwg, OdDb::vAC14), OdError);

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = dwgio::testing::ReadWithIndependentDwgReader(written);
    const auto theirs = dwgio::testing::ReadWithIndependentDwgReader(sources);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(ours[i].failure, "");
        EXPECT_EQ(ours[i].entities, theirs[i].entities);
    }
}

}  // namespace
