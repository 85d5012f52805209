#pragma once
// Listing folders and matching names against the '*' and '?' wildcards of file patterns.

#include <string>
#include <vector>

// The names in a folder without "." and ".."; empty when it cannot be read.
std::vector<std::wstring> ListFolder(const std::wstring& folder);
// '*' matches any run of characters, '?' one character; "*.*" matches every name.
bool MatchesWildcard(const std::wstring& name, const std::wstring& pattern);
// The entries a path names: the path itself when an entry of that name exists (links are not
// followed), otherwise the entries of its folder whose names match its last component.
std::vector<std::wstring> ExpandWildcardPath(const std::wstring& path);
// An entry exists under the path, possibly a link that points nowhere.
bool EntryExists(const std::wstring& path);
// A folder itself, not a link to one.
bool IsRealDirectory(const std::wstring& path);
