// Every drawing database of the viewer keeps its undo records in an ExUndoController.

#include "commands/undo/ex_undo_controller.h"
#include "drawing/oda_mgr.h"

namespace {

OdDbUndoControllerPtr NewExUndoController() {
    return OdRxObjectImpl<ExUndoController, OdDbUndoController>::createObject();
}

bool InstallUndoController() {
    SetUndoControllerMaker(&NewExUndoController);
    return true;
}

}  // namespace

// Installed before main; the commands library has the linker keep this file in every program
// that links it, as nothing else refers to it.
extern "C" const bool velmoraExUndoControllerInstalled = InstallUndoController();
