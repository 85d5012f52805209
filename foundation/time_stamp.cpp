/*
 * Turns clock readings, broken-down times and millisecond counts into texts, and date fields into
 * time values. Local-time conversion runs through LocalTime64, whose errno-style result ToLocalTm
 * reduces to a bool. Callers then pick their own failure answer: a marker text, an empty text or
 * false. Durations never touch the clock and are split by integer arithmetic.
 */
#include "foundation/time_stamp.h"

#include <cerrno>
#include <cwchar>
#include <time.h>

#include "foundation/format.h"
#include "foundation/message_box_format.h"
#include "foundation/text_conversion.h"
#include "platform/win32/message_box.h"

namespace {

std::wstring FormatWithWcsftime(const wchar_t* format, const std::tm& time) {
    wchar_t buffer[260] = {};
    // wcsftime returns 0 when the text and its terminator do not fit, and the buffer is then
    // unspecified; building the result from the length gives an empty text instead.
    const size_t length = std::wcsftime(buffer, 260, format, &time);
    return std::wstring(buffer, length);
}

}  // namespace

int64_t MkTime64(std::tm* time) { return static_cast<int64_t>(std::mktime(time)); }

int64_t Time64(int64_t* value) {
    const auto now = static_cast<int64_t>(std::time(nullptr));
    if (value) *value = now;
    return now;
}

int LocalTime64(std::tm* result, const int64_t* value) {
    if (!result || !value) return EINVAL;
    const auto seconds = static_cast<time_t>(*value);
    // A failure must not come back as 0, which means success, so EINVAL stands in when errno is
    // not set.
    if (!localtime_r(&seconds, result)) return errno ? errno : EINVAL;
    return 0;
}

bool ToLocalTm(int64_t value, std::tm& result) { return LocalTime64(&result, &value) == 0; }

bool GetLocalTimeValue(int64_t& value, bool showError) {
    const int64_t now = Time64();
    std::tm local{};
    const int error = LocalTime64(&local, &now);
    if (error != 0) {
        if (showError)
            MessageBoxFormat(nullptr, L"ErrorCode:%u", L"GetLocalTimeValue", MB_SYSTEMMODAL,
                             static_cast<uint32_t>(error));
        return false;
    }
    // Written only after the conversion worked, so a failing call leaves the caller's value
    // untouched.
    value = now;
    return true;
}

std::wstring GetDateTime() {
    std::tm local{};
    if (!ToLocalTm(Time64(), local)) return L"Error,GetDateTime";
    return FormatWithWcsftime(L"%Y%m%d#%H-%M-%S", local);
}

std::wstring FormatLocalTime(const wchar_t* format) {
    timespec now{};
    // One reading supplies both the seconds and the milliseconds, so the two cannot disagree
    // around a change of second.
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    if (!ToLocalTm(now.tv_sec, local)) return {};
    std::wstring text = FormatWString(format, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                      local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
    if (text.size() > 259) text.resize(259);  // the stamp's buffer holds 260 characters
    return text;
}

std::wstring FormatTm(const std::tm& time) { return FormatWithWcsftime(L"%Y-%m-%d#%H-%M-%S", time); }

std::wstring FormatTimeValue(int64_t value) {
    std::tm local{};
    return ToLocalTm(value, local) ? FormatTm(local) : std::wstring();
}

int64_t MakeTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month == 0 ? 0 : month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    time.tm_isdst = 0;
    // mktime carries fields that are out of range: day 32 of January becomes 1 February.
    return MkTime64(&time);
}

std::wstring FormatDuration(uint32_t ms) {
    // Hours are not reduced to days: 90061001 gives 25 hours, 1 minute, 1 second and 1
    // millisecond, "25-01-01.001".
    return FormatWString(L"%.2d-%.2d-%.2d.%.3d", ms / 3600000, (ms % 3600000) / 60000, (ms % 60000) / 1000, ms % 1000);
}

// The smaller count is taken from the larger because an unsigned 2000 - 5000 would wrap to
// 4294964296.
std::wstring FormatDurationDiff(uint32_t a, uint32_t b) { return FormatDuration(a > b ? a - b : b - a); }

std::string FormatDurationA(uint32_t milliseconds) { return W2Acsi(FormatDuration(milliseconds)); }

std::string FormatDurationDiffA(uint32_t a, uint32_t b) { return W2Acsi(FormatDurationDiff(a, b)); }
