#pragma once
// The modules the host loads by name for graphics and raster images.

#include <cstdint>

#include "platform/drawingsdk/gs/gs_device.h"
#include "platform/drawingsdk/rx/rx_module.h"
#include "platform/drawingsdk/rx/stream_buf.h"

// The graphics module the host loads by name ("WinOpenGL.txv"): it makes the devices.
class OdGsModule : public OdRxModule {
    ODRX_DECLARE_MEMBERS(OdGsModule);
    OdGsModule() = default;
    // A device for a window; the window's device context comes later as "WindowHDC". Only the
    // window module (window/window_module.h) makes one; this one raises eNotApplicable.
    virtual OdGsDevicePtr createDevice();
    virtual OdGsDevicePtr createBitmapDevice();
};
using OdGsModulePtr = OdSmartPtr<OdGsModule>;

// The raster services module ("RxRasterServices"): pictures of raster images in file formats.
class OdRxRasterServices : public OdRxModule {
    ODRX_DECLARE_MEMBERS(OdRxRasterServices);
    // Four-character format codes as little-endian numbers: "PNG ", "BMP ", "JPEG".
    enum ImageType : std::uint32_t { kPNG = 0x20474E50, kBMP = 0x20504D42, kJPEG = 0x4745504A };
    OdRxRasterServices() = default;
    // Writes the image in the format to the stream; false for an unknown format or a failure.
    virtual bool convertRasterImage(const OdGiRasterImage* image, std::uint32_t type, OdStreamBuf* stream) const;
};
using OdRxRasterServicesPtr = OdSmartPtr<OdRxRasterServices>;

// Makes both modules known to the dynamic linker and attaches the graphics layer's protocol
// extensions of database objects; safe to call more than once.
void odgsRegisterModules();
