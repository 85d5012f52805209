#pragma once
// The viewer's one host of the drawing kernel: its system services and host application
// services in one object, the modules the viewer needs, the markup commands in the command
// stack, the "CSnapManager" class, the font search and the undo controllers of the databases.

#include "drawing/ex_host_app_services.h"
#include "drawing/ex_system_services.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/gs/gs_modules.h"

class COdaMgr : public ExSystemServices, public ExHostAppServices {
public:
    COdaMgr() = default;
    ~COdaMgr() override = default;
    COdaMgr(const COdaMgr&) = delete;
    COdaMgr& operator=(const COdaMgr&) = delete;

    // A static object: references are not counted.
    void addRef() override {}
    void release() override {}

    // Starts the kernel with this object, loads the modules (an error is shown in a message box
    // and stops the loading of the modules after it), registers the commands and the
    // "CSnapManager" class; returns 1. A second start without a stop raises OdError 314.
    int Init();
    // Releases the modules, removes the class (OdError 255 when it is not registered) and stops
    // the kernel; returns 0.
    int Uninit();
    // The first two steps of Uninit alone: releases the held modules and unloads "GripPoints".
    void ReleaseModules();

    // The held modules as new references, empty when a module is not loaded.
    OdGsModulePtr GetGsModule() const { return gsModule_; }
    OdRxModulePtr GetDwfImportModule() const { return dwfImportModule_; }
    OdRxRasterServicesPtr GetRasterServices() const { return rasterServices_; }
    OdRxModulePtr GetPdfExportModule() const { return pdfExportModule_; }

    // The kernel's own search first; a font (hints 1 to 3) it cannot find is looked for in the
    // viewer's font folders and otherwise answered with the fallback font.
    OdString findFile(const OdString& fileName, OdDbDatabase* database = nullptr,
                      FindFileHint hint = kDefault) override;
    // A new controller from the installed maker for every database; without a maker, none,
    // and the kernel keeps the records itself.
    OdDbUndoControllerPtr newUndoController() override;

private:
    void LoadModules();
    void RegisterCommands();

    OdGsModulePtr gsModule_;
    OdRxModulePtr dwfImportModule_;
    OdRxRasterServicesPtr rasterServices_;
    OdRxModulePtr pdfExportModule_;

    OdStaticRxObject<CCmdText> cmdText_;
    OdStaticRxObject<CCmdCircle> cmdCircle_;
    OdStaticRxObject<CCmdSingleLine> cmdSingleLine_;
    OdStaticRxObject<CCmdMultiLine> cmdMultiLine_;
    OdStaticRxObject<CCmdPolyline> cmdPolyline_;
    OdStaticRxObject<CCmdBox> cmdBox_;
    OdStaticRxObject<CCmdDimLine> cmdDimLine_;
    OdStaticRxObject<CCmdDimArea> cmdDimArea_;
    OdStaticRxObject<CCmdEraseQmdraw> cmdEraseQmdraw_;
};

// The undo controllers belong to the drawing commands, which install their maker when they are
// linked in.
using UndoControllerMaker = OdDbUndoControllerPtr (*)();
void SetUndoControllerMaker(UndoControllerMaker maker);

// The host of the process, built before the program's entry function runs.
extern COdaMgr g_OdaMgr;
