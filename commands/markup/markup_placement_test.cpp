#include "commands/markup/markup_placement.h"

#include <gtest/gtest.h>

#include <fstream>

#include "drawing/active_space.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

class Host : public OdStaticRxObject<OdDbHostAppServices2> {};

template <class Record>
OdSmartPtr<Record> Open(const OdDbObjectId& id) {
    return OdSmartPtr<Record>(id.safeOpenObject().get());
}

OdDbObjectId AddLayer(OdDbDatabase* db, const OdString& name) {
    OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().safeOpenObject(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    layer->setIsLocked(true);
    return table->add(layer.get());
}

TEST(MarkupPlacementTest, MarkupRecordsAreFoundByNameOrMadeOnce) {
    Host host;
    OdDbDatabasePtr db = host.createDatabase();
    const OdDbObjectId layer = GetMarkupLayer(db);
    EXPECT_EQ(Open<OdDbLayerTableRecord>(layer)->getName(), OdString(kMarkupLayerName));
    EXPECT_FALSE(Open<OdDbLayerTableRecord>(layer)->isLocked());
    EXPECT_EQ(GetMarkupLayer(db), layer);

    const OdDbObjectId dimStyle = GetMarkupDimStyle(db);
    const OdDbObjectId textStyle = GetMarkupTextStyle(db);
    OdString typeface;
    bool bold = true, italic = true;
    int charset = -1, pitch = -1;
    ASSERT_TRUE(Open<OdDbTextStyleTableRecord>(textStyle)->getFont(typeface, bold, italic, charset, pitch));
    EXPECT_EQ(typeface, OdString(kMarkupFontTypeface));
    EXPECT_FALSE(bold || italic || charset || pitch);
    EXPECT_EQ(Open<OdDbTextStyleTableRecord>(textStyle)->getName(), OdString(kMarkupTextStyleName));
    OdDbDimStyleTableRecordPtr dim = Open<OdDbDimStyleTableRecord>(dimStyle);
    EXPECT_EQ(dim->getName(), OdString(kMarkupDimStyleName));
    EXPECT_EQ(dim->dimtxsty(), textStyle);
    EXPECT_TRUE(dim->dimsah());
    EXPECT_EQ(GetMarkupDimStyle(db), dimStyle);
    EXPECT_EQ(GetMarkupTextStyle(db), textStyle);

    // A saved drawing keeps the dimension style as made.
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    db->writeFile(stream.get(), OdDb::kDxf, OdDb::vAC32);
    stream->rewind();
    OdDbDatabasePtr reopened = host.createDatabase(false);
    reopened->readFile(stream.get());
    OdDbDimStyleTableRecordPtr kept = Open<OdDbDimStyleTableRecord>(GetMarkupDimStyle(reopened));
    EXPECT_EQ(kept->dimtxsty(), GetMarkupTextStyle(reopened));
    EXPECT_TRUE(kept->dimsah());
}

// The layer is looked for by its exact name first. The kernel keeps one record per name
// whatever its case, as drawing files do, so a layer named in another case is the markup
// layer rather than a second record the table would refuse.
TEST(MarkupPlacementTest, LayerNamesCompareExactlyBeforeTheTablesOwnRule) {
    Host host;
    OdDbDatabasePtr existing = host.createDatabase();
    const OdDbObjectId exact = AddLayer(existing, kMarkupLayerName);
    AddLayer(existing, L"QmDrawLayer2");
    EXPECT_EQ(GetMarkupLayer(existing), exact);
    EXPECT_TRUE(Open<OdDbLayerTableRecord>(exact)->isLocked()) << "an existing layer is used as it is";

    OdDbDatabasePtr otherCase = host.createDatabase();
    const OdDbObjectId upper = AddLayer(otherCase, L"QMDRAWLAYER");
    EXPECT_EQ(GetMarkupLayer(otherCase), upper);
}

// A layout whose floating viewport (number 2) was last active, and a user coordinate system
// standing on its side in model space.
const char kLayoutScript[] = R"(
import ezdxf, sys
doc = ezdxf.new('R2010')
doc.viewports.get('*Active')[0].dxf.ucs_xaxis = (0, 1, 0)
doc.viewports.get('*Active')[0].dxf.ucs_yaxis = (0, 0, 1)
sheet = doc.layouts.get('Layout1')
viewport = sheet.add_viewport(center=(100, 100), size=(100, 100), view_center_point=(0, 0), view_height=100)
sheet.dxf_layout.dxf.viewport_handle = viewport.dxf.handle
doc.header['$TILEMODE'] = int(sys.argv[2])
doc.saveas(sys.argv[1])
)";

TEST(MarkupPlacementTest, MarkupInALayoutLandsOnTheSheetWhicheverViewportWasActive) {
    velmora::testing::TempEnvironment env;
    std::ofstream(env.tempDir() / "layout.py") << kLayoutScript;
    Host host;
    for (const char* tileMode : {"1", "0"}) {
        const std::string file = (env.tempDir() / (std::string("tile") + tileMode + ".dxf")).string();
        velmora::testing::RunCommand({"/usr/bin/python3", (env.tempDir() / "layout.py").string(), file, tileMode});
        OdDbDatabasePtr db = host.createDatabase(false);
        db->readFile(OdString::fromUtf8(file));
        const OdDbObjectId space = GetActiveSpaceId(db.get());
        if (*tileMode == '1') {
            EXPECT_EQ(space, db->getModelSpaceId());
            const OdGeVector3d normal = GetMarkupNormal(db);
            EXPECT_TRUE(normal.isEqualTo(OdGeVector3d::kXAxis)) << normal.x << " " << normal.y << " " << normal.z;
        } else {
            EXPECT_EQ(space, db->getPaperSpaceId());
            EXPECT_EQ(Open<OdDbViewport>(db->activeViewportId())->number(), 2) << "the fixture's active viewport";
            EXPECT_EQ(GetMarkupNormal(db), OdGeVector3d::kZAxis);
        }
    }
}

}  // namespace
