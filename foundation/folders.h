#pragma once
// Making and removing folders. Walks never follow links: a link inside a folder is removed as a
// link, so a walk cannot loop or reach outside the folder.

#include <string>

// Makes every missing folder along the path; true when the path is a folder afterwards.
bool CreateDirectories(const std::wstring& path);
// 0 when the folder exists or was made, 22 for a null path, -1 when a level cannot be made.
int MakeDirectoryTree(const wchar_t* path);
// The same for a path in the file system's own (UTF-8) encoding.
int MakeDirectoryTreeA(const char* path);
// 0 when the path exists or could be made with all its missing levels; -1 otherwise.
int CreateFolder(const std::wstring& path);
// 0 when the path exists or the folder that would hold it exists or was made; -1 otherwise.
int CreateFolderOfFile(const wchar_t* path);

// True when a new file can be made in the folder (tried with a time-stamped name, then deleted).
bool IsFolderWritable(const std::wstring& folder);

// Deletes what a folder holds, or what matches a pattern such as /t/*.tmp in its folder:
// files directly, folders emptied and, when asked, removed. Always 1.
int DeleteFolderContents(const std::wstring& pathOrPattern, bool removeSubfolders);
// DeleteFolderContents, then the folder itself; true when the folder is gone.
bool DeleteFolder(const std::wstring& path, bool removeSubfolders);
