/*
 * Sets, clears and tests bits by mask; AddBits and RemoveBits return the whole new state, not the
 * changed bits.
 */
#include "foundation/state_util.h"

CStateUtil& CStateUtil::Set(std::uint32_t value) {
    state_ = value;
    return *this;
}

std::uint32_t CStateUtil::AddBits(std::uint32_t bits) { return state_ |= bits; }

std::uint32_t CStateUtil::RemoveBits(std::uint32_t bits) { return state_ &= ~bits; }

bool CStateUtil::HasBits(std::uint32_t bits) const { return (state_ & bits) == bits; }
