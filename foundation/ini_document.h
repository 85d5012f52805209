#pragma once
// The lines of one INI file with Windows lookup rules, decoded from and encoded to its bytes.
// Lines that no write touches keep their bytes exactly, whatever the encoding makes of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::ini {

class IniDocument {
public:
    enum class Encoding { Utf16Le, CodePage936 };

    // An empty or missing file is UTF-16LE from the start.
    static IniDocument FromBytes(std::string_view bytes);
    std::string ToBytes() const;

    // The value as written (trimmed, one pair of enclosing quotes removed), or nothing.
    std::optional<std::wstring> Get(std::wstring_view section, std::wstring_view key) const;
    void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);

private:
    struct Line {
        std::wstring text;
        std::string bytes;   // as read, without the line end; empty for a line written here
        std::string ending;  // as read; empty for the last line of a file without a final line end
        bool changed = false;
    };
    struct KeyLine {
        std::wstring key;
        std::wstring value;
    };
    static std::optional<std::wstring> SectionName(const std::wstring& line);
    static std::optional<KeyLine> ParseKeyLine(const std::wstring& line);
    // Index range [first line after the header, next header) of the first matching section.
    bool FindSection(std::wstring_view section, size_t& begin, size_t& end) const;
    std::wstring Decode(std::string_view bytes) const;
    std::string Encode(std::wstring_view text) const;
    static Line NewLine(std::wstring text);

    Encoding encoding_ = Encoding::Utf16Le;
    std::vector<Line> lines_;
};

}  // namespace velmora::ini
