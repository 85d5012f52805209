/*
 * Reads, writes and deletes values and sub-keys through one registry key handle, which the object
 * closes when it lets go of it. Key, CreateKey or Attach supplies the handle; the getters and
 * setters then work on the value that valueName_ names at that moment. Text is stored as UTF-16LE
 * bytes. Failed calls mostly end in Fail, which throws, while a missing value gives the caller's
 * default or null. DeleteValue reports failure through its result instead.
 */
#include "foundation/registry_ex.h"

#include <cwctype>
#include <stdexcept>

#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/sys_info.h"
#include "foundation/text_conversion.h"
#include "platform/win32/last_error.h"

namespace {

// Null and empty text both give no bytes at all, not even a terminator, so the value is stored
// with size 0. Other text includes its NUL: "A" becomes four bytes.
std::vector<BYTE> TextBytes(const wchar_t* text) {
    const std::wstring_view view = text ? text : L"";
    if (view.empty()) return {};
    const std::string bytes = WToUtf16Le(std::wstring(view) + L'\0');
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

}  // namespace

CRegistryEx::CRegistryEx(HKEY root, const std::wstring& subKey, const std::wstring& valueName, bool wow64)
    : root_(root), valueName_(valueName), wow64_(wow64) {
    // The members are already set here, which matters because Key reads root_ and wow64_. If Key
    // throws, the destructor does not run, but key_ is still null and no handle is left open.
    if (!subKey.empty()) Key(subKey);
}

CRegistryEx::~CRegistryEx() { Close(); }

void CRegistryEx::Fail(LSTATUS code, const std::wstring& detail, const char* operation) const {
    // The detail is converted to the 8-bit code page because what() carries narrow text; a reader
    // has to convert it back the same way.
    throw std::runtime_error(FormatString("Err:%d,%s,%s", code, W2Acsi(detail), operation));
}

void CRegistryEx::FailNoKey(const char* operation) const {
    throw std::runtime_error(FormatString("Err:hKey is null,%s,%s", W2Acsi(valueName_), operation));
}

REGSAM CRegistryEx::ViewAccess(const std::wstring& subKey, REGSAM access) const {
    // Without the wow64 setting, or on a 32-bit system, the mask goes through unchanged and the
    // system picks its usual view.
    if (!wow64_ || !CSysInfo::Is64BitOs()) return access;
    std::wstring lower = subKey;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    // The path was lowered first because registry names ignore case: "SOFTWARE\Wow6432Node\X"
    // selects the 32-bit view, "SOFTWARE\X" the 64-bit one.
    return access | (lower.find(L"wow6432node") == std::wstring::npos ? KEY_WOW64_64KEY : KEY_WOW64_32KEY);
}

void CRegistryEx::Key(const std::wstring& subKey) {
    // The old key is given up before the new one is tried, so after a failure the object holds no
    // key.
    Close();
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(root_, subKey.c_str(), 0, ViewAccess(subKey, KEY_READ | KEY_WRITE), &opened);
    // Any failure leads to the read-only attempt, not just refused access. The code that Fail
    // reports is therefore the one from the second attempt.
    if (status != ERROR_SUCCESS)
        status = RegOpenKeyExW(root_, subKey.c_str(), 0, ViewAccess(subKey, KEY_READ), &opened);
    if (status != ERROR_SUCCESS) Fail(status, subKey, "CRegistryEx::Key");
    key_ = opened;
}

void CRegistryEx::CreateKey(const std::wstring& subKey) {
    Close();
    HKEY created = nullptr;
    // An existing key is opened rather than replaced. Full access is requested with no read-only
    // fallback, so a caller without write rights gets the exception.
    const LSTATUS status = RegCreateKeyExW(root_, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           ViewAccess(subKey, KEY_ALL_ACCESS), nullptr, &created, nullptr);
    if (status != ERROR_SUCCESS) Fail(status, subKey, "CRegistryEx::CreateKey");
    key_ = created;
}

void CRegistryEx::Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}

void CRegistryEx::SetRootKey(HKEY root) {
    // The open key belongs to the old root. The new root takes effect with the next Key or
    // CreateKey.
    Close();
    root_ = root;
}

void CRegistryEx::Attach(HKEY key) {
    Close();
    // The object now owns the handle and closes it in Close or the destructor.
    key_ = key;
}

HKEY CRegistryEx::Detach() {
    HKEY key = key_;
    // Clearing the member passes ownership to the caller; the destructor will no longer close this
    // handle.
    key_ = nullptr;
    return key;
}

bool CRegistryEx::QuerySize(DWORD& type, DWORD& size, const char* operation) const {
    size = 0;
    // A null data pointer asks for the type and size only.
    const LSTATUS status = RegQueryValueExW(key_, valueName_.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return false;
    if (status != ERROR_SUCCESS) Fail(status, valueName_, operation);
    return true;
}

std::wstring CRegistryEx::GetSz(const std::wstring& defaultValue) {
    constexpr const char* kOperation = "CRegistryEx::GetSz";
    if (!key_) FailNoKey(kOperation);
    DWORD type = 0, size = 0;
    if (!QuerySize(type, size, kOperation)) return defaultValue;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) {
        throw std::runtime_error(FormatString("Err:type not match(%d),%s,%s", type, W2Acsi(valueName_), kOperation));
    }
    std::vector<BYTE> bytes(size + 2, 0);  // terminated even when stored without its NUL
    // The value may have changed since QuerySize. One that has grown no longer fits and ends in
    // Fail; size now holds the length actually read.
    const LSTATUS status = RegQueryValueExW(key_, valueName_.c_str(), nullptr, &type, bytes.data(), &size);
    if (status != ERROR_SUCCESS) Fail(status, valueName_, kOperation);
    const std::wstring text = Utf16LeToW(std::string_view(reinterpret_cast<const char*>(bytes.data()), size));
    // Without a NUL, find gives npos and substr keeps the whole text. A REG_MULTI_SZ value yields
    // just its first string.
    return text.substr(0, text.find(L'\0'));
}

DWORD CRegistryEx::GetDword(DWORD defaultValue) {
    constexpr const char* kOperation = "CRegistryEx::GetDword";
    if (!key_) FailNoKey(kOperation);
    BYTE bytes[4] = {};
    DWORD type = 0, size = sizeof(bytes);
    const LSTATUS status = RegQueryValueExW(key_, valueName_.c_str(), nullptr, &type, bytes, &size);
    if (status == ERROR_FILE_NOT_FOUND) return defaultValue;
    // More than four bytes are tried as text: "123" with its NUL takes eight bytes and gives 123.
    // GetSz throws under its own name if the type is not a text type.
    if (status == ERROR_MORE_DATA) {
        const std::wstring text = GetSz(L"");
        return text.empty() ? defaultValue : static_cast<DWORD>(TextToInt32(text));
    }
    if (status != ERROR_SUCCESS) Fail(status, valueName_, kOperation);
    // The size is checked but not the type, so any value of exactly four bytes is read as a
    // number.
    if (size != 4) {
        throw std::runtime_error(FormatString("Err:%d != %d,%s,%s", size, 4, W2Acsi(valueName_), kOperation));
    }
    // The lowest byte is stored first, matching SetDword, so the result does not depend on the
    // byte order of the machine.
    return DWORD{bytes[0]} | DWORD{bytes[1]} << 8 | DWORD{bytes[2]} << 16 | DWORD{bytes[3]} << 24;
}

const BYTE* CRegistryEx::GetBinary(DWORD* size) {
    constexpr const char* kOperation = "CRegistryEx::GetBinary";
    // Pointers from an earlier call end here, even if this call then fails.
    data_.clear();
    hasData_ = false;
    if (!key_) throw std::runtime_error(FormatString("Err:hRegKey is null,%s,%s", W2Acsi(valueName_), kOperation));
    DWORD type = 0, length = 0;
    if (!QuerySize(type, length, kOperation)) return nullptr;
    if (type != REG_BINARY) {
        throw std::runtime_error(FormatString("Err:type not match(%d),%s,%s", type, W2Acsi(valueName_), kOperation));
    }
    // At least one byte is allocated so that an existing empty value returns a non-null pointer
    // with size 0, distinct from the null for a missing value.
    std::vector<BYTE> bytes(length ? length : 1, 0);
    const LSTATUS status = RegQueryValueExW(key_, valueName_.c_str(), nullptr, &type, bytes.data(), &length);
    if (status != ERROR_SUCCESS) Fail(status, valueName_, kOperation);
    data_ = std::move(bytes);
    hasData_ = true;
    if (size) *size = length;
    return data_.data();
}

void CRegistryEx::SetSz(DWORD type, const std::wstring& text) {
    // Passing c_str() means that the text is cut at its first NUL; lists of strings have to go
    // through SetRegData.
    const std::vector<BYTE> bytes = TextBytes(text.c_str());
    const LSTATUS status =
        RegSetValueExW(key_, valueName_.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    if (status != ERROR_SUCCESS) Fail(status, valueName_, "CRegistryEx::SetSz");
}

void CRegistryEx::SetText(const wchar_t* text, DWORD type) {
    const std::vector<BYTE> bytes = TextBytes(text);
    SetRegData(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

void CRegistryEx::SetDword(DWORD value) {
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    SetRegData(bytes, 4, REG_DWORD);
}

void CRegistryEx::SetBinary(const BYTE* data, DWORD size) { SetRegData(data, size, REG_BINARY); }

LSTATUS CRegistryEx::SetRegData(const BYTE* data, DWORD size, DWORD type) {
    const LSTATUS status = RegSetValueExW(key_, valueName_.c_str(), 0, type, data, size);
    if (status != ERROR_SUCCESS) Fail(status, valueName_, "CRegistryEx::SetRegData");
    return ERROR_SUCCESS;
}

bool CRegistryEx::DeleteValue() {
    // An empty name would address the key's default value, which this method does not delete.
    if (!key_ || valueName_.empty()) return false;
    const LSTATUS status = RegDeleteValueW(key_, valueName_.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

DWORD CRegistryEx::DelSubHKey(const std::wstring& subKey) { return DelSubHKey(key_, subKey); }

DWORD CRegistryEx::DelSubHKey(HKEY parent, const std::wstring& subKey) {
    constexpr const char* kOperation = "CRegistryEx::DelSubHKey";
    if (!parent) throw std::runtime_error(FormatString("Err:hKey ==NULL,%s", kOperation));
    const DWORD status = SHDeleteEmptyKeyW(parent, subKey.c_str());
    // A missing sub-key does not throw, but its code is returned, so the caller can tell it from
    // an actual deletion. A sub-key that is not empty does throw.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        Fail(static_cast<LSTATUS>(status), subKey, kOperation);
    return status;
}

DWORD CRegistryEx::DelSubHKeyRecurse(const std::wstring& subKey) {
    constexpr const char* kOperation = "CRegistryEx::DelSubHKeyRecurse";
    if (!key_) throw std::runtime_error(FormatString("Err:hKey ==NULL,%s", kOperation));
    const DWORD status = SHDeleteKeyW(key_, subKey.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        Fail(static_cast<LSTATUS>(status), subKey, kOperation);
    return status;
}
