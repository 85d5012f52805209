#pragma once
// What an input request answers instead of a value. The IO stream raises these; input
// operations catch the ones they handle and pass the others on to the command.

#include "platform/drawingsdk/rx/od_error.h"

// The user cancelled the request (Esc).
class OdEdCancel : public OdError {
public:
    OdEdCancel() : OdError(OdString(L"the input was cancelled")) {}
};

// The user answered with nothing (Enter alone).
class OdEdEmptyInput : public OdError {
public:
    OdEdEmptyInput() : OdError(OdString(L"no input was given")) {}
};

// The user typed a text that is not a value of the kind asked for.
class OdEdOtherInput : public OdError {
public:
    explicit OdEdOtherInput(const OdString& input)
        : OdError(OdString(L"the input \"") + input + OdString(L"\" is not a value of the kind asked for")),
          input_(input) {}
    const OdString& string() const { return input_; }

private:
    OdString input_;
};

// The user named one of the request's keywords.
class OdEdKeyword : public OdError {
public:
    OdEdKeyword(int index, const OdString& keyword)
        : OdError(OdString(L"keyword ") + keyword + OdString(L" was chosen")), index_(index), keyword_(keyword) {}
    int keywordIndex() const { return index_; }
    // The keyword's global (language-independent) form.
    const OdString& keyword() const { return keyword_; }

private:
    int index_;
    OdString keyword_;
};
