#pragma once
// The data folder: one folder "Velmora" in the common application-data folder holds every
// settings file of the viewer and its read history. Nothing caches these paths; every caller
// asks again, so a folder deleted while the viewer runs is made again on the next use.
//
// When that folder cannot be made (no common folder, no permission), the folder "Velmora" in the
// user's own application-data folder takes its place, and a notice says so once.

#include <string>

// The common application-data folder without a trailing '/'; empty when the system has none.
std::wstring GetCommonAppDataFolder();
// The data folder with its trailing '/', made when missing.
std::wstring GetDataFolder();
// The data folder's "config.ini".
std::wstring GetConfigIniPath();

// The user-facing notice of a data folder that had to move, once; empty when there is none
// (or it was taken already).
std::wstring TakeDataFolderNotice();
