#include "platform/drawingsdk/window/window_module.h"

#include <gtest/gtest.h>

#include "platform/drawingsdk/gs/gs_modules.h"
#include "platform/drawingsdk/window/window_device.h"

namespace {

// The graphics layer's module makes pictures only; once the window module is registered, the
// module a program loads by name makes window devices and pictures.
TEST(GsWindowModule, OnlyTheWindowModuleMakesWindowDevices) {
    odgsRegisterModules();
    OdGsModulePtr pictures = OdRxObjectImpl<OdGsModule>::createObject();
    EXPECT_TRUE(OdGsBitmapDevice::cast(pictures->createBitmapDevice().get()));
    try {
        pictures->createDevice();
        ADD_FAILURE() << "a window device without the window module";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eNotApplicable);
    }

    odgsRegisterWindowModule();
    OdGsModulePtr module = OdGsModule::cast(odrxDynamicLinker()->loadModule(L"WinOpenGL.txv", false).get());
    ASSERT_TRUE(module);
    EXPECT_TRUE(OdGsWindowDevice::cast(module->createDevice().get()));
    EXPECT_TRUE(OdGsBitmapDevice::cast(module->createBitmapDevice().get()));
}

}  // namespace
