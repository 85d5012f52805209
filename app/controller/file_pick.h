#pragma once
// Turning the user's choice of files into paths, and saving a drawing in place or under a new
// name, through the platform's file dialogs. UI thread; no state.

#include <string>
#include <vector>

#include "app/core/file_format.h"
#include "platform/win32/base_types.h"

class CCadData;

// The multi-select open dialog over the readable formats; empty when cancelled.
std::vector<std::wstring> SelectFilesToOpen(HWND owner);
std::vector<std::wstring> ShowOpenFilesDialog(const std::vector<CFileFormat>& formats, HWND owner);
// Every file below the folders chosen in the folder dialog.
std::vector<std::wstring> SelectFolderFiles(HWND owner);
// Appends every file below the folder, depth first; each real folder is entered once, so a link
// that leads back up the tree ends there.
void CollectFolderFiles(const std::wstring& folder, std::vector<std::wstring>& files);
// The dropped paths with their folders expanded.
std::vector<std::wstring> GetDroppedPaths(const std::vector<std::wstring>& dropped);
// The file manager shows the file selected in its folder, or opens that folder; true.
bool RevealInExplorer(const std::wstring& path);

// Save results.
constexpr int kSaveDone = 0;
constexpr int kSaveFailed = -1;
constexpr int kSaveCancelled = 102;

// In place when the drawing knows its own file type, else through the save dialog.
int SaveInPlaceOrAs(CCadData& data);
// The save dialog over the writable formats; the chosen type's extension is added when the typed
// name does not end in it exactly. Once saved, the drawing is the new file.
int SaveAsDialog(CCadData& data);
