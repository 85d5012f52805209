#pragma once
// Base of the request, pattern and parser classes: operations report failure by their result
// and leave a readable error text here.

#include "foundation/text_buffer.h"

class CUniteBase {
public:
    CUniteBase() = default;
    virtual ~CUniteBase() = default;
    CUniteBase(const CUniteBase&) = delete;
    CUniteBase& operator=(const CUniteBase&) = delete;

    virtual void Init() {}
    virtual const wchar_t* GetErr() { return error_.Data(); }
    virtual void ClearErr() { error_.Clear(); }
    virtual const wchar_t* GetInfo() { return info_.Data(); }
    virtual void ClearInfo() { info_.Clear(); }
    virtual const wchar_t* GetLastErr() { return GetErr(); }
    virtual void ClearLastErr() { ClearErr(); }
    virtual const wchar_t* GetLastInfo() { return GetInfo(); }
    virtual void ClearLastInfo() { ClearInfo(); }

    void SetErr(const wchar_t* format, const wchar_t* text) { error_.Format(format, text); }

protected:
    CTextBufferW& ErrorBuffer() { return error_; }

private:
    CTextBufferW error_{260};
    CTextBufferW info_{260};
};
