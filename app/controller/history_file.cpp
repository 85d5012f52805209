#include "app/controller/history_file.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

#include "foundation/text_conversion.h"

namespace {

// The text as UTF-8, whatever form the file has: a byte-order mark names it; otherwise the
// second byte tells UTF-16LE (ours: "[" or "n" then a zero byte) from UTF-8.
std::string DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) bytes.remove_prefix(2);
    else if (bytes.size() >= 2 && bytes[1] != '\0') return std::string(bytes);
    std::wstring text = Utf16LeToW(bytes);
    text.resize(std::min(text.size(), text.find(L'\0')));
    return CvtWToUtf8(text);
}

struct Scan {
    // Where the last complete element of the top-level array ends; 0 when none did.
    std::size_t last_element_end = 0;
    bool too_deep = false;
    bool complete = false;
};

// One pass over the JSON text's structure (strings skipped, escapes honoured): how deep it
// nests, and where each element of the top-level array ends.
Scan ScanStructure(std::string_view text) {
    Scan scan;
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxHistoryDepth) {
                scan.too_deep = true;
                return scan;
            }
        } else if (c == ']' || c == '}') {
            if (--depth == 1) scan.last_element_end = i + 1;
            if (depth == 0) {
                scan.complete = true;
                return scan;
            }
        } else if (c == ',' && depth == 1) {
            scan.last_element_end = i;
        }
    }
    return scan;
}

std::wstring MemberText(const Json::Value& object, const char* name) {
    const Json::Value& value = object[name];
    if (value.isNull() || value.isArray() || value.isObject()) return {};
    return CvtUtf8ToW(value.asString());
}

bool Parse(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxHistoryDepth + 1;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

HistoryFileText ReadHistoryFileText(std::string_view bytes) {
    HistoryFileText read;
    if (bytes.size() > kMaxHistoryFileBytes) {
        read.damaged = true;
        return read;
    }
    std::string text = DecodeText(bytes);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return read;  // nothing yet
    const Scan scan = ScanStructure(text);
    if (scan.too_deep) {
        read.damaged = true;
        return read;
    }
    Json::Value root;
    if (!Parse(text, root)) {
        read.damaged = true;
        // Cut short: the complete entries before the cut, closed as an array.
        if (scan.complete || scan.last_element_end == 0 || text.find('[') >= scan.last_element_end) return read;
        text.resize(scan.last_element_end);
        text += ']';
        if (!Parse(text, root)) return read;
    }
    if (!root.isArray()) {
        read.damaged = !root.isNull() || read.damaged;
        return read;
    }
    read.entries.reserve(root.size());
    for (const Json::Value& element : root) {
        if (!element.isObject()) continue;
        read.entries.push_back({MemberText(element, "path"), MemberText(element, "name"), MemberText(element, "size"),
                                MemberText(element, "readTime")});
    }
    return read;
}
