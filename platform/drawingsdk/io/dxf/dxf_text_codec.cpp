#include "platform/drawingsdk/io/dxf/dxf_text_codec.h"

#include <cstring>

#include "platform/drawingsdk/rx/od_string.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(char32_t c, std::string& out) {
    std::wstring w(1, static_cast<wchar_t>(c));
    out += odWideToUtf8(w);
}

bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

const char* multiByteCodePage(int n) {
    switch (n) {
        case 1: return "CP932";
        case 2: return "CP950";
        case 3: return "CP949";
        case 4: return "JOHAB";
        case 5: return "GBK";
        default: return nullptr;
    }
}

// \U+XXXX (a UTF-16 unit, pairs for characters beyond the BMP) and \M+NXXXX (two bytes of code page N).
void decodeEscapes(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    char16_t pendingHigh = 0;
    for (size_t i = 0; i < in.size();) {
        if (in[i] == '\\' && i + 7 <= in.size() && (in[i + 1] == 'U' || in[i + 1] == 'u') && in[i + 2] == '+') {
            int v = 0;
            bool ok = true;
            for (int k = 0; k < 4; ++k) {
                int h = hexValue(in[i + 3 + k]);
                if (h < 0) {
                    ok = false;
                    break;
                }
                v = v * 16 + h;
            }
            if (ok) {
                if (v >= 0xD800 && v < 0xDC00) {
                    pendingHigh = static_cast<char16_t>(v);
                } else if (v >= 0xDC00 && v < 0xE000 && pendingHigh) {
                    appendUtf8(0x10000 + ((pendingHigh - 0xD800) << 10) + (v - 0xDC00), out);
                    pendingHigh = 0;
                } else {
                    appendUtf8(static_cast<char32_t>(v), out);
                }
                i += 7;
                continue;
            }
        }
        if (in[i] == '\\' && i + 8 <= in.size() && (in[i + 1] == 'M' || in[i + 1] == 'm') && in[i + 2] == '+') {
            const char* cp = multiByteCodePage(in[i + 3] - '0');
            int b1 = hexValue(in[i + 4]) * 16 + hexValue(in[i + 5]);
            int b2 = hexValue(in[i + 6]) * 16 + hexValue(in[i + 7]);
            if (cp && b1 >= 0 && b2 >= 0 && hexValue(in[i + 4]) >= 0 && hexValue(in[i + 5]) >= 0 &&
                hexValue(in[i + 6]) >= 0 && hexValue(in[i + 7]) >= 0) {
                iconv_t cd = iconv_open("UTF-8", cp);
                if (cd != reinterpret_cast<iconv_t>(-1)) {
                    char src[2] = {static_cast<char>(b1), static_cast<char>(b2)};
                    char dst[8];
                    char* sp = src;
                    char* dp = dst;
                    size_t sl = 2, dl = sizeof dst;
                    if (iconv(cd, &sp, &sl, &dp, &dl) != static_cast<size_t>(-1))
                        out.append(dst, dp - dst);
                    else
                        out += "\xEF\xBF\xBD";
                    iconv_close(cd);
                    i += 8;
                    continue;
                }
            }
        }
        out.push_back(in[i]);
        ++i;
    }
}

}  // namespace

std::string dxfIconvName(std::string_view cp) {
    std::string up(cp);
    for (auto& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up.rfind("ANSI_", 0) == 0) {
        std::string num = up.substr(5);
        if (num == "936") return "GBK";
        if (num == "950") return "BIG5";
        if (num == "932") return "CP932";
        if (num == "949") return "CP949";
        if (num == "1361") return "JOHAB";
        if (num == "874") return "CP874";
        if (num.size() == 4 && num.rfind("125", 0) == 0) return "CP" + num;
        return "";
    }
    if (up.rfind("DOS", 0) == 0) return "CP" + up.substr(3);
    if (up == "UTF-8" || up == "UTF8") return "UTF-8";
    return "";
}

DxfTextDecoder::~DxfTextDecoder() { closeConverter(); }

void DxfTextDecoder::closeConverter() {
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
    converter_ = reinterpret_cast<iconv_t>(-1);
}

void DxfTextDecoder::setCodePage(std::string_view dwgCodePage) {
    closeConverter();
    utf8_ = false;
    std::string name = dxfIconvName(dwgCodePage);
    if (name == "UTF-8") {
        utf8_ = true;
        return;
    }
    if (name.empty()) name = "CP1252";
    converter_ = iconv_open("UTF-8", name.c_str());
    if (converter_ == reinterpret_cast<iconv_t>(-1)) converter_ = iconv_open("UTF-8", "CP1252");
}

void DxfTextDecoder::convert(std::string_view raw, std::string& out) {
    out.clear();
    if (utf8_ || converter_ == reinterpret_cast<iconv_t>(-1)) {
        // UTF-8 files with broken bytes: keep what is valid, mark the rest.
        if (isValidUtf8(raw)) {
            out.assign(raw);
        } else {
            out = odWideToUtf8(odUtf8ToWide(raw));
        }
        return;
    }
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    out.resize(raw.size() * 4 + 4);
    char* src = const_cast<char*>(raw.data());
    size_t srcLeft = raw.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(converter_, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;
        // A byte the code page does not map: replacement character, then go on.
        if (dstLeft < 3) break;
        std::memcpy(dst, "\xEF\xBF\xBD", 3);
        dst += 3;
        dstLeft -= 3;
        ++src;
        --srcLeft;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
}

std::string_view DxfTextDecoder::decode(std::string_view raw, std::string& out) {
    bool ascii = true;
    bool escapes = false;
    for (char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
        else if (c == '\\')
            escapes = true;
    }
    if (ascii && !escapes) return raw;
    std::string_view text = raw;
    std::string converted;
    if (!ascii) {
        convert(raw, converted);
        text = converted;
    }
    if (escapes && (text.find("\\U+") != std::string_view::npos || text.find("\\u+") != std::string_view::npos ||
                    text.find("\\M+") != std::string_view::npos || text.find("\\m+") != std::string_view::npos)) {
        decodeEscapes(text, out);
        return out;
    }
    if (!ascii) {
        out.swap(converted);
        return out;
    }
    return raw;
}

void dxfEscapeNonAscii(std::string_view utf8, std::string& out) {
    out.clear();
    std::wstring wide = odUtf8ToWide(utf8);
    for (wchar_t wc : wide) {
        auto c = static_cast<char32_t>(wc);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        auto put = [&out](unsigned unit) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\U+%04X", unit);
            out += buf;
        };
        if (c > 0xFFFF) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
}
