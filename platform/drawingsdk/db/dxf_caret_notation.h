#pragma once
// DXF's caret notation of texts that must stay on one line: a control character as a caret and
// a letter ("^J" a line feed, "^M" a carriage return) and a caret itself as "^ ". Single-line
// texts, tolerances, modeler data and coordinate system definitions carry it in files.

#include <cstddef>

template <class String>
String odDbCaretEncoded(const String& text) {
    String out;
    out.reserve(text.size());
    for (auto c : text) {
        if (c == '^') {
            out += '^';
            out += ' ';
        } else if (c >= 0 && c < 0x20) {
            out += '^';
            out += static_cast<typename String::value_type>(c + 0x40);
        } else {
            out += c;
        }
    }
    return out;
}

// A caret before anything else, or at the end, stays as it is.
template <class String>
String odDbCaretDecoded(const String& text) {
    String out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = text[i];
        if (c != '^' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const auto n = text[++i];
        if (n == ' ')
            out += '^';
        else if (n >= 0x40 && n < 0x60)
            out += static_cast<typename String::value_type>(n - 0x40);
        else {
            out += c;
            out += n;
        }
    }
    return out;
}
