#pragma once
// Values in insertion order with a key index. Holds no lock; users lock around it.

#include <cstdint>
#include <map>
#include <vector>

template <typename KEY, typename VALUE>
class KvVector {
public:
    // What IndexOf answers for a missing key: the 32-bit all-ones value, widened.
    static constexpr std::uint64_t kMissing = 4294967295u;

    // A known key keeps its position and gets the new value; a new key is appended.
    void Set(const KEY& key, const VALUE& value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            values_[it->second] = value;
            return;
        }
        values_.push_back(value);
        index_[key] = values_.size() - 1;
    }

    // Throws a pointer to a constant wide text when the key is missing.
    const VALUE& Get(const KEY& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) throw L"call KvVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key";
        return values_[it->second];
    }

    const VALUE& At(std::uint64_t index) const { return values_.at(index); }
    std::uint64_t Size() const { return values_.size(); }

    std::uint64_t IndexOf(const KEY& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? kMissing : it->second;
    }

    // Keys in the map's order, not in insertion order.
    std::vector<KEY> Keys() const {
        std::vector<KEY> keys;
        keys.reserve(index_.size());
        for (const auto& [key, index] : index_) keys.push_back(key);
        return keys;
    }

    void Remove(const KEY& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        EraseIndex(it->second);
        index_.erase(it);
    }

    void RemoveAt(std::uint64_t index) {
        if (index >= values_.size()) return;
        for (auto it = index_.begin(); it != index_.end(); ++it) {
            if (it->second == index) {
                index_.erase(it);
                break;
            }
        }
        EraseIndex(index);
    }

    void Clear() {
        std::vector<VALUE>().swap(values_);
        index_.clear();
    }

private:
    void EraseIndex(std::uint64_t index) {
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
        for (auto& [key, position] : index_) {
            if (position > index) --position;
        }
    }

    std::vector<VALUE> values_;
    std::map<KEY, std::uint64_t> index_;
};
