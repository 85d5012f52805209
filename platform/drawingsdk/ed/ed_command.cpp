#include "platform/drawingsdk/ed/ed_command.h"

#include <mutex>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommand, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandStack, OdRxObject)

namespace {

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
        std::lock_guard lock(mutex_);
        for (const OdEdCommandPtr& held : commands_)
            if (held->globalName().iCompare(globalName) == 0) return held;
        return {};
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
