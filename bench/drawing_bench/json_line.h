#pragma once
// Pieces of the one JSON line each drawing-bench command prints per file.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// A JSON string literal of UTF-8 text, quotes and control characters escaped.
std::string JsonString(std::string_view text);
// A JSON array of such strings.
std::string JsonStrings(const std::vector<std::string>& texts);
// A number as JSON knows it: shortest exact form; null for infinities and not-a-number.
std::string JsonNumber(double value);

// Milliseconds of wall time since `start`.
double msSince(std::chrono::steady_clock::time_point start);

// The process's peak resident memory in kB since the last ResetPeakMemory.
long PeakMemoryKb();
void ResetPeakMemory();
