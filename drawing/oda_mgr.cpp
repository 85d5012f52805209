#include "drawing/oda_mgr.h"

#include "drawing/font_search.h"
#include "drawing/snap_manager.h"
#include "platform/drawingsdk/db/db_hatch_pattern_manager.h"
#include "platform/drawingsdk/ed/ed_modules.h"
#include "platform/drawingsdk/export/dwf_export_module.h"
#include "platform/drawingsdk/export/pdf_export.h"
#include "platform/drawingsdk/export/svg_export_device.h"
#include "platform/drawingsdk/import/dwf_import.h"
#include "platform/drawingsdk/import/pdf_import.h"
#include "platform/drawingsdk/window/window_module.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window.h"

COdaMgr g_OdaMgr;

namespace {

void ShowError(const OdString& text) { MessageBoxW(GetActiveWindow(), text.c_str(), nullptr, MB_OK); }

// The kernel's modules are linked in; the dynamic linker learns their names here.
void RegisterKernelModules() {
    odgsRegisterWindowModule();
    odedRegisterModules();
    oddbRegisterEntitiesModule();
    odPdfImportRegisterModule();
    odDwfImportRegisterModule();
    odPdfExportRegisterModule();
    odSvgExportRegisterModule();
    odDwfExportRegisterModule();
}

bool IsFontHint(FindFileHint hint) {
    return hint == kFontFile || hint == kCompiledShapeFile || hint == kTrueTypeFontFile;
}

}  // namespace

int COdaMgr::Init() {
    try {
        odInitialize(static_cast<ExSystemServices*>(this));
    } catch (const OdError& error) {
        ShowError(error.description());
    } catch (...) {
        ShowError(L"Teigha Initialization error");
    }
    RegisterKernelModules();
    LoadModules();
    RegisterCommands();
    CSnapManager::rxInit();
    return 1;
}

void COdaMgr::LoadModules() {
    OdRxDynamicLinker* linker = odrxDynamicLinker();
    try {
        linker->loadModule(L"GripPoints", false);
        gsModule_.release();
        gsModule_ = OdGsModulePtr(linker->loadModule(kGsModuleName, true));
        dwfImportModule_.release();
        dwfImportModule_ = linker->loadApp(L"TD_Dwf7Import", true);
        rasterServices_.release();
        rasterServices_ = OdRxRasterServicesPtr(linker->loadApp(L"RxRasterServices", false));
        pdfExportModule_.release();
        pdfExportModule_ = linker->loadApp(L"TD_PdfExport", false);
    } catch (const OdError& error) {
        ShowError(error.description());
    }
}

void COdaMgr::RegisterCommands() {
    for (OdEdCommand* command :
         std::initializer_list<OdEdCommand*>{&cmdText_, &cmdCircle_, &cmdSingleLine_, &cmdMultiLine_, &cmdPolyline_,
                                             &cmdBox_, &cmdDimLine_, &cmdDimArea_, &cmdEraseQmdraw_})
        odedRegCmds()->addCommand(command);
}

void COdaMgr::ReleaseModules() {
    gsModule_.release();
    dwfImportModule_.release();
    rasterServices_.release();
    pdfExportModule_.release();
    odrxDynamicLinker()->unloadModule(L"GripPoints");
}

int COdaMgr::Uninit() {
    ReleaseModules();
    CSnapManager::rxUninit();
    try {
        odUninitialize();
    } catch (...) {}
    return 0;
}

OdString COdaMgr::findFile(const OdString& fileName, OdDbDatabase* database, FindFileHint hint) {
    OdString found = ExHostAppServices::findFile(fileName, database, hint);
    if (!found.isEmpty() || fileName.isEmpty() || !IsFontHint(hint)) return found;
    return FindFontInFolders(fileName, GetFontFolders(), GetFallbackFontPath(),
                             [&](const OdString& name) { return ExHostAppServices::findFile(name, database, hint); });
}

namespace {
// Constant-initialised, so a maker installed before main is never overwritten.
UndoControllerMaker undoControllerMaker = nullptr;
}  // namespace

void SetUndoControllerMaker(UndoControllerMaker maker) { undoControllerMaker = maker; }

OdDbUndoControllerPtr COdaMgr::newUndoController() {
    return undoControllerMaker ? undoControllerMaker() : OdDbUndoControllerPtr();
}
