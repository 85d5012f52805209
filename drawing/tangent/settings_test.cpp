/*
 * Checks in a temporary environment where the reply key text comes from, adding one source after
 * another and loading the settings anew after each, so that every step shows the newer source
 * winning over those before it.
 */
#include "drawing/tangent/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/registry_ex.h"
#include "platform/win32/elevation.h"
#include "platform/win32/program_folder.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

void Store(HKEY hive, const wchar_t* name, const wchar_t* text) {
    // Opened at the root of the hive, because the settings key may not exist before the next call.
    CRegistryEx key(hive, L"", name, false);
    key.CreateKey(L"SOFTWARE\\Velmora\\Tangent");
    key.SetSz(REG_SZ, text);
}

// The reply key text is a secret: the program carries none, the settings store does: a user's
// own value before the machine's, and the machine's before the one installed with the program.
TEST(TangentSettingsTest, TheReplyKeyComesFromTheSettingsStoreOnly) {
    velmora::testing::TempEnvironment env;
    EXPECT_EQ(LoadTangentSettings().replyKeyText, "");

    const std::filesystem::path program = env.root() / "program";
    std::filesystem::create_directories(program / "registry");
    std::filesystem::copy_file(velmora::testing::SourceTree() / "resources/registry" / "HKEY_LOCAL_MACHINE.reg",
                               program / "registry" / "HKEY_LOCAL_MACHINE.reg");
    velmora::win32::SetProgramFolderForTesting(program.string());
    // Only the length is compared, which keeps the key text itself out of the test.
    EXPECT_EQ(LoadTangentSettings().replyKeyText.size(), 63u);

    // Elevation is simulated just for the write to the machine's hive and withdrawn before the
    // settings are loaded.
    velmora::win32::SetElevationForTesting(true);
    Store(HKEY_LOCAL_MACHINE, L"ReplyKeyText", L"machine key text");
    velmora::win32::SetElevationForTesting(std::nullopt);
    EXPECT_EQ(LoadTangentSettings().replyKeyText, "machine key text");

    // The machine's value is still stored here, so this proves precedence and not mere presence.
    Store(HKEY_CURRENT_USER, L"ReplyKeyText", L"user key text");
    Store(HKEY_CURRENT_USER, L"ServerAddress", L"192.0.2.7");
    const TangentSettings settings = LoadTangentSettings();
    EXPECT_EQ(settings.replyKeyText, "user key text");
    EXPECT_EQ(settings.serverAddress, "192.0.2.7");
    velmora::win32::SetProgramFolderForTesting("");
}

}  // namespace
