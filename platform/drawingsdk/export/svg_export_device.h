#pragma once

#include <string>
#include <vector>

#include "platform/drawingsdk/gs/glyph_runs.h"
#include "platform/drawingsdk/gs/gs_device.h"
#include "platform/drawingsdk/gs/gs_modules.h"

// The SVG device: the views drawn by the common painter onto an SVG 1.1 page, written to the
// stream set as "Output". Settings: "ImageBase" (folder the raster images go to; empty keeps
// them inside the page), "DefaultImageExt", "ImageUrl" (how the page refers to that folder),
// "LineWeightScale", "MinimalWidth" (thinnest stroke in pixels), "ColorPolicy" (0 as drawn,
// 1 black, 2 grey) and "PlotLineweights".
class OdGsSvgDevice : public OdGsDevice {
    ODRX_DECLARE_MEMBERS(OdGsSvgDevice);
    OdGsSvgDevice();
    void update(OdGsDCRect* updatedRect = nullptr) override;
    // The page as cairo draws it, without writing it anywhere. With texts given, TrueType texts
    // are drawn as glyph runs and gathered there, to become text elements.
    std::string renderPage(std::vector<OdGsGlyphRun>* texts = nullptr);
    // Texts as outlines, for consumers of the page that read paths only.
    void setTextAsGeometry(bool on) { textAsGeometry_ = on; }
    // Raster images become files numbered after numberedAfter (so that pages sharing a folder
    // can go on counting) when writeFiles is set and "ImageBase" names a folder; otherwise they
    // stay inside the page. By default they are numbered from 1 and written.
    void setImageFiles(int numberedAfter, bool writeFiles);
    // The SVG device draws every view itself: it has no devices of its own kinds to set up.
    int numComponentDevices() const { return 0; }
    OdGsDevicePtr componentDevice(int index) const;
    void setComponentDevice(int index, OdGsDevice* device);

private:
    bool textAsGeometry_ = false;
    int imagesNumberedAfter_ = 0;
    bool writeImageFiles_ = true;
};
using OdGsSvgDevicePtr = OdSmartPtr<OdGsSvgDevice>;

// The graphics module "TD_SvgExport": its devices write SVG.
class OdSvgExportModule : public OdGsModule {
    ODRX_DECLARE_MEMBERS(OdSvgExportModule);
    OdSvgExportModule() = default;
    OdGsDevicePtr createDevice() override;
};

// Makes "TD_SvgExport" known to the dynamic linker; safe to call more than once.
void odSvgExportRegisterModule();
