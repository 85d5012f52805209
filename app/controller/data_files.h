#pragma once
// Where the controller's settings files live.

#include <string>

// The named file in the viewer's data folder.
std::wstring DataFilePath(const std::wstring& name);
