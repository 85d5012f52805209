// A file's copy for a reader: the pages the reader has passed leave memory, and a file that
// another program changes while it is copied is refused with a reason the user can read.
#include "platform/drawingsdk/db/db_file_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/drawingsdk/db/db_mapped_input.h"
#include "platform/drawingsdk/rx/od_error.h"
#include "testing/memory_mapping.h"

namespace {

constexpr std::size_t kSize = std::size_t(16) << 20;

// A temporary file, removed with this.
class TempFile {
public:
    TempFile() {
        const int fd = ::mkstemp(path_);
        if (fd >= 0) ::close(fd);
    }
    ~TempFile() { ::unlink(path_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* path() const { return path_; }
    OdString name() const { return OdString(std::string_view(path_)); }

private:
    char path_[40] = "/tmp/velmora_file_copy_XXXXXX";
};

std::vector<uint8_t> Pattern() {
    std::vector<uint8_t> bytes(kSize);
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096 + 1);
    return bytes;
}

long ResidentKb(const void* p) {
    const std::optional<std::string> rss = velmora::testing::MappingField(p, "Rss:");
    return rss ? std::atol(rss->c_str()) : -1;
}

TEST(DbFileCopy, TheCopyGivesBackThePagesItsReaderHasPassedAndKeepsTheRest) {
    const std::vector<uint8_t> pattern = Pattern();
    const TempFile file;
    {
        const int fd = ::open(file.path(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, pattern.data(), kSize), static_cast<ssize_t>(kSize));
        ::close(fd);
    }
    const OdDbFileCopy copy(file.name());
    ASSERT_EQ(copy.size(), kSize);
    ASSERT_EQ(std::vector<uint8_t>(copy.data(), copy.data() + kSize), pattern);
    const long before = ResidentKb(copy.data());
    // The reader has passed the first three quarters.
    const std::size_t passed = kSize * 3 / 4;
    odDbDoneWithInput(copy.data(), passed);
    const long after = ResidentKb(copy.data());
    EXPECT_LE(after, before - static_cast<long>(passed / 1024) + 64)
        << before << " KB resident before, " << after << " after";
    EXPECT_EQ(std::vector<uint8_t>(copy.data() + passed, copy.data() + kSize),
              std::vector<uint8_t>(pattern.begin() + passed, pattern.end()));
}

TEST(DbFileCopy, AFileChangedWhileItIsCopiedIsRefusedWithTheUsersReason) {
    const TempFile file;
    ASSERT_EQ(::truncate(file.path(), kSize), 0);
    // Another program cuts the file short and lets it grow again, over and over.
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!done.load()) {
            (void)::truncate(file.path(), 4096);
            (void)::truncate(file.path(), kSize);
        }
    });
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        try {
            const OdDbFileCopy copy(file.name());
            EXPECT_TRUE(copy.size() == kSize || copy.size() == 4096) << copy.size();
        } catch (const OdError& e) {
            EXPECT_EQ(e.description().str(), std::wstring(L"文件已损坏或正在被修改"));
            ++refused;
        }
    }
    done.store(true);
    other.join();
    EXPECT_GT(refused, 0) << "no copy saw the file change";
}

}  // namespace
