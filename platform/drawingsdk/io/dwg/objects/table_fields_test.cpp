// Codecs name the fields of a class's table: the group code and default are the table's own,
// inherited subclasses included, and a name the table lacks stops the program.
#include <gtest/gtest.h>

#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/db/db_light.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

TEST(TableFields, NamesGiveTheTablesCodesAndDefaults) {
    const OdDbField& extrusion = Field<OdDbLine, "extrusion">;
    EXPECT_EQ(extrusion.code, 210);
    EXPECT_EQ(extrusion.dflt[2], 1.0);
    EXPECT_EQ((Field<OdDbLine, "end">.code), 11);
    EXPECT_EQ((Field<OdDbArc, "end_angle">.code), 51);
    const OdDbField& center = Field<OdDbArc, "center">;  // from the circle's subclass
    EXPECT_EQ(center.code, 10);
    EXPECT_EQ(&center, FindTableField(OdDbArc::classFields(), "center"));
    EXPECT_EQ(FindTableField(OdDbLine::classFields(), "strat"), nullptr);
}

TEST(TableFields, AClassesOwnFieldShadowsItsParentsOfTheSameName) {
    struct Case {
        const OdDbField& field;
        int code;
    };
    const Case cases[] = {{Field<OdDbLight, "color">, 63},
                          {Field<OdDbLight, "true_color">, 421},
                          {Field<OdDbLight, "color_name">, 431},
                          {Field<OdDbEntity, "color">, 62},
                          {Field<OdDbLight, "transparency">, 440}};
    for (const Case& c : cases) EXPECT_EQ(c.field.code, c.code) << c.field.name;
}

TEST(TableFields, AbsentGroupsReadAsTheFieldsDefault) {
    const CapturedGroup none{};
    const GroupView empty(&none, &none);
    const DwgPoint3 n = empty.Point(Field<OdDbLine, "extrusion">);
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.z, 1.0);
}

TEST(TableFieldsDeathTest, AMisspeltNameStopsTheProgram) {
    EXPECT_DEATH(RequireTableField(OdDbLine::classFields(), "strat"), "LINE has no field \"strat\"");
}

}  // namespace
}  // namespace dwgio
