/*
 * Builds JSON fragments as strings and takes the time and memory figures that go into them, where
 * PeakMemoryKb describes one piece of work only if ResetPeakMemory ran just before it.
 */
#include "bench/drawing_bench/json_line.h"

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    // Unsigned, since a signed char would put UTF-8 bytes from 0x80 up below 0x20 and get them
    // escaped.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string JsonStrings(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        if (out.size() > 1) out += ", ";
        out += JsonString(text);
    }
    return out + "]";
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // strtol skips the blanks after the six-character label and stops at the unit; getrusage
    // answers when no such line is found.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ResetPeakMemory() {
    // Writing 5 drops the kernel's high-water mark to what is resident now, not to zero.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
