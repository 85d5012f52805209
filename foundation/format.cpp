#include "foundation/format.h"

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>
#include <locale.h>
#include <sstream>
#include <vector>

#include "platform/win32/unicode_codec.h"
#include "platform/win32/wide_text.h"

namespace velmora::format_detail {
namespace {

// One parsed conversion: "%[n$][flags][width][.precision][length]conversion".
struct Conversion {
    int argIndex = -1;  // positional index, -1 when sequential
    std::string flags;
    int width = -1;
    int widthArg = -2;  // -2 none, -1 next sequential, n positional
    int precision = -1;
    int precisionArg = -2;
    int lengthBytes = 0;      // 1 for hh, 2 for h; 0 = take the argument's own width
    bool narrowText = false;  // h/S: the text argument is narrow in a wide format
    bool wideText = false;    // l/w/S: the text argument is wide in a narrow format
    char conversion = 0;
};

// printf under the classic "C" locale whatever the process locale is.
class ClassicLocale {
public:
    ClassicLocale() : locale_(Classic()), previous_(locale_ ? uselocale(locale_) : nullptr) {}
    ~ClassicLocale() {
        if (locale_) uselocale(previous_);
    }

private:
    static locale_t Classic() {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return classic;
    }
    locale_t locale_;
    locale_t previous_;
};

template <class CharT>
bool ParseNumber(std::basic_string_view<CharT> fmt, size_t& pos, int& value) {
    if (pos >= fmt.size() || fmt[pos] < '0' || fmt[pos] > '9') return false;
    long long n = 0;
    while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
        n = n * 10 + (fmt[pos++] - '0');
        if (n > std::numeric_limits<int>::max()) return false;
    }
    value = static_cast<int>(n);
    return true;
}

// Reads "*" or "*n$" for a width or precision taken from the arguments.
template <class CharT>
bool ParseStar(std::basic_string_view<CharT> fmt, size_t& pos, int& argRef) {
    ++pos;  // '*'
    size_t look = pos;
    int n = 0;
    if (ParseNumber(fmt, look, n) && look < fmt.size() && fmt[look] == '$') {
        if (n < 1) return false;
        argRef = n - 1;
        pos = look + 1;
    } else {
        argRef = -1;
    }
    return true;
}

template <class CharT>
bool ParseConversion(std::basic_string_view<CharT> fmt, size_t& pos, Conversion& conv) {
    // pos is just behind '%'.
    size_t look = pos;
    int n = 0;
    if (ParseNumber(fmt, look, n) && look < fmt.size() && fmt[look] == '$') {
        if (n < 1) return false;
        conv.argIndex = n - 1;
        pos = look + 1;
    }
    while (pos < fmt.size() &&
           (fmt[pos] == '-' || fmt[pos] == '+' || fmt[pos] == ' ' || fmt[pos] == '#' || fmt[pos] == '0')) {
        conv.flags += static_cast<char>(fmt[pos++]);
    }
    if (pos < fmt.size() && fmt[pos] == '*') {
        if (!ParseStar(fmt, pos, conv.widthArg)) return false;
    } else if (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
        if (!ParseNumber(fmt, pos, conv.width)) return false;
    }
    if (pos < fmt.size() && fmt[pos] == '.') {
        ++pos;
        if (pos < fmt.size() && fmt[pos] == '*') {
            if (!ParseStar(fmt, pos, conv.precisionArg)) return false;
        } else if (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
            if (!ParseNumber(fmt, pos, conv.precision)) return false;
        } else {
            conv.precision = 0;
        }
    }
    auto rest = fmt.substr(std::min(pos, fmt.size()));
    auto startsWith = [&](const char* text) {
        size_t i = 0;
        for (; text[i]; ++i) {
            if (i >= rest.size() || rest[i] != static_cast<CharT>(text[i])) return false;
        }
        pos += i;
        rest.remove_prefix(i);
        return true;
    };
    if (startsWith("I64") || startsWith("I32") || startsWith("ll") || startsWith("I") || startsWith("L") ||
        startsWith("j") || startsWith("z") || startsWith("t") || startsWith("q")) {
    } else if (startsWith("hh")) {
        conv.lengthBytes = 1;
    } else if (startsWith("h")) {
        conv.lengthBytes = 2;
        conv.narrowText = true;
    } else if (startsWith("l") || startsWith("w")) {
        conv.wideText = true;
    }
    if (pos >= fmt.size()) return false;
    const CharT c = fmt[pos++];
    if (c > 0x7F) return false;
    conv.conversion = static_cast<char>(c);
    if (conv.conversion == 'S' || conv.conversion == 'C') {
        // The "other" width: narrow in a wide format, wide in a narrow one.
        conv.conversion = static_cast<char>(conv.conversion + ('a' - 'A'));
        if constexpr (sizeof(CharT) == 1)
            conv.wideText = true;
        else
            conv.narrowText = true;
    }
    return true;
}

// Sequential and positional references may not be mixed, as in the C run time.
class ArgCursor {
public:
    explicit ArgCursor(std::span<const FormatArg> args) : args_(args) {}

    const FormatArg* Take(int positional) {
        if (positional >= 0) {
            if (mode_ == Mode::Sequential) return nullptr;
            mode_ = Mode::Positional;
            return static_cast<size_t>(positional) < args_.size() ? &args_[positional] : nullptr;
        }
        if (mode_ == Mode::Positional) return nullptr;
        mode_ = Mode::Sequential;
        return next_ < args_.size() ? &args_[next_++] : nullptr;
    }

private:
    enum class Mode { Unknown, Sequential, Positional };
    std::span<const FormatArg> args_;
    size_t next_ = 0;
    Mode mode_ = Mode::Unknown;
};

bool ReadInt(const FormatArg* arg, long long& value) {
    if (!arg || arg->kind != FormatArg::Kind::Integer) return false;
    value = static_cast<long long>(arg->bits);
    return true;
}

// The integer as the conversion reads it: its own width, narrowed by "h"/"hh".
uint64_t IntegerBits(const FormatArg& arg, const Conversion& conv, bool asSigned) {
    const unsigned bytes = conv.lengthBytes ? std::min<unsigned>(conv.lengthBytes, arg.bytes) : arg.bytes;
    const unsigned shift = 64 - bytes * 8;
    if (shift == 0) return arg.bits;
    const uint64_t masked = (arg.bits << shift) >> shift;
    if (!asSigned) return masked;
    return static_cast<uint64_t>(static_cast<int64_t>(arg.bits << shift) >> shift);
}

std::string PrintfOne(const std::string& conv, auto value) {
    ClassicLocale classic;
    const int count = std::snprintf(nullptr, 0, conv.c_str(), value);
    if (count < 0) return {};
    std::string out(static_cast<size_t>(count) + 1, '\0');
    std::snprintf(out.data(), out.size(), conv.c_str(), value);
    out.resize(static_cast<size_t>(count));
    return out;
}

template <class CharT>
void AppendPadded(std::basic_string<CharT>& out, std::basic_string<CharT> text, const Conversion& conv) {
    if (conv.precision >= 0 && text.size() > static_cast<size_t>(conv.precision)) text.resize(conv.precision);
    const size_t width = conv.width > 0 ? static_cast<size_t>(conv.width) : 0;
    const size_t pad = width > text.size() ? width - text.size() : 0;
    const bool left = conv.flags.find('-') != std::string::npos;
    if (!left) out.append(pad, CharT(' '));
    out += text;
    if (left) out.append(pad, CharT(' '));
}

template <class CharT>
std::basic_string<CharT> TextOf(const FormatArg& arg) {
    if constexpr (sizeof(CharT) == 1) {
        if (arg.kind == FormatArg::Kind::NarrowText) return arg.narrow ? arg.narrow : "(null)";
        if (!arg.wide) return "(null)";
        return win32::WideToUtf8(arg.wide);
    } else {
        if (arg.kind == FormatArg::Kind::WideText) return arg.wide ? arg.wide : L"(null)";
        if (!arg.narrow) return L"(null)";
        return win32::Utf8ToWide(arg.narrow);
    }
}

template <class CharT>
std::basic_string<CharT> Widen(const std::string& ascii) {
    return std::basic_string<CharT>(ascii.begin(), ascii.end());
}

template <class CharT>
bool FormatOne(std::basic_string<CharT>& out, Conversion conv, ArgCursor& cursor) {
    long long star = 0;
    if (conv.widthArg != -2) {
        if (!ReadInt(cursor.Take(conv.widthArg), star)) return false;
        if (star < 0) {
            conv.flags += '-';
            star = -star;
        }
        if (star > std::numeric_limits<int>::max()) return false;
        conv.width = static_cast<int>(star);
    }
    if (conv.precisionArg != -2) {
        if (!ReadInt(cursor.Take(conv.precisionArg), star)) return false;
        if (star > std::numeric_limits<int>::max()) return false;
        conv.precision = star < 0 ? -1 : static_cast<int>(star);
    }
    const FormatArg* arg = cursor.Take(conv.argIndex);
    if (!arg) return false;

    std::string printfSpec = "%" + conv.flags;
    if (conv.width >= 0) printfSpec += std::to_string(conv.width);
    if (conv.precision >= 0) printfSpec += "." + std::to_string(conv.precision);

    switch (conv.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            if (arg->kind != FormatArg::Kind::Integer) return false;
            const bool asSigned = conv.conversion == 'd' || conv.conversion == 'i';
            const uint64_t bits = IntegerBits(*arg, conv, asSigned);
            printfSpec += "ll";
            printfSpec += conv.conversion;
            out += Widen<CharT>(asSigned ? PrintfOne(printfSpec, static_cast<long long>(bits))
                                         : PrintfOne(printfSpec, static_cast<unsigned long long>(bits)));
            return true;
        }
        case 'a':
        case 'A':
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': {
            double value = 0;
            if (arg->kind == FormatArg::Kind::Double) {
                value = arg->real;
            } else if (arg->kind == FormatArg::Kind::Integer) {
                value = arg->isSigned ? static_cast<double>(static_cast<int64_t>(arg->bits))
                                      : static_cast<double>(arg->bits);
            } else {
                return false;
            }
            printfSpec += conv.conversion;
            out += Widen<CharT>(PrintfOne(printfSpec, value));
            return true;
        }
        case 'c': {
            if (arg->kind != FormatArg::Kind::Integer) return false;
            std::basic_string<CharT> text;
            const auto code = static_cast<char32_t>(IntegerBits(*arg, conv, false));
            if constexpr (sizeof(CharT) == 1) {
                if (code < 0x80 || !conv.wideText)
                    text += static_cast<char>(code);
                else
                    unicode::AppendUtf8(text, code);
            } else {
                text += static_cast<wchar_t>(conv.narrowText ? (code & 0xFF) : code);
            }
            conv.precision = -1;
            AppendPadded(out, text, conv);
            return true;
        }
        case 's':
            if (arg->kind != FormatArg::Kind::WideText && arg->kind != FormatArg::Kind::NarrowText) return false;
            AppendPadded(out, TextOf<CharT>(*arg), conv);
            return true;
        case 'p': {
            const void* pointer = nullptr;
            if (arg->kind == FormatArg::Kind::Pointer)
                pointer = arg->pointer;
            else if (arg->kind == FormatArg::Kind::WideText)
                pointer = arg->wide;
            else if (arg->kind == FormatArg::Kind::NarrowText)
                pointer = arg->narrow;
            else
                return false;
            // Windows prints pointers as sixteen upper-case hex digits.
            conv.precision = -1;
            AppendPadded(out,
                         Widen<CharT>(PrintfOne("%016llX",
                                                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)))),
                         conv);
            return true;
        }
        default: return false;  // includes %n, which writes through an argument
    }
}

template <class CharT>
std::optional<std::basic_string<CharT>> FormatAll(const CharT* format, std::span<const FormatArg> args) {
    const std::basic_string_view<CharT> fmt(format);
    std::basic_string<CharT> out;
    out.reserve(fmt.size() + 16);
    ArgCursor cursor(args);
    size_t pos = 0;
    while (pos < fmt.size()) {
        const CharT c = fmt[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < fmt.size() && fmt[pos] == '%') {
            out += c;
            ++pos;
            continue;
        }
        Conversion conv;
        if (!ParseConversion(fmt, pos, conv) || !FormatOne(out, conv, cursor)) return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::wstring> FormatWide(const wchar_t* format, std::span<const FormatArg> args) {
    return FormatAll(format, args);
}

std::optional<std::string> FormatNarrow(const char* format, std::span<const FormatArg> args) {
    return FormatAll(format, args);
}

}  // namespace velmora::format_detail

std::wstring IntToWString(int32_t value) {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}
