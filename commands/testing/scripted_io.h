#pragma once
// An IO stream that answers a command context's string requests from a script and records what
// it was asked and shown, for tests of the input operations.

#include <deque>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/drawingsdk/ed/ed_base_io.h"

// Test messages show texts as texts.
inline void PrintTo(const OdString& text, std::ostream* out) { *out << '"' << text.toUtf8() << '"'; }

// Asked once more than the script answers: the operation under test would not stop by itself.
struct ScriptExhausted : std::logic_error {
    ScriptExhausted() : std::logic_error("the input stream was asked beyond its script") {}
};

class ScriptedIO : public OdStaticRxObject<OdEdBaseIO> {
public:
    struct Request {
        OdString prompt;
        int options = 0;
        bool tracked = false;
    };

    ScriptedIO(std::initializer_list<const wchar_t*> script = {}) : answers(script.begin(), script.end()) {}

    std::deque<OdString> answers;
    std::vector<Request> requests;
    std::vector<OdString> shown;  // messages and prompts put out, in order
    bool isInteractive = false;
    unsigned int keyState = 0;  // 8 Ctrl, 4 Shift, as the console reports them

    OdString getString(const OdString& prompt, int options, OdEdStringTracker* tracker) override {
        requests.push_back({prompt, options, tracker != nullptr});
        if (answers.empty()) throw ScriptExhausted();
        OdString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void putString(const OdString& text) override { shown.push_back(text); }
    OdGePoint3d getPoint(const OdString&, int, OdEdPointTracker*) override { throw ScriptExhausted(); }
    unsigned int getKeyState() override { return keyState; }
    bool interactive() override { return isInteractive; }
};
