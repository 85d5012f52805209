// A reader done with part of its input: a mapped file's pages leave memory and read back the
// same; input that is not registered stays as it is.
#include "platform/drawingsdk/db/db_mapped_input.h"

#include "testing/memory_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSize = std::size_t(1) << 20;

std::vector<uint8_t> Pattern() {
    std::vector<uint8_t> bytes(kSize);
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    return bytes;
}

// Kilobytes of the mapping holding `p` that are in the process's memory.
long ResidentKb(const void* p) {
    const std::optional<std::string> rss = velmora::testing::MappingField(p, "Rss:");
    return rss ? std::atol(rss->c_str()) : -1;
}

long Sum(const uint8_t* p, std::size_t n) {
    long s = 0;
    for (std::size_t i = 0; i < n; i += 512) s += p[i];
    return s;
}

TEST(DbMappedInput, AMappedFileGivesBackThePagesReadAndReadsThemAgainUnchanged) {
    const std::vector<uint8_t> pattern = Pattern();
    char path[] = "/tmp/velmora_mapped_input_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, pattern.data(), kSize), static_cast<ssize_t>(kSize));
    void* map = ::mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    ::unlink(path);
    ASSERT_NE(map, MAP_FAILED);
    const auto* data = static_cast<const uint8_t*>(map);
    {
        OdDbMappedInput input(data, kSize);
        EXPECT_GT(Sum(data, kSize), 0);
        const long before = ResidentKb(data);
        // Three quarters, from an odd byte: the partly covered first page stays.
        odDbDoneWithInput(data + 100, kSize * 3 / 4 - 100);
        const long after = ResidentKb(data);
        EXPECT_LE(after, before - 700) << before << " KB resident before, " << after << " after";
        EXPECT_EQ(std::vector<uint8_t>(data, data + kSize), pattern);
    }
    // Once the reader's mapping is no longer registered, nothing of it is given back.
    EXPECT_GT(Sum(data, kSize), 0);
    const long resident = ResidentKb(data);
    odDbDoneWithInput(data, kSize);
    EXPECT_EQ(ResidentKb(data), resident);
    ::munmap(map, kSize);
}

TEST(DbMappedInput, InputThatIsNotRegisteredStaysAsItIs) {
    const std::vector<uint8_t> pattern = Pattern();
    // Anonymous memory, which a page given back would leave zeroed.
    void* copy = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(copy, MAP_FAILED);
    auto* data = static_cast<uint8_t*>(copy);
    std::copy(pattern.begin(), pattern.end(), data);
    odDbDoneWithInput(data, kSize);
    EXPECT_EQ(std::vector<uint8_t>(data, data + kSize), pattern);
    ::munmap(copy, kSize);
}

}  // namespace
