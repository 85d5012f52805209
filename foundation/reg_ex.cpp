/*
 * Runs Boost.Regex over wide or 8-bit texts and hands back copies of the sub-matches. fetch and
 * fetchAll let CheckParam fill empty arguments from the defaults, then compile the pattern and
 * search inside Guarded, which turns exceptions into an error text and false. MatchString selects
 * from what fetch found. Empty input and a search without a match also give false, but set no
 * error text.
 */
#include "foundation/reg_ex.h"

#include <boost/regex.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include "foundation/text_conversion.h"

namespace {

// Declared without a body, so a text type that has no specialization below does not compile.
template <class TString>
struct RegExNames;

template <>
struct RegExNames<std::wstring> {
    static constexpr const wchar_t* kFetchAll = L"CRegEx<std::wstring>::fetchAll";
    static constexpr const wchar_t* kFetch = L"CRegEx<std::wstring>::fetch";
};

template <>
struct RegExNames<std::string> {
    static constexpr const wchar_t* kFetchAll = L"CRegEx<std::string>::fetchAll";
    static constexpr const wchar_t* kFetch = L"CRegEx<std::string>::fetch";
};

template <class TString, class Match>
std::vector<TString> SubMatches(const Match& match) {
    std::vector<TString> texts;
    texts.reserve(match.size());
    // A group that took no part in the match becomes an empty text, so the group numbers keep
    // their places. str() copies, so the result outlives the searched text.
    for (size_t i = 0; i < match.size(); ++i) texts.push_back(match[i].matched ? match[i].str() : TString());
    return texts;
}

// Runs `body`, turning the pattern library's exceptions into the error text.
template <class Body>
bool Guarded(CUniteBase& self, const wchar_t* operation, Body body) {
    // Both Boost types derive from std::exception, so their handlers must stand before the general
    // one.
    try {
        return body();
    } catch (const boost::regex_error& e) {
        self.SetErr(L"fetch boost::bad_expression %s", Acsi2W(e.what()).c_str());
    } catch (const boost::bad_weak_ptr& e) {
        self.SetErr(L"fetch boost::bad_weak_ptr %s", Acsi2W(e.what()).c_str());
    } catch (const std::exception&) {
        self.SetErr(L"boost::exception %s", operation);
    }
    return false;
}

}  // namespace

template <class TString>
bool CRegEx<TString>::CheckParam(TString& pattern, TString& subject) const {
    if ((pattern.empty() && defaultPattern_.empty()) || (subject.empty() && defaultSubject_.empty())) return false;
    if (pattern.empty()) pattern = defaultPattern_;
    if (subject.empty()) subject = defaultSubject_;
    return true;
}

template <class TString>
bool CRegEx<TString>::fetchAll(std::vector<Strings>& out, TString pattern, TString subject) {
    if (!CheckParam(pattern, subject)) return false;
    return Guarded(*this, RegExNames<TString>::kFetchAll, [&] {
        // Runs only after CheckParam passes: empty input leaves the old contents of out, a bad
        // pattern leaves it empty.
        out.clear();
        const boost::basic_regex<typename TString::value_type> expression(pattern);
        boost::match_results<typename TString::const_iterator> match;
        auto start = subject.cbegin();
        // Each search starts where the last match ended and treats that place as the start
        // of the text; an empty match moves on by one character so the walk always ends.
        while (boost::regex_search(start, subject.cend(), match, expression)) {
            out.push_back(SubMatches<TString>(match));
            start = match[0].second;
            if (match[0].length() == 0) {
                // After an empty match at the end there is no character left to step over.
                if (start == subject.cend()) break;
                ++start;
            }
        }
        return !out.empty();
    });
}

template <class TString>
bool CRegEx<TString>::fetch(Strings& out, TString pattern, TString subject) {
    if (!CheckParam(pattern, subject)) return false;
    return Guarded(*this, RegExNames<TString>::kFetch, [&] {
        const boost::basic_regex<typename TString::value_type> expression(pattern);
        boost::match_results<typename TString::const_iterator> match;
        if (!boost::regex_search(subject.cbegin(), subject.cend(), match, expression)) return false;
        out = SubMatches<TString>(match);
        return true;
    });
}

template <class TString>
TString CRegEx<TString>::MatchString(TString pattern, TString subject, int index, const TString& separator) {
    Strings parts;
    if (!fetch(parts, std::move(pattern), std::move(subject))) return {};
    // With "(\d+)-(\d+)" on "10-20" and separator "|", -1 gives "10-20|10|20", 2 gives "20", and 3
    // is out of range and gives an empty text.
    if (index == -1) {
        TString joined;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) joined += separator;
            joined += parts[i];
        }
        return joined;
    }
    if (index < 0 || static_cast<size_t>(index) >= parts.size()) return {};
    return parts[static_cast<size_t>(index)];
}

// The template bodies exist only in this source, and the header declares these two instantiations
// extern, so users link against them.
template class CRegEx<std::wstring>;
template class CRegEx<std::string>;
