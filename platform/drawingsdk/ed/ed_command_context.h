#pragma once
// What a command is given to work with: its database, the user's input and output, named data
// shared between commands, and the parameters and result of a command called as a function.

#include "platform/drawingsdk/ed/ed_base_io.h"
#include "platform/drawingsdk/db/db_units_formatter.h"
#include "platform/drawingsdk/ed/ed_user_io.h"

class OdDbDatabase;
class OdDbHostAppServices;
class OdEdCommandContext;
using OdEdCommandContextPtr = OdSmartPtr<OdEdCommandContext>;

class OdEdFunctionIO : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdFunctionIO);
    virtual void setParam(OdRxObject* param) = 0;
    virtual OdRxObjectPtr param() const = 0;
    virtual void setResult(OdRxObject* result) = 0;
    virtual OdRxObjectPtr result() const = 0;
};
using OdEdFunctionIOPtr = OdSmartPtr<OdEdFunctionIO>;

class OdEdCommandContext : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdCommandContext);
    virtual OdEdUserIO* userIO() = 0;
    virtual OdEdFunctionIO* funcIO() = 0;
    virtual OdRxObject* baseDatabase() = 0;
    // A null object removes the entry.
    virtual void setArbitraryData(const OdString& name, OdRxObject* data) = 0;
    virtual OdRxObjectPtr arbitraryData(const OdString& name) const = 0;
    virtual void reset(OdEdBaseIO* io, OdRxObject* database) = 0;
    virtual OdEdBaseIO* baseIO() = 0;
    // A context for a nested command; null arguments take this context's.
    virtual OdEdCommandContextPtr cloneObject(OdEdBaseIO* io = nullptr, OdRxObject* database = nullptr) = 0;
};

class OdDbCommandContext : public OdEdCommandContext {
public:
    ODRX_DECLARE_MEMBERS(OdDbCommandContext);

    // The base database as a drawing database; none raises OdError(eNoDatabase).
    virtual OdDbDatabase* database();
    // The host services of the database.
    virtual OdDbHostAppServices* appServices();

    // The entities inside a rectangle from the first corner to one the user gives.
    virtual OdDbSelectionSetPtr box(const OdGePoint3d& firstCorner, bool subentities) = 0;
    // A typed expression; true when it left a result in funcIO().
    virtual bool evaluateExpression(const OdString& expression) = 0;
    virtual OdDbSelectionSetPtr previousSelection() = 0;
    virtual void setPreviousSelection(OdDbSelectionSet* set) = 0;
    virtual OdUnitsFormatter& baseFormatter() = 0;
    virtual OdUnitsFormatter& formatter() = 0;
    virtual void highlight(OdDbSelectionSet* set, bool on = true) const = 0;
    virtual void highlight(const OdDbFullSubentPath& path, bool on = true) const = 0;
    virtual void highlight(OdDbSelectionSetIterator* member, bool on = true) const = 0;
    // Adds the set to the result (or removes it); true when the result changed.
    // The tracker, when given, approves each change.
    virtual bool merge(OdDbSelectionSet* result, int options, const OdDbSelectionSet* set,
                       OdSSetTracker* tracker = nullptr, OdDbUserIO* userIO = nullptr) = 0;
    // Whether picking adds to a selection rather than replacing it.
    virtual bool isPickadd() const = 0;
};
using OdDbCommandContextPtr = OdSmartPtr<OdDbCommandContext>;
