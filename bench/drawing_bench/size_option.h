#pragma once
// The option list of the commands that take nothing but a window size: "--size WxH", given at
// most once after the file.

// Reads argv[first..argc) into width and height (left as they are when no size is given).
// Returns false for anything else: another option, a missing or malformed value, or a side
// outside 1..16384.
bool ParseSizeOption(int argc, char** argv, int first, int& width, int& height);
