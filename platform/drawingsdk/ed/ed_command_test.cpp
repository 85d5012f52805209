#include "platform/drawingsdk/ed/ed_command.h"

#include <gtest/gtest.h>

namespace {

class CountingCommand : public OdEdCommand {
public:
    CountingCommand(const wchar_t* group, const wchar_t* global, const wchar_t* local)
        : group_(group), global_(global), local_(local) {}
    const OdString groupName() const override { return group_; }
    const OdString globalName() const override { return global_; }
    const OdString localName() const override { return local_; }
    void execute(OdEdCommandContext* context) override {
        ++runs;
        lastContext = context;
    }
    int runs = 0;
    OdEdCommandContext* lastContext = nullptr;

private:
    OdString group_, global_, local_;
};

// Every case files its commands under a group of its own and removes the group afterwards, so
// cases do not see each other's commands in the process-wide stack; the guard must go before
// the commands it removes.
struct GroupGuard {
    explicit GroupGuard(const wchar_t* group) : group(group) {}
    ~GroupGuard() { odedRegCmds()->removeGroup(group); }
    OdString group;
};

TEST(EdCommandStack, FindsCommandsByTheNamesTheLookupAsksFor) {
    OdStaticRxObject<CountingCommand> zoom(L"TestLookup", L"_ZoomTest", L"Vergroessern");
    GroupGuard guard(L"TestLookup");
    odedRegCmds()->addCommand(&zoom);

    struct Case {
        const wchar_t* name;
        int flags;
        const wchar_t* group;
        bool found;
    } cases[] = {
        {L"_zoomtest", OdEdCommandStack::kGlobal, L"", true},
        {L"vergroessern", OdEdCommandStack::kGlobal, L"", false},
        {L"vergroessern", OdEdCommandStack::kLocal, L"", true},
        {L"_ZOOMTEST", OdEdCommandStack::kLocal, L"", false},
        {L"_ZoomTest", OdEdCommandStack::kGlobal | OdEdCommandStack::kLocal, L"TestLookup", true},
        {L"_ZoomTest", OdEdCommandStack::kGlobal | OdEdCommandStack::kLocal, L"OtherGroup", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OdString(c.name).c_str());
        EXPECT_EQ(odedRegCmds()->lookupCmd(c.name, c.flags, c.group).get() == &zoom, c.found);
    }
    EXPECT_EQ(odedRegCmds()->lookupCmd(L"_ZOOMTEST").get(), &zoom);
}

TEST(EdCommandStack, RegistrationRefusesASecondCommandUnderAUsedName) {
    OdStaticRxObject<CountingCommand> first(L"TestDuplicate", L"_DupTest", L"DupTest");
    OdStaticRxObject<CountingCommand> second(L"TestDuplicate", L"_duptest", L"Other");
    GroupGuard guard(L"TestDuplicate");
    odedRegCmds()->addCommand(&first);
    EXPECT_NO_THROW(odedRegCmds()->addCommand(&first));
    try {
        odedRegCmds()->addCommand(&second);
        FAIL() << "a second command under the same global name was accepted";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eDuplicateKey);
    }
    EXPECT_EQ(odedRegCmds()->lookupCmd(L"_DUPTEST").get(), &first);
}

TEST(EdCommandStack, ExecutesByNameAndRemovesWholeGroups) {
    OdStaticRxObject<CountingCommand> a(L"TestExecA", L"_RunA", L"RunA");
    OdStaticRxObject<CountingCommand> b(L"TestExecB", L"_RunB", L"RunB");
    {
        GroupGuard guardA(L"TestExecA");
        GroupGuard guardB(L"TestExecB");
        odedRegCmds()->addCommand(&a);
        odedRegCmds()->addCommand(&b);
        auto* context = reinterpret_cast<OdEdCommandContext*>(0x1234);
        odedRegCmds()->executeCommand(L"runa", context);
        EXPECT_EQ(a.runs, 1);
        EXPECT_EQ(a.lastContext, context);

        odedRegCmds()->removeGroup(L"TestExecA");
        EXPECT_FALSE(odedRegCmds()->lookupCmd(L"_RunA"));
        EXPECT_TRUE(odedRegCmds()->lookupCmd(L"_RunB"));
    }
    EXPECT_FALSE(odedRegCmds()->lookupCmd(L"_RunB"));
}

TEST(EdCommandStack, AnUnknownNameRaisesAnErrorThatNamesIt) {
    try {
        odedRegCmds()->executeCommand(L"NoSuchCommand", nullptr);
        FAIL() << "an unknown command ran";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eKeyNotFound);
        std::wstring text = error.description().c_str();
        EXPECT_NE(text.find(L"unknown command NoSuchCommand"), std::wstring::npos) << text;
    }
}

}  // namespace
