/*
 * Collects the bytes of a structure front to back, so a writer can append fields in file order and
 * go back with Put32At for sizes and offsets it learns later. Take ends the work by moving the
 * bytes out.
 */
#pragma once
// A growing little-endian byte buffer for the binary structures of drawing files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dwgio {

class ByteSink {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v) { Le(v, 2); }
    void U32(std::uint32_t v) { Le(v, 4); }
    void U64(std::uint64_t v) { Le(v, 8); }
    void Raw(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    void Raw(const std::vector<std::uint8_t>& data) { Raw(data.data(), data.size()); }
    void Raw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    void Zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }
    // Only ever grows the buffer; one already past this size is left as it is.
    void PadTo(std::size_t size) {
        if (bytes_.size() < size) bytes_.resize(size, 0);
    }
    // Text as a 16-bit count of UTF-16 units (with the terminating zero) and the units.
    void Utf16(const std::u16string& text) {
        // "AB" gives the count 3, then A, B and 0, which is 8 bytes.
        U16(static_cast<std::uint16_t>(text.size() + 1));
        for (char16_t c : text) U16(static_cast<std::uint16_t>(c));
        U16(0);
    }
    // Overwrites four bytes that must already have been written; it does not extend the buffer.
    void Put32At(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace dwgio
