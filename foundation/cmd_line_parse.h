#pragma once
// Command lines of slash options: /key=value or /key="value with blanks".

#include <map>
#include <string>

#include "foundation/reg_ex.h"
#include "foundation/unite_base.h"

class CCmdLineParse : public CUniteBase {
public:
    CCmdLineParse() = default;
    // The arguments after the program path, joined by single blanks; option values holding
    // blanks or quotes are quoted so that Parse reads them whole.
    CCmdLineParse(int argc, const wchar_t* const* argv);
    ~CCmdLineParse() override = default;

    bool Parse(const wchar_t* commandLine);
    bool Parse();

    // Keys are looked up lower-cased; the value comes back without its quotes.
    bool GetParam(const std::wstring& key, std::wstring& value) const;
    std::wstring GetParam(const std::wstring& key) const;
    void SetParam(const std::wstring& key, const std::wstring& value);

    // Every value is quoted so that Parse and the Windows argument rules read it back whole.
    void ToCmdLine(std::wstring& commandLine) const;
    std::wstring ToCmdLine() const;

private:
    std::wstring commandLine_;
    CRegEx<std::wstring> matcher_;
    std::map<std::wstring, std::wstring> options_;
};
