#pragma once
// A command context whose user answers from a script, for end-to-end tests of the commands: a
// point request feeds the request's tracker every scripted cursor move (so live feedback runs
// as it does under the console), then answers with a click, a right-click, Esc, a keyword, a
// typed text or an empty answer. Esc and a finishing right-click change the run and idle flags
// as the console does. Asked beyond its script it raises ScriptExhausted, never waits.

#include <cmath>
#include <deque>
#include <vector>

#include "commands/console/cad_console.h"
#include "commands/input/ex_db_command_context.h"
#include "commands/testing/scripted_io.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/ed/ed_input_errors.h"

class ScriptedUserIO : public ExDbCommandContext {
public:
    enum class Answer { kClick, kRightClick, kEsc, kKeyword, kText, kEmpty };
    struct Step {
        Answer answer = Answer::kClick;
        OdGePoint3d point;               // where the click or right-click happens
        std::vector<OdGePoint3d> moves;  // cursor moves before the answer, in order
        int keywordIndex = 0;
        OdString text;          // the keyword's name or the typed text
        unsigned int keys = 0;  // key state while answering (8 Ctrl, 4 Shift)
    };
    struct Request {
        OdString prompt;
        int options = 0;
        bool tracked = false;
        OdString keywords;
    };

    static Step Click(OdGePoint3d point, std::vector<OdGePoint3d> moves = {}, unsigned int keys = 0) {
        Step step = pointStep(Answer::kClick, point, std::move(moves));
        step.keys = keys;
        return step;
    }
    static Step RightClick(OdGePoint3d point, std::vector<OdGePoint3d> moves = {}) {
        return pointStep(Answer::kRightClick, point, std::move(moves));
    }
    static Step Esc(std::vector<OdGePoint3d> moves = {}) { return pointStep(Answer::kEsc, {}, std::move(moves)); }
    static Step Keyword(int index, const wchar_t* name) {
        Step step = textStep(Answer::kKeyword, name);
        step.keywordIndex = index;
        return step;
    }
    static Step Text(const wchar_t* text) { return textStep(Answer::kText, text); }
    static Step Empty() { return textStep(Answer::kEmpty, L""); }

    // A context on the database whose trackers draw in the view (null: none), running and not
    // idle, as the console leaves it when a command starts.
    static OdSmartPtr<ScriptedUserIO> create(OdDbDatabase* database, OdGsView* view = nullptr) {
        OdSmartPtr<ScriptedUserIO> context(new OdRxObjectImpl<ScriptedUserIO, OdDbCommandContext>(), kOdRxObjAttach);
        context->reset(&context->io, database);
        context->view = view;
        context->SetIdle(false);
        return context;
    }

    // The stream is a member: let go of it before it goes.
    ~ScriptedUserIO() override { reset(nullptr, baseDatabase()); }

    std::deque<Step> script;
    std::vector<Request> requests;
    ScriptedIO io;  // what was shown (putString) and the key state
    OdGsView* view = nullptr;

    OdGePoint3d getPoint(const OdString& prompt, int options = 0, const OdGePoint3d* = nullptr,
                         const OdString& keywords = OdString(), OdEdPointTracker* tracker = nullptr) override {
        requests.push_back({prompt, options, tracker != nullptr, keywords});
        const OdGePoint3d point = answer(options, tracker, [&](const OdGePoint3d& p) {
            if (tracker) tracker->setValue(p);
        });
        setLASTPOINT(point);
        return point;
    }
    double getDist(const OdString& prompt, int options = 0, double = 0.0, const OdString& keywords = OdString(),
                   OdEdRealTracker* tracker = nullptr) override {
        const OdGePoint3d base = (options & 0x80) ? getLASTPOINT() : getPoint(prompt, 0, nullptr, keywords);
        requests.push_back({prompt, options, tracker != nullptr, keywords});
        const OdGePoint3d point = answer(options, tracker, [&](const OdGePoint3d& p) {
            if (tracker) tracker->setValue(p.distanceTo(base));
        });
        if (tracker) tracker->setValue(point.distanceTo(base));
        return point.distanceTo(base);
    }
    double getAngle(const OdString& prompt, int options = 0, double = 0.0, const OdString& keywords = OdString(),
                    OdEdRealTracker* tracker = nullptr) override {
        const OdGePoint3d base = getLASTPOINT();
        requests.push_back({prompt, options, tracker != nullptr, keywords});
        auto angleTo = [&](const OdGePoint3d& p) { return std::atan2(p.y - base.y, p.x - base.x); };
        const OdGePoint3d point = answer(options, tracker, [&](const OdGePoint3d& p) {
            if (tracker) tracker->setValue(angleTo(p));
        });
        return angleTo(point);
    }
    int getKeyword(const OdString& prompt, const OdString& keywords, int = -1, int options = 0,
                   OdEdIntegerTracker* = nullptr) override {
        requests.push_back({prompt, options, false, keywords});
        const Step step = next();
        if (step.answer != Answer::kKeyword) unexpected(step);
        return step.keywordIndex;
    }
    OdString getString(const OdString& prompt, int options = 0, const OdString& = OdString(),
                       const OdString& keywords = OdString(), OdEdStringTracker* = nullptr) override {
        requests.push_back({prompt, options, false, keywords});
        const Step step = next();
        if (step.answer != Answer::kText) unexpected(step);
        return step.text;
    }

private:
    static Step pointStep(Answer answer, const OdGePoint3d& point, std::vector<OdGePoint3d> moves) {
        Step step;
        step.answer = answer;
        step.point = point;
        step.moves = std::move(moves);
        return step;
    }
    static Step textStep(Answer answer, const wchar_t* text) {
        Step step;
        step.answer = answer;
        step.text = text;
        return step;
    }

    Step next() {
        if (script.empty()) throw ScriptExhausted();
        Step step = script.front();
        script.pop_front();
        io.keyState = step.keys;
        return step;
    }
    [[noreturn]] void unexpected(const Step& step) {
        switch (step.answer) {
            case Answer::kKeyword: throw OdEdKeyword(step.keywordIndex, step.text);
            case Answer::kText: throw OdEdOtherInput(step.text);
            case Answer::kEmpty: throw OdEdEmptyInput();
            default: throw std::logic_error("the script answers a point where no point was asked for");
        }
    }

    // The point of the next answer that ends the request, with the tracker in the view meanwhile.
    template <class Feed>
    OdGePoint3d answer(int options, OdEdInputTracker* tracker, Feed feed) {
        struct Shown {
            OdEdInputTracker* tracker;
            OdGsView* view;
            Shown(OdEdInputTracker* t, OdGsView* v) : tracker(t), view(v) {
                if (tracker) tracker->addDrawables(view);
            }
            ~Shown() {
                if (tracker) tracker->removeDrawables(view);
            }
        } shown(tracker, view);
        OdGePoint3d cursor = getLASTPOINT();
        for (;;) {
            const Step step = next();
            for (const OdGePoint3d& move : step.moves) {
                cursor = move;
                feed(move);
            }
            switch (step.answer) {
                case Answer::kClick: return step.point;
                case Answer::kEsc: SetRunning(false); return cursor;
                case Answer::kRightClick:
                    if (!(options & CCadConsole::kRightClickFinishes)) continue;  // the console waits on for a click
                    SetIdle(true);
                    return step.point;
                default: unexpected(step);
            }
        }
    }
};
