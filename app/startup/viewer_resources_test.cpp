#include "app/startup/viewer_resources.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "platform/soui/application.h"

namespace {

// Every file each index names is in the compiled set, and every XML file of it parses, so a
// broken entry shows here and not when a window first asks for it.
TEST(ViewerResourcesTest, EveryIndexedFileIsThereAndEveryXmlParses) {
    const auto files = ViewerResourceFiles();
    for (const char* index : {"uires.idx", "system/uires.idx"}) {
        const std::string prefix = std::string(index) == "uires.idx" ? "" : "system/";
        ASSERT_TRUE(files.count(index)) << index;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(files.at(index).c_str())) << index;
        for (const auto& type : document.child("resource").children()) {
            for (const auto& file : type.children("file")) {
                const std::string path = prefix + file.attribute("path").value();
                ASSERT_TRUE(files.count(path)) << index << " names " << path << ", which is not there";
                if (path.ends_with(".xml")) {
                    pugi::xml_document xml;
                    const auto parsed = xml.load_string(files.at(path).c_str());
                    EXPECT_TRUE(parsed) << path << ": " << parsed.description();
                }
            }
        }
    }
}

// The folder form of the set serves what the compiled form serves.
TEST(ViewerResourcesTest, FolderStandsInForTheCompiledSet) {
    const ViewerResourceSource sources[] = {{}, {std::string(VELMORA_VIEWER_RESOURCES)}};
    for (const auto& source : sources) {
        SOUI::SApplication app(L"ViewerResourcesTest");
        EXPECT_TRUE(AddSystemResources(app, source)) << app.LastError().size();
        EXPECT_TRUE(AddMainResources(app, source)) << app.LastError().size();
        EXPECT_EQ(app.ResolveValue(L"@string/title"), L"VelmoraCAD看图");
        EXPECT_NE(app.GetSkin(L"_skin.sys.btn.normal", 100), nullptr);
        EXPECT_EQ(ReadViewerResource(source, L"RESDATA:200"), ReadViewerResource({}, L"RESDATA:200"));
    }
    EXPECT_FALSE(AddMainResources(*std::make_unique<SOUI::SApplication>(L"x"), {std::string("/no/such/folder")}));
}

}  // namespace
