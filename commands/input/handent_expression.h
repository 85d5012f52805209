#pragma once
// The one expression a user may type where a selection is asked for without a Lisp engine:
// (handent "1A"), or several handles separated by commas, naming entities by handle.

#include <vector>

#include "platform/drawingsdk/db/db_handle.h"
#include "platform/drawingsdk/rx/od_string.h"

// The group code under which each named handle is handed on as a result.
inline constexpr int kHandentResultType = 320;

struct HandentExpression {
    // Every handle read before the text ended or went wrong, in order.
    std::vector<OdDbHandle> handles;
    // True when the expression was read to its closing parenthesis.
    bool complete = false;
};

HandentExpression ParseHandentExpression(const OdString& text);
