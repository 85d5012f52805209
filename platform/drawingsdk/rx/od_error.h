#pragma once
// Failures of the kernel: a result code plus, where the code alone would not help the user,
// a description of what went wrong ("DXF file is truncated in the ENTITIES section").

#include "platform/drawingsdk/rx/od_result.h"

class OdRxClass;

class OdError {
public:
    explicit OdError(OdResult code) : code_(code) {}
    OdError(OdResult code, OdString detail) : code_(code), detail_(std::move(detail)) {}
    explicit OdError(const OdString& description) : code_(eExtendedError), detail_(description), replaces_(true) {}
    virtual ~OdError() = default;

    OdResult code() const { return code_; }
    // The code's text from the host's message table (or the kernel's own text), followed by the
    // detail when there is one; an error made from a text alone describes itself with that text.
    OdString description() const;

private:
    OdResult code_;
    OdString detail_;
    bool replaces_ = false;
};

class OdError_NotThatKindOfClass : public OdError {
public:
    OdError_NotThatKindOfClass(const OdRxClass* from, const OdRxClass* to);
};

class OdError_FileNotFound : public OdError {
public:
    explicit OdError_FileNotFound(const OdString& fileName) : OdError(eFileNotFound, fileName) {}
};

class OdError_FileException : public OdError {
public:
    OdError_FileException(OdResult code, const OdString& fileName) : OdError(code, fileName) {}
};

class OdError_InvalidIndex : public OdError {
public:
    OdError_InvalidIndex() : OdError(eInvalidIndex) {}
};
