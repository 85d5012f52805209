#pragma once
// printf-style formatting in the Windows dialect the system's format texts are written in:
// in a wide format "%s" is a wide string, "%S"/"%hs" a narrow one; "%I64d", "%Iu", "%I32d",
// "%ld" and positional "%1$s" are understood. Arguments are checked against their conversion:
// a missing argument, a mismatched type or an unusable format gives the empty text instead of
// undefined behaviour. Numbers are printed in the classic "C" locale.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora::format_detail {

struct FormatArg {
    enum class Kind { Integer, Double, WideText, NarrowText, Pointer };
    Kind kind = Kind::Integer;
    // Integers keep their bits, width and signedness so each conversion reads them as C would.
    uint64_t bits = 0;
    unsigned bytes = 0;
    bool isSigned = false;
    double real = 0;
    const wchar_t* wide = nullptr;
    const char* narrow = nullptr;
    const void* pointer = nullptr;
};

template <class T>
FormatArg MakeArg(const T& value) {
    using U = std::remove_cv_t<T>;
    FormatArg arg;
    if constexpr (std::is_enum_v<U>) {
        return MakeArg(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_integral_v<U>) {
        arg.kind = FormatArg::Kind::Integer;
        arg.bits = static_cast<uint64_t>(value);
        arg.bytes = sizeof(U);
        arg.isSigned = std::is_signed_v<U>;
    } else if constexpr (std::is_floating_point_v<U>) {
        arg.kind = FormatArg::Kind::Double;
        arg.real = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const U&, const wchar_t*>) {
        arg.kind = FormatArg::Kind::WideText;
        arg.wide = value;
    } else if constexpr (std::is_convertible_v<const U&, const char*>) {
        arg.kind = FormatArg::Kind::NarrowText;
        arg.narrow = value;
    } else if constexpr (std::is_same_v<U, std::wstring>) {
        arg.kind = FormatArg::Kind::WideText;
        arg.wide = value.c_str();
    } else if constexpr (std::is_same_v<U, std::string>) {
        arg.kind = FormatArg::Kind::NarrowText;
        arg.narrow = value.c_str();
    } else if constexpr (std::is_null_pointer_v<U>) {
        arg.kind = FormatArg::Kind::Pointer;
    } else if constexpr (std::is_pointer_v<U>) {
        arg.kind = FormatArg::Kind::Pointer;
        arg.pointer = reinterpret_cast<const void*>(value);
    } else {
        static_assert(sizeof(U) == 0, "type cannot be formatted");
    }
    return arg;
}

std::optional<std::wstring> FormatWide(const wchar_t* format, std::span<const FormatArg> args);
std::optional<std::string> FormatNarrow(const char* format, std::span<const FormatArg> args);

}  // namespace velmora::format_detail

// The formatted text; the format itself when no argument is given; empty when formatting fails.
template <class... Args>
std::wstring FormatWString(const wchar_t* format, const Args&... args) {
    if (format == nullptr) return {};
    if constexpr (sizeof...(Args) == 0) {
        return format;
    } else {
        const velmora::format_detail::FormatArg list[] = {velmora::format_detail::MakeArg(args)...};
        return velmora::format_detail::FormatWide(format, list).value_or(std::wstring());
    }
}

template <class... Args>
std::wstring FormatWString(const std::wstring& format, const Args&... args) {
    return FormatWString(format.c_str(), args...);
}

template <class... Args>
std::string FormatString(const char* format, const Args&... args) {
    if (format == nullptr) return {};
    if constexpr (sizeof...(Args) == 0) {
        return format;
    } else {
        const velmora::format_detail::FormatArg list[] = {velmora::format_detail::MakeArg(args)...};
        return velmora::format_detail::FormatNarrow(format, list).value_or(std::string());
    }
}

template <class... Args>
std::string FormatString(const std::string& format, const Args&... args) {
    return FormatString(format.c_str(), args...);
}

std::wstring IntToWString(int32_t value);
