#pragma once
// Clock readings and millisecond counts as texts for traces and file names.

#include <cstdint>
#include <ctime>
#include <string>

// Current local time as "20240305#14-07-09"; "Error,GetDateTime" when it cannot be computed.
std::wstring GetDateTime();
// Formats the local clock's year, month, day, hour, minute, second and millisecond (seven
// integers, in this order) with the caller's format, e.g. "%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d".
std::wstring FormatLocalTime(const wchar_t* format);
std::wstring FormatTm(const std::tm& time);
// Empty when the value has no local time.
std::wstring FormatTimeValue(int64_t value);
// Local time to a time value; month 0 counts as January; -1 when it cannot be represented.
int64_t MakeTime(int year, int month, int day, int hour, int minute, int second);
bool ToLocalTm(int64_t value, std::tm& result);
// The current time value; false when it has no local time, which is shown in a message box
// when `showError` is set.
bool GetLocalTimeValue(int64_t& value, bool showError);

int64_t MkTime64(std::tm* time);
int64_t Time64(int64_t* value = nullptr);
// 0 on success, else an errno value.
int LocalTime64(std::tm* result, const int64_t* value);

std::wstring FormatDuration(uint32_t milliseconds);
std::wstring FormatDurationDiff(uint32_t a, uint32_t b);
std::string FormatDurationA(uint32_t milliseconds);
std::string FormatDurationDiffA(uint32_t a, uint32_t b);
