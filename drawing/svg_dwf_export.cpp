#include "drawing/svg_dwf_export.h"

#include "drawing/od_file_buf.h"
#include "platform/drawingsdk/export/dwf_export_module.h"
#include "platform/drawingsdk/export/svg_export_device.h"
#include "platform/drawingsdk/gs/gs_db_protocol.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/rx/rx_system_services.h"
#include "platform/drawingsdk/rx/rx_variant.h"

namespace {

void Put(const OdRxDictionaryPtr& properties, const wchar_t* name, const OdVariant& value) {
    properties->putAt(name, OdRxVariantValue::createObject(value).get());
}

// Writes what is still buffered and closes the file, so a failed last write is a failure.
void CloseOutput(const OdStreamBufPtr& stream) {
    if (auto* file = dynamic_cast<OdBaseFileBuf*>(stream.get())) file->close();
}

// The object's protocol extension of class T; the SDK's class error when it has none.
template <class T>
OdSmartPtr<T> Extension(OdRxObject* object) {
    OdSmartPtr<T> extension(object);
    if (!extension) throw OdError_NotThatKindOfClass(object ? object->isA() : nullptr, T::desc());
    return extension;
}

void WriteSvg(const SvgExportOptions& options, OdDbDatabase* database, const std::wstring& outputPath) {
    OdGsModulePtr module(odrxDynamicLinker()->loadModule(L"TD_SvgExport", false));
    OdGsDevicePtr device = module->createDevice();
    OdGsSvgDevicePtr svg = OdGsSvgDevice::cast(device.get());
    if (!svg) throw OdError_NotThatKindOfClass(device ? device->isA() : nullptr, OdGsSvgDevice::desc());

    OdRxSystemServices* services = odSystemServices();
    if (!services) throw OdError(eNotInitializedYet, OdString(L"the drawing SDK is not started"));
    OdStreamBufPtr output =
        services->createFile(OdString(outputPath), Oda::kFileWrite, Oda::kShareDenyNo, Oda::kCreateAlways);

    OdRxDictionaryPtr properties = device->properties();
    properties->putAt(L"Output", output.get());
    Put(properties, L"ImageBase", OdString(SvgImageBase(outputPath)));
    Put(properties, L"DefaultImageExt", OdString(L".png"));
    Put(properties, L"LineWeightScale", 1.0);
    Put(properties, L"ImageUrl", OdString(L"./"));
    Put(properties, L"ColorPolicy", options.colorPolicy);
    device->setLogicalPalette(odcmAcadLightPalette(), 256);

    OdGiContextForDbDatabasePtr context =
        OdGiContextForDbDatabase::cast(OdGiContextForDbDatabase::desc()->create().get());
    context->setDatabase(database, true);
    context->setPlotGeneration(true);
    context->setHatchAsPolygon(1);
    Put(properties, L"MinimalWidth", 0.1);

    OdDbBaseDatabasePEPtr databasePE = Extension<OdDbBaseDatabasePE>(database);
    databasePE->setupContext(context.get(), database);
    OdGsDevicePtr layoutDevice(OdDbGsManager::setupActiveLayoutViews(device.get(), context.get()).get());
    svg->setImageFiles(0, true);
    OdRxObjectPtr layout = databasePE->currentLayout(database);
    OdDbBaseLayoutPEPtr layoutPE = Extension<OdDbBaseLayoutPE>(layout.get());
    Put(properties, L"PlotLineweights", layoutPE->plotLineweights(layout.get()));
    for (int i = 0; i < svg->numComponentDevices(); ++i) {
        OdGsDevicePtr component = svg->componentDevice(i);
        component->setBackgroundColor(options.backgroundColor);
        component->setLogicalPalette(odcmAcadLightPalette(), 256);
        svg->setComponentDevice(i, databasePE->setupLayoutDevice(component.get(), context.get()).get());
    }
    device->setBackgroundColor(options.backgroundColor);
    layoutDevice->onSize(OdGsDCRect(0, options.width, options.height, 0));
    layoutDevice->update();
    CloseOutput(output);
}

void WriteDwf(OdDbDatabase* database, const std::wstring& outputPath) {
    OdRxModulePtr loaded = odrxDynamicLinker()->loadApp(L"TD_Dwf7Export", true);
    if (!loaded) throw OdError(eModuleNotFound, OdString(L"the DWF export module TD_Dwf7Export is not available"));
    OdDwf7ExportModulePtr module(loaded.get());
    OdDwfExporterPtr exporter = module->create();
    DwfExportParams params = module->defaultParams();
    params.database = database;
    params.fileName = OdString(outputPath);
    params.format = 2;
    params.version = 600;
    params.background = ODRGB(255, 255, 255);
    params.palette = odcmAcadLightPalette();
    params.forceInitialViewToExtents = true;
    params.allLayouts = true;
    params.embedFonts = false;
    params.plotStyles = true;
    exporter->exportDwf(params);
}

}  // namespace

std::wstring SvgImageBase(const std::wstring& outputPath) {
    const std::size_t cut = outputPath.find_last_of(L"/\\");
    return cut == std::wstring::npos ? std::wstring() : outputPath.substr(0, cut);
}

bool ExportSvg(const SvgExportOptions& options, OdDbDatabasePtr database, const std::wstring& outputPath) {
    bool written = false;
    try {
        WriteSvg(options, database.get(), outputPath);
        written = true;
    } catch (...) {
        // the caller learns only that the export failed
    }
    database.release();
    return written;
}

bool ExportDwf(std::wstring& errorText, OdDbDatabasePtr database, const std::wstring& outputPath) {
    bool written = false;
    try {
        WriteDwf(database.get(), outputPath);
        written = true;
    } catch (const OdError& error) {
        errorText = error.description().str();
    } catch (...) {
        errorText = L"UnKwon Error";
    }
    database.release();
    return written;
}
