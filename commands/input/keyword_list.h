#pragma once
// The option keywords of an input request, parsed from one keywords string such as
// "eXit,Quit Undo _Exit Undo": local words (each with an optional alternate form after a comma)
// and, after an underscore, the language-independent global words in the same order.

#include <vector>

#include "platform/drawingsdk/rx/od_string.h"

// The position of the first character that lower-casing changes (a keyword's abbreviation
// start), 0 when none changes.
int FirstCapitalIndex(const OdString& text);

// The n-th item (from 0) of the bracketed list "[A/B/C]" in a prompt; empty when there is none.
OdString PromptKeywordItem(const OdString& prompt, int n);

struct KeywordEntry {
    OdString localKeyword;
    OdString alternateForm;
    OdString globalKeyword;
    int localAbbreviationStart = 0;
    int alternateAbbreviationStart = 0;

    // True when the answer, ignoring case, is a leading part of a form or of that form's tail
    // from its first capital letter.
    bool matches(const OdString& answer) const;
};

class KeywordList {
public:
    void parse(const OdString& keywords);

    // The first entry the answer names, -1 for none (and for an empty answer).
    int find(const OdString& answer) const;
    // Raises OdEdKeyword (index, global keyword) when the answer names an entry.
    void check(const OdString& answer) const;

    int size() const { return static_cast<int>(entries_.size()); }
    // Raises OdError_InvalidIndex beyond the end.
    const KeywordEntry& at(int index) const;

private:
    std::vector<KeywordEntry> entries_;
};
