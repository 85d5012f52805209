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

// Model space with a user coordinate system standing on its side, and a sheet with its own
// viewport (number 1) and a floating viewport (numbered above 1) whose coordinate system is turned
// about the x axis; argv[2] picks the layout shown and argv[3] the sheet's active viewport.
const char kLayoutScript[] = R"(
import ezdxf, sys
doc = ezdxf.new('R2010')
doc.viewports.get('*Active')[0].dxf.ucs_xaxis = (0, 1, 0)
doc.viewports.get('*Active')[0].dxf.ucs_yaxis = (0, 0, 1)
sheet = doc.layouts.get('Layout1')
sheet.reset_main_viewport()
viewport = sheet.add_viewport(center=(100, 100), size=(100, 100), view_center_point=(0, 0), view_height=100)
viewport.dxf.ucs_origin = (0, 0, 0)
viewport.dxf.ucs_x_axis = (1, 0, 0)
viewport.dxf.ucs_y_axis = (0, 0, -1)
active = viewport if sys.argv[3] == 'floating' else sheet.main_viewport()
sheet.dxf_layout.dxf.viewport_handle = active.dxf.handle
doc.header['$TILEMODE'] = int(sys.argv[2])
doc.saveas(sys.argv[1])
)";

// Markup goes into model space, also on a sheet whose floating viewport is active (through
// that viewport, with its coordinate system's normal); on the sheet proper it stays on the
// sheet, flat.
TEST(MarkupPlacementTest, MarkupGoesToModelSpaceAlsoThroughASheetsActiveFloatingViewport) {
    velmora::testing::TempEnvironment env;
    std::ofstream(env.tempDir() / "layout.py") << kLayoutScript;
    Host host;
    struct Case {
        const char* tileMode;
        const char* activeViewport;
        bool modelSpace;
        OdGeVector3d normal;
    };
    const Case cases[] = {
        {"1", "main", true, OdGeVector3d::kXAxis},
        {"0", "floating", true, OdGeVector3d::kYAxis},
        {"0", "main", false, OdGeVector3d::kZAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tile mode ") + c.tileMode + ", " + c.activeViewport + " viewport");
        const std::string file = (env.tempDir() / (std::string(c.tileMode) + c.activeViewport + ".dxf")).string();
        velmora::testing::RunCommand(
            {"/usr/bin/python3", (env.tempDir() / "layout.py").string(), file, c.tileMode, c.activeViewport});
        OdDbDatabasePtr db = host.createDatabase(false);
        db->readFile(OdString::fromUtf8(file));
        if (*c.tileMode == '0') {
            EXPECT_EQ(Open<OdDbViewport>(db->activeViewportId())->number() > 1, *c.activeViewport == 'f');
        }
        EXPECT_EQ(GetActiveSpaceId(db.get()), c.modelSpace ? db->getModelSpaceId() : db->getPaperSpaceId());
        const OdGeVector3d normal = GetMarkupNormal(db);
        EXPECT_TRUE(normal.isEqualTo(c.normal)) << normal.x << " " << normal.y << " " << normal.z;
    }
}

}  // namespace
