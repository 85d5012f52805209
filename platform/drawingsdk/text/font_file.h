#pragma once
// Reading a font file whole, as the shape and stroke fonts parse it.

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read, is empty or is larger than any font file
// could sensibly be (so a wrong path to a huge file is not pulled into memory).
std::vector<std::uint8_t> odReadFontFile(const std::string& path);
