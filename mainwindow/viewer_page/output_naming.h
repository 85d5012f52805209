#pragma once
// The file a picture or PDF export writes: the chosen path, with the chosen type's extension
// appended when the name does not already end in it (in any letter case: "plan.PNG" stays,
// "plan" and "plan.jpg" chosen as PNG become "plan.png" and "plan.jpg.png").

#include <string>

std::wstring OutputPathWithType(const std::wstring& path, const std::wstring& extension);
