#pragma once

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/gs/palette.h"
#include "platform/drawingsdk/rx/rx_module.h"

// What a DWF export is asked to do, in the order callers fill it. Fields without a use here
// are kept so that callers can set them as they always have.
struct DwfExportParams {
    OdDbDatabase* database = nullptr;
    OdString fileName;
    std::vector<OdString> pageNames;   // unused
    std::vector<OdString> pageTitles;  // unused
    bool inkedArea = false;            // unused
    std::int32_t xSize = 36000;        // sheet size in 1/100 mm
    std::int32_t ySize = 24000;
    std::int32_t format = 2;    // 2: binary graphics streams
    std::int32_t version = 55;  // 600: a DWF 6.00 package, the only one written
    ODCOLORREF background = ODRGB(255, 255, 255);
    const ODCOLORREF* palette = nullptr;  // 256 colours; null takes the one for the background
    bool exportInvisibleText = false;     // unused
    bool forceInitialViewToExtents = false;
    bool skipLayerInfo = false;                 // unused
    bool skipNamedViewsInfo = false;            // unused
    bool allLayouts = false;                    // true: every layout a sheet; false: the active one
    bool embedFonts = false;                    // unused
    bool useHidden = true;                      // unused
    bool encodeThumbnails = true;               // unused
    bool compressed = true;                     // unused: package entries are always compressed
    std::int32_t colorMapOptimize = 0;          // unused
    bool separateLineweights = false;           // unused
    bool useWideStrings = false;                // unused
    OdString title, subject, author, keywords;  // unused
    std::vector<OdString> properties;           // unused
    bool exportLineweights = true;
    bool plotStyles = false;  // unused
    double lineweightScale = 1.0;
};

// The exporter of "TD_Dwf7Export": the sheets are drawn through the SVG device (the common
// painter) and their paths written as W2D graphics. Throws OdError with a description a user
// can act on when the export fails.
class OdDwfExporter : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDwfExporter);
    OdDwfExporter() = default;
    virtual void exportDwf(const DwfExportParams& params);
};
using OdDwfExporterPtr = OdSmartPtr<OdDwfExporter>;

class OdDwf7ExportModule : public OdRxModule {
    ODRX_DECLARE_MEMBERS(OdDwf7ExportModule);
    OdDwf7ExportModule() = default;
    virtual OdDwfExporterPtr create();
    // A record with the module's defaults.
    DwfExportParams defaultParams() const { return {}; }
};
using OdDwf7ExportModulePtr = OdSmartPtr<OdDwf7ExportModule>;

// Makes "TD_Dwf7Export" known to the dynamic linker; safe to call more than once.
void odDwfExportRegisterModule();
