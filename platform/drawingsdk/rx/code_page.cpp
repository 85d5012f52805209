#include "platform/drawingsdk/rx/code_page.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr OdCodePage kCodePages[] = {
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

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Open converters by pair of charsets, waiting to be borrowed. Never destroyed, so a converter
// given back while the process ends has somewhere to go.
struct ConverterCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<iconv_t>> idle;
};

ConverterCache& cache() {
    static auto* instance = new ConverterCache;
    return *instance;
}

iconv_t descriptor(void* handle) { return static_cast<iconv_t>(handle); }

}  // namespace

const OdCodePage* odCodePageOfNumber(std::uint16_t number) {
    for (const auto& page : kCodePages) {
        if (page.number == number) return &page;
    }
    return nullptr;
}

const OdCodePage* odCodePageOfName(std::string_view dxfName) {
    for (const auto& page : kCodePages) {
        if (sameIgnoringCase(dxfName, page.dxfName)) return &page;
    }
    return nullptr;
}

std::string odCharsetOfCodePageName(std::string_view dxfName) {
    if (const OdCodePage* page = odCodePageOfName(dxfName)) return page->charset;
    if (dxfName.size() > 3 && sameIgnoringCase(dxfName.substr(0, 3), "DOS"))
        return "CP" + std::string(dxfName.substr(3));
    if (sameIgnoringCase(dxfName, "UTF-8") || sameIgnoringCase(dxfName, "UTF8")) return "UTF-8";
    return "";
}

const char* odDoubleByteCharset(int n) {
    static const char* const kCharsets[] = {"CP932", "CP950", "CP949", "JOHAB", "GBK"};
    return n >= 1 && n <= 5 ? kCharsets[n - 1] : nullptr;
}

OdCharsetConverter::OdCharsetConverter(const char* from, const char* to) : key_(std::string(from) + '\n' + to) {
    {
        std::lock_guard lock(cache().mutex);
        auto& idle = cache().idle[key_];
        if (!idle.empty()) {
            handle_ = idle.back();
            idle.pop_back();
            return;
        }
    }
    iconv_t opened = iconv_open(to, from);
    if (opened != reinterpret_cast<iconv_t>(-1)) handle_ = opened;
}

OdCharsetConverter::~OdCharsetConverter() {
    if (!handle_) return;
    iconv(descriptor(handle_), nullptr, nullptr, nullptr, nullptr);
    std::lock_guard lock(cache().mutex);
    cache().idle[key_].push_back(descriptor(handle_));
}

namespace {

// Converts in, appending to out; with a replacement, bytes that do not convert become it,
// without one they undo the conversion and give false.
bool convertInto(iconv_t cd, std::string_view in, const std::string_view* replacement, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t start = out.size();
    out.resize(start + in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = start;
    auto grow = [&out, &used](std::size_t atLeast) {
        if (out.size() - used < atLeast) out.resize(out.size() * 2 + atLeast);
    };
    while (srcLeft > 0) {
        char* dst = out.data() + used;
        std::size_t dstLeft = out.size() - used;
        const std::size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int error = errno;
        used = static_cast<std::size_t>(dst - out.data());
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) {
            grow(16);
        } else if (!replacement) {
            out.resize(start);
            return false;
        } else if (error == EILSEQ || error == EINVAL) {
            grow(replacement->size());
            std::memcpy(out.data() + used, replacement->data(), replacement->size());
            used += replacement->size();
            ++src;
            --srcLeft;
        } else {
            break;
        }
    }
    out.resize(used);
    return true;
}

}  // namespace

bool OdCharsetConverter::convert(std::string_view in, std::string& out) {
    return handle_ && convertInto(descriptor(handle_), in, nullptr, out);
}

void OdCharsetConverter::convertReplacing(std::string_view in, std::string_view replacement, std::string& out) {
    if (handle_) convertInto(descriptor(handle_), in, &replacement, out);
}
