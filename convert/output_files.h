#pragma once
// Naming and removing a conversion's output files.

#include <string>
#include <vector>

// The path itself when nothing has that name, otherwise the first free "name(n).ext" in the same
// folder (n from 1). The chosen file is created empty before the function returns, under one
// process-wide lock and exclusively, so that two jobs never choose the same name.
std::wstring MakeUniqueFilePath(const std::wstring& path);

// The same for a folder (given without a trailing '/'): "name", else the first free "name(n)",
// made empty before the function returns.
std::wstring MakeUniqueFolderPath(const std::wstring& path);

// Why nothing can be written into the folder, in the user's words ("输出文件夹不可写", "磁盘空间不足",
// ...); empty when nothing is known against it.
std::wstring OutputFolderProblem(const std::wstring& folder);

// Removes a file; always true.
bool RemoveFileW(const std::wstring& path);

// Removes the given files, then the folder when nothing else is left in it: what a split
// conversion wrote in this run, and nothing the folder held before.
void DeleteFolderTree(const std::wstring& folder, const std::vector<std::wstring>& filesWritten);
