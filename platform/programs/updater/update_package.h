#pragma once
// The update the service offers, and fetching its package.
//
// Manifest: GET <service base>Index/Update/manifest?oversea=0|1&verinfo=<version info> answers
//   {"version": "1.2.0", "notes": "text", "url": "https://host/package", "sha256": "64 hex digits",
//    "size": 12345}
// The package is stored in the data folder's "updates" folder under the last segment of its
// address. Its bytes arrive in "<name>.part", which a later attempt continues (an HTTP range
// request); only a package whose SHA-256 matches the manifest is kept, under its own name. A
// download that grows past the manifest's size (or 4 GiB without one) is stopped and discarded.
// The package is never opened or run here.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/programs/updater/update_options.h"

namespace velmora::programs {

struct UpdateManifest {
    std::string version;
    std::string notes;
    std::string url;
    std::string sha256;  // lower case
    std::uint64_t size = 0;
    std::string fileName;  // from the url
};

// The manifest in a reply; nullopt when it is not sound: beyond the bounds of a reply, a member
// of the wrong type, a required member missing, no https address, no plain file name at its end.
std::optional<UpdateManifest> ParseManifest(std::string_view text);

// Nullopt with the reason, for the user, when the manifest cannot be had or is not sound.
std::optional<UpdateManifest> FetchManifest(const UpdateOptions& options, std::string& error);

struct DownloadResult {
    bool ok = false;
    std::string path;   // the verified package (when ok)
    std::string error;  // for the user (when not ok)
};

struct DownloadHooks {
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
    // Runs once the package is verified, before it takes its place (replacing an older copy).
    std::function<void()> beforePlacing;
    const std::atomic<bool>* cancel = nullptr;
};

// Downloads (or continues) the package into `folder` (ending with '/').
DownloadResult DownloadPackage(const UpdateManifest& manifest, const std::string& folder, const DownloadHooks& hooks);

}  // namespace velmora::programs
