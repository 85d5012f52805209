#pragma once

#include <string>
#include <vector>

// One sheet of a DWF package: its name, paper size in pixels and W2D graphics stream.
struct OdDwfSheet {
  std::string name;
  int width = 0, height = 0;
  std::string w2d;
};

// Writes a DWF 6 package: the "(DWF V06.00)" header followed by a ZIP with the manifest, and
// per sheet a section folder with its descriptor and graphics. Throws OdError naming the cause
// when the file cannot be written.
void odDwfWritePackage(const std::string& path, const std::vector<OdDwfSheet>& sheets);
