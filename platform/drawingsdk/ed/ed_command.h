#pragma once
// Commands of the editor layer: named operations filed under a group in the process-wide
// command stack, where a console finds them by their global name.

#include <vector>

#include "platform/drawingsdk/rx/rx_object.h"

class OdEdCommandContext;

class OdEdCommand : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdCommand);
    virtual const OdString groupName() const = 0;
    virtual const OdString globalName() const = 0;
    virtual const OdString localName() const { return globalName(); }
    virtual void execute(OdEdCommandContext* context) = 0;
};
using OdEdCommandPtr = OdSmartPtr<OdEdCommand>;

// Thread-safe; commands are held by reference.
class OdEdCommandStack : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdCommandStack);
    // Adding the same object under the same name again changes nothing; another command under
    // a global name already in use raises OdError(eDuplicateKey).
    virtual void addCommand(OdEdCommand* command) = 0;
    // By global name, case-insensitively (ASCII letters fold); null when there is none.
    virtual OdEdCommandPtr lookupCmd(const OdString& globalName) const = 0;
    virtual void removeCmd(const OdString& groupName, const OdString& globalName) = 0;
    virtual void removeGroup(const OdString& groupName) = 0;
    virtual std::vector<OdEdCommandPtr> commands() const = 0;
};
using OdEdCommandStackPtr = OdSmartPtr<OdEdCommandStack>;

// The process-wide command stack.
OdEdCommandStack* odedRegCmds();
