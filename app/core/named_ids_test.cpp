/*
 * Guards the tie between names in code and names in the viewer's resource files, which the
 * compiler cannot check. The first two tests look at the id table itself and at its registration
 * with an application. The other two read the source tree at run time: they pick names out of the
 * code with regular expressions and look them up in sets built from the layout files and resource
 * indexes. They therefore need the sources at VELMORA_SOURCE_DIR, and they see text, not compiled
 * symbols.
 */
#include "app/core/named_ids.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/core/resource_names.h"
#include "platform/soui/application.h"
#include "platform/win32/wide_text.h"

namespace {

namespace fs = std::filesystem;

TEST(NamedIdsTest, TableIsSortedWithOneIdPerNameAndTheDialogButtonsFixed) {
    ASSERT_EQ(kNamedElementIds.size(), 188u);
    // is_sorted accepts equal neighbours, so a repeated name passes here and is caught by the set
    // sizes below.
    EXPECT_TRUE(std::is_sorted(kNamedElementIds.begin(), kNamedElementIds.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
    std::set<std::wstring_view> names;
    std::set<int> ids;
    for (const auto& row : kNamedElementIds) {
        names.insert(row.name);
        ids.insert(row.id);
        // These two keep the small ids 1 and 2, checked below; the other rows start at 65535, the
        // id of _name_start.
        if (row.name != L"btn_ok" && row.name != L"btn_no") {
            EXPECT_GE(row.id, 65535) << velmora::win32::WideToUtf8(row.name);
        }
    }
    EXPECT_EQ(names.size(), kNamedElementIds.size());
    EXPECT_EQ(ids.size(), kNamedElementIds.size());
    EXPECT_EQ(kNamedElementIds.front().name, L"_name_start");
    EXPECT_EQ(element_id::_name_start, 65535);
    EXPECT_EQ(element_id::btn_ok, 1);
    EXPECT_EQ(element_id::btn_no, 2);
    EXPECT_EQ(std::wstring(element_name::chromeTab), L"chromeTab");
    EXPECT_EQ(std::wstring(res_name::uidefglobal::global_skin), L"UIDEFGLOBAL:global_skin");
}

TEST(NamedIdsTest, ApplicationGivesTheTableIdsToNames) {
    SOUI::SApplication app(L"NamedIdsTest");
    AddNamedElementIds(app);
    EXPECT_EQ(app.GetNamedId(element_name::chromeTab), element_id::chromeTab);
    EXPECT_EQ(app.GetNamedId(L"btn_ok"), 1);
    // A name that was not registered yields 0, an id no table row uses.
    EXPECT_EQ(app.GetNamedId(L"not_in_the_table"), 0);
}

// Gives an empty string when the file cannot be opened, so callers have to notice that they found
// nothing.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The element names of every layout the viewer's resource index lists.
std::set<std::string> LayoutElementNames(const fs::path& resources) {
    pugi::xml_document index;
    // EXPECT, because ASSERT needs a function returning void. If the index fails to load, the set
    // stays empty and the lookups against it fail in turn.
    EXPECT_TRUE(index.load_file((resources / "uires.idx").c_str()));
    std::set<std::string> names;
    for (const char* type : {"LAYOUT", "LAYOUTGLOBAL"}) {
        for (const auto& file : index.child("resource").child(type).children("file")) {
            pugi::xml_document layout;
            const fs::path path = resources / file.attribute("path").value();
            EXPECT_TRUE(layout.load_file(path.c_str())) << path;
            // The XPath takes elements at any depth, the root included, that carry a name
            // attribute.
            for (const auto& named : layout.select_nodes("//*[@name]")) {
                names.insert(named.node().attribute("name").value());
            }
        }
    }
    return names;
}

// Code that finds an element by the table's id or name only works when a layout has an element
// of that name: every such use in the viewer's sources is checked against the layouts.
TEST(NamedIdsTest, EveryElementTheCodeAsksForIsInALayout) {
    const fs::path source = VELMORA_SOURCE_DIR;
    std::set<std::string> inLayouts = LayoutElementNames(source / "resources/viewer");
    // The framework's own layouts count as well; names present in both sets stay single.
    inLayouts.merge(LayoutElementNames(source / "ui/framework/layouts"));
    // Captures the bare name: element_id::chromeTab and element_name::chromeTab both give
    // chromeTab. Mentions in comments match too.
    const std::regex use(R"(element_(?:id|name)::(\w+))");
    for (const char* folder : {"app", "mainwindow", "convert", "online"}) {
        // The directory iterator would throw on a folder that does not exist.
        if (!fs::exists(source / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            if (entry.path().filename().string().ends_with("_test.cpp")) continue;
            // The header's opening comment spells out both forms as examples, which are not uses.
            if (entry.path().filename() == "named_ids.h") continue;
            const std::string text = ReadText(entry.path());
            // The iterator refers into text, so the string has to stay alive and unchanged
            // throughout the loop.
            for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
                EXPECT_TRUE(inLayouts.count((*it)[1])) << entry.path() << " asks for \"" << (*it)[1]
                                                      << "\", which no layout of the viewer names";
            }
        }
    }
}

// Each resource name the code can hand to the kit names a resource the viewer has: one of its
// resource index (or of the kit's system resources, which it also loads).
TEST(NamedIdsTest, EveryResourceNameNamesAResourceOfTheViewer) {
    const fs::path source = VELMORA_SOURCE_DIR;
    std::set<std::string> resources;
    for (const char* index : {"resources/viewer/uires.idx", "resources/viewer/system/uires.idx"}) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file((source / index).c_str())) << index;
        for (pugi::xml_node type : document.child("resource").children()) {
            // The type's tag and the file's name form the same key the code uses, such as
            // "LAYOUT:dlg_tip_save".
            for (pugi::xml_node file : type.children("file"))
                resources.insert(std::string(type.name()) + ":" + file.attribute("name").value());
        }
    }
    const std::string header = ReadText(source / "app/core/resource_names.h");
    // The rx delimiter is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    const std::regex name(R"rx(L"([A-Z]+:[^"]+)")rx");
    int names = 0;
    for (std::sregex_iterator it(header.begin(), header.end(), name), end; it != end; ++it, ++names)
        EXPECT_TRUE(resources.count((*it)[1])) << (*it)[1] << " names no resource of the viewer";
    // Without this, an unreadable header or a pattern that matches nothing would let the test pass
    // with no name checked.
    EXPECT_GT(names, 0);
}

}  // namespace
