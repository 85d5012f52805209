// The update's manifest and package fetched from a fake service over HTTPS on 127.0.0.1.

#include "platform/programs/updater/update_package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/local_http_server.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

namespace velmora::programs {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Byte i is (i * 7919) % 251, giving 0, 138, 25 and so on: the same content on each run, and a
// shift of fewer than 251 bytes shows in a comparison. The arithmetic is unsigned because the last
// product, 299999 * 7919 = 2375692081, is more than a 32-bit int holds.
std::string PackageBytes() {
    std::string bytes;
    for (unsigned i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7919u) % 251u);
    return bytes;
}

// A file that cannot be opened reads as empty text, so a comparison with the package fails instead
// of throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test gets its own data folder, certificates and server. The order of the members matters:
// the certificates are made in the environment's folder, the server takes the certificates, and
// served_ starts as a copy of package_. The route handlers read manifest_ and served_ at the time
// of a request, so a test changes what the service answers by assigning to them.
class UpdatePackageTest : public ::testing::Test {
protected:
    UpdatePackageTest() : certificates_(environment_.root()), server_(certificates_) {
        ::setenv("VELMORA_CA_FILE", certificates_.caFile().c_str(), 1);
        // The package's checksum, by an independent tool.
        const fs::path sample = environment_.root() / "sample.bin";
        // The temporary stream closes at the end of this statement, so the whole sample is written
        // before sha256sum reads it.
        std::ofstream(sample, std::ios::binary) << package_;
        const auto summed = velmora::testing::RunCommand({"sha256sum", sample.string()});
        // sha256sum prints the 64 hex digits first and the file's name after them; only the digits
        // are kept.
        sha256_ = summed.output.substr(0, 64);
        server_.routes().Get("/Index/Update/manifest", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(manifest_, "application/json");
        });
        // The server answers range requests itself (206 with the asked part).
        server_.routes().Get("/pkg/Velmora-1.2.0.tar.gz", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(served_, "application/octet-stream");
        });
        server_.start();
        // The routes already stand, but no request comes before the constructor ends, so the text
        // can still be filled in here.
        manifest_ = R"({"version": "1.2.0", "notes": "更快的打开速度", "url": ")" + server_.url("/pkg/Velmora-1.2.0.tar.gz") +
                    R"(", "sha256": ")" + sha256_ + R"(", "size": )" + std::to_string(package_.size()) + "}";
        // The manifest's path is appended directly to the base, so the base has to end with a
        // slash.
        options_.serviceBase = server_.url("/");
        options_.versionInfo = "235-001-262-1.0.0.1";
        folder_ = (environment_.dataHome() / "Velmora/updates/").string();
    }
    // The environment belongs to the whole process; left set, the variable would name this
    // fixture's certificate file in later tests.
    ~UpdatePackageTest() override { ::unsetenv("VELMORA_CA_FILE"); }

    // A failed fetch is recorded with its reason and gives an empty manifest, so the test goes on
    // without reading an empty optional.
    UpdateManifest Manifest() {
        std::string error;
        auto manifest = FetchManifest(options_, error);
        EXPECT_TRUE(manifest) << error;
        return manifest.value_or(UpdateManifest{});
    }

    velmora::testing::TempEnvironment environment_;
    velmora::testing::TestCertificates certificates_;
    velmora::testing::LocalHttpServer server_;
    const std::string package_ = PackageBytes();
    std::string served_ = package_;
    std::string sha256_;
    std::string manifest_;
    UpdateOptions options_;
    std::string folder_;
};

TEST_F(UpdatePackageTest, DownloadsTheVerifiedPackageIntoTheDataFolderWithProgress) {
    const UpdateManifest manifest = Manifest();
    EXPECT_EQ(manifest.version, "1.2.0");
    EXPECT_EQ(manifest.notes, "更快的打开速度");
    // The manifest's request is the first one the server saw; the package has not been asked for
    // yet.
    EXPECT_EQ(server_.requests().at(0).get_param_value("verinfo"), "235-001-262-1.0.0.1");

    std::uint64_t lastReceived = 0, lastTotal = 0;
    int placings = 0;
    DownloadHooks hooks;
    hooks.progress = [&](std::uint64_t received, std::uint64_t total) {
        // The count may repeat but must not fall back from one report to the next.
        EXPECT_GE(received, lastReceived);
        lastReceived = received;
        lastTotal = total;
    };
    hooks.beforePlacing = [&] {
        ++placings;
        // At this point the verified bytes must not have their final name yet.
        EXPECT_FALSE(fs::exists(folder_ + "Velmora-1.2.0.tar.gz"));
    };
    const DownloadResult result = DownloadPackage(manifest, folder_, hooks);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.path, folder_ + "Velmora-1.2.0.tar.gz");
    EXPECT_EQ(ReadFile(result.path), package_);
    EXPECT_EQ(lastReceived, package_.size());
    EXPECT_EQ(lastTotal, package_.size());
    EXPECT_EQ(placings, 1);
    EXPECT_FALSE(fs::exists(folder_ + "Velmora-1.2.0.tar.gz.part"));
}

TEST_F(UpdatePackageTest, ContinuesWhereAnEarlierAttemptStopped) {
    const UpdateManifest manifest = Manifest();
    fs::create_directories(folder_);
    // The first 123456 of the 300000 bytes lie ready under the name an interrupted download leaves
    // behind.
    std::ofstream(folder_ + "Velmora-1.2.0.tar.gz.part", std::ios::binary) << package_.substr(0, 123456);
    const DownloadResult result = DownloadPackage(manifest, folder_, {});
    ASSERT_TRUE(result.ok) << result.error;
    // The finished file would look the same after a full download. Only the range, starting at the
    // first missing byte, shows that the earlier part was used.
    EXPECT_EQ(server_.requests().back().get_header_value("Range"), "bytes=123456-");
    EXPECT_EQ(ReadFile(result.path), package_);
}

TEST_F(UpdatePackageTest, ADamagedPackageIsNotKept) {
    // Flipping some bits of one byte leaves the length at 300000, so the size check passes and
    // only the checksum can tell.
    served_[1000] ^= 0x55;
    const DownloadResult result = DownloadPackage(Manifest(), folder_, {});
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("校验值不符"));
    // Neither the final file nor the .part may stay: a later attempt would continue from the
    // damaged bytes and fail again.
    EXPECT_TRUE(fs::is_empty(folder_));
}

// The texts are refused one by one for a plain http address, a short checksum, a missing version,
// an address ending in "..", and text that is no JSON, then for the wrong types, sizes and
// nesting. All of them give the same message, while an address without a manifest gives another.
TEST_F(UpdatePackageTest, AnUnsoundManifestIsRefused) {
    const std::string url = server_.url("/pkg/Velmora-1.2.0.tar.gz");
    const std::vector<std::string> manifests = {
        R"({"version": "1.2.0", "url": "http://127.0.0.1/p.tar.gz", "sha256": ")" + sha256_ + "\"}",
        R"({"version": "1.2.0", "url": ")" + url + R"(", "sha256": "abc"})",
        R"({"url": ")" + url + R"(", "sha256": ")" + sha256_ + "\"}",
        R"({"version": "1.2.0", "url": ")" + server_.url("/pkg/..") + R"(", "sha256": ")" + sha256_ + "\"}",
        "not json",
        // Members of the wrong type, sizes no package has, and nesting no manifest has.
        R"({"version": 5, "url": ")" + url + R"(", "sha256": ")" + sha256_ + "\"}",
        R"({"version": "1.2.0", "url": 1, "sha256": ")" + sha256_ + "\"}",
        R"({"version": "1.2.0", "url": ")" + url + R"(", "sha256": ")" + sha256_ + R"(", "notes": ["a"]})",
        R"({"version": "1.2.0", "url": ")" + url + R"(", "sha256": ")" + sha256_ + R"(", "size": 1e30})",
        R"({"version": "1.2.0", "url": ")" + url + R"(", "sha256": ")" + sha256_ + R"(", "size": -5})",
        R"({"version": "1.2.0", "url": ")" + url + R"(", "sha256": ")" + sha256_ + R"(", "size": 12.5})",
        R"({"version": "1.2.0", "url": ")" + url + R"(", "sha256": ")" + sha256_ + R"(", "size": "300000"})",
        R"({"version": "1.2.0", "url": ")" + url + R"(", "sha256": ")" + sha256_ + R"(", "x": )" +
            std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    // The handler sends whatever manifest_ holds, so each round fetches the next text from the
    // same address.
    for (const auto& text : manifests) {
        SCOPED_TRACE(text);
        manifest_ = text;
        std::string error;
        EXPECT_FALSE(FetchManifest(options_, error));
        EXPECT_EQ(error, "更新服务的回复不完整或有误");
    }
    // No route stands under this base, so the server answers with an error status instead of a
    // manifest.
    options_.serviceBase = server_.url("/elsewhere/");
    std::string error;
    EXPECT_FALSE(FetchManifest(options_, error));
    EXPECT_EQ(error, "无法连接更新服务");
}

TEST_F(UpdatePackageTest, ADownloadLongerThanTheManifestSaysIsStoppedAndDiscarded) {
    const UpdateManifest manifest = Manifest();
    // The manifest was fetched before and still says 300000 bytes, while the server now sends
    // 4194304 more.
    served_ = package_ + std::string(std::size_t{4} << 20, 'x');
    const DownloadResult result = DownloadPackage(manifest, folder_, {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "下载的内容比更新包应有的大小更大，已丢弃");
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(UpdatePackageTest, ACancelledWaitKeepsTheVerifiedPackageForTheNextAttempt) {
    const UpdateManifest manifest = Manifest();
    std::atomic<bool> cancel{false};
    DownloadHooks hooks;
    hooks.cancel = &cancel;
    // The hook runs after the checksum has matched, so the cancel arrives when the download is
    // complete and only the placing is left.
    hooks.beforePlacing = [&] { cancel = true; };  // the user gave up while the viewer still ran
    const DownloadResult cancelled = DownloadPackage(manifest, folder_, hooks);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_FALSE(fs::exists(folder_ + "Velmora-1.2.0.tar.gz"));
    // Counted after the cancelled attempt, so that a further request by the second one would show.
    const auto requests = server_.requests().size();

    const DownloadResult again = DownloadPackage(manifest, folder_, {});
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(server_.requests().size(), requests);  // nothing fetched a second time
    EXPECT_EQ(ReadFile(again.path), package_);
}

// The part holds 300009 bytes, the whole package and nine more. With the size unknown, the
// manifest cannot show that this is too long, and continuing at 300009 would start past the end of
// what the server has. The result must still be exactly the package.
TEST_F(UpdatePackageTest, APartLongerThanThePackageIsStartedAfresh) {
    UpdateManifest manifest = Manifest();
    manifest.size = 0;  // the service did not say how big it is
    fs::create_directories(folder_);
    std::ofstream(folder_ + "Velmora-1.2.0.tar.gz.part", std::ios::binary) << package_ << "left over";
    const DownloadResult result = DownloadPackage(manifest, folder_, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadFile(result.path), package_);
}

}  // namespace
}  // namespace velmora::programs
