#pragma once
// One open registry key and the value its getters and setters address. Failures throw a
// std::runtime_error whose text (code page 936) begins "Err:"; a missing value is not an error.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/registry.h"

class CRegistryEx {
public:
    // Opens `subKey` under `root` when it is not empty (and throws what Key throws).
    CRegistryEx(HKEY root, const std::wstring& subKey, const std::wstring& valueName, bool wow64);
    virtual ~CRegistryEx();
    CRegistryEx(const CRegistryEx&) = delete;
    CRegistryEx& operator=(const CRegistryEx&) = delete;

    // Opens read-write, or read-only when that is refused.
    void Key(const std::wstring& subKey);
    void CreateKey(const std::wstring& subKey);
    void Close();
    void SetRootKey(HKEY root);
    void Attach(HKEY key);
    HKEY GetKey() const { return key_; }
    HKEY Detach();
    void SetValueName(const std::wstring& name) { valueName_ = name; }
    bool GetWow64() const { return wow64_; }
    void SetWow64(bool wow64) { wow64_ = wow64; }

    // Text values (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) up to the first NUL.
    std::wstring GetSz(const std::wstring& defaultValue);
    DWORD GetDword(DWORD defaultValue);
    // The bytes of a REG_BINARY value, valid until the next call; null when it is missing.
    const BYTE* GetBinary(DWORD* size);

    void SetSz(DWORD type, const std::wstring& text);
    void SetText(const wchar_t* text, DWORD type);
    void SetDword(DWORD value);
    void SetBinary(const BYTE* data, DWORD size);
    LSTATUS SetRegData(const BYTE* data, DWORD size, DWORD type);
    // True when the value is gone afterwards; false without a key or a value name.
    bool DeleteValue();
    // Deletes an empty sub-key; a missing one counts as deleted.
    DWORD DelSubHKey(const std::wstring& subKey);
    DWORD DelSubHKey(HKEY parent, const std::wstring& subKey);
    DWORD DelSubHKeyRecurse(const std::wstring& subKey);

    // The access mask with the registry view chosen from the key path.
    REGSAM ViewAccess(const std::wstring& subKey, REGSAM access) const;

private:
    [[noreturn]] void Fail(LSTATUS code, const std::wstring& detail, const char* operation) const;
    [[noreturn]] void FailNoKey(const char* operation) const;
    // Queries the value's type and size; false when it does not exist.
    bool QuerySize(DWORD& type, DWORD& size, const char* operation) const;

    HKEY key_ = nullptr;
    HKEY root_ = nullptr;
    std::wstring valueName_;
    std::vector<BYTE> data_;
    bool hasData_ = false;
    bool wow64_ = false;
};
