#pragma once
// The command context of one open drawing: what every markup and measuring command is given to
// talk to the user and reach the drawing. It sits on the console's raw input and output (its
// IO stream) and offers the typed input operations on top, and carries the run and idle flags
// through which the console, the commands and the viewer page agree on cancellation and on
// whether a command is in progress.
//
// The three kernel interfaces each see their own side of the object; converting between them
// goes through queryX (ExDbCommandContext::cast, OdDbUserIO::cast, ...), never a plain cast.

#include <cstdint>
#include <optional>

#include "platform/drawingsdk/ed/ed_command_context.h"
#include "platform/drawingsdk/rx/rx_dictionary.h"

class ExDbCommandContext : public OdDbCommandContext, public OdDbUserIO, public OdEdFunctionIO {
public:
    static OdRxClass* desc();
    OdRxClass* isA() const override;
    OdRxObject* queryX(const OdRxClass* cls) const override;
    // The context behind any of its sides, or null for another object.
    static OdSmartPtr<ExDbCommandContext> cast(const OdRxObject* object);

    // A context on the IO stream (referenced) and the database (not referenced: its drawing
    // owns it), with both flags set.
    static OdSmartPtr<ExDbCommandContext> createObject(OdEdBaseIO* io, OdRxObject* database);

    // One reference count for all three sides.
    void addRef() override = 0;
    void release() override = 0;
    long numRefs() const override = 0;

    // Run: input may go on (cleared when the user cancels). Idle: no command is in progress.
    bool IsRunning() const { return running_ != 0; }
    void SetRunning(bool running) { running_ = running ? 1 : 0; }
    bool IsIdle() const { return idle_ != 0; }
    void SetIdle(bool idle) { idle_ = idle ? 1 : 0; }
    // The context this one was cloned from; null for a console's own.
    ExDbCommandContext* ownerContext() const { return owner_; }

    // Command context.
    OdEdUserIO* userIO() override { return this; }
    OdEdFunctionIO* funcIO() override { return this; }
    OdRxObject* baseDatabase() override { return database_; }
    void setArbitraryData(const OdString& name, OdRxObject* data) override;
    OdRxObjectPtr arbitraryData(const OdString& name) const override;
    void reset(OdEdBaseIO* io, OdRxObject* database) override;
    OdEdBaseIO* baseIO() override { return io_.get(); }
    OdEdCommandContextPtr cloneObject(OdEdBaseIO* io = nullptr, OdRxObject* database = nullptr) override;
    // True for a typed (handent "1A" "2B" ...) expression, whose handles become the result.
    bool evaluateExpression(const OdString& expression) override;
    OdDbSelectionSetPtr previousSelection() override;
    void setPreviousSelection(OdDbSelectionSet* set) override;
    // The drawing's units formatter: through the database's OdDbBaseDatabasePE, or from the
    // drawing database itself. A database without the extension, or none, raises
    // OdError(eNoDatabase).
    OdUnitsFormatter& baseFormatter() override;
    OdUnitsFormatter& formatter() override;
    bool isPickadd() const override { return true; }
    OdDbSelectionSetPtr box(const OdGePoint3d& firstCorner, bool subentities) override;
    void highlight(OdDbSelectionSet* set, bool on = true) const override;
    void highlight(const OdDbFullSubentPath& path, bool on = true) const override;
    void highlight(OdDbSelectionSetIterator* member, bool on = true) const override;
    bool merge(OdDbSelectionSet* result, int options, const OdDbSelectionSet* set, OdSSetTracker* tracker = nullptr,
               OdDbUserIO* userIO = nullptr) override;

    // User input and output.
    // Asks the IO stream; a context without one raises OdError(eNotInitializedYet).
    bool interactive() override;
    void putString(const OdString& text) override;
    void putError(const OdString& text) override { putString(text); }
    OdString getString(const OdString& prompt, int options = 0, const OdString& defaultValue = OdString(),
                       const OdString& keywords = OdString(), OdEdStringTracker* tracker = nullptr) override;
    int getKeyword(const OdString& prompt, const OdString& keywords, int defaultIndex = -1, int options = 0,
                   OdEdIntegerTracker* tracker = nullptr) override;
    int getInt(const OdString& prompt, int options = 0, int defaultValue = 0, const OdString& keywords = OdString(),
               OdEdIntegerTracker* tracker = nullptr) override;
    double getReal(const OdString& prompt, int options = 0, double defaultValue = 0.0,
                   const OdString& keywords = OdString(), OdEdRealTracker* tracker = nullptr) override;
    std::shared_ptr<OdCmColor> getCmColor(const OdString& prompt, int options = 0,
                                          const OdCmColor* defaultValue = nullptr,
                                          const OdString& keywords = OdString(),
                                          OdEdInputTracker* tracker = nullptr) override;
    OdCmColor getColor(const OdString& prompt, int options = 0, const OdCmColor* defaultValue = nullptr,
                       const OdString& keywords = OdString(), OdEdInputTracker* tracker = nullptr) override;
    OdString getFilePath(const OdString& prompt, int options, const OdString& dialogCaption,
                         const OdString& defaultExtension, const OdString& fileName, const OdString& filter,
                         const OdString& keywords = OdString(), OdEdStringTracker* tracker = nullptr) override;
    OdGePoint3d getLASTPOINT() const override { return lastPoint_; }
    void setLASTPOINT(const OdGePoint3d& point) override { lastPoint_ = point; }
    OdEdPointTrackerPtr createRubberBand(const OdGePoint3d& base, OdGsModel* model = nullptr) const override;
    OdEdPointTrackerPtr createRectFrame(const OdGePoint3d& base, OdGsModel* model = nullptr) const override;
    OdGePoint3d getPoint(const OdString& prompt, int options = 0, const OdGePoint3d* defaultValue = nullptr,
                         const OdString& keywords = OdString(), OdEdPointTracker* tracker = nullptr) override;
    double getAngle(const OdString& prompt, int options = 0, double defaultValue = 0.0,
                    const OdString& keywords = OdString(), OdEdRealTracker* tracker = nullptr) override;
    double getDist(const OdString& prompt, int options = 0, double defaultValue = 0.0,
                   const OdString& keywords = OdString(), OdEdRealTracker* tracker = nullptr) override;
    void setPickfirst(OdDbSelectionSet* set) override;
    OdDbSelectionSetPtr pickfirst() override;
    OdDbSelectionSetPtr select(const OdString& prompt = OdString(), int options = 0,
                               const OdDbSelectionSet* defaultValue = nullptr, const OdString& keywords = OdString(),
                               OdSSetTracker* tracker = nullptr, std::vector<OdGePoint3d>* points = nullptr) override;

    // Parameters and result of a command called as a function.
    void setParam(OdRxObject* param) override;
    OdRxObjectPtr param() const override;
    void setResult(OdRxObject* result) override;
    OdRxObjectPtr result() const override;

protected:
    ExDbCommandContext() = default;

private:
    // What one select call keeps while it runs (selection_input.cpp).
    class SelectionRun;
    // Set while box selection asks for its opposite corner: the rectangle frame drawn is then
    // the filled one that tells a window from a crossing.
    static constexpr const wchar_t* kEnhRectFrameKey = L"ExDbCommandContext_EnhRectFrame";

    // The database when it is a drawing database, else null.
    OdDbDatabase* drawing() const;
    // A text typed at a point request read as "x,y[,z]" or "@dx,dy[,dz]" in the drawing's
    // coordinate system; keywords and texts that are no coordinates raise the input errors,
    // and coordinates that are no numbers give nothing (to be reported and asked again).
    std::optional<OdGePoint3d> typedPoint(const OdString& text, int options, const OdString& keywords);
    // False for a point outside the drawing's limits while a command still asks for one and
    // the drawing checks them.
    bool withinLimits(const OdGePoint3d& point, int options);

    OdEdBaseIOPtr io_;
    OdRxObject* database_ = nullptr;
    OdGePoint3d lastPoint_;
    OdRxDictionaryPtr arbitraryData_;
    ExDbCommandContext* owner_ = nullptr;
    uint8_t running_ = 1;
    uint8_t idle_ = 1;
};
using ExDbCommandContextPtr = OdSmartPtr<ExDbCommandContext>;
