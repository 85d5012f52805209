/*
 * Checks the digest functions against published answers, against each other and against the md5sum
 * tool. The inputs are chosen around the edges of the 64-byte MD5 block and of the 1024-byte read
 * chunk, and unreadable paths must leave no partial digest. File tests write into a temporary
 * directory, so they need a working md5sum but no fixture files.
 */
#include "foundation/md5.h"
#include "foundation/md5_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "foundation/text_conversion.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

// The same seed gives the same bytes on each run, so a failure can be reproduced; the cast keeps
// the low 8 bits of each number.
std::string Bytes(size_t length, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

// The digest coreutils' md5sum gives for the file.
std::string Md5sumOf(const std::filesystem::path& path) {
    // md5sum prints the 32 hex digits first, so the cut drops the file name. If the command prints
    // nothing the result is empty and the comparison fails.
    return velmora::testing::RunCommand({"md5sum", "-b", path.string()}).output.substr(0, 32);
}

std::wstring WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before a
    // caller reads them. Opening truncates, which lets one file name serve several lengths.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Utf82W(path.string());
}

TEST(Md5, Rfc1321Suite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : suite) EXPECT_EQ(Md5HexOfCString(text, 1), hex) << text;
    const std::string million(1000000, 'a');
    // A million bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own.
    EXPECT_EQ(Md5HexOfText(million.data(), million.size(), 1), "7707d6ae4e027c70eea2a935c2296f21");
    Md5SelfTest();
}

TEST(Md5, BlockBoundariesAndPiecewiseUpdates) {
    // MD5 padding needs at least 9 bytes: 55 + 9 fills one block of 64, while 56 spills into a
    // second. Likewise 119 + 9 is 128, and 120 needs a third block.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        const std::string bytes = Bytes(length, static_cast<unsigned>(length));
        const std::string whole = Md5HexOfText(bytes.data(), bytes.size(), 1);
        Md5Context context;
        Md5Init(context);
        // Pieces of 7 do not divide 64, so updates straddle block boundaries. The last piece may
        // be shorter: 55 bytes end with a piece of 6.
        for (size_t pos = 0; pos < bytes.size(); pos += 7) {
            Md5Update(context, bytes.data() + pos, std::min<size_t>(7, bytes.size() - pos));
        }
        EXPECT_EQ(DigestToHex(Md5Final(context)), whole) << length;
        EXPECT_FALSE(context.digest);  // finalising ends the running digest
    }
}

TEST(Md5, HexCaseAndBuffer) {
    uint8_t digest[16];
    Md5Buffer("abc", 3, digest);
    char text[40];
    // Filling with 'z' makes the check of text[39] prove that the whole buffer is cleared, beyond
    // the 33 characters in use.
    std::memset(text, 'z', sizeof(text));
    Md5ToHex(digest, text, sizeof(text), 0);
    EXPECT_STREQ(text, "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(text[39], '\0');
    // Any non-zero flag means lower case, hence 7 rather than 1.
    Md5ToHex(digest, text, sizeof(text), 7);
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5HexOfWStr(L"", 0), L"D41D8CD98F00B204E9800998ECF8427E");
    // Wide text is digested as its code page 936 bytes.
    EXPECT_EQ(Md5HexOfWStr(L"中", 1), Utf82W(Md5HexOfText("\xD6\xD0", 2, 1)));
}

TEST(Md5, Files) {
    velmora::testing::TempEnvironment env;
    // These give no chunk, exactly one, one plus a single byte, and 3072 full chunks of 1024.
    for (size_t length : {0u, 1024u, 1025u, 3u << 20}) {
        const std::string bytes = Bytes(length, 7);
        const std::wstring path = WriteFile(env.tempDir() / "file.bin", bytes);
        const std::string expected = Md5sumOf(env.tempDir() / "file.bin");
        EXPECT_EQ(FileMd5(path), expected) << length;
        EXPECT_EQ(Md5HexOfFile(path, 1), Utf82W(expected)) << length;
        EXPECT_EQ(Md5HexOfText(bytes.data(), bytes.size(), 1), expected) << length;
    }
    // A name outside ASCII exercises the conversion to UTF-8 before the file is opened.
    const std::wstring chinese = WriteFile(env.tempDir() / "图纸.dwg", "abc");
    EXPECT_EQ(FileMd5(chinese), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, UnreadableFilesGiveNoDigestOfAPrefix) {
    velmora::testing::TempEnvironment env;
    const std::wstring missing = Utf82W((env.tempDir() / "missing").string());
    const std::wstring folder = Utf82W(env.tempDir().string());  // opens, but every read fails
    for (const auto& path : {missing, folder}) {
        EXPECT_EQ(FileMd5(path), "");
        EXPECT_EQ(Md5HexOfFile(path, 0), std::wstring(32, L'0'));
        uint8_t digest[16];
        // A recognisable pattern shows whether a failed call wrote to the caller's digest.
        std::memset(digest, 0xAB, sizeof(digest));
        EXPECT_FALSE(Md5File(path, digest));
        EXPECT_EQ(digest[0], 0xAB);
        EXPECT_EQ(digest[15], 0xAB);
    }
}

}  // namespace
