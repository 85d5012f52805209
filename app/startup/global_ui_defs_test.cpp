#include "app/startup/global_ui_defs.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/soui/application.h"
#include "platform/soui/res_provider.h"
#include "ui/framework/theme.h"

namespace {

std::unique_ptr<SOUI::SApplication> AppWith(std::map<std::string, std::string> files) {
    auto app = std::make_unique<SOUI::SApplication>(L"GlobalUiDefsTest");
    auto provider = std::make_unique<SOUI::SResProviderEmbedded>();
    std::wstring error;
    EXPECT_TRUE(provider->Init(std::move(files), error)) << error.size();
    app->AddResProvider(std::move(provider));
    return app;
}

TEST(GlobalUiDefsTest, EachKindLoadsItsSectionAndSkinsMayLiveBesideTheirWindows) {
    auto app = AppWith({
        {"uires.idx",
         "<resource><UIDEFGLOBAL><file name='skins' path='s.xml'/><file name='window' path='w.xml'/>"
         "<file name='styles' path='y.xml'/><file name='colours' path='c.xml'/><file name='themes' path='t.xml'/>"
         "<file name='broken' path='b.xml'/><file name='self' path='self.xml'/><file name='loop_a' path='loop_a.xml'/>"
         "<file name='loop_b' path='loop_b.xml'/></UIDEFGLOBAL><UIDEF><file name='dialog' path='d.xml'/></UIDEF></resource>"},
        // Its own skins, a window's file with the section inside, a dialog's file that is the section.
        {"s.xml",
         "<global><skin><colorrect name='own' normal='#ffffff'/></skin><skin src='UIDEFGLOBAL:window'/>"
         "<skin src='UIDEF:dialog'/></global>"},
        {"w.xml", "<global><skin><colorrect name='window_skin' normal='#000000'/></skin></global>"},
        {"d.xml", "<skin><colorrect name='dialog_skin' normal='#000000'/></skin>"},
        {"y.xml", "<global><style><class name='cls_x' colorText='#333333'/></style></global>"},
        {"c.xml", "<global><color><ink value='#333333'/></color></global>"},
        {"t.xml", "<global><themeStyle><style theme='dark'><class name='cls_dark'/></style>"
                  "<style theme='default'><class name='cls_default'/></style></themeStyle></global>"},
        {"b.xml", "<global><nothing/></global>"},
        // sources that lead back to themselves, directly or through another file
        {"self.xml", "<global>\n<skin src='UIDEFGLOBAL:self'/></global>"},
        {"loop_a.xml", "<global><skin src='UIDEFGLOBAL:loop_b'/></global>"},
        {"loop_b.xml", "<global>\n\n<skin src='UIDEFGLOBAL:loop_a'/></global>"},
    });
    SOUI::SetThemeNames(L"default", L"");
    EXPECT_TRUE(LoadGlobalUiDef(*app, GlobalUiDefKind::kSkin, L"UIDEFGLOBAL:skins"));
    EXPECT_NE(app->GetSkin(L"own", 100), nullptr);
    EXPECT_NE(app->GetSkin(L"window_skin", 100), nullptr);
    EXPECT_NE(app->GetSkin(L"dialog_skin", 100), nullptr);
    EXPECT_TRUE(LoadGlobalUiDef(*app, GlobalUiDefKind::kStyle, L"UIDEFGLOBAL:styles"));
    EXPECT_TRUE(app->GetStyle(L"cls_x"));
    EXPECT_TRUE(LoadGlobalUiDef(*app, GlobalUiDefKind::kColor, L"UIDEFGLOBAL:colours"));
    EXPECT_EQ(app->ResolveValue(L"@color/ink"), L"#333333ff");
    EXPECT_TRUE(LoadGlobalUiDef(*app, GlobalUiDefKind::kThemeStyle, L"UIDEFGLOBAL:themes"));
    EXPECT_TRUE(app->GetStyle(L"cls_default"));
    EXPECT_FALSE(app->GetStyle(L"cls_dark"));  // another theme's

    // Missing, malformed, of another kind, or not a "type:name": that kind is not loaded.
    EXPECT_FALSE(LoadGlobalUiDef(*app, GlobalUiDefKind::kSkin, L"UIDEFGLOBAL:missing"));
    EXPECT_FALSE(LoadGlobalUiDef(*app, GlobalUiDefKind::kSkin, L"UIDEFGLOBAL:broken"));
    EXPECT_FALSE(LoadGlobalUiDef(*app, GlobalUiDefKind::kColor, L"UIDEFGLOBAL:styles"));
    EXPECT_FALSE(LoadGlobalUiDef(*app, GlobalUiDefKind::kStyle, L"global_style"));

    // A source that leads back to itself fails the kind with the file and line, not the stack.
    EXPECT_FALSE(LoadGlobalUiDef(*app, GlobalUiDefKind::kSkin, L"UIDEFGLOBAL:self"));
    EXPECT_NE(app->LastError().find(L"self.xml:2: the section's source"), std::wstring::npos)
        << SOUI::ToUtf8(app->LastError());
    EXPECT_FALSE(LoadGlobalUiDef(*app, GlobalUiDefKind::kSkin, L"UIDEFGLOBAL:loop_a"));
    EXPECT_NE(app->LastError().find(L"loop_b.xml:3: the section's source \"UIDEFGLOBAL:loop_a\" leads back to itself"),
              std::wstring::npos)
        << SOUI::ToUtf8(app->LastError());
}

}  // namespace
