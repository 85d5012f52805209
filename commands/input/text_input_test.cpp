/*
 * Feeds scripted answers to the text requests of ExDbCommandContext and compares how each request
 * ends. Context() loads the answers into the shared stream, clears its records and builds a new
 * context, so it has to run before each request that starts a case. Outcome() turns either the
 * answer or the exception into one line of text, which lets a table hold both in the same column.
 * The tests then read the stream's recorded requests and messages to see what was asked and shown.
 * Host supplies the dialog setting and the dialog's answer for the file path cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "commands/input/ex_db_command_context.h"
#include "commands/testing/scripted_io.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/ed/ed_input_errors.h"
#include "platform/drawingsdk/gs/gs_db_protocol.h"

namespace {

using Texts = std::vector<OdString>;
constexpr int kNonEmpty = OdEdBaseUserIO::kInpNonEmpty;
constexpr int kThrowOther = OdEdBaseUserIO::kInpThrowOther;
constexpr int kThrowEmpty = OdEdBaseUserIO::kInpThrowEmpty;

// What an input operation ended with: its answer as text, or the kind of error it raised.
std::string Outcome(const std::function<OdString()>& ask) {
    // Handlers are tried from top to bottom, so the specific input errors stand before the general
    // OdError; one that derived from it would otherwise lose its own text.
    try {
        return "answer " + ask().toUtf8();
    } catch (const OdEdKeyword& keyword) {
        return "keyword " + std::to_string(keyword.keywordIndex()) + " " + keyword.keyword().toUtf8();
    } catch (const OdEdOtherInput& other) {
        return "other " + other.string().toUtf8();
    } catch (const OdEdEmptyInput&) {
        return "empty";
    } catch (const OdEdCancel&) {
        return "cancel";
    } catch (const OdError& error) {
        return "error " + std::to_string(error.code());
    } catch (const ScriptExhausted&) {
        // Code that asks more often than the row has answers ends here with a readable result
        // instead of looping on.
        return "asked beyond the script";
    }
}

// A host whose FILEDIA setting and dialog a test can change between requests, and which keeps the
// mode of every dialog call.
class Host : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    bool fileDialogSetting = true;
    std::optional<OdString> dialogAnswer;  // none: the host has no file dialog
    std::vector<int> dialogModes;

    bool getFILEDIA() const override { return fileDialogSetting; }
    OdString fileDialog(int mode, const OdString& caption, const OdString& extension, const OdString& name,
                        const OdString& filter) override {
        // Recorded before the answer is chosen, so a call to a host without a dialog is kept as
        // well.
        dialogModes.push_back(mode);
        // Takes the library's own reply for a missing dialog, so the fallback in getFilePath is
        // tested against that text and not against a copy of it.
        if (!dialogAnswer) return OdDbHostAppServices2::fileDialog(mode, caption, extension, name, filter);
        return *dialogAnswer;
    }
};

class TextInputTest : public ::testing::Test {
protected:
    // The drawing's units reach the context through the extension the host attaches at start-up.
    void SetUp() override { odgsRegisterDatabaseProtocol(); }
    // A context whose stream answers with the texts and has not been asked anything yet.
    ExDbCommandContext& Context(std::vector<const wchar_t*> answers) {
        // The clearing below matters because table loops reuse one fixture: without it, messages
        // and requests of earlier rows would count towards later ones.
        io_.answers.assign(answers.begin(), answers.end());
        io_.requests.clear();
        io_.shown.clear();
        context_ = ExDbCommandContext::createObject(&io_, db_.get());
        return *context_;
    }
    Texts Prompts() const {
        Texts prompts;
        for (const ScriptedIO::Request& request : io_.requests) prompts.push_back(request.prompt);
        return prompts;
    }

    // The order of these members matters: the database is created from the host, and the context
    // uses both stream and database. Destruction runs backwards, so the context goes first and the
    // host last.
    Host host_;
    OdDbDatabasePtr db_ = host_.createDatabase();
    ScriptedIO io_;
    ExDbCommandContextPtr context_;
};

// Covers what getString does with an empty answer under each option, and that keywords are looked
// up in typed and default text alike. In the row with "Ja,Yes Nein,No _Yes No", typing "y" gives
// index 0 under the global name "Yes".
TEST_F(TextInputTest, StringsTakeTheirDefaultOrRefuseOrPassOnEmptyAnswers) {
    struct Case {
        std::vector<const wchar_t*> answers;
        int options;
        const wchar_t* defaultText;
        const wchar_t* keywords;
        std::string outcome;
        Texts shown;
        // Number of requests the stream received, which tells a default taken at once (1) from a
        // repeated question (2).
        size_t asked;
    } cases[] = {
        {{L"typed"}, 0, L"abc", L"", "answer typed", {}, 1},
        {{L""}, 0, L"abc", L"", "answer abc", {}, 1},
        {{L""}, kThrowEmpty, L"abc", L"", "empty", {}, 1},
        {{L""}, 0, L"", L"", "answer ", {}, 1},
        {{L"", L"late"}, kNonEmpty, L"", L"", "answer late", {L"Enter non-empty value"}, 2},
        // A stream that keeps answering nothing is not asked for ever.
        {{L"", L"", L"never read"}, kNonEmpty, L"", L"", "cancel", {L"Enter non-empty value"}, 2},
        {{L"y"}, 0, L"", L"Ja,Yes Nein,No _Yes No", "keyword 0 Yes", {}, 1},
        {{L"maybe"}, 0, L"", L"Yes No", "answer maybe", {}, 1},
        {{L""}, 0, L"No", L"Yes No", "keyword 1 No", {}, 1},
    };
    for (const Case& c : cases) {
        ExDbCommandContext& context = Context(c.answers);
        EXPECT_EQ(Outcome([&] { return context.getString(L"Name:", c.options, c.defaultText, c.keywords); }),
                  c.outcome);
        EXPECT_EQ(io_.shown, c.shown) << c.outcome;
        ASSERT_EQ(io_.requests.size(), c.asked) << c.outcome;
        for (const ScriptedIO::Request& request : io_.requests) {
            EXPECT_EQ(request.prompt, OdString(L"Name:"));
            // Options must reach the stream unchanged, on the second request of a row too.
            EXPECT_EQ(request.options, c.options);
        }
    }
}

// Each row uses the keywords "Yes No", so 0 is Yes and 1 is No. The rows also show that "YE" and
// "n" are accepted as short forms in either case, and that typing "no" overrides default 0.
TEST_F(TextInputTest, KeywordPromptsShowTheKeywordsAndTheDefault) {
    struct Case {
        const wchar_t* prompt;
        int defaultIndex;
        std::vector<const wchar_t*> answers;
        bool interactive;
        std::string outcome;
        const wchar_t* asked;
        // The test passes options 0, so this flag can be present only because getKeyword added it
        // for a missing default.
        bool nonEmpty;
        Texts shown;
    } cases[] = {
        {L"", 0, {L"no"}, false, "answer 1", L"Enter one of keywords [Yes/No/]:", false, {}},
        {L"", -1, {L"YE"}, false, "answer 0", L"Enter one of keywords [Yes/No/]:", true, {}},
        {L"Continue [Yes/No]", 1, {L""}, false, "answer 1", L"Continue [Yes/No]<No>:", false, {}},
        {L"Continue [Yes/No] <Yes>", 0, {L""}, false, "answer 0", L"Continue [Yes/No] <Yes>:", false, {}},
        {L"Pick one", 0, {L""}, false, "answer 0", L"Pick one:", false, {}},
        {L"",
         -1,
         {L"maybe"},
         false,
         "error 5",
         L"Enter one of keywords [Yes/No/]:",
         true,
         {L"", L"Invalid option keyword."}},
        {L"",
         -1,
         {L"maybe", L"n"},
         true,
         "answer 1",
         L"Enter one of keywords [Yes/No/]:",
         true,
         {L"", L"Invalid option keyword."}},
    };
    for (const Case& c : cases) {
        ExDbCommandContext& context = Context(c.answers);
        // Set in every row, since Context() does not reset it and the value of the row before
        // would remain.
        io_.isInteractive = c.interactive;
        const std::string outcome = Outcome(
            [&] { return OdString(std::to_wstring(context.getKeyword(c.prompt, L"Yes No", c.defaultIndex, 0))); });
        EXPECT_EQ(outcome, c.outcome) << OdString(c.prompt).toUtf8();
        ASSERT_FALSE(io_.requests.empty());
        // Looks at the first request alone, because the interactive row with "maybe" and "n" asks
        // twice.
        EXPECT_EQ(io_.requests.front().prompt, OdString(c.asked));
        EXPECT_EQ((io_.requests.front().options & kNonEmpty) != 0, c.nonEmpty) << OdString(c.asked).toUtf8();
        EXPECT_EQ(io_.shown, c.shown) << OdString(c.asked).toUtf8();
    }
}

// Runs getInt and getReal through the same table, since both share one asking loop: default on
// empty, repeat on invalid, or OdEdOtherInput when the options ask for it.
TEST_F(TextInputTest, NumbersAreAskedUntilValidOrPassedOn) {
    using Ask = std::function<OdString(ExDbCommandContext&, int options, const OdString& keywords)>;
    const Ask integer = [](ExDbCommandContext& context, int options, const OdString& keywords) {
        // The default 7 differs from every typed number in the table, so "answer 7" can only come
        // from an empty answer.
        return OdString(std::to_wstring(context.getInt(L"", options, 7, keywords)));
    };
    const Ask real = [](ExDbCommandContext& context, int options, const OdString& keywords) {
        // The result is written by the formatter with four decimals, hence "2.2500" for 2.25 and
        // "10.0000" for "1e1".
        return context.baseFormatter().formatLinear(context.getReal(L"", options, 0.5, keywords));
    };
    struct Case {
        const Ask* ask;
        std::vector<const wchar_t*> answers;
        int options;
        const wchar_t* keywords;
        std::string outcome;
        Texts shown;
    } cases[] = {
        {&integer, {L"12"}, 0, L"", "answer 12", {}},
        {&integer, {L""}, 0, L"", "answer 7", {}},
        {&integer, {L"abc", L"-3"}, 0, L"", "answer -3", {L"Requires integer value."}},
        {&integer, {L"abc", L"-3"}, 0, L"Up Down", "answer -3", {L"Requires integer value or optional keyword."}},
        {&integer, {L"abc"}, kThrowOther, L"", "other abc", {}},
        {&integer, {L"99999999999", L"1"}, 0, L"", "answer 1", {L"Requires integer value."}},
        {&integer, {L"d"}, 0, L"Up Down", "keyword 1 Down", {}},
        {&real, {L"2.25"}, 0, L"", "answer 2.2500", {}},
        {&real, {L""}, 0, L"", "answer 0.5000", {}},
        {&real, {L"x", L"1e1"}, 0, L"", "answer 10.0000", {L"Requires real value."}},
        {&real, {L"x", L"1"}, 0, L"Up Down", "answer 1.0000", {L"Requires real value or optional keyword."}},
        {&real, {L"x"}, kThrowOther, L"", "other x", {}},
    };
    for (const Case& c : cases) {
        ExDbCommandContext& context = Context(c.answers);
        EXPECT_EQ(Outcome([&] { return (*c.ask)(context, c.options, c.keywords); }), c.outcome);
        EXPECT_EQ(io_.shown, c.shown) << c.outcome;
    }
    // The table does not look at prompts, so the built-in ones for an empty prompt are checked
    // here.
    Context({L"1"}).getInt(L"", 0, 0, L"");
    EXPECT_EQ(Prompts(), Texts{L"Enter an integer value:"});
    Context({L"1"}).getReal(L"", 0, 0, L"");
    EXPECT_EQ(Prompts(), Texts{L"Enter a real value:"});
}

// Colours are compared by index: "red" gives 1, and the default green, made from index 3, has to
// survive being formatted to text and parsed back.
TEST_F(TextInputTest, ColoursAreParsedWithTheDrawingsUnitsAndDefaultToTheGivenColour) {
    const OdCmColor green(OdCmEntityColor::byACI(3));
    EXPECT_EQ(
        Outcome([&] { return OdString(std::to_wstring(Context({L"red"}).getColor(L"", 0, nullptr).colorIndex())); }),
        "answer 1");
    EXPECT_EQ(Prompts(), Texts{L"Specify a color:"});
    EXPECT_EQ(Outcome([&] { return OdString(std::to_wstring(Context({L""}).getColor(L"", 0, &green).colorIndex())); }),
              "answer 3");
    // "zz" is no colour, so it is reported and the second answer, "5", is used.
    EXPECT_EQ(Outcome([&] {
                  return OdString(std::to_wstring(Context({L"zz", L"5"}).getColor(L"", 0, nullptr).colorIndex()));
              }),
              "answer 5");
    EXPECT_EQ(io_.shown, Texts{L"Invalid color value."});
    // The exception leaves getCmColor before colorName() is reached, so the result is the rejected
    // text and not a colour's name.
    EXPECT_EQ(Outcome([&] { return Context({L"zz"}).getCmColor(L"", kThrowOther, nullptr, L"")->colorName(); }),
              "other zz");

    // Built by hand because Context() always passes the fixture's database.
    ExDbCommandContextPtr withoutDrawing = ExDbCommandContext::createObject(&io_, nullptr);
    // "red" parses in the cases above, so the error has to come from the missing drawing and not
    // from the text.
    io_.answers = {L"red"};
    EXPECT_EQ(Outcome([&] { return OdString(std::to_wstring(withoutDrawing->getColor(L"", 0).colorIndex())); }),
              "error 122");
}

TEST_F(TextInputTest, FilePathsComeFromTheDialogOrThePrompt) {
    // Each call builds a new context but keeps the host's state, so dialogModes grows across
    // calls. The options default to 0.
    const auto path = [&](std::vector<const wchar_t*> answers, int options = 0) {
        return Outcome(
            [&] { return Context(answers).getFilePath(L"File:", options, L"Open", L"dwg", L"plan.dwg", L"*.dwg"); });
    };
    // With the setting off the prompt comes first: blanks are trimmed from the answer and no
    // dialog is opened.
    host_.fileDialogSetting = false;
    EXPECT_EQ(path({L"  a.dwg  "}), "answer a.dwg");
    EXPECT_TRUE(host_.dialogModes.empty());
    host_.dialogAnswer = L"/drawings/chosen.dwg";
    // Typing "~" opens the dialog although the setting is off, and options 0x7 arrive there as
    // mode 3.
    EXPECT_EQ(path({L"~"}, 0x7), "answer /drawings/chosen.dwg");
    EXPECT_EQ(host_.dialogModes, std::vector<int>{3});
    EXPECT_EQ(path({L""}), "answer plan.dwg") << "an empty answer takes the file name";

    host_.fileDialogSetting = true;
    // Leaves the host without a dialog while the setting asks for one, so getFilePath has to try
    // the dialog and then fall back.
    host_.dialogAnswer.reset();
    EXPECT_EQ(path({L"  typed.dwg "}), "answer   typed.dwg ") << "a host without a dialog falls back to the prompt";
    // The prompt was used once, after the dialog attempt and not before it.
    EXPECT_EQ(Prompts(), Texts{L"File:"});
}

}  // namespace
