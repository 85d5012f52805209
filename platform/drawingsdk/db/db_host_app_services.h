#pragma once
// What the kernel asks of its host while it reads, draws and writes drawings: file search,
// progress, warnings, undo controllers, and creating and reading databases.

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_undo_controller.h"
#include "platform/drawingsdk/rx/rx_system_services.h"

class OdDbPlotSettingsValidator;

class OdDbHostAppProgressMeter {
public:
    virtual ~OdDbHostAppProgressMeter() = default;
    virtual void start(const OdString& displayString = OdString()) = 0;
    virtual void stop() = 0;
    virtual void meterProgress() = 0;
    virtual void setLimit(int max) = 0;
};

enum FindFileHint {
    kDefault = 0,
    kFontFile = 1,
    kCompiledShapeFile = 2,
    kTrueTypeFontFile = 3,
    kEmbeddedImageFile = 4,
    kXRefDrawing = 5,
    kPatternFile = 6,
    kTXApplication = 7,
    kFontMapFile = 8,
    kUnderlayFile = 9
};

class OdDbBaseHostAppServices : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdDbBaseHostAppServices);
    // The kernel's own search: the name as given when it exists, then next to the drawing.
    virtual OdString findFile(const OdString& fileName, OdDbDatabase* database = nullptr, FindFileHint hint = kDefault);
    virtual OdDbHostAppProgressMeter* newProgressMeter() { return nullptr; }
    virtual void releaseProgressMeter(OdDbHostAppProgressMeter*) {}
    virtual void warning(const char* group, const OdString& message);
    virtual void warning(const OdString& message) { warning(nullptr, message); }
    virtual void warning(const char* group, const OdError& error) { warning(group, error.description()); }
    virtual void warning(const OdError& error) { warning(nullptr, error); }
    virtual void warning(OdResult code, const OdDbObjectId& objectId) { warning(nullptr, code, objectId); }
    virtual void warning(const char* group, OdResult code, const OdDbObjectId& objectId);
};

class OdDbHostAppServices : public OdDbBaseHostAppServices {
public:
    ODRX_DECLARE_MEMBERS(OdDbHostAppServices);
    // A new database of this host: default content, or empty for a reader to fill.
    virtual OdDbDatabasePtr createDatabase(bool defaultContent = true,
                                           OdDb::MeasurementValue measurement = OdDb::kEnglish);
    // Reads a drawing from a stream; failures raise OdError with a description of the fault.
    virtual OdDbDatabasePtr readFile(OdStreamBuf* stream, bool allowCPConversion = false, bool partialLoad = false,
                                     const OdString& password = OdString());
    // Reads a drawing by file name through the system services' createFile (or the file itself).
    virtual OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion = false, bool partialLoad = false,
                                     Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                                     const OdString& password = OdString());
    // The undo controller of a new database; the kernel's own keeps steps in memory.
    virtual OdSmartPtr<OdDbUndoController> newUndoController();
    // What changes the plot settings of layouts; the kernel's own, or null for a host without one.
    virtual OdDbPlotSettingsValidator* plotSettingsValidator();
    // Half the side of the square around the cursor within which picking and snapping find
    // entities, in pixels.
    static constexpr int kDefaultAperture = 10;
    virtual int getAPERTURE() const { return kDefaultAperture; }
    // Selections of this many entities or more are not highlighted while they are made.
    static constexpr int kDefaultGripObjLimit = 100;
    virtual int getGRIPOBJLIMIT() const { return kDefaultGripObjLimit; }
    // Whether file paths are chosen in the host's file dialog rather than typed at the prompt.
    virtual bool getFILEDIA() const { return true; }
    // The path chosen in the host's file dialog, shown in the mode the request asks for;
    // "*unsupported*" from a host without one.
    // Arguments: mode, caption, default extension, file name, filter.
    virtual OdString fileDialog(int, const OdString&, const OdString&, const OdString&, const OdString&) {
        return OdString(L"*unsupported*");
    }
};
using OdDbHostAppServicesPtr = OdSmartPtr<OdDbHostAppServices>;

class OdDbHostAppServices2 : public OdDbHostAppServices {
public:
    ODRX_DECLARE_MEMBERS(OdDbHostAppServices2);
};
