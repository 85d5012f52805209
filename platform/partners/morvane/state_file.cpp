/*
 * Holds named JSON values in memory and mirrors them to one file. Open replaces the state with the
 * folder's file, the getters return copies made under the mutex, and Set saves the whole object
 * when a value changes.
 */
#include "platform/partners/morvane/state_file.h"

#include "platform/partners/common/atomic_file.h"
#include "platform/partners/common/bounded_json.h"

namespace velmora::morvane {

void StateFile::Open(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    nlohmann::json kept = partners::ReadKeptJsonFile(folder_ + "morvane.json", [](const nlohmann::json& value) {
        return value.is_object();
    });
    state_ = kept.is_object() ? std::move(kept) : nlohmann::json::object();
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
    // A number kept as a string or with a fraction, such as "5" or 5.0, gives the fallback.
    return member != state_.end() && member->is_number_integer() ? member->get<int>() : fallback;
}

nlohmann::json StateFile::Value(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto member = state_.find(name);
    return member == state_.end() ? nlohmann::json() : *member;
}

void StateFile::Set(const std::string& name, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    // An equal value costs no write. The contains check comes first because operator[] would
    // insert a null for a missing name.
    if (state_.contains(name) && state_[name] == value) return;
    state_[name] = std::move(value);
    Save();
}

// Set calls this with mutex_ held; locking it again here would deadlock.
void StateFile::Save() const {
    if (folder_.empty()) return;
    // Never a file the next start would refuse as damaged: such a change lasts for this run only.
    const std::string text = state_.dump() + "\n";
    if (text.size() <= partners::kKeptFileBounds.bytes) partners::WriteFileAtomically(folder_ + "morvane.json", text);
}

}  // namespace velmora::morvane
