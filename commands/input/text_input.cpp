// The command context's typed text input: strings, option keywords, numbers, colours and file
// paths, each asked through the IO stream's string request.

#include <climits>
#include <functional>

#include "commands/input/ex_db_command_context.h"
#include "commands/input/keyword_list.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/ed/ed_input_errors.h"
#include "platform/drawingsdk/ed/ed_tracker_proxy.h"

namespace {

// The answer from fileDialog that getFilePath reads as a host without a dialog. It is compared as
// a whole string, so it has to match the host's text exactly.
const OdString kUnsupportedDialog = L"*unsupported*";

// Options in a keyword list are parted by blanks, so "Up Down" makes AskUntilValid choose the
// message that mentions keywords.
bool HasBlank(const OdString& keywords) { return keywords.str().find(L' ') != std::wstring::npos; }

// Trims blanks only, not tabs or line ends. For "  a.dwg  " the first kept index is 2 and the last
// is 6, so 6 - 2 + 1 = 5 characters remain. Text made of blanks alone returns early, because
// substr would throw for a start of npos.
OdString WithoutSurroundingBlanks(const OdString& text) {
    const std::wstring& s = text.str();
    const size_t first = s.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return OdString(s.substr(first, s.find_last_not_of(L' ') - first + 1));
}

struct InvalidValueMessages {
    const wchar_t* withoutKeywords;
    const wchar_t* withKeywords;
};

// Asks until the answer parses. A text that is no value is reported and asked again, or passed
// on as OdEdOtherInput when the options say so; other errors pass on unchanged.
template <class Value>
Value AskUntilValid(ExDbCommandContext& context, const OdString& prompt, int options, const OdString& defaultText,
                    const OdString& keywords, OdEdStringTracker* tracker,
                    const std::function<Value(const OdString&)>& parse, InvalidValueMessages messages) {
    // The loop keeps no count: it ends with a parsed value or with an exception.
    for (;;) {
        // Stays outside the try block, so a keyword, an empty-input error or a cancel raised by
        // getString goes straight to the caller and is not taken for an invalid value.
        const OdString answer = context.getString(prompt, options, defaultText, keywords, tracker);
        try {
            return parse(answer);
        } catch (const OdError& error) {
            if (error.code() != eInvalidInput) throw;
            // Comes before putError, so a caller that wants the raw text gets it without a message
            // being shown first.
            if (options & OdEdBaseUserIO::kInpThrowOther) throw OdEdOtherInput(answer);
            context.putError(HasBlank(keywords) ? messages.withKeywords : messages.withoutKeywords);
        }
    }
}

}  // namespace

// Settles an empty answer first and looks for keywords afterwards, so a default can itself be a
// keyword: with default "No" and keywords "Yes No", an empty answer raises OdEdKeyword with index
// 1.
OdString ExDbCommandContext::getString(const OdString& prompt, int options, const OdString& defaultValue,
                                       const OdString& keywords, OdEdStringTracker* tracker) {
    OdString answer = io_->getString(prompt, options, tracker);
    if (answer.isEmpty()) {
        // Tested before the default, so kInpThrowEmpty wins even when a default text is given.
        if (options & kInpThrowEmpty) throw OdEdEmptyInput();
        if (!defaultValue.isEmpty()) {
            answer = defaultValue;
        } else if (options & kInpNonEmpty) {
            putError(L"Enter non-empty value");
            answer = io_->getString(prompt, options, tracker);
            // A stream that answers nothing twice in a row would do so for ever.
            if (answer.isEmpty()) throw OdEdCancel();
        }
    }
    // A matching answer leaves here as an OdEdKeyword exception; text that matches nothing, such
    // as "maybe", is returned as an ordinary string.
    if (!keywords.isEmpty()) {
        KeywordList list;
        list.parse(keywords);
        list.check(answer);
    }
    return answer;
}

// Returns the position of the chosen option in the keyword list. A match normally arrives as the
// OdEdKeyword that getString raises, not as a returned string.
int ExDbCommandContext::getKeyword(const OdString& prompt, const OdString& keywords, int defaultIndex, int options,
                                   OdEdIntegerTracker* tracker) {
    KeywordList list;
    list.parse(keywords);
    OdString shown = prompt;
    if (shown.isEmpty()) {
        shown = L"Enter one of keywords [";
        // Each keyword is followed by a slash, the last one too: "Yes No" gives "[Yes/No/]".
        for (int i = 0; i < list.size(); ++i) shown += list.at(i).globalKeyword + OdString(L"/");
        shown += L"]";
    }
    // One comparison covers both ends of the range: -1 turns into the largest unsigned value and
    // so fails just as an index past the end does.
    const bool hasDefault = static_cast<unsigned>(defaultIndex) < static_cast<unsigned>(list.size());
    // A prompt that already holds "<" is taken to show its default. The item is read from the
    // caller's prompt, not from the built one, so "Continue [Yes/No]" with index 1 gains "<No>"
    // while an empty prompt gains nothing.
    if (hasDefault && shown.str().find(L'<') == std::wstring::npos) {
        const OdString item = PromptKeywordItem(prompt, defaultIndex);
        if (!item.isEmpty()) shown += OdString(L"<") + item + OdString(L">");
    }
    shown += L":";
    // With a default, an empty answer has to be let through to stand for it. Without one, the flag
    // makes getString ask once more and then cancel.
    const int requestOptions = hasDefault ? options & ~kInpNonEmpty : options | kInpNonEmpty;
    const OdString defaultText = hasDefault ? list.at(defaultIndex).globalKeyword : OdString();
    // Lets an integer tracker serve a string request. It lives outside the loop so that one proxy
    // serves all repeats, and it is passed on only if there is a tracker.
    OdStaticRxObject<OdEdTrackerProxy<OdEdIntegerTracker>> proxy(tracker);
    for (;;) {
        OdString answer;
        try {
            answer = getString(shown, requestOptions, defaultText, keywords, tracker ? &proxy : nullptr);
        } catch (const OdEdKeyword& keyword) {
            return keyword.keywordIndex();
        }
        if (answer.isEmpty() && hasDefault) return defaultIndex;
        if (const int index = list.find(answer); index >= 0) return index;
        putString(OdString());
        putError(L"Invalid option keyword.");
        // A stream with nobody to correct the answer gets an error after the message instead of
        // another request.
        if (!interactive()) throw OdError(eInvalidInput, OdString(L"\"") + answer + OdString(L"\" names no option"));
    }
}

// The default is kept out of getString, which receives an empty default text; the parse step turns
// an empty answer into defaultValue.
int ExDbCommandContext::getInt(const OdString& prompt, int options, int defaultValue, const OdString& keywords,
                               OdEdIntegerTracker*) {
    return AskUntilValid<int>(
        *this, prompt.isEmpty() ? OdString(L"Enter an integer value:") : prompt, options, OdString(), keywords, nullptr,
        [&](const OdString& answer) {
            // The limits are those of int, so 99999999999 is reported as invalid and asked again,
            // not cut down to fit.
            return answer.isEmpty() ? defaultValue : OdUnitsFormatterTool::toInt(answer, INT_MIN, INT_MAX);
        },
        {L"Requires integer value.", L"Requires integer value or optional keyword."});
}

double ExDbCommandContext::getReal(const OdString& prompt, int options, double defaultValue, const OdString& keywords,
                                   OdEdRealTracker* tracker) {
    OdStaticRxObject<OdEdTrackerProxy<OdEdRealTracker>> proxy(tracker);
    return AskUntilValid<double>(*this, prompt.isEmpty() ? OdString(L"Enter a real value:") : prompt, options,
                                 OdString(), keywords, tracker ? &proxy : nullptr,
                                 [&](const OdString& answer) {
                                     // The default is returned as it stands and loses no digits by
                                     // passing through the formatter.
                                     return answer.isEmpty() ? defaultValue : baseFormatter().unformatLinear(answer);
                                 },
                                 {L"Requires real value.", L"Requires real value or optional keyword."});
}

std::shared_ptr<OdCmColor> ExDbCommandContext::getCmColor(const OdString& prompt, int options,
                                                          const OdCmColor* defaultValue, const OdString& keywords,
                                                          OdEdInputTracker*) {
    // Here the default does travel as text: it is formatted, handed to getString and parsed back
    // like a typed colour.
    const OdString defaultText = defaultValue ? baseFormatter().formatCmColor(*defaultValue) : OdString();
    return AskUntilValid<std::shared_ptr<OdCmColor>>(
        *this, prompt.isEmpty() ? OdString(L"Specify a color:") : prompt, options, defaultText, keywords, nullptr,
        [&](const OdString& answer) { return std::make_shared<OdCmColor>(baseFormatter().unformatCmColor(answer)); },
        {L"Invalid color value.", L"Requires color value or optional keyword."});
}

OdCmColor ExDbCommandContext::getColor(const OdString& prompt, int options, const OdCmColor* defaultValue,
                                       const OdString& keywords, OdEdInputTracker* tracker) {
    // The returned drawing is not used; because the call comes before the prompt, anything it
    // raises reaches the caller before a colour is asked for.
    database();
    return *getCmColor(prompt, options, defaultValue, keywords, tracker);
}

OdString ExDbCommandContext::getFilePath(const OdString& prompt, int options, const OdString& dialogCaption,
                                         const OdString& defaultExtension, const OdString& fileName,
                                         const OdString& filter, const OdString& keywords, OdEdStringTracker* tracker) {
    // The qualified name calls the base class version, which asks at the prompt; an unqualified
    // call would enter this method again.
    const auto typed = [&] {
        return OdEdUserIO::getFilePath(prompt, options, dialogCaption, defaultExtension, fileName, filter, keywords,
                                       tracker);
    };
    // A context without a drawing has no host to ask for a dialog, so the prompt is the only way
    // left.
    OdDbHostAppServices* host = drawing() ? drawing()->appServices() : nullptr;
    if (!host) return typed();
    if (!host->getFILEDIA()) {
        const OdString answer = typed();
        // "~" asks for the dialog after all.
        if (answer != OdString(L"~")) return WithoutSurroundingBlanks(answer);
    }
    // Just the two lowest option bits go to the dialog: options 0x7 become mode 3.
    const OdString chosen = host->fileDialog(options & 3, dialogCaption, defaultExtension, fileName, filter);
    // Text typed after the dialog proved unsupported is returned with its blanks, unlike the
    // answer in the branch above.
    return chosen == kUnsupportedDialog ? typed() : chosen;
}
