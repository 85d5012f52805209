#pragma once
// A plain 32-bit state word without lock or atomics.

#include <cstdint>

class CStateUtil {
public:
    CStateUtil() = default;
    CStateUtil(const CStateUtil& other) = default;
    CStateUtil& operator=(const CStateUtil& other) = default;
    virtual ~CStateUtil() = default;

    virtual CStateUtil& Set(std::uint32_t value);
    virtual std::uint32_t AddBits(std::uint32_t bits);
    virtual std::uint32_t RemoveBits(std::uint32_t bits);
    // True when every given bit is set (so HasBits(0) is true).
    virtual bool HasBits(std::uint32_t bits) const;

    std::uint32_t Value() const { return state_; }

private:
    std::uint32_t state_ = 0;
};
