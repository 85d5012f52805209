#pragma once
// The account library's state: one JSON object in "morvane.json" in the data folder, read when
// the folder is set and written after every change (temporary file, flush, rename), so a
// failed write never replaces good state. Thread-safe.
// A state file that is damaged (too large, nested too deep, not a JSON object) is set aside as
// "morvane.json.bad" and the state starts empty.

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace velmora::morvane {

class StateFile {
public:
    // Reads the state of this folder (ending with '/'); a missing or damaged file gives an
    // empty state.
    void Open(const std::string& folder);
    const std::string& folder() const { return folder_; }

    std::string Text(const std::string& name) const;
    int Integer(const std::string& name, int fallback) const;
    // The member as a JSON value (null when absent).
    nlohmann::json Value(const std::string& name) const;

    void Set(const std::string& name, nlohmann::json value);

private:
    void Save() const;

    mutable std::mutex mutex_;
    std::string folder_;
    nlohmann::json state_ = nlohmann::json::object();
};

}  // namespace velmora::morvane
