#pragma once
// Random numbers and texts of letters and digits from the operating system's random source.

#include <cstdint>
#include <string>

// One random value, modulo `bound` when it is not 0; 0 when the source fails.
uint32_t RandomNumber(uint32_t bound);
// `length` characters, each an upper-case letter, a lower-case letter or a digit (each class
// equally likely).
std::wstring RandomAlnumString(uint32_t length);
std::string RandomAlnumStringA(uint32_t length);
