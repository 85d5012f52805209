#pragma once
// DWF 6 packages: the "(DWF V06.00)" header followed by a ZIP holding the manifest and, per
// sheet, a section folder with its descriptor and W2D graphics stream. Classic .dwf files
// (version 0.55 and earlier) are one W2D stream with a "(DWF V00.55)" header.

#include <string>
#include <vector>

// One sheet to write: its name, paper size in pixels and W2D graphics stream.
struct OdDwfSheet {
    std::string name;
    int width = 0, height = 0;
    std::string w2d;
};

// Writes a package; throws OdError naming the cause when the file cannot be written.
void odDwfWritePackage(const std::string& path, const std::vector<OdDwfSheet>& sheets);

// One sheet read: its title, graphics stream and the affine map of its logical units to paper
// millimetres (x' = a x + c y + e, y' = b x + d y + f).
struct OdDwfReadSheet {
    std::string name;
    std::string w2d;
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

struct OdDwfPackage {
    bool encrypted = false;  // entries need a password; no sheet is read
    std::vector<OdDwfReadSheet> sheets;
};

// Reads a package or a classic file from its bytes; throws OdError with a description a user
// can act on when it is neither or is damaged.
OdDwfPackage odDwfReadPackage(const std::string& bytes);
