#pragma once
// The updater's command line, as the viewer writes it: key="value" arguments
//   /appfile="PATH" /inipath="PATH" /oversea="0" /ppid="PID" /urlbasemain="URL" /verinfo="TEXT"
// (the quotes may already have been taken off by the command line's splitting). /inipath and
// /oversea are optional; the others must be present and sound.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::programs {

struct UpdateOptions {
    std::string appFile;      // the running viewer's program file (absolute)
    std::string iniPath;      // the viewer's configuration file, when not the usual one
    bool oversea = false;
    pid_t viewerPid = 0;      // the viewer that asked; nothing is replaced while it runs
    std::string serviceBase;  // https address ending with '/'
    std::string versionInfo;
};

// Nullopt, with the reason in `error`, when an option is missing or not sound.
std::optional<UpdateOptions> ParseUpdateOptions(const std::vector<std::string>& arguments, std::string& error);

}  // namespace velmora::programs
