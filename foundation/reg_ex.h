#pragma once
// Pattern matching over Boost.Regex for wide and 8-bit texts. Failures of the pattern
// library come back as false with the reason in the error text.

#include <string>
#include <vector>

#include "foundation/unite_base.h"

template <class TString>
class CRegEx : public CUniteBase {
public:
    using Strings = std::vector<TString>;

    CRegEx() = default;
    ~CRegEx() override = default;

    // False when the pattern or the subject is empty (the defaults stay empty).
    bool CheckParam(TString& pattern, TString& subject) const;
    // Every match, each as its sub-matches (0 = whole match, then the groups).
    bool fetchAll(std::vector<Strings>& out, TString pattern, TString subject);
    // The first match only.
    bool fetch(Strings& out, TString pattern, TString subject);
    // The first match's sub-match `index`, or with -1 all of them joined by `separator`.
    TString MatchString(TString pattern, TString subject, int index, const TString& separator);

private:
    TString defaultSubject_;
    TString defaultPattern_;
};

extern template class CRegEx<std::wstring>;
extern template class CRegEx<std::string>;
