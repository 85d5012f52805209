#include "platform/soui/animation.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <optional>

#include "platform/soui/pixbuf_loader.h"

namespace SOUI {

namespace {

struct GifShape {
    int frames = 0;
    int loops = 1;  // without a looping block a GIF plays once
};

// Walks the blocks of a GIF stream for what the decoder does not tell: the number of frames
// and the loop count. Nothing for a stream that is not a GIF or is cut short.
std::optional<GifShape> ReadGifShape(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) return std::nullopt;
    std::size_t at = 13;
    if (data[10] & 0x80) at += 3u << ((data[10] & 0x07) + 1);
    auto skip_sub_blocks = [&]() {
        while (at < size && data[at] != 0) at += data[at] + 1u;
        ++at;
        return at <= size;
    };
    GifShape shape;
    while (at < size) {
        const unsigned char block = data[at++];
        if (block == 0x3B) return shape;
        if (block == 0x21) {
            if (at >= size) return std::nullopt;
            const unsigned char label = data[at++];
            if (label == 0xFF && at + 16 <= size && data[at] == 11 &&
                std::memcmp(data + at + 1, "NETSCAPE2.0", 11) == 0 && data[at + 12] == 3 && data[at + 13] == 1) {
                shape.loops = data[at + 14] | (data[at + 15] << 8);
            }
            if (!skip_sub_blocks()) return std::nullopt;
        } else if (block == 0x2C) {
            if (at + 9 > size) return std::nullopt;
            const unsigned char flags = data[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u << ((flags & 0x07) + 1);
            ++at;  // LZW minimum code size
            if (at > size || !skip_sub_blocks()) return std::nullopt;
            ++shape.frames;
        } else {
            return std::nullopt;
        }
    }
    // A stream without its trailer still shows the frames it holds.
    return shape;
}

}  // namespace

std::shared_ptr<SAnimation> SAnimation::Decode(const std::string& bytes, std::wstring& error) {
    GdkPixbufLoader* loader = LoadPicture(bytes, error);
    if (!loader) return nullptr;
    GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader);
    auto result = std::make_shared<SAnimation>();
    const std::optional<GifShape> shape = ReadGifShape(bytes);
    const int frames = shape && shape->frames > 0 ? shape->frames : 1;
    result->loops_ = shape ? shape->loops : 1;
    // The decoder's iterator composes each frame over the ones before; stepping it by each
    // frame's delay from a fixed start walks the frames in order.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal time{0, 0};
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
    for (int i = 0; i < frames; ++i) {
        int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
        if (delay <= 0) delay = kDefaultDelayMs;
        result->frames_.push_back({SBitmap::FromPixbuf(gdk_pixbuf_animation_iter_get_pixbuf(iter)), delay});
        g_time_val_add(&time, static_cast<glong>(delay) * 1000);
        gdk_pixbuf_animation_iter_advance(iter, &time);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_object_unref(iter);
    g_object_unref(loader);
    return result;
}

}  // namespace SOUI
