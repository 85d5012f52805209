/*
 * Drives getPoint(), getDist() and getAngle() with scripted answers and compares results, messages
 * and tracker calls. PointScriptIO plays the console: it logs each request, then returns a pick or
 * throws typed or empty input from its queue. PointInputTest::Context() fills that queue and makes
 * a fresh command context over the fixture's one drawing. Outcome() turns a result or exception
 * into text so that table rows can state either. Running out of answers is an outcome too, which
 * exposes a request too many.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <numbers>
#include <variant>

#include "commands/input/ex_db_command_context.h"
#include "commands/testing/scripted_io.h"
#include "commands/trackers/combo_tracker.h"
#include "commands/trackers/enh_rect_frame.h"
#include "commands/trackers/rubber_band.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/ed/ed_input_errors.h"
#include "platform/drawingsdk/gs/gs_db_protocol.h"

namespace {

using Texts = std::vector<OdString>;
constexpr int kThrowOther = OdEdBaseUserIO::kInpThrowOther;
constexpr int kThrowEmpty = OdEdBaseUserIO::kInpThrowEmpty;

// Makes the stream throw OdEdEmptyInput. A typed L"" is a different answer, arriving as
// OdEdOtherInput with empty text, and getPoint() treats the two differently.
struct Empty {};
// What the stream answers a point request with: a picked point, a typed text or nothing.
using Answer = std::variant<OdGePoint3d, const wchar_t*, Empty>;

// Answers point requests from a script, moving the request's tracker to each picked point first.
class PointScriptIO : public ScriptedIO {
public:
    // Taken from the front, one per request; a request on an empty queue throws ScriptExhausted.
    std::deque<Answer> points;
    // sees the tracker of each request while it is alive
    std::function<void(OdEdPointTracker*)> inspect = [](OdEdPointTracker*) {};

    OdGePoint3d getPoint(const OdString& prompt, int options, OdEdPointTracker* tracker) override {
        requests.push_back({prompt, options, tracker != nullptr});
        // Runs before the answer is chosen, so it also sees requests that end in an exception.
        inspect(tracker);
        if (points.empty()) throw ScriptExhausted();
        // Copied, because pop_front() destroys the element while the answer is still needed.
        const Answer answer = points.front();
        points.pop_front();
        if (std::holds_alternative<Empty>(answer)) throw OdEdEmptyInput();
        if (auto* typed = std::get_if<const wchar_t*>(&answer)) throw OdEdOtherInput(*typed);
        const OdGePoint3d point = std::get<OdGePoint3d>(answer);
        // Typed and empty answers throw before this point, so any value a tracker gets for them
        // comes from the code under test.
        if (tracker) tracker->setValue(point);
        return point;
    }
};

// A real-value tracker that remembers what it was given.
class RecordingRealTracker : public OdStaticRxObject<OdEdRealTracker> {
public:
    std::vector<double> values;
    void setValue(double value) override { values.push_back(value); }
    int addDrawables(OdGsView*) override { return 0; }
    void removeDrawables(OdGsView*) override {}
};

// A point tracker that writes its name into a shared log on every call.
class LoggingPointTracker : public OdEdPointTracker {
public:
    // Keeps only a pointer to the log, which must outlive the tracker. Sharing one log between two
    // trackers shows the order of their calls.
    LoggingPointTracker(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    int addDrawables(OdGsView*) override {
        log_->push_back("add " + name_);
        return 1;
    }
    void removeDrawables(OdGsView*) override { log_->push_back("remove " + name_); }
    void setValue(const OdGePoint3d&) override { log_->push_back("value " + name_); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// The prefixes keep exceptions apart from results: a point reads 1,2,0, a passed-on text other
// 1,2. An OdError shows its code, and an exhausted script becomes text instead of ending the test.
std::string Outcome(const std::function<std::string()>& ask) {
    try {
        return ask();
    } catch (const OdEdKeyword& keyword) {
        return "keyword " + keyword.keyword().toUtf8();
    } catch (const OdEdOtherInput& other) {
        return "other " + other.string().toUtf8();
    } catch (const OdEdEmptyInput&) {
        return "empty";
    } catch (const OdError& error) {
        return "error " + std::to_string(error.code());
    } catch (const ScriptExhausted&) {
        return "asked beyond the script";
    }
}

std::string Text(const OdGePoint3d& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g,%g", p.x, p.y, p.z);
    return text;
}

// Six significant digits, so rounding noise from angle and length arithmetic does not upset the
// string comparison.
std::string Text(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

class PointInputTest : public ::testing::Test {
protected:
    // The drawing's units reach the context through the extension the host attaches at start-up.
    void SetUp() override { odgsRegisterDatabaseProtocol(); }
    // Replaces the previous context, so a reference from an earlier call must not be used after
    // it. Requests and messages start empty; header variables set on db_ carry over.
    ExDbCommandContext& Context(std::vector<Answer> answers) {
        io_.points.assign(answers.begin(), answers.end());
        io_.requests.clear();
        io_.shown.clear();
        context_ = ExDbCommandContext::createObject(&io_, db_.get());
        // as inside a command
        context_->SetIdle(false);
        return *context_;
    }
    // The limits themselves are written either way, so switching the check off leaves an area that
    // would refuse (11,5,0).
    void SetLimits(bool check) {
        db_->header().setInt("$LIMCHECK", check ? 1 : 0);
        db_->header().setPoint("$LIMMIN", OdGePoint3d(0, 0, 0));
        db_->header().setPoint("$LIMMAX", OdGePoint3d(10, 10, 0));
    }
    size_t Requests() const { return io_.requests.size(); }

    // Members are destroyed in reverse order, so the context goes before the stream and drawing it
    // was made with, and the host last.
    OdStaticRxObject<OdDbHostAppServices2> host_;
    OdDbDatabasePtr db_ = host_.createDatabase();
    PointScriptIO io_;
    ExDbCommandContextPtr context_;
};

TEST_F(PointInputTest, TypedTextsAreCoordinatesKeywordsOrPassedOn) {
    struct Case {
        const wchar_t* typed;
        int options;
        const wchar_t* keywords;
        std::string outcome;
        Texts shown;
    };
    // The UCS shift adds 10 to x: 1,2 becomes (11,2,0). Commas decide the rest: "1," has one piece
    // and ",1,2" starts with a comma, so both are passed on, while a,b has the shape of
    // coordinates and is reported.
    const Case cases[] = {
        {L"1,2", 0, L"", "11,2,0", {}},  // user coordinates, the UCS starting at (10,0,0)
        {L"1,2,3,4", 0, L"", "11,2,3", {}},
        {L"@1,2", 0, L"", "16,7,0", {}},  // from the last point (5,5,0)
        {L",1,2", 0, L"", "other ,1,2", {}},
        {L"1", 0, L"", "other 1", {}},
        {L"1,", 0, L"", "other 1,", {}},
        {L"a,b", 0, L"", "20,20,0", {L"Invalid point."}},  // reported, asked again
        {L"a,b", 0, L"Exit", "20,20,0", {L"Point or option keyword required."}},
        {L"a,b", kThrowOther, L"", "other a,b", {}},
        {L"ex", 0, L"Exit", "keyword Exit", {}},
    };
    for (const Case& c : cases) {
        // The second answer is there for rows that ask again; the others leave it unread.
        ExDbCommandContext& context = Context({c.typed, OdGePoint3d(20, 20, 0)});
        context.baseFormatter().setUcs(OdGePoint3d(10, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
        // In user coordinates this is (5,5,0), the base for the @ row.
        context.setLASTPOINT(OdGePoint3d(15, 5, 0));
        const std::string outcome =
            Outcome([&] { return Text(context.getPoint(L"", c.options, nullptr, c.keywords)); });
        EXPECT_EQ(outcome, c.outcome) << OdString(c.typed).toUtf8();
        EXPECT_EQ(io_.shown, c.shown) << OdString(c.typed).toUtf8();
        if (outcome.find(',') != std::string::npos && outcome.rfind("other", 0) != 0) {
            EXPECT_EQ(Text(context.getLASTPOINT()), outcome);
        }
    }
    EXPECT_EQ(io_.requests.front().prompt, OdString(L"Enter a point:"));
}

TEST_F(PointInputTest, EmptyAnswersTakeTheDefaultOrAreReportedOrPassedOn) {
    const OdGePoint3d fallback(3, 4, 0);
    struct Case {
        Answer empty;
        int options;
        const OdGePoint3d* defaultPoint;
        const wchar_t* keywords;
        std::string outcome;
        Texts shown;
    };
    // Only the typed empty text takes the default; with no default it is asked again silently. The
    // stream's own Empty is reported even when a default exists. kInpThrowEmpty passes on both.
    const Case cases[] = {
        {L"", 0, &fallback, L"", "3,4,0", {}},
        {L"", 0, nullptr, L"", "20,20,0", {}},  // asked again without a word
        {L"", kThrowEmpty, &fallback, L"", "empty", {}},
        {Empty{}, 0, &fallback, L"", "20,20,0", {L"Invalid point."}},
        {Empty{}, 0, nullptr, L"Exit", "20,20,0", {L"Point or option keyword required."}},
        {Empty{}, kThrowEmpty, nullptr, L"", "empty", {}},
    };
    for (const Case& c : cases) {
        // (20,20,0) as the outcome means the first answer was refused and a second request made.
        ExDbCommandContext& context = Context({c.empty, OdGePoint3d(20, 20, 0)});
        EXPECT_EQ(Outcome([&] { return Text(context.getPoint(L"Where:", c.options, c.defaultPoint, c.keywords)); }),
                  c.outcome);
        EXPECT_EQ(io_.shown, c.shown);
    }
    ExDbCommandContext& context = Context({L""});
    context.getPoint(L"", 0, &fallback);
    // A default counts as an answer and becomes the last point.
    EXPECT_EQ(context.getLASTPOINT(), fallback);
}

TEST_F(PointInputTest, PointsOutsideTheLimitsAreRefusedOnlyWhileAPointIsStillWanted) {
    SetLimits(true);
    {
        // 11 lies beyond the upper limit of 10 and is refused; 10 lies on it and is accepted.
        ExDbCommandContext& context = Context({OdGePoint3d(11, 5, 0), OdGePoint3d(10, 5, 0)});
        EXPECT_EQ(context.getPoint(L""), OdGePoint3d(10, 5, 0));
        EXPECT_EQ(io_.shown, Texts{L"**Outside limits"});
        EXPECT_EQ(Requests(), 2u);
    }
    {
        ExDbCommandContext& context = Context({OdGePoint3d(11, 5, 0)});
        EXPECT_EQ(context.getPoint(L"", OdEdUserIO::kGptNoLimCheck), OdGePoint3d(11, 5, 0));
    }
    // A right-click finished the command (idle) or Esc cancelled it (not running): the console
    // answers every further request at once, so refusing would ask for ever.
    for (const auto& [running, idle] : {std::pair{true, true}, std::pair{false, false}}) {
        ExDbCommandContext& context = Context({OdGePoint3d(11, 5, 0), OdGePoint3d(11, 5, 0)});
        context.SetRunning(running);
        context.SetIdle(idle);
        EXPECT_EQ(context.getPoint(L""), OdGePoint3d(11, 5, 0));
        // A refusal would have left its message here.
        EXPECT_TRUE(io_.shown.empty());
    }
    SetLimits(false);
    EXPECT_EQ(Context({OdGePoint3d(11, 5, 0)}).getPoint(L""), OdGePoint3d(11, 5, 0));
    // without a drawing the limits cannot be known
    ExDbCommandContextPtr bare = ExDbCommandContext::createObject(&io_, nullptr);
    bare->SetIdle(false);
    // Two points, because the first is taken from the queue before the limits test raises the
    // error.
    io_.points = {OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0)};
    EXPECT_EQ(Outcome([&] { return Text(bare->getPoint(L"")); }), "error 122");
    EXPECT_EQ(bare->getPoint(L"", OdEdUserIO::kGptNoLimCheck), OdGePoint3d(1, 1, 0));
}

TEST_F(PointInputTest, TheStreamIsHandedTheOwnTrackerTheCallersOrBothCombined) {
    std::vector<std::string> log;
    OdEdPointTrackerPtr caller = OdRxObjectImpl<LoggingPointTracker, OdEdPointTracker>::createObject("caller", &log);
    std::vector<std::string> kinds;
    // Names each tracker by identity first, then by type; plain frames and bands add their base
    // point, which shows the last point they started from.
    io_.inspect = [&](OdEdPointTracker* tracker) {
        if (tracker == caller.get())
            kinds.push_back("caller");
        else if (dynamic_cast<ComboTracker*>(tracker))
            kinds.push_back("combo");
        else if (dynamic_cast<EnhRectFrame*>(tracker))
            kinds.push_back("enhanced frame");
        else if (auto* frame = dynamic_cast<RectFrame*>(tracker))
            kinds.push_back("frame from " + Text(frame->basePoint()));
        else if (auto* band = dynamic_cast<RubberBand*>(tracker))
            kinds.push_back("band from " + Text(band->basePoint()));
        else
            kinds.push_back(tracker ? "other" : "none");
    };
    // Each pick becomes the last point, so the third request's band starts at the second pick
    // (2,2,0) and the fourth's frame at (3,3,0).
    ExDbCommandContext& context = Context({OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(3, 3, 0),
                                           OdGePoint3d(4, 4, 0), OdGePoint3d(5, 5, 0), OdGePoint3d(6, 6, 0)});
    context.getPoint(L"");
    context.getPoint(L"", 0, nullptr, L"", caller);
    context.getPoint(L"", OdEdUserIO::kGptRubberBand);
    context.getPoint(L"", OdEdUserIO::kGptRubberBand | OdEdUserIO::kGptRectFrame);
    // The caller's tracker merely fills the slot, since createRectFrame() tests only for its
    // presence.
    context.setArbitraryData(L"ExDbCommandContext_EnhRectFrame", caller);
    context.getPoint(L"", OdEdUserIO::kGptRectFrame);
    // The second request already logged a value for caller; clearing leaves just what the combined
    // tracker forwards.
    log.clear();
    context.getPoint(L"", OdEdUserIO::kGptRubberBand, nullptr, L"", caller);
    EXPECT_EQ(kinds, (std::vector<std::string>{"none", "caller", "band from 2,2,0", "frame from 3,3,0",
                                               "enhanced frame", "combo"}));
    EXPECT_EQ(log, std::vector<std::string>{"value caller"});
}

TEST(ComboTrackerTest, FeedsBothAndStacksTheOwnDrawablesOverTheCallers) {
    std::vector<std::string> log;
    OdEdPointTrackerPtr own = OdRxObjectImpl<LoggingPointTracker, OdEdPointTracker>::createObject("own", &log);
    OdEdPointTrackerPtr caller = OdRxObjectImpl<LoggingPointTracker, OdEdPointTracker>::createObject("caller", &log);
    OdEdPointTrackerPtr combo = ComboTracker::create(own, caller);
    EXPECT_EQ(combo->addDrawables(nullptr), 2);
    combo->setValue(OdGePoint3d(1, 2, 0));
    combo->removeDrawables(nullptr);
    // Drawables are added caller first and removed in the opposite order, while values go to own
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"add caller", "add own", "value own", "value caller", "remove own",
                                             "remove caller"}));
}

TEST_F(PointInputTest, DistancesArePickedTypedOrDefaulted) {
    const int fromLast = OdEdUserIO::kGdsFromLastPoint;
    struct Case {
        std::vector<Answer> answers;
        int options;
        const wchar_t* keywords;
        bool tracked;
        std::string outcome;
        Texts shown;
    };
    // The first row is a 3-4-5 triangle from (1,1,0) to (4,5,0). Empty first answers give the
    // default 7 under either option, but after a first point kInpThrowEmpty lets the exception
    // through. The 0, -1, 1 row is refused twice, once for each option, before 1 is accepted.
    const Case cases[] = {
        {{OdGePoint3d(1, 1, 0), OdGePoint3d(4, 5, 0)}, 0, L"", false, "5", {}},
        {{OdGePoint3d(3, 4, 0)}, fromLast, L"", false, "5", {}},  // from the last point (0,0,0)
        {{L"2.5"}, 0, L"", false, "2.5", {}},
        {{Empty{}}, 0, L"", true, "7", {}},  // first point: the default, whatever the options
        {{Empty{}}, kThrowEmpty, L"", true, "7", {}},
        {{OdGePoint3d(1, 1, 0), Empty{}}, 0, L"", false, "7", {}},
        {{OdGePoint3d(1, 1, 0), Empty{}}, kThrowEmpty, L"", false, "empty", {}},
        {{L"x", L"3"}, 0, L"", false, "3", {L"Requires numeric distance or two points."}},
        {{L"x", L"3"}, 0, L"Exit", false, "3", {L"Requires numeric distance, two points, or option keyword."}},
        {{L"x", L"3"}, fromLast, L"", true, "3", {L"Requires numeric distance or second point."}},
        {{L"x", L"3"}, fromLast, L"Exit", true, "3", {L"Requires numeric distance, second point, or option keyword."}},
        {{L"x"}, kThrowOther, L"", false, "other x", {}},
        {{L"ex"}, 0, L"Exit", false, "keyword Exit", {}},
        {{L"0", L"-1", L"1"},
         OdEdUserIO::kInpNonZero | OdEdUserIO::kInpNonNeg,
         L"",
         false,
         "1",
         {L"Value must be nonzero.", L"Value must be not negative."}},
        {{L"-1"}, 0, L"", false, "-1", {}},
    };
    for (const Case& c : cases) {
        RecordingRealTracker tracker;
        // A new context also puts the last point back to (0,0,0), which the fromLast rows rely on.
        ExDbCommandContext& context = Context(c.answers);
        const std::string outcome = Outcome(
            [&] { return Text(context.getDist(L"", c.options, 7.0, c.keywords, c.tracked ? &tracker : nullptr)); });
        EXPECT_EQ(outcome, c.outcome) << c.answers.size() << " answers, options " << c.options;
        EXPECT_EQ(io_.shown, c.shown) << outcome;
        if (c.tracked && outcome != "empty") {
            ASSERT_FALSE(tracker.values.empty());
            // The last value is what counts, since a measuring tracker may have passed on earlier
            // ones.
            EXPECT_EQ(Text(tracker.values.back()), outcome);
        }
    }
    // The second request is measured from the first point, and the last point follows the picks.
    ExDbCommandContext& context = Context({OdGePoint3d(1, 1, 0), OdGePoint3d(1, 4, 0)});
    context.getDist(L"");
    EXPECT_EQ(io_.requests[0].prompt, OdString(L"Enter a distance:"));
    EXPECT_EQ(io_.requests[1].prompt, OdString(L"Specify second point:"));
    EXPECT_EQ(context.getLASTPOINT(), OdGePoint3d(1, 4, 0));
}

TEST_F(PointInputTest, AnglesArePickedOrTypedAgainstTheBaseAngle) {
    constexpr double kPi = std::numbers::pi;
    // A base of 90° makes the expected results differ from the raw angles, so a missed subtraction
    // would show.
    db_->header().setDouble("$ANGBASE", kPi / 2);
    struct Case {
        Answer answer;
        int options;
        const wchar_t* keywords;
        std::string outcome;
        Texts shown;
    };
    // The pick at (-5,0,0) lies at 180° and gives 90° in spite of kGanNoAngBase, which changes
    // typed angles only: 180 becomes 90° without it and stays 180° with it.
    const Case cases[] = {
        {OdGePoint3d(0, 5, 0), 0, L"", "0", {}},  // straight up, less the base angle of 90°
        {OdGePoint3d(-5, 0, 0), OdEdUserIO::kGanNoAngBase, L"", Text(kPi / 2), {}},
        {L"180", 0, L"", Text(kPi / 2), {}},
        {L"180", OdEdUserIO::kGanNoAngBase, L"", Text(kPi), {}},
        {L"abc", 0, L"", "0.25", {L"Requires valid numeric angle."}},
        {L"abc", 0, L"Left Right", "0.25", {L"Requires valid numeric angle or optional keyword."}},
        {L"abc", kThrowOther, L"", "other abc", {}},
        {Empty{}, 0, L"", "0.25", {}},
        {Empty{}, kThrowEmpty, L"", "empty", {}},
        {L"le", 0, L"Left Right", "keyword Left", {}},
    };
    for (const Case& c : cases) {
        RecordingRealTracker tracker;
        // One answer suffices: invalid text falls back to the default 0.25 instead of asking
        // again.
        ExDbCommandContext& context = Context({c.answer});
        const std::string outcome =
            Outcome([&] { return Text(context.getAngle(L"", c.options, 0.25, c.keywords, &tracker)); });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(io_.shown, c.shown);
        EXPECT_EQ(io_.requests.front().prompt, OdString(L"Specify an angle:"));
    }
}

}  // namespace
