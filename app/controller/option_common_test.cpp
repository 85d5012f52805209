#include "app/controller/option_common.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drawing/dim_helper.h"
#include "foundation/file_ini.h"
#include "foundation/native_path.h"
#include "foundation/registry_ex.h"
#include "platform/win32/registry.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

class CommonOptions : public ::testing::Test {
protected:
    void WriteIni(const std::wstring& lines) {
        CFileIni ini;
        ini.SetFile(WidePath(ini_));
        ini.SetSection(L"PUBLIC");
        std::wstring rest = lines;
        while (!rest.empty()) {
            std::wstring line = rest.substr(0, rest.find(L'\n'));
            rest = rest.size() > line.size() ? rest.substr(line.size() + 1) : L"";
            std::wstring key = line.substr(0, line.find(L'='));
            ini.WriteString(key.c_str(), line.substr(key.size() + 1));
        }
    }
    std::wstring Read(const wchar_t* key) {
        CFileIni ini;
        ini.SetFile(WidePath(ini_));
        ini.SetSection(L"PUBLIC");
        return ini.GetString(key, L"<missing>");
    }

    velmora::testing::TempEnvironment env_;
    fs::path ini_ = env_.root() / "option_common.ini";
};

TEST_F(CommonOptions, MissingFileGivesDefaultsAndIsWrittenAtTheEnd) {
    {
        COptionCommon options(WidePath(ini_));
        EXPECT_TRUE(options.open_gl_mode);
        EXPECT_TRUE(options.folder_created);
        EXPECT_TRUE(options.default_viewer);
        EXPECT_EQ(options.scale_numerator, 1);
        EXPECT_EQ(options.scale_denominator, 1);
        EXPECT_EQ(options.decimals, 2);
        options.decimals = 4;
    }
    EXPECT_EQ(Read(L"dim_dotted_nmb"), L"4");
    EXPECT_EQ(Read(L"dim_scale_den"), L"1");
    EXPECT_EQ(Read(L"setDefaultSoft"), L"1");
    EXPECT_EQ(Read(L"modeOpenGL"), L"1");
}

TEST_F(CommonOptions, ValuesReadFromTheFile) {
    const struct {
        const wchar_t* lines;
        int numerator, denominator, decimals;
        bool default_viewer;
    } cases[] = {
        {L"dim_scale_nmb=3\ndim_scale_den=50\ndim_dotted_nmb=1\nsetDefaultSoft=0", 3, 50, 1, false},
        {L"dim_scale_den=\nsetDefaultSoft=-1", 1, 1, 2, false},
        // A denominator that every measure text would divide by zero with is taken as 1.
        {L"dim_scale_nmb=2\ndim_scale_den=0", 2, 1, 2, true},
        {L"dim_scale_den=-5", 1, 1, 2, true},
    };
    for (const auto& c : cases) {
        fs::remove(ini_);
        WriteIni(c.lines);
        COptionCommon options(WidePath(ini_));
        EXPECT_EQ(options.scale_numerator, c.numerator) << c.lines;
        EXPECT_EQ(options.scale_denominator, c.denominator) << c.lines;
        EXPECT_EQ(options.decimals, c.decimals) << c.lines;
        EXPECT_EQ(options.default_viewer, c.default_viewer) << c.lines;
        EXPECT_EQ(CDimHelper::Instance().GetDenominator(), c.denominator) << c.lines;
    }
}

TEST_F(CommonOptions, ReminderSwitchFromTheRegistryAndAssociationParameters) {
    COptionCommon options(WidePath(ini_));
    EXPECT_TRUE(options.IsNewFileRemindOn());  // no key
    {
        CRegistryEx registry(HKEY_CLASSES_ROOT, L"", L"", false);
        registry.CreateKey(L"VelmoraFRSNEWFILE");
        registry.SetSz(REG_SZ, L"");
    }
    EXPECT_FALSE(options.IsNewFileRemindOn());

    const std::wstring viewer = L"/opt/my apps/Velmora";
    EXPECT_EQ(AssociationProgramPath(viewer), L"/opt/my apps/Tessaly");
    const struct {
        std::vector<std::wstring> operation, expected;
    } cases[] = {
        {{L"onNewFileComing", L"1"}, {L"onNewFileComing", L"1", L"\"/opt/my apps/Velmora\"", L"1"}},
        {{L"onFileRelation", L"*"}, {L"onFileRelation", L"*", L"\"/opt/my apps/Velmora\"", L"1"}},
        {{L"onRemoveRelation", L"*", L"strong"},
         {L"onRemoveRelation", L"*", L"strong", L"\"/opt/my apps/Velmora\"", L"1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AssociationArguments(c.operation, viewer), c.expected);

    // No association program beside this test program: nothing changed, and the caller is told.
    EXPECT_FALSE(options.SetNewFileRemind(true));
    EXPECT_FALSE(options.SetDefaultViewer(false));
}

}  // namespace
