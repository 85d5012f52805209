#include "platform/drawingsdk/rx/rx_dictionary.h"

#include <unordered_map>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxIterator, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdRxDictionaryIterator, OdRxIterator)
ODRX_NO_CONS_DEFINE_MEMBERS(OdRxDictionary, OdRxObject)

namespace {

using Entries = std::vector<std::pair<OdString, OdRxObjectPtr>>;

class SnapshotIterator : public OdRxDictionaryIterator {
public:
    explicit SnapshotIterator(Entries entries) : entries_(std::move(entries)) {}
    bool done() const override { return pos_ >= entries_.size(); }
    bool next() override {
        if (pos_ < entries_.size()) ++pos_;
        return !done();
    }
    OdString getKey() const override { return done() ? OdString() : entries_[pos_].first; }
    OdRxObjectPtr object() const override { return done() ? OdRxObjectPtr() : entries_[pos_].second; }

private:
    Entries entries_;
    size_t pos_ = 0;
};

class Dictionary : public OdRxDictionary {
public:
    OdRxObjectPtr getAt(const OdString& key) const override {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        return it == index_.end() ? OdRxObjectPtr() : entries_[it->second].second;
    }
    OdRxObjectPtr putAt(const OdString& key, OdRxObject* object) override {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it != index_.end()) return std::exchange(entries_[it->second].second, OdRxObjectPtr(object));
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, OdRxObjectPtr(object));
        return {};
    }
    OdRxObjectPtr remove(const OdString& key) override {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) return {};
        size_t pos = it->second;
        OdRxObjectPtr old = entries_[pos].second;
        entries_.erase(entries_.begin() + static_cast<long>(pos));
        index_.erase(it);
        for (auto& [name, i] : index_)
            if (i > pos) --i;
        return old;
    }
    bool has(const OdString& key) const override {
        std::lock_guard lock(mutex_);
        return index_.count(key) != 0;
    }
    unsigned numEntries() const override {
        std::lock_guard lock(mutex_);
        return static_cast<unsigned>(entries_.size());
    }
    OdRxDictionaryIteratorPtr newIterator() const override {
        std::lock_guard lock(mutex_);
        return OdRxObjectImpl<SnapshotIterator, OdRxDictionaryIterator>::createObject(entries_);
    }

private:
    mutable std::mutex mutex_;
    Entries entries_;
    std::unordered_map<OdString, size_t> index_;
};

}  // namespace

OdRxDictionaryPtr odrxCreateRxDictionary() { return OdRxObjectImpl<Dictionary, OdRxDictionary>::createObject(); }

OdRxDictionary* odrxClassDictionary() {
    static OdStaticRxObject<Dictionary> classes;
    return &classes;
}

OdRxDictionary* odrxServiceDictionary() {
    static OdStaticRxObject<Dictionary> services;
    return &services;
}
