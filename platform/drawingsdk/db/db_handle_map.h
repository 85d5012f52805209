#pragma once
// The database's index from handles to stubs: open addressing over a power-of-two table of
// (handle, stub) pairs kept at most four fifths full, in large-table memory. Handles mostly come
// in dense runs, which the multiplicative hash spreads evenly, so runs of taken slots stay short
// even that full.

#include <cstddef>
#include <cstdint>

struct OdDbStub;

class OdDbHandleMap {
public:
    OdDbHandleMap() = default;
    OdDbHandleMap(const OdDbHandleMap&) = delete;
    OdDbHandleMap& operator=(const OdDbHandleMap&) = delete;
    ~OdDbHandleMap();

    OdDbStub* find(uint64_t handle) const {
        if (!slots_) return nullptr;
        for (size_t i = slotOf(handle);; i = (i + 1) & mask_) {
            if (slots_[i].handle == handle) return slots_[i].stub;
            if (slots_[i].handle == 0) return nullptr;
        }
    }
    bool contains(uint64_t handle) const { return find(handle) != nullptr; }
    // Starts loading the slot of a handle about to be looked up: a long run of lookups of
    // scattered slots waits on memory otherwise.
    void prefetch(uint64_t handle) const {
        if (slots_) __builtin_prefetch(&slots_[slotOf(handle)], 1);
    }
    // The handle must not be in the map yet, nor 0.
    void insert(uint64_t handle, OdDbStub* stub);
    void reserve(size_t count);
    // The bytes of the table that reserve(count) makes.
    static size_t tableBytes(size_t count) { return slotsFor(count) * sizeof(Slot); }
    size_t size() const { return size_; }

private:
    struct Slot {
        uint64_t handle;
        OdDbStub* stub;
    };
    static size_t slotsFor(size_t count);
    size_t slotOf(uint64_t handle) const { return static_cast<size_t>((handle * 0x9E3779B97F4A7C15ull) >> shift_); }
    void rehash(size_t slotCount);

    Slot* slots_ = nullptr;
    size_t mask_ = 0;
    size_t size_ = 0;
    int shift_ = 64;
};
