#include "platform/drawingsdk/ed/ed_command.h"

#include <mutex>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommand, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandStack, OdRxObject)

namespace {

bool answersTo(const OdEdCommand& command, const OdString& name, int lookupFlags) {
    if ((lookupFlags & OdEdCommandStack::kGlobal) && command.globalName().iCompare(name) == 0) return true;
    return (lookupFlags & OdEdCommandStack::kLocal) && command.localName().iCompare(name) == 0;
}

class CommandStack : public OdEdCommandStack {
public:
    void addCommand(OdEdCommand* command) override {
        if (!command) throw OdError(eNullObjectPointer);
        std::lock_guard lock(mutex_);
        for (const OdEdCommandPtr& held : commands_) {
            if (held->globalName().iCompare(command->globalName()) != 0) continue;
            if (held.get() == command && held->groupName() == command->groupName()) return;
            throw OdError(eDuplicateKey,
                          OdString(L"command ") + command->globalName() + OdString(L" is registered already"));
        }
        commands_.emplace_back(command);
    }

    OdEdCommandPtr lookupCmd(const OdString& globalName) const override {
        return lookupCmd(globalName, kGlobal, OdString());
    }

    OdEdCommandPtr lookupCmd(const OdString& name, int lookupFlags, const OdString& groupName) const override {
        std::lock_guard lock(mutex_);
        for (const OdEdCommandPtr& held : commands_) {
            if (!groupName.isEmpty() && held->groupName() != groupName) continue;
            if (answersTo(*held, name, lookupFlags)) return held;
        }
        return {};
    }

    void executeCommand(const OdString& name, OdEdCommandContext* context, int lookupFlags,
                        const OdString& groupName) override {
        // Held by reference, so a command that removes itself still finishes.
        OdEdCommandPtr command = lookupCmd(name, lookupFlags, groupName);
        if (!command) throw OdError(eKeyNotFound, OdString(L"unknown command ") + name);
        command->execute(context);
    }

    void removeCmd(const OdString& groupName, const OdString& globalName) override {
        std::lock_guard lock(mutex_);
        std::erase_if(commands_, [&](const OdEdCommandPtr& held) {
            return held->groupName() == groupName && held->globalName().iCompare(globalName) == 0;
        });
    }

    void removeGroup(const OdString& groupName) override {
        std::lock_guard lock(mutex_);
        std::erase_if(commands_, [&](const OdEdCommandPtr& held) { return held->groupName() == groupName; });
    }

    std::vector<OdEdCommandPtr> commands() const override {
        std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<OdEdCommandPtr> commands_;
};

}  // namespace

OdEdCommandStack* odedRegCmds() {
    static OdStaticRxObject<CommandStack> stack;
    return &stack;
}
