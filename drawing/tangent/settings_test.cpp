#include "drawing/tangent/settings.h"

#include <gtest/gtest.h>

#include "foundation/registry_ex.h"
#include "platform/win32/elevation.h"
#include "testing/temp_environment.h"

namespace {

void Store(HKEY hive, const wchar_t* name, const wchar_t* text) {
    CRegistryEx key(hive, L"", name, false);
    key.CreateKey(L"SOFTWARE\\Velmora\\Tangent");
    key.SetSz(REG_SZ, text);
}

// The reply key text is a secret: the program carries none, the settings store does, a user's
// own value before the machine's.
TEST(TangentSettingsTest, TheReplyKeyComesFromTheSettingsStoreOnly) {
    velmora::testing::TempEnvironment env;
    EXPECT_EQ(LoadTangentSettings().replyKeyText, "");

    velmora::win32::SetElevationForTesting(true);
    Store(HKEY_LOCAL_MACHINE, L"ReplyKeyText", L"machine key text");
    velmora::win32::SetElevationForTesting(std::nullopt);
    EXPECT_EQ(LoadTangentSettings().replyKeyText, "machine key text");

    Store(HKEY_CURRENT_USER, L"ReplyKeyText", L"user key text");
    Store(HKEY_CURRENT_USER, L"ServerAddress", L"192.0.2.7");
    const TangentSettings settings = LoadTangentSettings();
    EXPECT_EQ(settings.replyKeyText, "user key text");
    EXPECT_EQ(settings.serverAddress, "192.0.2.7");
}

}  // namespace
