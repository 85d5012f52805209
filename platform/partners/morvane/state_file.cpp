#include "platform/partners/morvane/state_file.h"

#include <fstream>
#include <sstream>

#include "platform/partners/common/atomic_file.h"

namespace velmora::morvane {

void StateFile::Open(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    std::ifstream file(folder_ + "morvane.json");
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    state_ = parsed.is_object() ? parsed : nlohmann::json::object();
}

std::string StateFile::Text(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto member = state_.find(name);
    if (member == state_.end()) return {};
    return member->is_string() ? member->get<std::string>() : member->dump();
}

int StateFile::Integer(const std::string& name, int fallback) const {
    std::lock_guard lock(mutex_);
    const auto member = state_.find(name);
    return member != state_.end() && member->is_number_integer() ? member->get<int>() : fallback;
}

nlohmann::json StateFile::Value(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto member = state_.find(name);
    return member == state_.end() ? nlohmann::json() : *member;
}

void StateFile::Set(const std::string& name, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    if (state_.contains(name) && state_[name] == value) return;
    state_[name] = std::move(value);
    Save();
}

void StateFile::Save() const {
    if (folder_.empty()) return;
    partners::WriteFileAtomically(folder_ + "morvane.json", state_.dump(2) + "\n");
}

}  // namespace velmora::morvane
