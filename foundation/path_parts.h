#pragma once
// Taking native paths apart and deriving related paths. '/' is the only separator.

#include <string>

// The text before the last '/'; the whole text when there is none.
std::wstring GetDirectoryPart(const std::wstring& path);
// The text after the last '.' without the dot; empty when there is none in the last component.
std::wstring GetFileExtension(const std::wstring& path);
// The last component's extension with its dot; empty for an existing folder or no extension.
std::wstring GetExtensionWithDot(const std::wstring& path);
// The last component (a trailing '/' stays with it), optionally without its extension.
std::wstring GetFileNameOfPath(const std::wstring& path, bool withoutExtension);
// The text after the last '/'; without the extension it ends before the name's last '.'.
std::wstring GetFileNamePart(const std::wstring& path, bool withExtension);

// Removes the last component and its separator; the root stays "/". False when nothing was
// removed.
bool RemoveLastComponent(std::wstring& path);
// The folder of a path in folder form; an existing folder or the root is returned unchanged.
std::wstring GetDirOfPath(const std::wstring& path);
// The path without its last component, in folder form; a bare name gets a '/' appended.
std::wstring GetParentDirNormalized(const std::wstring& path);
// The text up to and including the separator before the last component.
bool GetParentDir(const std::wstring& path, std::wstring& folder);
// The last component without separators.
bool GetLastComponent(const std::wstring& path, std::wstring& name);

// Splits the full form of a path: root ("/"), folder part below it ("a/b/"), name, extension
// (with its dot), the name of the innermost folder and the whole folder ("/a/b/").
bool SplitPath(const std::wstring& path, std::wstring& drive, std::wstring& folderPart, std::wstring& name,
               std::wstring& extension, std::wstring& parentName, std::wstring& folder);
// The full path with its extension replaced (the caller passes the dot); empty on failure.
std::wstring ChangeExtension(const std::wstring& path, const std::wstring& newExtension);

enum PathAppendKind { kPrependName = 0, kAppendName = 1, kSurroundWithName = 2 };
// Adds a name to the stem of the file name of the absolute form of a path: before it (0),
// after it (1) or on both sides (2). On failure the result holds the reason.
bool PathAppendName(const std::wstring& path, const std::wstring& name, int kind, std::wstring& result);
