/*
 * Implements the selection set and its iterator behind the abstract classes of the header. Members
 * sit in a vector in the order they were added, and a hash map from id to position makes lookups
 * quick, so the two containers must change together. Parts are filed under their outermost entity,
 * and iterators work on their own copy of the members.
 */
#include "platform/drawingsdk/ed/ed_selection_set.h"

#include <algorithm>
#include <unordered_map>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSelectionSetIterator, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSelectionSet, OdRxObject)

namespace {

// One selected entity. The method is the one it was first added with, and empty paths mean that no
// parts were picked.
struct Member {
    OdDbObjectId id;
    OdDbVisualSelection::Mode method;
    std::vector<OdDbFullSubentPath> paths;
};

class SelectionSetIterator : public OdDbSelectionSetIterator {
public:
    // Walks a copy, so a set changed meanwhile does not move under the iterator.
    explicit SelectionSetIterator(std::vector<Member> members) : members_(std::move(members)) {}
    bool done() const override { return at_ >= members_.size(); }
    void next() override {
        if (!done()) ++at_;
    }
    OdDbObjectId objectId() const override { return current().id; }
    OdDbVisualSelection::Mode method() const override { return current().method; }
    size_t subentCount() const override { return current().paths.size(); }
    OdDbFullSubentPath getSubentity(size_t index) const override {
        const Member& m = current();
        if (index >= m.paths.size()) throw OdError_InvalidIndex();
        return m.paths[index];
    }

private:
    // All the reading methods go through here, so reading a finished iterator throws instead of
    // indexing past the end.
    const Member& current() const {
        if (done()) throw OdError(eInvalidIndex, OdString(L"the selection set iterator is past its last member"));
        return members_[at_];
    }
    std::vector<Member> members_;
    size_t at_ = 0;
};

class SelectionSet : public OdDbSelectionSet {
public:
    explicit SelectionSet(OdDbDatabase* database) : database_(database) {}

    OdDbDatabase* database() const override { return database_; }
    size_t numEntities() const override { return members_.size(); }
    bool isMember(const OdDbObjectId& id) const override { return find(id) != nullptr; }
    bool isMember(const OdDbFullSubentPath& path) const override {
        const Member* m = find(path.outermostId());
        return m && std::find(m->paths.begin(), m->paths.end(), path) != m->paths.end();
    }
    // Zero means either that the entity is no member or that it is a member without parts.
    size_t subentCount(const OdDbObjectId& id) const override {
        const Member* m = find(id);
        return m ? m->paths.size() : 0;
    }
    void append(const OdDbObjectId& id, OdDbVisualSelection::Mode method) override {
        if (id.isNull()) throw OdError(eNullObjectId, OdString(L"a null id cannot be selected"));
        if (find(id)) return;
        // The size before the push is the position the new member is about to get, so this line
        // must come first.
        index_.emplace(id, members_.size());
        members_.push_back({id, method, {}});
    }
    void append(const OdDbFullSubentPath& path, OdDbVisualSelection::Mode method) override {
        // Rejects a null id and adds the entity if needed, so the at() below cannot fail. An
        // entity that is already a member keeps its old method.
        append(path.outermostId(), method);
        Member& m = members_[index_.at(path.outermostId())];
        if (std::find(m.paths.begin(), m.paths.end(), path) == m.paths.end()) m.paths.push_back(path);
    }
    void append(const OdDbSelectionSet* other) override {
        if (!other) return;
        // Appending a set to itself ends, because newIterator() of this class copies the members
        // before the loop starts.
        for (OdDbSelectionSetIteratorPtr it = other->newIterator(); !it->done(); it->next()) {
            append(it->objectId(), it->method());
            for (size_t i = 0; i < it->subentCount(); ++i) append(it->getSubentity(i), it->method());
        }
    }
    void remove(const OdDbObjectId& id) override {
        auto found = index_.find(id);
        if (found == index_.end()) return;
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(found->second));
        // Erasing moves the later members down by one, which leaves their stored positions stale.
        // Removing b from {b, a} moves a from 1 to 0.
        reindex();
    }
    void remove(const OdDbFullSubentPath& path) override {
        auto found = index_.find(path.outermostId());
        if (found == index_.end()) return;
        std::erase(members_[found->second].paths, path);
    }
    void clear() override {
        members_.clear();
        index_.clear();
    }
    std::vector<OdDbObjectId> objectIdArray() const override {
        std::vector<OdDbObjectId> ids;
        ids.reserve(members_.size());
        for (const Member& m : members_) ids.push_back(m.id);
        return ids;
    }
    OdDbSelectionSetIteratorPtr newIterator() const override {
        return OdRxObjectImpl<SelectionSetIterator, OdDbSelectionSetIterator>::createObject(members_);
    }

private:
    // The pointer leads into members_, so it holds only until the vector next changes.
    const Member* find(const OdDbObjectId& id) const {
        auto found = index_.find(id);
        return found == index_.end() ? nullptr : &members_[found->second];
    }
    void reindex() {
        index_.clear();
        for (size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].id, i);
    }

    OdDbDatabase* database_;
    std::vector<Member> members_;
    // Position in members_ by id, with exactly one entry per member.
    std::unordered_map<OdDbObjectId, size_t> index_;
};

}  // namespace

OdDbSelectionSetPtr OdDbSelectionSet::createObject(OdDbDatabase* database) {
    return OdRxObjectImpl<SelectionSet, OdDbSelectionSet>::createObject(database);
}
