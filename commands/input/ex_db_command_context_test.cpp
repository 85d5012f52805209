/*
 * Checks the context's stored state, cloning, casts, failure codes, unit formatting and handle
 * expressions against a scripted stream that records what is shown. Each test builds its own
 * context, and those that need a drawing create it through a local host. Streams and databases are
 * declared before the contexts that use them, so they are destroyed afterwards, which matters
 * because the context does not keep its database alive.
 */
#include "commands/input/ex_db_command_context.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/input/handent_expression.h"
#include "commands/testing/scripted_io.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/res_buf.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/drawingsdk/gs/gs_db_protocol.h"
#include "platform/drawingsdk/rx/rx_variant.h"

namespace {

class Host : public OdStaticRxObject<OdDbHostAppServices2> {};

// Gives a distinct object per call, so the tests can tell by pointer identity which one was
// stored.
OdRxObjectPtr Value(int value) { return OdRxObjectPtr(OdRxVariantValue::createObject(OdVariant(value))); }

TEST(ExDbCommandContextTest, StartsRunningAndIdleWithNothingStored) {
    ScriptedIO io;
    Host host;
    OdDbDatabasePtr db = host.createDatabase();
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(&io, db.get());
    EXPECT_TRUE(context->IsRunning());
    EXPECT_TRUE(context->IsIdle());
    // The last point starts at the origin, so a context that was never given one still answers
    // with a point.
    EXPECT_EQ(context->getLASTPOINT(), OdGePoint3d(0, 0, 0));
    EXPECT_EQ(context->baseIO(), &io);
    EXPECT_EQ(context->baseDatabase(), db.get());
    EXPECT_EQ(context->database(), db.get());
    EXPECT_EQ(context->ownerContext(), nullptr);
    EXPECT_TRUE(context->arbitraryData(L"anything").isNull());
    EXPECT_TRUE(context->previousSelection().isNull());
    EXPECT_TRUE(context->pickfirst().isNull());
    EXPECT_TRUE(context->param().isNull());
    EXPECT_TRUE(context->result().isNull());
}

// Covers the whole life of an entry: removal from an empty store, a second value replacing the
// first under the same name, and removal by storing null.
TEST(ExDbCommandContextTest, ArbitraryDataIsStoredReplacedAndRemovedByName) {
    ScriptedIO io;
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(&io, nullptr);
    context->setArbitraryData(L"gone", nullptr);  // a removal before anything is stored
    EXPECT_TRUE(context->arbitraryData(L"gone").isNull());

    const OdRxObjectPtr first = Value(1), second = Value(2);
    context->setArbitraryData(L"item", first);
    context->setArbitraryData(L"item", second);
    EXPECT_EQ(context->arbitraryData(L"item").get(), second.get());
    context->setArbitraryData(L"item", nullptr);
    EXPECT_TRUE(context->arbitraryData(L"item").isNull());

    // The function parameters and result and both selections live under their own names.
    const OdRxObjectPtr param = Value(3), result = Value(4);
    // All four entries are set before any is read back, so two accessors sharing a name would show
    // up as a wrong pointer.
    context->setParam(param);
    context->setResult(result);
    OdDbSelectionSetPtr pickfirst = OdDbSelectionSet::createObject(nullptr);
    OdDbSelectionSetPtr previous = OdDbSelectionSet::createObject(nullptr);
    context->setPickfirst(pickfirst);
    context->setPreviousSelection(previous);
    EXPECT_EQ(context->param().get(), param.get());
    EXPECT_EQ(context->result().get(), result.get());
    EXPECT_EQ(context->pickfirst().get(), pickfirst.get());
    EXPECT_EQ(context->previousSelection().get(), previous.get());
    // Reading by the literal names pins them down: other code can reach the same entries through
    // arbitraryData, so renaming a key breaks this check.
    EXPECT_EQ(context->arbitraryData(L"ExDbCommandContext_FuncParamObj").get(), param.get());
    EXPECT_EQ(context->arbitraryData(L"ExDbCommandContext_FuncResultObj").get(), result.get());
    EXPECT_EQ(context->arbitraryData(L"ExDbCommandContext_pickfirst").get(), pickfirst.get());
    EXPECT_EQ(context->arbitraryData(L"ExDbCommandContext_PreviousSSet").get(), previous.get());
}

TEST(ExDbCommandContextTest, ClonesTakeTheSourceStreamAndDatabaseUnlessGivenOthers) {
    ScriptedIO io, otherIo;
    Host host;
    OdDbDatabasePtr db = host.createDatabase(), otherDb = host.createDatabase();
    ExDbCommandContextPtr source = ExDbCommandContext::createObject(&io, db.get());
    // Flags, last point and data are moved off their defaults first; otherwise a clone that copied
    // them could not be told from one that starts afresh.
    source->SetRunning(false);
    source->SetIdle(false);
    source->setLASTPOINT(OdGePoint3d(1, 2, 3));
    source->setArbitraryData(L"item", Value(1));

    // cloneObject returns the kernel's command-context type, so the cast is needed to reach the
    // flags and the owner.
    ExDbCommandContextPtr clone = ExDbCommandContext::cast(source->cloneObject());
    ASSERT_FALSE(clone.isNull());
    EXPECT_EQ(clone->baseIO(), &io);
    EXPECT_EQ(clone->baseDatabase(), db.get());
    EXPECT_EQ(clone->ownerContext(), source.get());
    EXPECT_TRUE(clone->IsRunning());
    EXPECT_TRUE(clone->IsIdle());
    EXPECT_EQ(clone->getLASTPOINT(), OdGePoint3d(0, 0, 0));
    EXPECT_TRUE(clone->arbitraryData(L"item").isNull());

    ExDbCommandContextPtr other = ExDbCommandContext::cast(source->cloneObject(&otherIo, otherDb.get()));
    EXPECT_EQ(other->baseIO(), &otherIo);
    EXPECT_EQ(other->baseDatabase(), otherDb.get());

    // Resetting the source comes last, after the clones have been checked against its original
    // stream and database.
    source->reset(&otherIo, otherDb.get());
    EXPECT_EQ(source->baseIO(), &otherIo);
    EXPECT_EQ(source->baseDatabase(), otherDb.get());
}

// A command gets the context as the kernel's command context and finds its other sides and the
// flags through run-time casts; all sides share one reference count.
class FlagCommand : public OdStaticRxObject<OdEdCommand> {
public:
    const OdString groupName() const override { return L"CommandContextTest"; }
    const OdString globalName() const override { return L"FlagCommand"; }
    void execute(OdEdCommandContext* given) override {
        ExDbCommandContextPtr context = ExDbCommandContext::cast(given);
        OdDbUserIOPtr userIO = OdDbUserIO::cast(given);
        OdEdFunctionIOPtr functionIO = OdEdFunctionIO::cast(given);
        // Goes both ways: from the given context to each side, and from each side back to the same
        // object. Comparing the sides with userIO and funcIO matters because their addresses may
        // differ from that of the context.
        sameObject = context && userIO.get() == context->userIO() && functionIO.get() == context->funcIO() &&
                     ExDbCommandContext::cast(userIO.get()).get() == context.get() &&
                     ExDbCommandContext::cast(functionIO.get()).get() == context.get();
        userIO->putString(L"working");
        context->SetIdle(true);
    }
    // Starts false, so a command that was never executed fails the test too.
    bool sameObject = false;
};

TEST(ExDbCommandContextTest, CommandsReachEverySideOfTheContextThroughCasts) {
    ScriptedIO io;
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(&io, nullptr);
    OdEdCommandContextPtr asCommandContext(context);
    // One reference is held by each of the two smart pointers, and the user side must report the
    // same count of 2.
    EXPECT_EQ(context->numRefs(), 2);
    EXPECT_EQ(context->userIO()->numRefs(), 2);

    FlagCommand command;
    odedRegCmds()->addCommand(&command);
    // Cleared beforehand so that the idle flag seen after the run can only come from the command.
    context->SetIdle(false);
    odedRegCmds()->executeCommand(L"FlagCommand", asCommandContext);
    // The command is a local object, so its group leaves the registry before the object is
    // destroyed.
    odedRegCmds()->removeGroup(L"CommandContextTest");
    EXPECT_TRUE(command.sameObject);
    EXPECT_TRUE(context->IsIdle());
    EXPECT_EQ(io.shown, std::vector<OdString>{L"working"});
    // A stream is a kernel object but no context, so the cast gives null instead of a wrong
    // pointer.
    EXPECT_TRUE(ExDbCommandContext::cast(&io).isNull());
}

TEST(ExDbCommandContextTest, WithoutDatabaseOrStreamTheirUsesFailWithTheirCodes) {
    ScriptedIO io;  // outlives the context, which holds it once reset
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(nullptr, nullptr);
    const auto codeOf = [](auto&& call) {
        try {
            call();
        } catch (const OdError& error) {
            return error.code();
        }
        // A call that raises nothing yields eOk, which then fails the comparison with the expected
        // code.
        return eOk;
    };
    EXPECT_EQ(codeOf([&] { context->database(); }), eNoDatabase);
    EXPECT_EQ(codeOf([&] { context->baseFormatter(); }), eNoDatabase);
    EXPECT_EQ(codeOf([&] { context->formatter(); }), eNoDatabase);
    EXPECT_EQ(codeOf([&] { context->interactive(); }), eNotInitializedYet);

    // The same context becomes usable once reset supplies a stream, without being created again.
    io.isInteractive = true;
    context->reset(&io, nullptr);
    EXPECT_TRUE(context->interactive());
    context->putError(L"shown");
    EXPECT_EQ(io.shown, std::vector<OdString>{L"shown"});
}

TEST(ExDbCommandContextTest, FormatsInTheUnitsTheDrawingsHeaderGives) {
    // Registered before the context is used, because baseFormatter reaches the units through an
    // extension of the database.
    odgsRegisterDatabaseProtocol();
    ScriptedIO io;
    Host host;
    OdDbDatabasePtr db = host.createDatabase();
    db->header().setInt("$LUNITS", OdUnitsFormatter::kArchitectural);
    db->header().setInt("$LUPREC", 4);
    db->header().setInt("$AUNITS", OdUnitsFormatter::kDegreesMinutesSeconds);
    db->header().setInt("$AUPREC", 4);
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(&io, db.get());

    OdUnitsFormatter& units = context->baseFormatter();
    // Both routes, through the extension and through the drawing database, must end at the
    // database's own formatter object and not at equal copies.
    EXPECT_EQ(&units, &context->formatter());
    EXPECT_EQ(&units, &db->formatter());
    // Lengths count in inches here: 15.5 is one foot of 12 plus 3.5, hence 1'-3 1/2".
    EXPECT_EQ(units.formatLinear(15.5), OdString(L"1'-3 1/2\""));
    const double degree = std::acos(-1.0) / 180;
    // The formatter takes radians, so 45 degrees, 30 minutes and 15 seconds are summed as
    // 45.504166... degrees and then scaled.
    EXPECT_EQ(units.formatAngle((45 + 30 / 60.0 + 15 / 3600.0) * degree), OdString(L"45d30'15\""));

    // A header changed later is what the next use of the formatter sees.
    db->header().setInt("$AUNITS", OdUnitsFormatter::kRadians);
    EXPECT_EQ(context->baseFormatter().formatAngle(1.5), OdString(L"1.5000r"));

    // An object that is no drawing database has no units to format in.
    ExDbCommandContextPtr noDrawing = ExDbCommandContext::createObject(&io, &io);
    // The stream stands in as a database that is not null but lacks the units extension, a
    // different path from the null database tested above.
    try {
        noDrawing->baseFormatter();
        ADD_FAILURE() << "formatted without a drawing";
    } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eNoDatabase);
    }
}

std::vector<uint64_t> ResultHandles(const ExDbCommandContext& context) {
    std::vector<uint64_t> handles;
    // Follows the chain from its head, so the order of the handles is checked as well. Without a
    // result the loop does not run and the list is empty.
    for (OdResBufPtr link = OdResBuf::cast(context.result().get()); link; link = link->next()) {
        EXPECT_EQ(link->restype(), kHandentResultType);
        handles.push_back(link->getHandle().value());
    }
    return handles;
}

// Pins down the accepted form: letter case and extra blanks do not matter, but handles are
// separated by commas. The pair "1A" "2B" without a comma gives false and no handles, while
// "1A","zz" gives false but keeps 0x1A.
TEST(ExDbCommandContextTest, HandentExpressionsNameEntitiesByHandle) {
    struct Case {
        const wchar_t* text;
        bool answer;
        std::vector<uint64_t> handles;
    } cases[] = {
        {L"(handent \"1A\")", true, {0x1A}},     {L"( HandEnt \"1a\", \"2B\" )", true, {0x1A, 0x2B}},
        {L"(handent \"1A\" \"2B\")", false, {}}, {L"(handent \"1A\",\"zz\")", false, {0x1A}},
        {L"handent \"1A\"", false, {}},          {L"(entget \"1A\")", false, {}},
        {L"(handent \"1A\"", false, {}},
    };
    for (const Case& c : cases) {
        // A fresh context for each case, because an expression without handles leaves an earlier
        // result in place and would show the previous case's handles.
        ExDbCommandContextPtr context = ExDbCommandContext::createObject(nullptr, nullptr);
        EXPECT_EQ(context->evaluateExpression(c.text), c.answer) << OdString(c.text).toUtf8();
        EXPECT_EQ(ResultHandles(*context), c.handles) << OdString(c.text).toUtf8();
    }
}

}  // namespace
