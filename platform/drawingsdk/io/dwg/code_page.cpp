#include "platform/drawingsdk/io/dwg/code_page.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace dwgio {
namespace {

struct CodePage {
    std::uint16_t number;
    const char* dxfName;
    const char* iconvName;
};

constexpr CodePage kCodePages[] = {
    {1, "ASCII", "ASCII"},           {2, "ISO8859-1", "ISO-8859-1"}, {3, "ISO8859-2", "ISO-8859-2"},
    {4, "ISO8859-3", "ISO-8859-3"},  {5, "ISO8859-4", "ISO-8859-4"}, {6, "ISO8859-5", "ISO-8859-5"},
    {7, "ISO8859-6", "ISO-8859-6"},  {8, "ISO8859-7", "ISO-8859-7"}, {9, "ISO8859-8", "ISO-8859-8"},
    {10, "ISO8859-9", "ISO-8859-9"}, {11, "DOS437", "CP437"},        {12, "DOS850", "CP850"},
    {13, "DOS852", "CP852"},         {14, "DOS855", "CP855"},        {15, "DOS857", "CP857"},
    {16, "DOS860", "CP860"},         {17, "DOS861", "CP861"},        {18, "DOS863", "CP863"},
    {19, "DOS864", "CP864"},         {20, "DOS865", "CP865"},        {21, "DOS869", "CP869"},
    {22, "DOS932", "CP932"},         {23, "MACINTOSH", "MACINTOSH"}, {24, "BIG5", "BIG5"},
    {25, "KSC5601", "CP949"},        {26, "JOHAB", "JOHAB"},         {27, "DOS866", "CP866"},
    {28, "ANSI_1250", "CP1250"},     {29, "ANSI_1251", "CP1251"},    {30, "ANSI_1252", "CP1252"},
    {31, "GB2312", "GB2312"},        {32, "ANSI_1253", "CP1253"},    {33, "ANSI_1254", "CP1254"},
    {34, "ANSI_1255", "CP1255"},     {35, "ANSI_1256", "CP1256"},    {36, "ANSI_1257", "CP1257"},
    {37, "ANSI_874", "CP874"},       {38, "ANSI_932", "CP932"},      {39, "ANSI_936", "GBK"},
    {40, "ANSI_949", "CP949"},       {41, "ANSI_950", "BIG5"},       {42, "ANSI_1361", "JOHAB"},
    {44, "ANSI_1258", "CP1258"},
};

const CodePage& Find(std::uint16_t number) {
    for (const auto& c : kCodePages) {
        if (c.number == number) return c;
    }
    return kCodePages[29];  // ANSI_1252
}

}  // namespace

const char* CodePageName(std::uint16_t number) { return Find(number).dxfName; }

std::uint16_t CodePageNumber(std::string_view dxfName) {
    for (const auto& c : kCodePages) {
        if (dxfName.size() == std::char_traits<char>::length(c.dxfName)) {
            bool same = true;
            for (std::size_t i = 0; i < dxfName.size() && same; ++i)
                same = std::toupper(static_cast<unsigned char>(dxfName[i])) == c.dxfName[i];
            if (same) return c.number;
        }
    }
    return 30;
}

CodePageEncoder::CodePageEncoder(std::uint16_t number) : charset_(Find(number).iconvName) {}

std::string CodePageEncoder::Encode(std::wstring_view text) const {
    std::string out;
    bool ascii = true;
    for (wchar_t ch : text) ascii = ascii && static_cast<std::uint32_t>(ch) < 0x80;
    if (ascii) {
        out.assign(text.begin(), text.end());
        return out;
    }
    iconv_t cd = iconv_open(charset_.c_str(), "WCHAR_T");
    char buffer[16];
    for (wchar_t ch : text) {
        if (static_cast<std::uint32_t>(ch) < 0x80) {
            out.push_back(static_cast<char>(ch));
            continue;
        }
        bool done = false;
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char* in = reinterpret_cast<char*>(&ch);
            std::size_t inLeft = sizeof ch;
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            done = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
            if (done) out.append(buffer, dst);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        if (!done) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(ch) & 0xFFFFF);
            out += escape;
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return out;
}

CodePageDecoder::CodePageDecoder(std::uint16_t number) : charset_(Find(number).iconvName) {}

std::wstring CodePageDecoder::Decode(const std::string& bytes) const {
    std::wstring out;
    bool ascii = true;
    for (unsigned char ch : bytes) {
        if (ch >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        out.assign(bytes.begin(), bytes.end());
        return out;
    }
    // iconv descriptors are not shared between threads; texts outside ASCII are rare enough
    // for one per call.
    iconv_t cd = iconv_open("WCHAR_T", charset_.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (unsigned char ch : bytes) out.push_back(ch < 0x80 ? static_cast<wchar_t>(ch) : L'\xFFFD');
        return out;
    }
    std::vector<wchar_t> buffer(bytes.size() + 4);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* dst = reinterpret_cast<char*>(buffer.data());
    std::size_t dstLeft = buffer.size() * sizeof(wchar_t);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // An undecodable byte becomes U+FFFD; reading goes on.
                ++in;
                --inLeft;
                if (dstLeft >= sizeof(wchar_t)) {
                    *reinterpret_cast<wchar_t*>(dst) = L'\xFFFD';
                    dst += sizeof(wchar_t);
                    dstLeft -= sizeof(wchar_t);
                }
            } else {
                break;
            }
        }
    }
    iconv_close(cd);
    out.assign(buffer.data(), reinterpret_cast<wchar_t*>(dst));
    return out;
}

}  // namespace dwgio
