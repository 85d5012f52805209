/*
 * Plays a scripted dialogue against a command and checks that texts, empty answers, keywords and
 * cancels reach it as exceptions of the matching type. The scripted stream takes one entry per
 * request and logs prompts and messages in a single list, so a test can compare the whole
 * conversation in order. The context merely hands that stream to the command, which is registered,
 * run by name and then removed with its group. A last test feeds typed text through tracker
 * proxies and checks which texts arrive as numbers.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/drawingsdk/ed/ed_base_io.h"
#include "platform/drawingsdk/ed/ed_command.h"
#include "platform/drawingsdk/ed/ed_command_context.h"
#include "platform/drawingsdk/ed/ed_input_errors.h"
#include "platform/drawingsdk/ed/ed_tracker_proxy.h"

namespace {

// An IO stream that plays back a script: each answer is a text, or an error raised instead.
class ScriptedIO : public OdEdBaseIO {
public:
    // Entries are used front to back, one per request; a function that throws stands for an answer
    // that is an error.
    std::deque<std::function<OdString()>> script;
    std::vector<OdString> shown;

    OdString getString(const OdString& prompt, int, OdEdStringTracker*) override {
        shown.push_back(prompt);
        // A used-up script cancels. This also ends the command's endless loop, and it keeps
        // front() from being called on an empty deque.
        if (script.empty()) throw OdEdCancel();
        // The entry is taken off before it runs, so an answer that throws is used up too and is
        // not raised again at the next prompt.
        auto next = std::move(script.front());
        script.pop_front();
        return next();
    }
    void putString(const OdString& text) override { shown.push_back(text); }
    // Never returns a point: a text answer is rethrown as OdEdOtherInput, while errors raised by
    // the script pass straight through from getString.
    OdGePoint3d getPoint(const OdString& prompt, int options, OdEdPointTracker*) override {
        OdString typed = getString(prompt, options, nullptr);
        throw OdEdOtherInput(typed);
    }
    unsigned int getKeyState() override { return 0; }
};

class ScriptedContext : public OdEdCommandContext {
public:
    // The stream is not owned and must outlive the context.
    explicit ScriptedContext(OdEdBaseIO* io) : io_(io) {}
    OdEdUserIO* userIO() override { return nullptr; }
    OdEdFunctionIO* funcIO() override { return nullptr; }
    OdRxObject* baseDatabase() override { return nullptr; }
    void setArbitraryData(const OdString&, OdRxObject*) override {}
    OdRxObjectPtr arbitraryData(const OdString&) const override { return {}; }
    void reset(OdEdBaseIO* io, OdRxObject*) override { io_ = io; }
    OdEdBaseIO* baseIO() override { return io_; }
    OdEdCommandContextPtr cloneObject(OdEdBaseIO*, OdRxObject*) override { return {}; }

private:
    OdEdBaseIO* io_;
};

// Asks until it is given a keyword; what it asks and what ended the asking are recorded.
class AskingCommand : public OdEdCommand {
public:
    const OdString groupName() const override { return L"TestInput"; }
    const OdString globalName() const override { return L"_AskTest"; }
    void execute(OdEdCommandContext* context) override {
        OdEdBaseIO* io = context->baseIO();
        // The loop is left by a keyword or by an exception that has no handler here, such as
        // OdEdCancel.
        for (;;) {
            try {
                io->getPoint(L"Point [Yes/No]:", 0, nullptr);
            } catch (const OdEdOtherInput& other) {
                io->putString(OdString(L"typed ") + other.string());
            } catch (const OdEdEmptyInput&) {
                io->putString(L"empty");
            } catch (const OdEdKeyword& keyword) {
                chosen = keyword.keywordIndex();
                chosenName = keyword.keyword();
                return;
            }
        }
    }
    int chosen = -1;
    OdString chosenName;
};

TEST(EdInput, ScriptedAnswersReachTheCommandAsInputErrors) {
    OdStaticRxObject<ScriptedIO> io;
    io.script = {
        [] { return OdString(L"1,2"); },
        []() -> OdString { throw OdEdEmptyInput(); },
        []() -> OdString { throw OdEdKeyword(1, L"No"); },
    };
    OdStaticRxObject<ScriptedContext> context(&io);
    OdStaticRxObject<AskingCommand> command;
    odedRegCmds()->addCommand(&command);
    // The name is typed in lower case although the command calls itself _AskTest, so this also
    // checks that lookup ignores case.
    odedRegCmds()->executeCommand(L"_asktest", &context);
    EXPECT_EQ(command.chosen, 1);
    EXPECT_EQ(command.chosenName, OdString(L"No"));
    // Three prompts with two replies between them: the keyword ends the command without showing
    // anything.
    std::vector<OdString> expected = {L"Point [Yes/No]:", L"typed 1,2", L"Point [Yes/No]:", L"empty",
                                      L"Point [Yes/No]:"};
    EXPECT_EQ(io.shown, expected);

    // A cancel is not the command's to handle: it leaves the command and reaches the caller.
    io.shown.clear();
    // The first run used up the script, so the single prompt shown here is answered by OdEdCancel.
    EXPECT_THROW(odedRegCmds()->executeCommand(L"_AskTest", &context), OdEdCancel);
    EXPECT_EQ(io.shown.size(), 1u);
    // The command is a local object, so it is taken out of the registry before it goes out of
    // scope.
    odedRegCmds()->removeGroup(L"TestInput");
}

TEST(EdInput, InputErrorsDescribeWhatTheUserDid) {
    EXPECT_EQ(OdEdOtherInput(L"abc").string(), OdString(L"abc"));
    std::wstring other = OdEdOtherInput(L"abc").description().c_str();
    EXPECT_NE(other.find(L"abc"), std::wstring::npos) << other;
    std::wstring keyword = OdEdKeyword(2, L"Exit").description().c_str();
    EXPECT_NE(keyword.find(L"Exit"), std::wstring::npos) << keyword;
    // The defaults of the stream: errors are shown as prompts are, and nobody is asked again.
    OdStaticRxObject<ScriptedIO> io;
    io.putError(L"Invalid option keyword.");
    EXPECT_EQ(io.shown, std::vector<OdString>{L"Invalid option keyword."});
    EXPECT_FALSE(io.interactive());
}

// Records what a proxy passes on. The 3 from addDrawables is just a recognisable number that shows
// the call was forwarded and its result returned.
template <class Tracker, class Value>
class RecordingTracker : public Tracker {
public:
    void setValue(Value value) override { values.push_back(value); }
    int addDrawables(OdGsView*) override { return 3; }
    void removeDrawables(OdGsView*) override { ++removed; }
    std::vector<Value> values;
    int removed = 0;
};

TEST(EdInput, TypedTextReachesNumberTrackersWhenItReadsAsANumber) {
    OdStaticRxObject<RecordingTracker<OdEdIntegerTracker, int>> integers;
    OdStaticRxObject<OdEdTrackerProxy<OdEdIntegerTracker>> integerProxy(&integers);
    // The whole text has to read as an integer: "12." is dropped rather than cut to 12, which
    // would have put 12 in the list twice.
    for (const wchar_t* typed : {L"1", L"12", L"12.", L"-", L"-4", L"x"}) integerProxy.setValue(typed);
    EXPECT_EQ(integers.values, (std::vector<int>{1, 12, -4}));
    EXPECT_EQ(integerProxy.addDrawables(nullptr), 3);
    integerProxy.removeDrawables(nullptr);
    EXPECT_EQ(integers.removed, 1);

    OdStaticRxObject<RecordingTracker<OdEdRealTracker, double>> reals;
    OdStaticRxObject<OdEdTrackerProxy<OdEdRealTracker>> realProxy(&reals);
    // "2.5e" is an unfinished exponent and sends nothing; reading its valid start would have
    // recorded 2.5 a second time.
    for (const wchar_t* typed : {L"2", L"2.5", L"2.5e", L"", L"abc"}) realProxy.setValue(typed);
    EXPECT_EQ(reals.values, (std::vector<double>{2, 2.5}));
}

}  // namespace
