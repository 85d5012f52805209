#pragma once
// The raw input and output of a command context: a console that prompts, shows messages and
// delivers what the user typed or picked. Typed operations (numbers, keywords, colours) are
// built on it by the user-input interfaces.

#include "platform/drawingsdk/ed/ed_trackers.h"

class OdEdBaseIO : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdBaseIO);
    // Bits of getKeyState().
    enum { kShiftIsDown = 4, kControlIsDown = 8 };

    // The user's answer to the prompt; may raise the input errors of ed_input_errors.h.
    virtual OdString getString(const OdString& prompt, int options = 0, OdEdStringTracker* tracker = nullptr) = 0;
    virtual void putString(const OdString& text) = 0;
    // A point in world coordinates; the tracker, when given, follows the cursor meanwhile.
    virtual OdGePoint3d getPoint(const OdString& prompt, int options = 0, OdEdPointTracker* tracker = nullptr) = 0;
    virtual unsigned int getKeyState() = 0;
    virtual void putError(const OdString& text) { putString(text); }
    // Whether a wrong answer may be asked for again; a stream without a user says no.
    virtual bool interactive() { return false; }
    // The cursor the console should show while a command waits, by name; empty for its own.
    virtual void setCursor(const OdString& name) { (void)name; }
};
using OdEdBaseIOPtr = OdSmartPtr<OdEdBaseIO>;
