// Header variables read and written through their declarations: the codes and defaults come from
// the one table, so a variable the drawing lacks reads as that table says.
#include "platform/drawingsdk/db/db_header.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/drawingsdk/db/db_header_variables.h"
#include "platform/drawingsdk/rx/od_error.h"

namespace {

std::vector<int> codesOf(const OdDbHeader& h, std::string_view name) {
    std::vector<int> codes;
    if (const auto* v = h.find(name))
        for (const auto& g : v->groups) codes.push_back(g.code);
    return codes;
}

TEST(DbHeader, EveryNameIsDeclaredOnce) {
    std::set<std::string> names;
    for (const OdDbHeaderVariable& v : kOdDbHeaderVariables) {
        EXPECT_TRUE(names.insert(v.name).second) << v.name;
        EXPECT_EQ(odDbFindHeaderVariable(v.name), &v);
    }
    EXPECT_EQ(odDbFindHeaderVariable("$NOSUCHVARIABLE"), nullptr);
}

TEST(DbHeader, MissingVariablesReadAsDeclared) {
    const OdDbHeader h;
    EXPECT_EQ(h.getDouble("$LTSCALE"), 1.0);
    EXPECT_EQ(h.getInt("$CELWEIGHT"), -1);
    EXPECT_EQ(h.getInt("$LUNITS"), 2);
    EXPECT_EQ(h.getString("$CLAYER"), "0");
    EXPECT_EQ(h.getString("$DWGCODEPAGE"), "ANSI_1252");
    EXPECT_EQ(h.getPoint("$EXTMIN"), OdGePoint3d(1e20, 1e20, 1e20));
    EXPECT_EQ(h.getPoint("$LIMMAX"), OdGePoint3d(12, 9, 0));
    // a caller's own fallback wins over the declaration
    EXPECT_EQ(h.getDouble("$TEXTSIZE", 2.5), 2.5);
}

TEST(DbHeader, ValuesAreWrittenUnderTheirDeclaredCodes) {
    OdDbHeader h;
    h.setPoint("$LIMMAX", OdGePoint3d(10, 20, 30));
    h.setPoint("$INSBASE", OdGePoint3d(1, 2, 3));
    h.setDouble("$ANGBASE", 0.5);
    h.setString("$CELTYPE", "Dashed");
    h.setDefault("$CECOLOR");
    h.setDefault("$DWGCODEPAGE");
    EXPECT_EQ(codesOf(h, "$LIMMAX"), (std::vector<int>{10, 20}));
    EXPECT_EQ(codesOf(h, "$INSBASE"), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(codesOf(h, "$ANGBASE"), std::vector<int>{50});
    EXPECT_EQ(codesOf(h, "$CELTYPE"), std::vector<int>{6});
    EXPECT_EQ(codesOf(h, "$CECOLOR"), std::vector<int>{62});
    EXPECT_EQ(h.getInt("$CECOLOR"), 256);
    EXPECT_EQ(h.getPoint("$LIMMAX"), OdGePoint3d(10, 20, 0));
    EXPECT_EQ(h.getString("$CELTYPE"), "Dashed");
    EXPECT_EQ(h.getString("$DWGCODEPAGE"), "ANSI_1252");
}

TEST(DbHeader, AnUndeclaredNameIsRefusedWhenWriting) {
    OdDbHeader h;
    EXPECT_THROW(h.setInt("$NOSUCHVARIABLE", 1), OdError);
    EXPECT_EQ(h.find("$NOSUCHVARIABLE"), nullptr);
}

}  // namespace
