#pragma once
// Small GIF files for tests: every frame covers the whole picture in one of four colours per
// pixel. The pixels are stored as plain codes (a clear code every two), which every decoder
// reads.

#include <cstdint>
#include <string>
#include <vector>

namespace SOUI::testing {

struct GifFrame {
    std::vector<std::uint8_t> pixels;  // palette indexes 0..3, rows top down
    int delay_cs = 10;                 // hundredths of a second
};

// `loops` -1 writes no looping block (the GIF plays once); 0 loops for ever.
inline std::string MakeGif(int width, int height, const std::uint32_t (&palette)[4],
                           const std::vector<GifFrame>& frames, int loops) {
    std::string out = "GIF89a";
    auto word = [&](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    word(width);
    word(height);
    out += static_cast<char>(0x81);  // a global table of four colours
    out += '\0';
    out += '\0';
    for (std::uint32_t rgb : palette) {
        out += static_cast<char>((rgb >> 16) & 0xFF);
        out += static_cast<char>((rgb >> 8) & 0xFF);
        out += static_cast<char>(rgb & 0xFF);
    }
    if (loops >= 0) {
        out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        word(loops);
        out += '\0';
    }
    for (const GifFrame& frame : frames) {
        out += std::string("\x21\xF9\x04\x04", 4);
        word(frame.delay_cs);
        out += std::string("\0\0", 2);
        out += '\x2C';
        word(0);
        word(0);
        word(width);
        word(height);
        out += '\0';
        out += '\x02';  // minimum code size: 3-bit codes, clear 4, end 5
        std::string data;
        std::uint32_t bits = 0;
        int count = 0;
        auto code = [&](std::uint32_t c) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            if (i % 2 == 0) code(4);
            code(frame.pixels[i]);
        }
        code(5);
        if (count > 0) data += static_cast<char>(bits & 0xFF);
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            out += static_cast<char>(block.size());
            out += block;
        }
        out += '\0';
    }
    out += '\x3B';
    return out;
}

}  // namespace SOUI::testing
