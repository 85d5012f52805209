#pragma once
// A fixed buffer that texts and numbers are appended to without allocating, for use inside a
// signal handler. Text that does not fit is cut.

#include <cstddef>
#include <cstdint>

namespace velmora::tolvane {

class SignalSafeText {
public:
    void Append(const char* text);
    void AppendDecimal(std::uint64_t value);
    void AppendHex(std::uintptr_t value);  // "0x" and at least one digit
    const char* c_str() const { return buffer_; }
    std::size_t size() const { return size_; }
    void Clear();

private:
    static constexpr std::size_t kCapacity = 1024;
    char buffer_[kCapacity] = {};
    std::size_t size_ = 0;
};

}  // namespace velmora::tolvane
