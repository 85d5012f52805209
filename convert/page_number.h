#pragma once
// The page numbers typed into a PDF row's page-range edits.

#include <string>

// The number typed, clamped to 1 ... pageTotal (1 when the total is below 1): leading blanks and
// a sign are skipped as a C reader does, a text that is no number counts as 0, and a number of
// any length saturates instead of wrapping, so 4294967298 is the last page, not page 2.
int ClampTypedPage(const std::wstring& text, int pageTotal);
