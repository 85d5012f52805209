#pragma once
// Moving, copying and deleting files and folders without any dialog. The source may name one
// entry or use wildcards in its last component. An existing target folder receives the entries;
// otherwise a single source takes the target as its new name, and several sources go into a
// target folder that is made for them. Without renaming on collision, existing files are replaced
// and folders merged; with it, a collision gets a free name such as "plan (2).dwg".
// Links are moved, copied and deleted as links, never followed. Deletion is final.

#include <string>

bool MoveFiles(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
bool CopyFiles(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
bool DeleteFiles(const std::wstring& path);
