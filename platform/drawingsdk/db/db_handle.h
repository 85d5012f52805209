#pragma once
// Handles: the unique 64-bit number of an object in its database, written in files as hex.

#include <cstdint>
#include <string>
#include <string_view>

class OdDbHandle {
public:
    OdDbHandle() = default;
    OdDbHandle(uint64_t value) : value_(value) {}
    // Parses hex digits; false (and a null handle) for an empty text or a non-hex character.
    static bool parse(std::string_view hex, OdDbHandle& out);
    std::string ascii() const;
    uint64_t value() const { return value_; }
    bool isNull() const { return value_ == 0; }
    operator uint64_t() const { return value_; }
    OdDbHandle& operator++() {
        ++value_;
        return *this;
    }
    auto operator<=>(const OdDbHandle&) const = default;

private:
    uint64_t value_ = 0;
};
