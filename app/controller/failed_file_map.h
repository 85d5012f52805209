#pragma once
// The failures of one batch: reason text -> the paths that failed with it, in result order.

#include <map>
#include <string>
#include <vector>

using FailedFileMap = std::map<std::wstring, std::vector<std::wstring>>;
