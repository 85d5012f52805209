#pragma once
// Commands of the editor layer: named operations filed under a group in the process-wide
// command stack, where a console finds them by their global or local name.

#include <vector>

#include "platform/drawingsdk/rx/rx_module.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdEdCommandContext;

class OdEdCommand : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdCommand);
    // Bits of flags(): how a console may run the command.
    enum {
        kModal = 0x00000000,
        kTransparent = 0x00000001,
        kUsePickset = 0x00000002,
        kRedraw = 0x00000004,
        kNoUndoMarker = 0x00000800,
    };

    virtual const OdString groupName() const = 0;
    virtual const OdString globalName() const = 0;
    virtual const OdString localName() const { return globalName(); }
    virtual int flags() const { return kModal; }
    // The module that registered the command, or null.
    virtual OdRxModule* module() const { return nullptr; }
    virtual void execute(OdEdCommandContext* context) = 0;
};
using OdEdCommandPtr = OdSmartPtr<OdEdCommand>;

// Thread-safe; commands are held by reference.
class OdEdCommandStack : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdCommandStack);
    // Bits of a lookup: which of a command's names are compared.
    enum LookupFlags { kGlobal = 1, kLocal = 2 };

    // Adding the same object under the same name again changes nothing; another command under
    // a global name already in use raises OdError(eDuplicateKey).
    virtual void addCommand(OdEdCommand* command) = 0;
    // By global name, case-insensitively (ASCII letters fold); null when there is none.
    virtual OdEdCommandPtr lookupCmd(const OdString& globalName) const = 0;
    // By the names that `lookupFlags` selects, within `groupName` unless it is empty.
    virtual OdEdCommandPtr lookupCmd(const OdString& name, int lookupFlags, const OdString& groupName) const = 0;
    // Looks the command up as above and runs it in the context; a name no command answers to
    // raises OdError(eKeyNotFound) saying which name was unknown. What the command raises
    // passes through.
    virtual void executeCommand(const OdString& name, OdEdCommandContext* context, int lookupFlags = kGlobal | kLocal,
                                const OdString& groupName = OdString()) = 0;
    virtual void removeCmd(const OdString& groupName, const OdString& globalName) = 0;
    virtual void removeGroup(const OdString& groupName) = 0;
    virtual std::vector<OdEdCommandPtr> commands() const = 0;
};
using OdEdCommandStackPtr = OdSmartPtr<OdEdCommandStack>;

// The process-wide command stack.
OdEdCommandStack* odedRegCmds();
