/*
 * Drives the download and upload managers, which run transfers in the background, and checks what
 * they tell the listener, what the server saw and what lands on disk. A Recorder serves as
 * listener: it collects results under a mutex and sets an event at the expected number of
 * finishes, on which the test thread usually waits before it reads them. The manager is given a
 * plain pointer to the recorder, so the recorder has to outlive the manager's use of it.
 */
#include "net/curl_http_file_mgr.h"
#include "net/curl_http_upload_mgr.h"

#include "foundation/text_conversion.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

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

// Records what a manager reports; `finished` is set at the expected number of finishes.
template <class Interface2, class Manager, class Transfer>
class Recorder : public Interface2 {
public:
    explicit Recorder(size_t expectedFinishes, uint64_t vetoAt = UINT64_MAX)
        : expected_(expectedFinishes), vetoAt_(vetoAt) {}

    void OnFinish(Manager*, Transfer* transfer, bool result) override {
        bool all = false;
        {
            std::lock_guard lock(mutex_);
            results.push_back(result);
            transfers.push_back(transfer);
            // Taken under the lock, so exactly one OnFinish call sees the expected count, even
            // when several transfers end together.
            all = results.size() == expected_;
        }
        if (all) finished.set();  // last: the test may destroy the recorder once it is set
    }
    // True ends the retries: with vetoAt 1, attempt 0 is answered false and attempt 1 true. The
    // default UINT64_MAX lets all retries in these tests go ahead.
    bool OnRetry(Manager*, Transfer*, uint64_t attempt) override {
        std::lock_guard lock(mutex_);
        retries.push_back(attempt);
        return attempt >= vetoAt_;
    }

    // The tests read these without the lock, so they must do it after finished is set or
    // shutdown() has returned.
    std::vector<bool> results;
    std::vector<Transfer*> transfers;
    std::vector<uint64_t> retries;
    Event finished;

protected:
    std::mutex mutex_;

private:
    size_t expected_;
    uint64_t vetoAt_;
};

class DownloadRecorder : public Recorder<CCurlHttpFileMgrInterface2, CCurlHttpFileMgr, CCurlHttpFile> {
public:
    using Recorder::Recorder;
    int OnProgress(CCurlHttpFileMgr*, CCurlHttpFile*, uint64_t, uint64_t) override { return 0; }
};

class UploadRecorder : public Recorder<CCurlHttpUploadMgrInterface2, CCurlHttpUploadMgr, CCurlHttpUpLoad> {
public:
    using Recorder::Recorder;
    // Adds up the bytes of all parts and returns the count unchanged, the answer that lets the
    // transfer go on. The base class's mutex guards the sum, as it does the results.
    uint64_t OnRead(CCurlHttpUploadMgr*, CCurlHttpUpLoadPart*, uint64_t bytesRead) override {
        std::lock_guard lock(mutex_);
        bytes += bytesRead;
        return bytesRead;
    }
    uint64_t bytes = 0;
};

// Answers a size query and the transfers of /flaky; the first `failures` transfers are cut off.
void ServeFlaky(LocalHttpServer& server, const std::string& body, int failures) {
    // The counter is shared by the copies of the handler and outlives this function. With failures
    // = 2, requests 1, 3 and 5 are size queries, 2 and 4 are cut (2/2 = 1, 4/2 = 2), and 6 gets
    // through because 6/2 = 3.
    auto count = std::make_shared<std::atomic<int>>(0);
    server.routes().Get("/flaky", [=](const httplib::Request&, httplib::Response& res) {
        // Even requests are the transfers: each attempt asks the size first.
        const bool cut = ++*count % 2 == 0 && *count / 2 <= failures;
        // The full size is announced even when the transfer is cut. Of 5000 bytes 2500 are sent,
        // then false drops the connection, and the client can tell that the body is short.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [=](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (cut) {
                                         if (offset == 0) sink.write(body.data(), body.size() / 2);
                                         return false;
                                     }
                                     sink.write(body.data() + offset, length);
                                     return true;
                                 });
    });
}

}  // namespace

TEST(CurlHttpFileMgr, FailedDownloadIsRetriedUntilItSucceeds) {
    TempEnvironment env;
    LocalHttpServer server;
    const std::string body(5000, 'x');
    ServeFlaky(server, body, 2);
    server.start();

    DownloadRecorder recorder(1);
    CCurlHttpFileMgr manager;
    manager.setListener(&recorder);
    manager.setRetryCount(3);
    EXPECT_TRUE(manager.start());
    EXPECT_TRUE(manager.start());  // already running: nothing more is started
    const fs::path target = env.tempDir() / "flaky.bin";
    CCurlHttpFile* download = manager.addDownloadTo(server.url("/flaky"), Wide(target), 42);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->getUserData(), 42u);
    ASSERT_TRUE(recorder.finished.wait());

    // Two failures lead to two questions, numbered 0 and 1; the third attempt succeeds, so the
    // last allowed retry is not asked for.
    EXPECT_EQ(recorder.retries, (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(recorder.results, std::vector<bool>{true});
    EXPECT_EQ(recorder.transfers, std::vector<CCurlHttpFile*>{download});
    EXPECT_EQ(server.requests().size(), 6u);  // three attempts of a size query and a transfer
    EXPECT_EQ(ReadFile(target), body);
}

TEST(CurlHttpFileMgr, ListenerCanEndTheRetries) {
    TempEnvironment env;
    LocalHttpServer server;
    ServeFlaky(server, std::string(3000, 'y'), 100);
    server.start();

    // The server would cut 100 transfers and 5 retries are allowed, but the veto at 1 stops after
    // two attempts. OnFinish still comes once, with false.
    DownloadRecorder recorder(1, /*vetoAt=*/1);
    CCurlHttpFileMgr manager;
    manager.setListener(&recorder);
    manager.setRetryCount(5);
    manager.start();
    const fs::path target = env.tempDir() / "never.bin";
    ASSERT_NE(manager.addDownloadTo(server.url("/flaky"), Wide(target), 0), nullptr);
    ASSERT_TRUE(recorder.finished.wait());
    EXPECT_EQ(recorder.retries, (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(recorder.results, std::vector<bool>{false});
    // Half of the 3000 bytes was sent on each attempt, yet no partial file may be left under the
    // target name.
    EXPECT_FALSE(fs::exists(target));
}

TEST(CurlHttpFileMgr, FinishedObjectIsReusedWithoutItsOldHeaderAndPath) {
    TempEnvironment env;
    LocalHttpServer server;
    server.routes().Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Disposition", "attachment; filename=named.dwg");
        res.set_content("content", "application/octet-stream");
    });
    server.start();

    CCurlHttpFileMgr manager;
    manager.start();
    {
        DownloadRecorder first(1);
        manager.setListener(&first);
        ASSERT_NE(manager.addDownloadWithHeader(server.url("/file"), Wide(env.tempDir() / "a"),
                                                L"Authorization: Bearer secret", 1),
                  nullptr);
        ASSERT_TRUE(first.finished.wait());
        EXPECT_EQ(first.results, std::vector<bool>{true});
    }
    EXPECT_EQ(server.requests().back().get_header_value("Authorization"), "Bearer secret");
    EXPECT_EQ(ReadFile(env.tempDir() / "a" / "named.dwg"), "content");

    DownloadRecorder second(1);
    manager.setListener(&second);
    CCurlHttpFile* reused = manager.addDownload(server.url("/file"), Wide(env.tempDir() / "b"), 2);
    ASSERT_NE(reused, nullptr);
    ASSERT_TRUE(second.finished.wait());
    EXPECT_EQ(second.results, std::vector<bool>{true});
    // Two downloads, one pooled object: the second took over the finished first one, so the first
    // one's header line and path must be gone.
    EXPECT_EQ(manager.getPoolCount(), 1u);
    EXPECT_EQ(manager.getPendingCount(), 0u);
    EXPECT_FALSE(server.requests().back().has_header("Authorization"));
    EXPECT_EQ(ReadFile(env.tempDir() / "b" / "named.dwg"), "content");
    // second is declared after the manager and so destroyed before it; without this the manager
    // would be left with a pointer to a dead object.
    manager.setListener(nullptr);
}

TEST(CurlHttpFileMgr, ShutdownEndsARunningTransfer) {
    TempEnvironment env;
    Event transferring;
    LocalHttpServer server;
    auto count = std::make_shared<std::atomic<int>>(0);
    server.routes().Get("/hold", [&, count](const httplib::Request&, httplib::Response& res) {
        // The first request is the size query and is answered in full. The second is the transfer,
        // which sends 10 of 1000 bytes, signals the test and then blocks.
        const bool hold = ++*count == 2;
        res.set_content_provider(1000, "application/octet-stream",
                                 [&, hold](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (!hold) {
                                         sink.write(std::string(length, 'h').data(), length);
                                         return true;
                                     }
                                     if (offset > 0) return false;
                                     sink.write("0123456789", 10);
                                     transferring.set();
                                     server.holdUntilReleased();
                                     return false;
                                 });
    });
    server.start();

    DownloadRecorder recorder(1);
    auto manager = std::make_unique<CCurlHttpFileMgr>();
    manager->setListener(&recorder);
    manager->setRetryCount(3);
    manager->start();
    ASSERT_NE(manager->addDownloadTo(server.url("/hold"), Wide(env.tempDir() / "h.bin"), 0), nullptr);
    ASSERT_TRUE(transferring.wait());
    // The server still holds the answer back, so the stop has to come from the client's side. The
    // results are read right after, without waiting on finished: OnFinish must have come before
    // shutdown() returns.
    manager->shutdown();
    EXPECT_EQ(recorder.results, std::vector<bool>{false});
    // A transfer ended by shutdown is not offered for a retry, although 3 are allowed.
    EXPECT_TRUE(recorder.retries.empty());
    EXPECT_EQ(manager->getPoolCount(), 0u);
    manager.reset();
    server.release();
}

TEST(CurlHttpUploadMgr, UploadsRunInTheBackgroundAndMissingFilesAreRefused) {
    TempEnvironment env;
    LocalHttpServer server;
    server.routes().Post("/up",
                         [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.start();
    const fs::path a = env.tempDir() / "a.dwg";
    const fs::path b = env.tempDir() / "b.txt";
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the upload opens it. 70000 bytes exceed libcurl's default upload buffer of 64 KiB, so one
    // read is not enough.
    std::ofstream(a, std::ios::binary) << std::string(70000, 'a');
    std::ofstream(b, std::ios::binary) << "bee";

    UploadRecorder recorder(1);
    CCurlHttpUploadMgr manager;
    manager.setListener(&recorder);
    manager.start();
    // One missing file refuses the whole upload, though the other file exists. No finish is
    // reported for it, which is why the recorder expects a single one.
    EXPECT_EQ(manager.addUpload(server.url("/up"), {{L"drawing", Wide(a)}, {L"missing", Wide(env.tempDir() / "x")}}, 1),
              nullptr);
    CCurlHttpUpLoad* upload = manager.addUpload(server.url("/up"), {{L"drawing", Wide(a)}, {L"note", Wide(b)}}, 7);
    ASSERT_NE(upload, nullptr);
    ASSERT_TRUE(recorder.finished.wait());
    EXPECT_EQ(recorder.results, std::vector<bool>{true});
    EXPECT_EQ(recorder.bytes, 70003u);

    const httplib::Request received = server.requests().back();
    ASSERT_EQ(received.files.size(), 2u);
    EXPECT_EQ(received.files.find("drawing")->second.content, std::string(70000, 'a'));
    // The server gets the bare file name, without the local directory.
    EXPECT_EQ(received.files.find("note")->second.filename, "b.txt");
    EXPECT_EQ(received.files.find("note")->second.content, "bee");
}
