/*
 * Turns the command line into UpdateOptions in two passes: the arguments are first split into a
 * map of keys and values, then the values the updater depends on are checked and copied. The first
 * problem found ends the parse with a message in `error`. Keys it does not know are kept in the
 * map but never looked at, so they cause no failure.
 */
#include "platform/programs/updater/update_options.h"

#include <map>

#include "platform/programs/process_id.h"

namespace velmora::programs {
namespace {

// Takes off one pair of quotes, and only when both are there. A lone quote stays and is refused by
// the caller.
std::string Unquoted(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::optional<UpdateOptions> ParseUpdateOptions(const std::vector<std::string>& arguments, std::string& error) {
    std::map<std::string, std::string> values;
    for (const auto& argument : arguments) {
        // The first '=' separates key and value, so a value may itself contain '='. The key keeps
        // its leading slash.
        const auto equals = argument.find('=');
        if (argument.empty() || argument.front() != '/' || equals == std::string::npos) {
            error = "not a key=\"value\" option: " + argument;
            return std::nullopt;
        }
        std::string value = Unquoted(argument.substr(equals + 1));
        // A quote left inside would mean that several options ran together in one argument.
        if (value.find('"') != std::string::npos) {
            error = "a value holds a double quote: " + argument;
            return std::nullopt;
        }
        // A key given twice keeps its last value.
        values[argument.substr(0, equals)] = std::move(value);
    }
    for (const char* required : {"/appfile", "/ppid", "/urlbasemain", "/verinfo"}) {
        // Looking up an absent key yields an empty string, so missing and empty count as the same.
        // This also makes front() and back() below valid.
        if (values[required].empty()) {
            error = std::string("missing ") + required;
            return std::nullopt;
        }
    }
    UpdateOptions options;
    options.appFile = values["/appfile"];
    options.iniPath = values["/inipath"];
    options.oversea = values["/oversea"] == "1";
    options.serviceBase = values["/urlbasemain"];
    options.versionInfo = values["/verinfo"];
    const std::string& pid = values["/ppid"];
    const std::optional<pid_t> viewer = ParseProcessId(pid);
    if (!viewer) {
        error = "/ppid is not a process id: " + pid;
        return std::nullopt;
    }
    options.viewerPid = *viewer;
    if (options.appFile.front() != '/') {
        error = "/appfile is not an absolute path: " + options.appFile;
        return std::nullopt;
    }
    if (options.serviceBase.rfind("https://", 0) != 0) {
        error = "/urlbasemain is not an https address: " + options.serviceBase;
        return std::nullopt;
    }
    if (options.serviceBase.back() != '/') options.serviceBase += '/';
    return options;
}

}  // namespace velmora::programs
