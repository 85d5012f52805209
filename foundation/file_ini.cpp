#include "foundation/file_ini.h"

#include <fcntl.h>
#include <unistd.h>

#include "foundation/format.h"
#include "foundation/native_path.h"
#include "foundation/number_text.h"
#include "foundation/private_profile.h"
#include "foundation/text_edit.h"

void CFileIni::SetFile(const std::wstring& path) {
    file_ = path;
    const std::string native = NativePath(path);
    if (native.empty() || access(native.c_str(), F_OK) == 0) return;
    const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return;
    static const char bom[2] = {'\xFF', '\xFE'};
    if (write(fd, bom, sizeof(bom)) != sizeof(bom)) {
        close(fd);
        unlink(native.c_str());
        return;
    }
    close(fd);
}

std::wstring CFileIni::ReadText(const wchar_t* key, uint32_t bufferSize) const {
    std::wstring buffer(bufferSize, L'\0');
    const DWORD length = GetPrivateProfileStringW(section_.c_str(), key, L"", buffer.data(), bufferSize, file_.c_str());
    buffer.resize(length);
    return buffer;
}

std::wstring CFileIni::GetString(const wchar_t* key, const std::wstring& defaultValue) const {
    std::wstring text = ReadText(key, 260);
    return text.empty() ? defaultValue : text;
}

int CFileIni::GetInt(const wchar_t* key, int defaultValue) const {
    return static_cast<int>(GetPrivateProfileIntW(section_.c_str(), key, defaultValue, file_.c_str()));
}

int CFileIni::GetIntFromText(const wchar_t* key, int defaultValue) const {
    const std::wstring text = ReadText(key, 260);
    return text.empty() ? defaultValue : TextToInt32(text);
}

int64_t CFileIni::GetInt64(const wchar_t* key, int64_t defaultValue) const {
    const std::wstring text = ReadText(key, 260);
    return text.empty() ? defaultValue : TextToInt64(text);
}

double CFileIni::GetDouble(const wchar_t* key, double defaultValue) const {
    const std::wstring text = ReadText(key, 260);
    return text.empty() ? defaultValue : TextToDouble(text);
}

float CFileIni::GetFloat(const wchar_t* key, float defaultValue) const {
    const std::wstring text = ReadText(key, 260);
    return text.empty() ? defaultValue : static_cast<float>(TextToDouble(text));
}

bool CFileIni::GetBool(const wchar_t* key, bool defaultValue) const {
    const std::wstring text = ReadText(key, 260);
    return text.empty() ? defaultValue : TextToInt32(text) > 0;
}

std::vector<std::wstring> CFileIni::GetStringList(const wchar_t* key, const wchar_t* separator) const {
    const std::wstring text = ReadText(key, 260);
    if (text.empty()) return {};
    return Split(text, separator ? separator : L"");
}

bool CFileIni::GetLong(const wchar_t* key, int32_t& value) const {
    const std::wstring text = ReadText(key, 20480);
    if (text.empty()) return false;
    value = TextToInt32(text);
    return true;
}

bool CFileIni::WriteString(const wchar_t* key, const wchar_t* text) const {
    return WritePrivateProfileStringW(section_.c_str(), key, text, file_.c_str()) == TRUE;
}

bool CFileIni::WriteString(const wchar_t* key, const std::wstring& text) const {
    // The writer takes text up to its first NUL: a value holding one is refused, not cut.
    if (text.find(L'\0') != std::wstring::npos) return false;
    return WriteString(key, text.c_str());
}

bool CFileIni::WriteInt(const wchar_t* key, int value) const { return WriteString(key, FormatWString(L"%d", value)); }

bool CFileIni::WriteInt(const wchar_t* key, unsigned value) const { return WriteInt(key, static_cast<int>(value)); }

bool CFileIni::WriteBool(const wchar_t* key, bool value) const {
    return WriteString(key, FormatWString(L"%d", value ? 1 : 0));
}

bool CFileIni::WriteByte(const wchar_t* key, uint8_t value) const {
    return WriteString(key, FormatWString(L"%d", static_cast<int>(value)));
}

bool CFileIni::WriteInt64(const wchar_t* key, int64_t value) const {
    return WriteString(key, FormatWString(L"%I64i", value));
}

bool CFileIni::WriteDouble(const wchar_t* key, double value) const {
    return WriteString(key, FormatWString(L"%f", value));
}

bool CFileIni::WriteFloat(const wchar_t* key, float value) const {
    return WriteDouble(key, static_cast<double>(value));
}

bool CFileIni::WriteStringList(const wchar_t* key, const std::vector<std::wstring>& list) const {
    return WriteStringList(key, list, L",");
}

bool CFileIni::WriteStringList(const wchar_t* key, const std::vector<std::wstring>& list,
                               const wchar_t* separator) const {
    std::wstring joined;
    for (const auto& element : list) {
        if (joined.empty()) {
            joined = element;
        } else {
            joined += separator ? separator : L"";
            joined += element;
        }
    }
    return WriteString(key, joined);
}

std::vector<std::wstring> CFileIni::Split(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    if (separator.empty()) {
        pieces.push_back(TrimWhitespace(text));
        return pieces;
    }
    size_t start = 0;
    for (size_t found = text.find_first_of(separator); found != std::wstring::npos;
         found = text.find_first_of(separator, start)) {
        pieces.push_back(TrimWhitespace(text.substr(start, found - start)));
        start = found + separator.size();
        if (start > text.size()) {
            start = text.size();
            break;
        }
    }
    pieces.push_back(TrimWhitespace(text.substr(start)));
    return pieces;
}

std::wstring CFileIni::Trim(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t c : {L' ', L'\t', L'\r', L'\n'}) {
        const size_t first = out.find_first_not_of(c);
        out.erase(0, first == std::wstring::npos ? out.size() : first);
    }
    for (wchar_t c : {L' ', L'\t', L'\r', L'\n'}) {
        const size_t last = out.find_last_not_of(c);
        out.erase(last == std::wstring::npos ? 0 : last + 1);
    }
    return out;
}

bool CFileIni::UpdateString(const wchar_t* key, const std::function<std::wstring(const std::wstring&)>& change) const {
    return UpdatePrivateProfileString(
               section_.c_str(), key,
               [&change](const std::optional<std::wstring>& current) { return change(current.value_or(L"")); },
               file_.c_str()) != FALSE;
}
