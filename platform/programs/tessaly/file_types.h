#pragma once
// The drawing types the viewer can be the default program for, and the files that tell the
// desktop so: the MIME package (globs), the desktop entry, and the user's MIME defaults.

#include <string>
#include <vector>

namespace velmora::programs {

struct DrawingType {
    const char* extension;  // without the dot
    const char* mimeType;
    const char* comment;
};

// "*" for all; otherwise extensions joined by ','. Empty when one of them is not a drawing type.
std::vector<DrawingType> DrawingTypesFor(const std::string& selection);
const std::vector<DrawingType>& AllDrawingTypes();

inline constexpr char kDesktopEntryName[] = "velmora.desktop";

// The shared-mime-info package that names the drawing types and their file name patterns.
std::string MimePackageText();
// The desktop entry that opens drawings with the viewer at `viewerPath`.
std::string DesktopEntryText(const std::string& viewerPath);
// The Exec key's program argument: quoted, with the characters the desktop entry format
// reserves escaped.
std::string QuoteExecArgument(const std::string& argument);

// mimeapps.list text with velmora.desktop taken out of the defaults of `types` (and, when
// `alsoAdded`, out of their added associations); other lines stay as they were.
std::string WithoutViewer(const std::string& mimeApps, const std::vector<DrawingType>& types, bool alsoAdded);

}  // namespace velmora::programs
