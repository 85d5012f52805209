#pragma once
// The Dorvel partner library's interface, as the utility library's loader uses it: the
// library exports "GetExport" (the export interface) and "FreeExport" (releases it).

class IDorvelComponent {
public:
    virtual const wchar_t* Name() const = 0;
    // Ends the component; the pointer is not used afterwards.
    virtual void Release() = 0;

protected:
    ~IDorvelComponent() = default;
};

class IDorvelExport {
public:
    virtual int Version() const = 0;
    // Made on first use and kept until released.
    virtual IDorvelComponent* GetFirstComponent() = 0;
    virtual IDorvelComponent* GetSecondComponent() = 0;

protected:
    ~IDorvelExport() = default;
};

extern "C" {
using DorvelGetExport = IDorvelExport* (*)();
using DorvelFreeExport = void (*)();
}
