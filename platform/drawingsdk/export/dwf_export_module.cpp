#include "platform/drawingsdk/export/dwf_export_module.h"

#include <mutex>

#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/export/dwf_sheet_graphics.h"
#include "platform/drawingsdk/export/svg_export_device.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/io/dwf/dwf_package.h"
#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_variant.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDwfExporter, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDwf7ExportModule, OdRxModule)

namespace {

constexpr double kPixelsPerMillimetre = 96.0 / 25.4;

OdDwfSheet drawSheet(OdDbDatabase* db, const DwfExportParams& params, const OdString& name) {
    OdDwfSheet sheet;
    sheet.name = name.toUtf8();
    sheet.width = std::max(1, int(params.xSize / 100.0 * kPixelsPerMillimetre));
    sheet.height = std::max(1, int(params.ySize / 100.0 * kPixelsPerMillimetre));
    auto device = OdRxObjectImpl<OdGsSvgDevice>::createObject();
    device->setTextAsGeometry(true);  // the graphics stream is made of the page's paths
    device->setBackgroundColor(params.background);
    device->setLogicalPalette(params.palette ? params.palette : odcmAcadPalette(params.background), 256);
    device->properties()->putAt(L"PlotLineweights",
                                OdRxVariantValue::createObject(OdVariant(params.exportLineweights)).get());
    auto context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    context->setDatabase(db);
    context->setPlotGeneration(true);
    OdGsLayoutHelperPtr layout = OdDbGsManager::setupActiveLayoutViews(device.get(), context);
    layout->onSize(OdGsDCRect(0, sheet.width, sheet.height, 0));
    if (params.forceInitialViewToExtents)
        OdAbstractViewPEPtr(layout->viewAt(0))->zoomExtents(layout->viewAt(0), nullptr, 1.0);
    // the layout device syncs its viewports before the SVG device draws
    OdMemoryStreamPtr page = OdMemoryStream::createNew();
    device->properties()->putAt(L"Output", page.get());
    layout->update();
    sheet.w2d = odW2dWrite(odW2dGraphicsFromSvg(std::string(page->data().begin(), page->data().end())));
    return sheet;
}

OdString layoutName(const OdDbObjectId& id) {
    OdDbLayoutPtr layout = OdDbLayout::cast(id.openObject().get());
    return layout ? layout->getLayoutName() : OdString();
}

}  // namespace

void OdDwfExporter::exportDwf(const DwfExportParams& params) {
    if (!params.database) throw OdError(eInvalidInput, OdString(L"the DWF export was given no drawing"));
    if (params.fileName.isEmpty()) throw OdError(eInvalidInput, OdString(L"the DWF export was given no file name"));
    if (params.version != 600)
        throw OdError(eInvalidInput, OdString("DWF version " + std::to_string(params.version) +
                                              " cannot be written; only 6.00 packages are"));
    if (params.xSize <= 0 || params.ySize <= 0 || params.xSize > 1000000 || params.ySize > 1000000)
        throw OdError(eInvalidInput, OdString(L"the DWF sheet size is out of range"));
    OdDbDatabase* db = params.database;
    const OdString active = layoutName(db->currentLayoutId());
    std::vector<OdDwfSheet> sheets;
    if (params.allLayouts && !active.isEmpty()) {
        try {
            for (const OdDbObjectId& id : db->layoutIds()) {
                const OdString name = layoutName(id);
                if (name.isEmpty()) continue;
                db->setCurrentLayout(name);
                sheets.push_back(drawSheet(db, params, name));
            }
        } catch (...) {
            db->setCurrentLayout(active);
            throw;
        }
        db->setCurrentLayout(active);
    } else {
        sheets.push_back(drawSheet(db, params, active.isEmpty() ? OdString(L"Model") : active));
    }
    odDwfWritePackage(params.fileName.toUtf8(), sheets);
}

OdDwfExporterPtr OdDwf7ExportModule::create() { return OdRxObjectImpl<OdDwfExporter>::createObject(); }

void odDwfExportRegisterModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        odrxDynamicLinker()->registerModule(
            L"TD_Dwf7Export", [] { return OdRxModulePtr(OdRxObjectImpl<OdDwf7ExportModule>::createObject().get()); });
    });
}
