#pragma once
// The order a file manager lists names in: runs of digits compare by their value ("f2" before
// "f10"), other characters without regard to case.

#include <string>

bool NaturalLess(const std::wstring& a, const std::wstring& b);
