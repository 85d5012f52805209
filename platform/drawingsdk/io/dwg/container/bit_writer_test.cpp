/*
 * Checks the writer by reading its output back with DwgBitReader, for each listed version. The
 * stream has no markers between values, so the reads must repeat the writes in exactly the same
 * order, and a value added to one half needs its twin in the other. The second test goes a level
 * up: it frames a whole object from separate data, text and handle streams and opens it again.
 */
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/drawingsdk/io/dwg/container/object_stream.h"
#include "platform/drawingsdk/io/dwg/container/object_writer.h"

namespace dwgio {
namespace {

// The list spans the writer's version switches: colours grow at R2004 and text turns to UTF-16 at
// R2007. None is below R2000, so BT and BE are tested only with their leading flag bit.
constexpr DwgVersion kVersions[] = {DwgVersion::R2000, DwgVersion::R2004, DwgVersion::R2007,
                                    DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018};

// An == would accept 0.0 for -0.0 and hide a lost sign.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DwgBitWriter, EveryCodeReadsBackAsWritten) {
    // 0, 255, 256, 257 and -1 sit on either side of the limits of BS's short forms.
    const std::int16_t shorts[] = {0, 1, 255, 256, 257, -1, 32767, -32768};
    const std::int32_t longs[] = {0, 1, 255, 256, -1, 0x12345678, std::numeric_limits<std::int32_t>::min()};
    const double doubles[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1e300, 123456.789, std::numeric_limits<double>::denorm_min()};
    // 63 and 64 straddle what MC's last byte can hold, 127 and 128 the same for UMC.
    const std::int64_t modular[] = {0, 1, 63, 64, -1, -64, 127, 128, 0x1234567, -0x7654321, (std::int64_t(1) << 40)};
    // 255 ends OT's first form, 0x1F0 and 0x2EF bound the second, and 256 and 4000 need the raw
    // one.
    const std::uint16_t types[] = {0, 1, 255, 256, 0x1F0, 0x1F0 + 255, 0x2EF, 499, 500, 4000};
    for (DwgVersion v : kVersions) {
        SCOPED_TRACE(SignatureOf(v));
        DwgBitWriter w(v);
        w.B(true);  // misalign everything that follows
        for (auto s : shorts) {
            w.BS(s);
            w.RS(s);
        }
        for (auto l : longs) {
            w.BL(l);
            w.RL(l);
        }
        for (auto d : doubles) {
            w.BD(d);
            w.RD(d);
            w.BT(d);
            // The defaults steer DD through its forms: d itself needs no bytes, d * 1.0000001 for
            // 1.0 changes only the low four, and -d differs in the sign and so forces the full
            // double.
            for (double dflt : {d, 0.0, 1.0, d * 1.0000001, -d}) w.DD(d, dflt);
        }
        for (auto m : modular) {
            w.MC(m);
            w.UMC(static_cast<std::uint64_t>(m < 0 ? -m : m));
            // MS takes 32 bits, so larger values are masked here and again when compared; 1 << 40
            // becomes 0.
            w.MS(static_cast<std::uint32_t>((m < 0 ? -m : m) & 0x7FFFFFFF));
            w.BLL(static_cast<std::uint64_t>(m < 0 ? -m : m));
        }
        for (auto t : types) w.OT(t);
        // Only these four values have a code of their own in B3.
        for (unsigned b3 : {0u, 1u, 3u, 7u}) w.B3(b3);
        w.RLL(0x0123456789ABCDEFull);
        // These need 0, 1, 1, 2 and 5 bytes.
        for (std::uint64_t h : {0ull, 1ull, 0xFFull, 0x100ull, 0x1234567890ull}) w.H(5, h);
        w.BE({0, 0, 1});
        w.BE({0.5, -0.25, 0.75});
        w.TV(L"Layer Ä 中");
        w.TV(L"");
        // TU ignores the version. The middle character takes two units, so five are stored with
        // the terminating zero.
        w.TU(L"x\U0001F600y");
        DwgColor table;
        table.index = 5;
        table.rgb = ColorWord(0, true, 0x102030);
        table.hasRgb = true;
        table.name = L"Green";
        table.bookName = L"Book";
        // The writer serves as its own text stream, so the names land right after the flags; the
        // read side passes r twice to match.
        w.CMC(table, w);
        DwgColor entity;
        entity.index = 7;
        entity.rgb = 0xC2ABCDEF;
        entity.hasRgb = true;
        entity.hasTransparency = true;
        entity.transparency = 0x020000FF;
        w.ENC(entity);

        // The reader points into the writer's buffer, so nothing may be written to w from here on.
        DwgBitReader r(w.bytes().data(), w.bytes().size(), v);
        EXPECT_TRUE(r.B());
        for (auto s : shorts) {
            EXPECT_EQ(r.BS(), s);
            EXPECT_EQ(r.RS(), s);
        }
        for (auto l : longs) {
            EXPECT_EQ(r.BL(), l);
            EXPECT_EQ(r.RL(), l);
        }
        for (auto d : doubles) {
            EXPECT_TRUE(SameBits(r.BD(), d)) << d;
            EXPECT_TRUE(SameBits(r.RD(), d)) << d;
            EXPECT_TRUE(SameBits(r.BT(), d)) << d;
            for (double dflt : {d, 0.0, 1.0, d * 1.0000001, -d})
                EXPECT_TRUE(SameBits(r.DD(dflt), d)) << d << " " << dflt;
        }
        for (auto m : modular) {
            const std::uint64_t u = static_cast<std::uint64_t>(m < 0 ? -m : m);
            EXPECT_EQ(r.MC(), m);
            EXPECT_EQ(r.UMC(), u);
            EXPECT_EQ(r.MS(), static_cast<std::uint32_t>(u & 0x7FFFFFFF));
            EXPECT_EQ(r.BLL(), u);
        }
        for (auto t : types) EXPECT_EQ(r.OT(), t);
        for (unsigned b3 : {0u, 1u, 3u, 7u}) EXPECT_EQ(r.B3(), b3);
        EXPECT_EQ(r.RLL(), 0x0123456789ABCDEFull);
        for (std::uint64_t h : {0ull, 1ull, 0xFFull, 0x100ull, 0x1234567890ull}) {
            const DwgHandleRef ref = r.H();
            EXPECT_EQ(ref.code, 5);
            EXPECT_EQ(ref.value, h);
        }
        // Declarators are initialised left to right, so z receives the first extrusion.
        const DwgPoint3 z = r.BE(), n = r.BE();
        EXPECT_EQ(z.z, 1.0);
        EXPECT_EQ(n.x, 0.5);
        EXPECT_EQ(n.y, -0.25);
        // Without an encoder, text before AC1021 keeps what Latin-1 can hold.
        EXPECT_EQ(r.TV(), v >= DwgVersion::R2007 ? std::wstring(L"Layer Ä 中") : std::wstring(L"Layer Ä ?"));
        EXPECT_EQ(r.TV(), L"");
        EXPECT_EQ(r.TU(), L"x\U0001F600y");
        const DwgColor c = r.CMC(r);
        EXPECT_EQ(c.index, 5);
        // Earlier versions store only the index of a table colour, so there is nothing more to
        // compare.
        if (v >= DwgVersion::R2004) {
            EXPECT_EQ(c.rgb, 0xC2102030u);
            EXPECT_EQ(c.name, L"Green");
            EXPECT_EQ(c.bookName, L"Book");
        }
        const DwgColor e = r.ENC();
        EXPECT_EQ(e.index, 7);
        if (v >= DwgVersion::R2004) {
            EXPECT_EQ(e.rgb, 0xC2ABCDEFu);
            EXPECT_EQ(e.transparency, 0x020000FFu);
        }
        // Only the padding of the last byte may be left, which shows that the reads consumed
        // everything written.
        EXPECT_LT(r.remaining(), 8u);
    }
}

TEST(DwgBitWriter, FramedObjectOpensWithItsThreeStreams) {
    for (DwgVersion v : kVersions) {
        SCOPED_TRACE(SignatureOf(v));
        for (std::size_t textLength : {0u, 3u, 2100u}) {  // no texts, short ones, a stream past 0x7FFF bits
            ObjectStreamsOut o(v, nullptr);
            o.data.BD(2.5);
            o.data.BL(77);
            const std::wstring text(textLength, L't');
            // The text is written between two data values and read back at the same point, so the
            // order holds whether or not text() shares the data stream.
            if (textLength) o.text().TV(text);
            o.data.B(true);
            o.handles.H(4, 0x2A);
            o.handles.H(5, 0x1234);
            std::vector<std::uint8_t> objects = {0xEE};  // objects do not start at zero
            o.Frame(0x1F3, 0xABC, objects);

            DwgFile file;
            file.version = v;
            // The pointer is taken after Frame, since growing the vector may move its bytes.
            file.objects = {objects.data(), objects.size()};
            // Offset 1 skips the filler byte in front of the object.
            ObjectStreams s = OpenObject(file, 1, nullptr, true);
            EXPECT_FALSE(s.crcFailed);
            EXPECT_EQ(s.type, 0x1F3);
            EXPECT_EQ(s.handle, 0xABCu);
            EXPECT_EQ(s.data.BD(), 2.5);
            EXPECT_EQ(s.data.BL(), 77);
            if (textLength) {
                EXPECT_EQ(s.text().TV(), text);
            }
            EXPECT_TRUE(s.data.B());
            EXPECT_EQ(s.handles.H().value, 0x2Au);
            EXPECT_EQ(s.handles.H().value, 0x1234u);
        }
    }
}

}  // namespace
}  // namespace dwgio
