#pragma once
// The viewer's UI resources: layouts, skins, styles, colours, strings and images, with the
// kit's system resources beside them. They are compiled into the program; a folder holding the
// same set (its uires.idx and system/uires.idx) can stand in for them, so that layouts can be
// tried without building.

#include <map>
#include <optional>
#include <string>

namespace SOUI {
class SApplication;
}

// The set compiled into the program: relative path → bytes.
std::map<std::string, std::string> ViewerResourceFiles();

// Where the resources come from: the compiled set, or a folder when one is given.
struct ViewerResourceSource {
    std::optional<std::string> folder;
};
// The folder named by VELMORA_VIEWER_RESOURCES, when set; else the compiled set.
ViewerResourceSource ViewerResourceSourceFromEnvironment();

// A resource file of the set by its type and name ("RESDATA", "200"); nothing when missing.
std::optional<std::string> ReadViewerResource(const ViewerResourceSource& source, const std::wstring& id);

// The system provider, which serves only the kit's system resources, and its skins.
bool AddSystemResources(SOUI::SApplication& app, const ViewerResourceSource& source);
// The window framework's own layouts, then the main provider with the named-element ids and
// the viewer's UI definitions. False with the application's LastError saying why.
bool AddMainResources(SOUI::SApplication& app, const ViewerResourceSource& source);
