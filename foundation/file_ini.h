#pragma once
// Typed reads and writes of one section of one INI file; every call goes to the file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFileIni {
public:
    CFileIni() = default;
    virtual ~CFileIni() = default;

    // A missing file is created holding only the UTF-16LE byte-order mark, so that later
    // writes keep Chinese text; a failed creation is not reported.
    void SetFile(const std::wstring& path);
    void SetSection(const std::wstring& name) { section_ = name; }
    const wchar_t* GetFile() const { return file_.c_str(); }
    const wchar_t* GetSection() const { return section_.c_str(); }
    void SetTag(const std::wstring& text) { tag_ = text; }
    const wchar_t* GetTag() const { return tag_.c_str(); }

    // The value (at most 259 characters), or the default when it is missing or empty.
    std::wstring GetString(const wchar_t* key, const std::wstring& defaultValue) const;
    int GetInt(const wchar_t* key, int defaultValue) const;
    int GetIntFromText(const wchar_t* key, int defaultValue) const;
    int64_t GetInt64(const wchar_t* key, int64_t defaultValue) const;
    double GetDouble(const wchar_t* key, double defaultValue) const;
    float GetFloat(const wchar_t* key, float defaultValue) const;
    bool GetBool(const wchar_t* key, bool defaultValue) const;
    std::vector<std::wstring> GetStringList(const wchar_t* key, const wchar_t* separator) const;
    // The popup's counter reader: reads up to 20480 characters; false, leaving `value` alone,
    // when the text is empty.
    bool GetLong(const wchar_t* key, int32_t& value) const;

    bool WriteString(const wchar_t* key, const wchar_t* text) const;
    // False, leaving the file alone, for text holding a NUL (which a read returns whole).
    bool WriteString(const wchar_t* key, const std::wstring& text) const;
    bool WriteInt(const wchar_t* key, int value) const;
    bool WriteInt(const wchar_t* key, unsigned value) const;
    bool WriteBool(const wchar_t* key, bool value) const;
    bool WriteByte(const wchar_t* key, uint8_t value) const;
    bool WriteInt64(const wchar_t* key, int64_t value) const;
    bool WriteDouble(const wchar_t* key, double value) const;
    bool WriteFloat(const wchar_t* key, float value) const;
    bool WriteStringList(const wchar_t* key, const std::vector<std::wstring>& list) const;
    bool WriteStringList(const wchar_t* key, const std::vector<std::wstring>& list, const wchar_t* separator) const;
    // Reads the key's text (empty when missing) and writes what `change` makes of it as one step
    // under the INI writers' lock, so that no other writer's value is lost in between.
    bool UpdateString(const wchar_t* key, const std::function<std::wstring(const std::wstring&)>& change) const;

    // Pieces between separators, each trimmed; a trailing separator gives an empty last piece.
    static std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separator);
    static std::wstring Trim(const std::wstring& text);

private:
    std::wstring ReadText(const wchar_t* key, uint32_t bufferSize) const;

    std::wstring file_;
    std::wstring section_;
    std::wstring tag_;
};
