/*
 * Runs CCurlHttpFile against a local HTTP server and checks the files on disk, the error text or
 * the libcurl code it ends with. Each test registers its route before starting the server, aims a
 * download into a temporary directory and calls run() on its own thread. Two tests cover stopping:
 * one from a second thread in mid-transfer, the other before the run's set-up is done.
 */
#include "net/curl_http_file.h"

#include "foundation/text_conversion.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using velmora::testing::Event;
using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;

namespace {

std::wstring Wide(const fs::path& path) { return Utf82W(path.string()); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Repeats the 23 letters A to W, so data joined at a wrong offset shows: byte 400 must be 'J' (400
// % 23 = 9), while a body sent again from its start would put 'A' there.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + i % 23);
    return bytes;
}

}  // namespace

TEST(CurlHttpFile, TargetNameComesFromAHeaderOnlyRequestAndStaysInTheFolder) {
    TempEnvironment env;
    const std::string body = Pattern(2000);
    LocalHttpServer server;
    server.routes().Get("/get", [&](const httplib::Request&, httplib::Response& res) {
        // The name tries to climb two folders up; only its last part may be used. Its non-ASCII
        // letters also check the conversion from UTF-8.
        res.set_header("Content-Disposition", "attachment; filename=\"../../图纸.dwg\";");
        res.set_content(body, "application/octet-stream");
    });
    server.start();

    // Nothing in the test creates these two folders, so the download has to.
    const fs::path folder = env.tempDir() / "made" / "here";
    CCurlHttpFile download;
    ASSERT_TRUE(download.setTarget(server.url("/get"), Wide(folder)));
    EXPECT_EQ(download.getLocalPath(), Wide(folder / "图纸.dwg"));
    ASSERT_TRUE(download.run()) << W2Utf8(download.GetErr());
    EXPECT_EQ(ReadFile(folder / "图纸.dwg"), body);
    EXPECT_EQ(download.getRemoteSize(), 2000u);
    EXPECT_EQ(download.getProgress(), 2000u);
    // A single entry shows that no partial file is left beside the finished one.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

TEST(CurlHttpFile, SizeFromAFailingAnswerIsRefused) {
    TempEnvironment env;
    LocalHttpServer server;
    server.routes().Get("/gone", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        // This answer has a length of its own, 12 bytes, which must not pass for the size of the
        // drawing.
        res.set_content("no such file", "text/plain");
    });
    server.start();
    const fs::path target = env.tempDir() / "gone.dwg";
    CCurlHttpFile download(Wide(target), server.url("/gone").c_str(), "", 0, 0, false);
    EXPECT_FALSE(download.run());
    EXPECT_EQ(W2Utf8(download.GetErr()),
              "remote file size can't get," + server.url("/gone") + ",CCurlHttpFile::curSetOptPre");
    EXPECT_FALSE(fs::exists(target));
}

TEST(CurlHttpFile, ResumeAsksForTheRestOrSkipsACompletePartialFile) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    server.routes().Get("/r", [&](const httplib::Request&, httplib::Response& res) {
        // httplib cuts this full body down to the requested range by itself.
        res.set_content(body, "application/octet-stream");
    });
    server.start();

    struct Case {
        size_t present;
        size_t requests;  // the size query, and the transfer unless nothing is missing
    } cases[] = {{400, 2}, {1000, 1}};
    for (const Case& c : cases) {
        const fs::path target = env.tempDir() / ("r" + std::to_string(c.present) + ".dwg");
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the run looks for them.
        std::ofstream(target.string() + ".part", std::ios::binary) << body.substr(0, c.present);
        // Both cases share one server, so requests are counted from here.
        const size_t before = server.requests().size();
        CCurlHttpFile download(Wide(target), server.url("/r").c_str(), "", 0, 0, false);
        download.setResume(true);
        ASSERT_TRUE(download.run()) << W2Utf8(download.GetErr());
        EXPECT_EQ(ReadFile(target), body);
        EXPECT_FALSE(fs::exists(target.string() + ".part"));
        const auto requests = server.requests();
        ASSERT_EQ(requests.size() - before, c.requests);
        // With 400 bytes present, 0 to 399 are on hand and the first one missing is 400. With all
        // 1000 present the last request is the size query, which has no range to check.
        if (c.requests == 2) {
            EXPECT_EQ(requests.back().get_header_value("Range"), "bytes=400-");
        }
    }
}

TEST(CurlHttpFile, StopFromAnotherThreadEndsTheTransfer) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    server.routes().Get("/hold", [&](const httplib::Request&, httplib::Response& res) {
        // Promises 1000 bytes but sends 100 and then holds, so the transfer cannot complete and is
        // still open when the stop comes.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false;
                                     sink.write(body.data(), 100);
                                     server.holdUntilReleased();
                                     return false;
                                 });
    });
    server.start();

    struct Probe : CCurlHttpFileInterface {
        int OnProgress(CCurlHttpFile*, uint64_t progress, uint64_t) override {
            // 100 is all the server sends before it holds. Returning 0 lets the transfer go on, so
            // the abort can only come from setStop.
            if (progress >= 100) reached.set();
            return 0;
        }
        Event reached;
    } probe;
    const fs::path target = env.tempDir() / "h.bin";
    CCurlHttpFile download(Wide(target), server.url("/hold").c_str(), "", 0, 0, false);
    download.setListener(&probe);
    std::thread stopper([&] {
        if (probe.reached.wait()) download.setStop(true);
    });
    EXPECT_FALSE(download.run());
    // The thread uses probe and download by reference, and destroying a thread that is still
    // joinable would end the process.
    stopper.join();
    // This code tells a requested stop from a broken connection.
    EXPECT_EQ(download.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(fs::exists(target));
    server.release();
}

TEST(CurlHttpFile, StopGivenBeforeTheRunIsSetUpIsKept) {
    // A stop that another thread gives after the run began but before the run has set itself up.
    struct StoppedDuringSetUp : CCurlHttpFile {
        using CCurlHttpFile::CCurlHttpFile;
        CCurlHttpBase& reset() override {
            // The stop is set just before the base class resets itself. If that reset cleared it,
            // the download would run to its end and the expectations below would fail.
            setStop(true);
            return CCurlHttpFile::reset();
        }
    };
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    server.routes().Get("/s", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    server.start();
    const fs::path target = env.tempDir() / "s.bin";
    StoppedDuringSetUp download(Wide(target), server.url("/s").c_str(), "", 0, 0, false);
    EXPECT_FALSE(download.run());
    EXPECT_EQ(download.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(fs::exists(target));
}
