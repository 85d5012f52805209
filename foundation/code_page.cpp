/*
 * Converts whole strings between UTF-8 and the 8-bit code page with one shared loop around iconv.
 * Each public function keeps a converter per thread and passes in a callback that decides what
 * replaces a bad sequence and how far to skip. If the converter did not open, the function returns
 * an empty optional before the loop is reached.
 */
#include "foundation/code_page.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

#include "platform/win32/unicode_codec.h"

namespace velmora::codepage {
namespace {

// One converter per direction and thread: iconv descriptors keep state and are not shared.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(handle_);
    }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `input`; on an unconvertible or incomplete sequence `onBad` appends a
    // substitute and returns how many input bytes to skip.
    template <class OnBad>
    std::string Run(std::string_view input, OnBad onBad) {
        // The descriptor outlives a call, so its conversion state is reset before new input.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(input.size() * 2 + 8);
        char buffer[1024];
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof(buffer);
            const size_t rc = iconv(handle_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (rc != static_cast<size_t>(-1)) continue;
            // A full buffer is not bad input: its bytes are already appended, and the next turn
            // goes on from where iconv stopped.
            if (errno == E2BIG) continue;
            // The callback must return at least 1 or the loop would stand still; the minimum keeps
            // inLeft from wrapping below zero.
            const size_t skip = std::min(inLeft, onBad(out, std::string_view(in, inLeft)));
            in += skip;
            inLeft -= skip;
        }
        return out;
    }

private:
    iconv_t handle_;
};

}  // namespace

std::optional<std::string> AcsiToUtf8(std::string_view acsi) {
    thread_local Converter converter("UTF-8", kAcsiCodePage);
    if (!converter.ok()) return std::nullopt;
    return converter.Run(acsi, [](std::string& out, std::string_view) {
        unicode::AppendUtf8(out, unicode::kReplacement);
        // Skipping a single byte lets decoding resume at the very next one, so a valid character
        // after a stray byte is kept.
        return size_t{1};
    });
}

std::optional<std::string> Utf8ToAcsi(std::string_view utf8) {
    thread_local Converter converter(kAcsiCodePage, "UTF-8");
    if (!converter.ok()) return std::nullopt;
    return converter.Run(utf8, [](std::string& out, std::string_view rest) {
        out += '?';
        size_t pos = 0;
        // The decoded character itself is dropped; the advanced position makes a multi-byte
        // character give one question mark, not one for each byte.
        unicode::DecodeUtf8(rest, pos);
        return pos;
    });
}

}  // namespace velmora::codepage
