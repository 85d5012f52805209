#pragma once
// Trimming, splitting, replacing and case changes of wide text (narrow forms marked "A").

#include <string>
#include <string_view>
#include <vector>

std::wstring TrimWhitespace(const std::wstring& text);
std::wstring TrimChars(const std::wstring& text, std::wstring_view set);
std::string TrimWhitespaceA(const std::string& acsi);
std::string TrimCharsA(const std::string& acsi, const std::string& set);

// Appends the pieces; two separators in a row give an empty piece, a trailing one none.
void SplitText(const std::wstring& text, std::wstring_view separator, std::vector<std::wstring>& pieces, bool trimEach);
void SplitIntoChunks(const std::wstring& text, size_t length, std::vector<std::wstring>& chunks);

std::wstring ReplaceFirst(const std::wstring& text, std::wstring_view searched, std::wstring_view replacement);
// Inserted text is not searched again.
std::wstring& ReplaceAll(std::wstring& text, std::wstring_view searched, std::wstring_view replacement);
// Searches from the start after each replacement, until no occurrence is left.
void ReplaceAllFromStart(std::wstring& text, std::wstring_view searched, std::wstring_view replacement);

bool ContainsWhitespace(std::wstring_view text);

std::string ChangeCaseA(const std::string& acsi, bool toLower);
std::wstring ChangeCaseW(const std::wstring& text, bool toLower);
