/*
 * Runs CCurlHttpFile2 against an HTTP server inside the test program and checks the result of
 * run(), libcurl's code and what is left on disk. Each test adds its routes before starting the
 * server. Where another thread acts on a running transfer, the server sends 100 of 1000 bytes and
 * then holds the connection, and a ProgressProbe tells the other thread when those bytes have been
 * seen. Tests that hold a connection must call server.release(), or the handler keeps waiting.
 * Stall times come from an injected clock, so no test waits for the real limit.
 */
#include "net/curl_http_file2.h"

#include "foundation/text_conversion.h"
#include "platform/win32/debug_output.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using velmora::testing::Event;
using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;

namespace {

// The letters repeat every 26 bytes, so a part put in the wrong place shows up. Byte 400 is 'k'
// (400 % 26 = 10); a body that wrongly started over there would have 'a'.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Binary mode keeps line endings as they are. A missing file reads as an empty string, so tests
// that care about the difference also ask whether the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Err(CCurlHttpBase& request) { return W2Utf8(request.GetErr()); }

std::wstring Wide(const fs::path& path) { return Utf82W(path.string()); }

// Takes the name from PartialFile itself, so the tests do not depend on how a partial file is
// called.
fs::path PartFile(const fs::path& target) { return fs::path(W2Utf8(PartialFile::PathOf(Wide(target)))); }

// Answers `body` with an exact Content-Length, sending only the first `sent` bytes when that
// is less, then holding the connection until released (hold) or cutting it off.
void ServeBody(LocalHttpServer& server, const std::string& path, const std::string& body, size_t sent, bool hold,
               Event* firstPartSent = nullptr) {
    // The strings are captured by copy because the handler runs long after ServeBody has returned.
    // The server is captured by reference and has to outlive its requests.
    server.routes().Get(path, [=, &server](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [=, &server](size_t offset, size_t, httplib::DataSink& sink) {
                                     // False ends the answer early. With body 1000 and sent 500,
                                     // the client gets 500 bytes and then a closed connection,
                                     // although 1000 were announced.
                                     if (offset >= sent) return false;
                                     sink.write(body.data() + offset, sent - offset);
                                     if (sent == body.size()) return true;
                                     if (firstPartSent) firstPartSent->set();
                                     // The client now waits for the missing bytes on an open
                                     // connection, which is the state the stall, stop and
                                     // destructor tests need.
                                     if (hold) server.holdUntilReleased();
                                     return false;
                                 });
    });
}

// Signals once the download has seen `bytes` and lets a test act on the running transfer.
class ProgressProbe : public CCurlHttpFile2Interface {
public:
    explicit ProgressProbe(uint64_t bytes) : bytes_(bytes) {}
    int OnProgress(CCurlHttpFile2*, uint64_t progress, uint64_t total) override {
        // Stored before the event is set, so a thread woken by reached finds the total already
        // there.
        lastTotal = total;
        if (progress >= bytes_) reached.set();
        // Returned on every call, also before bytes_ is reached; a non-zero answer therefore
        // aborts at the first report.
        return answer;
    }
    Event reached;
    // Atomic, because the test may use these while the downloading thread is inside OnProgress.
    std::atomic<uint64_t> lastTotal{0};
    std::atomic<int> answer{0};

private:
    uint64_t bytes_;
};

}  // namespace

TEST(CurlHttpFile2, CompleteDownloadMakesTheFolderAndTheFile) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    ServeBody(server, "/plan.dwg", body, body.size(), false);
    server.start();

    // Two missing folder levels and a name outside ASCII, so both makeFolder and the path
    // conversions are exercised.
    const fs::path target = env.tempDir() / "new" / "deeper" / "图纸.dwg";
    CCurlHttpFile2 download(Wide(target), server.url("/plan.dwg").c_str(), "", 0, 0, false);
    ASSERT_TRUE(download.run()) << Err(download);
    EXPECT_EQ(ReadFile(target), body);
    EXPECT_FALSE(fs::exists(PartFile(target)));
    EXPECT_EQ(download.getProgress(), 1000u);
    EXPECT_EQ(download.getTotal(), 1000u);
    EXPECT_EQ(download.getLocalFile(), Wide(target));
    // The body went to the file, so none of it may be left in memory.
    EXPECT_EQ(download.getRespSize(), 0u);
}

// Each case fails at a different point: the connection is cut, the first block is refused because
// of the status, the status is found bad after an empty body, or the first block is refused for
// lack of a length. In all four the old target must survive and no partial file may remain.
TEST(CurlHttpFile2, FailedDownloadsLeaveTheTargetUntouched) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    ServeBody(server, "/short", body, 500, false);
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<html>not found</html>", "text/html");
    });
    // Without a body onWrite is never called. libcurl therefore reports CURLE_OK, and it is
    // finishTransfer that finds the 404.
    server.routes().Get("/empty404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.routes().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
        // A chunked answer has no Content-Length, so localFilePrepare refuses the first block
        // without a text, and just libcurl's own message is left.
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset == 0)
                sink.write("chunk", 5);
            else
                sink.done();
            return true;
        });
    });
    server.start();

    struct Case {
        const char* path;
        CURLcode code;
        const char* error;
    } cases[] = {
        {"/short", CURLE_PARTIAL_FILE, "Transferred a partial file"},
        {"/missing", CURLE_WRITE_ERROR,
         "http status 404,CCurlHttpFile2::localFilePrepare\r\nFailed writing received data to disk/application"},
        {"/empty404", CURLE_OK, "http status 404,CCurlHttpFile2::localFilePrepare"},
        {"/chunked", CURLE_WRITE_ERROR, "Failed writing received data to disk/application"},
    };
    for (const Case& c : cases) {
        const fs::path target = env.tempDir() / "out.dwg";
        // The temporary stream is closed at the end of the statement, so the old content is on
        // disk before the download starts.
        std::ofstream(target) << "good old data";
        CCurlHttpFile2 download(Wide(target), server.url(c.path).c_str(), "", 0, 0, false);
        EXPECT_FALSE(download.run()) << c.path;
        EXPECT_EQ(download.getLastCode(), c.code) << c.path;
        EXPECT_EQ(Err(download), c.error) << c.path;
        EXPECT_EQ(ReadFile(target), "good old data") << c.path;
        // Resume is off, so perform discards what had arrived, such as the 500 bytes of /short.
        EXPECT_FALSE(fs::exists(PartFile(target))) << c.path;
    }
}

TEST(CurlHttpFile2, BytesBeyondTheAnnouncedLengthAreRefused) {
    TempEnvironment env;
    LocalHttpServer server;
    // A chunked answer whose Content-Length line announces less than the chunks carry.
    server.routes().Get("/more", [](const httplib::Request&, httplib::Response& res) {
        // With chunked encoding libcurl goes by the chunks and delivers all ten bytes, while
        // total_ comes from this line. The ten bytes exceed 5, so storeBody refuses them.
        res.set_header("Content-Length", "5");
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset == 0)
                sink.write("0123456789", 10);
            else
                sink.done();
            return true;
        });
    });
    server.start();
    const fs::path target = env.tempDir() / "more.bin";
    // Verbose is on so that the received header lines reach the debug output captured below. They
    // prove that the answer really carried both headers.
    CCurlHttpFile2 download(Wide(target), server.url("/more").c_str(), "", 0, 0, true);
    velmora::win32::ScopedDebugCapture trace;
    EXPECT_FALSE(download.run());
    EXPECT_EQ(download.getLastCode(), CURLE_WRITE_ERROR);
    const std::wstring received = trace.Joined();
    EXPECT_NE(received.find(L"Content-Length: 5\r\n"), std::wstring::npos);
    EXPECT_NE(received.find(L"Transfer-Encoding: chunked\r\n"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(target));
    // An empty folder also rules out a partial file under whatever name.
    EXPECT_TRUE(fs::is_empty(env.tempDir()));
}

// No body block arrives, so the partial file is opened from finishTransfer with a total of 0 and
// then committed as an empty file.
TEST(CurlHttpFile2, EmptySuccessfulAnswerGivesAnEmptyFile) {
    TempEnvironment env;
    LocalHttpServer server;
    server.routes().Get("/empty",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    server.start();
    const fs::path target = env.tempDir() / "empty.txt";
    CCurlHttpFile2 download(Wide(target), server.url("/empty").c_str(), "", 0, 0, false);
    ASSERT_TRUE(download.run()) << Err(download);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(CurlHttpFile2, FileNameComesFromTheHeadersOrTheAddressAndStaysInTheFolder) {
    TempEnvironment env;
    LocalHttpServer server;
    // Cases c3 and c4 keep just the last part of a name that climbs out of the folder. In c5 the
    // name .. is unusable, so the address supplies one. c6 expects the decoded name from the
    // address, not the one in its lower-case header line.
    struct Case {
        const char* headerName;
        const char* disposition;
        const char* urlPath;
        const char* expected;
    } cases[] = {
        {"Content-Disposition", "attachment; filename=plan.dwg", "/c0/x", "plan.dwg"},
        {"Content-Disposition", "attachment; filename=\"plan.dwg\";", "/c1/x", "plan.dwg"},
        {"Content-Disposition", "attachment; filename=图纸.dwg", "/c2/x", "图纸.dwg"},
        {"Content-Disposition", "attachment; filename=../../escape.dwg", "/c3/x", "escape.dwg"},
        {"Content-Disposition", "attachment; filename=\"..\\..\\win.dwg\"", "/c4/x", "win.dwg"},
        {"Content-Disposition", "attachment; filename=..", "/c5/fallback.dwg", "fallback.dwg"},
        {"content-disposition", "attachment; filename=lower.dwg", "/c6/a%20b.dwg", "a b.dwg"},
        {"", "", "/c7/%2E%2E%2F%2E%2E%2Fup.dwg", "%2E%2E%2F%2E%2E%2Fup.dwg"},  // escapes of . and / stay
    };
    std::string body = Pattern(64);
    for (const Case& c : cases) {
        // The first four characters, such as /c0/, become the pattern /c0/.*, so each case has its
        // own route however the rest of its address is escaped.
        server.routes().Get(std::string(c.urlPath, 4) + ".*",
                            [c, body](const httplib::Request&, httplib::Response& res) {
                                if (*c.headerName) res.set_header(c.headerName, c.disposition);
                                res.set_content(body, "application/octet-stream");
                            });
    }
    server.start();

    for (const Case& c : cases) {
        const fs::path folder = env.tempDir() / "downloads" / "inner";
        // No local path is given, so resolveTarget has to build one from the folder and the name.
        CCurlHttpFile2 download;
        download.setUrl(server.url(c.urlPath));
        download.setFolder(Wide(folder));
        ASSERT_TRUE(download.run()) << c.disposition << ": " << Err(download);
        EXPECT_EQ(download.getLocalFile(), Wide(folder / c.expected)) << c.disposition;
        EXPECT_EQ(ReadFile(folder / c.expected), body) << c.disposition;
        // With the download removed, an empty folder shows that no partial file was left, and the
        // next case starts clean.
        fs::remove(folder / c.expected);
        EXPECT_TRUE(fs::is_empty(folder)) << c.disposition;
    }
    // The one entry is inner; a name that climbed a single level would have added a second.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.tempDir() / "downloads"), {}), 1);
}

TEST(CurlHttpFile2, MemoryModeKeepsTheBodyAndMakesNoFile) {
    TempEnvironment env;
    const std::string body = Pattern(3000);
    LocalHttpServer server;
    ServeBody(server, "/mem", body, body.size(), false);
    server.start();
    const fs::path target = env.tempDir() / "never.bin";
    // A target is passed on purpose: with setToFile(false) it must be ignored.
    CCurlHttpFile2 download(Wide(target), server.url("/mem").c_str(), "", 0, 0, false);
    download.setToFile(false);
    ASSERT_TRUE(download.run()) << Err(download);
    EXPECT_EQ(std::string(download.getRespData(), download.getRespSize()), body);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(env.tempDir()));
}

TEST(CurlHttpFile2, MemoryModeTrustsNoAnnouncedLengthAndKeepsToItsLimit) {
    LocalHttpServer server;
    // Announces an absurd length, sends three bytes and cuts the connection.
    server.routes().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        // Memory of this size could not be reserved. Ending as a partial transfer, rather than in
        // an allocation failure, shows that the announced length is not used to reserve any.
        res.set_content_provider(size_t{1} << 62, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) sink.write("abc", 3);
                                     return offset == 0;
                                 });
    });
    const std::string body = Pattern(5000);
    ServeBody(server, "/big", body, body.size(), false);
    server.start();

    CCurlHttpFile2 huge(L"", server.url("/huge").c_str(), "", 0, 0, false);
    huge.setToFile(false);
    EXPECT_FALSE(huge.run());
    EXPECT_EQ(huge.getLastCode(), CURLE_PARTIAL_FILE) << Err(huge);

    CCurlHttpFile2 big(L"", server.url("/big").c_str(), "", 0, 0, false);
    big.setToFile(false);
    // Below the 5000 bytes of the body, so the run must fail, and the error text has to name the
    // limit. The body may stop short of it, so its size has just an upper bound.
    big.setMemoryLimit(4096);
    EXPECT_FALSE(big.run());
    EXPECT_NE(Err(big).find("4096"), std::string::npos) << Err(big);
    EXPECT_LE(big.getRespSize(), 4096u);
}

// The first run gets 400 of 1000 bytes and keeps them. The second asks for the rest; it succeeds
// if the server honours the range and fails with a range error if it sends the whole body, after
// which a third run starts from nothing.
TEST(CurlHttpFile2, ResumeContinuesThePartialFileAgainstRangeAndPlainServers) {
    for (bool honoursRange : {true, false}) {
        TempEnvironment env;
        const std::string body = Pattern(1000);
        // Declared before the server, as is body, so both still exist while its handlers, which
        // hold references to them, can run.
        int calls = 0;
        LocalHttpServer server;
        server.routes().Get("/big", [&](const httplib::Request& req, httplib::Response& res) {
            if (++calls == 1) {
                res.set_content_provider(body.size(), "application/octet-stream",
                                         [&](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) sink.write(body.data(), 400);
                                             return false;
                                         });
            } else {
                // The test server answers a range with 206 by itself; a plain server ignores it.
                if (!honoursRange) const_cast<httplib::Request&>(req).ranges.clear();
                // The same call serves both kinds of server: with the range kept, bytes 400 to 999
                // are sent, and with it cleared, all 1000.
                res.set_content(body, "application/octet-stream");
            }
        });
        server.start();

        const fs::path target = env.tempDir() / "big.dwg";
        CCurlHttpFile2 download(Wide(target), server.url("/big").c_str(), "", 0, 0, false);
        download.setResume(true);
        EXPECT_FALSE(download.run());
        // With resume on, a failed run closes the partial file instead of discarding it.
        EXPECT_EQ(fs::file_size(PartFile(target)), 400u);
        EXPECT_FALSE(fs::exists(target));

        const bool continued = download.run();
        EXPECT_EQ(server.requests().back().get_header_value("Range"), "bytes=400-");
        if (!honoursRange) {
            // The whole file again would double the part already present: refused, and the
            // partial file is dropped so that the next run starts over.
            EXPECT_FALSE(continued);
            EXPECT_EQ(download.getLastCode(), CURLE_RANGE_ERROR);
            EXPECT_FALSE(fs::exists(PartFile(target)));
            ASSERT_TRUE(download.run()) << Err(download);
            // The range error made perform call forgetPartialData, so the offset is 0 again and
            // libcurl sends no Range header.
            EXPECT_FALSE(server.requests().back().has_header("Range"));
        } else {
            ASSERT_TRUE(continued) << Err(download);
        }
        // Reached in two ways: 600 announced plus the offset 400, or 1000 plus 0.
        EXPECT_EQ(download.getTotal(), 1000u);
        EXPECT_EQ(ReadFile(target), body) << "range honoured: " << honoursRange;
        EXPECT_FALSE(fs::exists(PartFile(target)));
    }
}

TEST(CurlHttpFile2, ResumeOnAFirstRunTakesAnEarlierPartialOfTheLocalPath) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    server.routes().Get("/r", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");  // ranges are answered with 206
    });
    server.start();
    const fs::path target = env.tempDir() / "r.dwg";
    // Stands for the leftover of an earlier program run. This object has no file name from a
    // server yet, so the local path alone leads to these 300 bytes.
    std::ofstream(PartFile(target), std::ios::binary) << body.substr(0, 300);

    CCurlHttpFile2 download(Wide(target), server.url("/r").c_str(), "", 0, 0, false);
    download.setResume(true);
    ASSERT_TRUE(download.run()) << Err(download);
    EXPECT_EQ(server.requests().back().get_header_value("Range"), "bytes=300-");
    EXPECT_EQ(ReadFile(target), body);
}

TEST(CurlHttpFile2, StalledTransferIsAbortedOnceTheLimitIsPassedOnTheInjectedClock) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    ServeBody(server, "/stall", body, 100, true);
    server.start();

    // Moves the clock from the progress calls that see no new byte: first to exactly the
    // limit, which is not yet a stall, then one millisecond past it.
    std::atomic<int64_t> now{5000};
    class Stepper : public CCurlHttpFile2Interface {
    public:
        explicit Stepper(std::atomic<int64_t>& now) : now_(now) {}
        int OnProgress(CCurlHttpFile2*, uint64_t progress, uint64_t) override {
            // Calls made before all 100 bytes have been seen are left out, so the count starts
            // with the first report of 100.
            if (progress != 100) return 0;
            ++calls;
            if (calls == 2) now_ += 15000;
            if (calls == 3) now_ += 1;
            return 0;
        }
        // A plain int is enough, because run() calls the listener on this same thread.
        int calls = 0;

    private:
        std::atomic<int64_t>& now_;
    } stepper(now);

    CCurlHttpFile2 download(Wide(env.tempDir() / "s.bin"), server.url("/stall").c_str(), "", 0, 0, false);
    download.setListener(&stepper);
    download.setStallWatch(15000, [&] { return now.load(); });
    EXPECT_FALSE(download.run());
    EXPECT_EQ(download.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(Err(download), "Operation was aborted by an application callback");
    // The watch starts at 5000 and call 1 changes nothing. Call 2 moves the clock to 20000, and
    // the next check sees exactly 15000 and goes on to call 3. That sets 20001, so the following
    // check sees 15001 and aborts before the listener is called a fourth time.
    EXPECT_EQ(stepper.calls, 3);
    EXPECT_FALSE(server.requests().empty());
    // The 100 bytes that did arrive are discarded too, since resume is off.
    EXPECT_TRUE(fs::is_empty(env.tempDir()));
    server.release();
}

TEST(CurlHttpFile2, StopFromAnotherThreadEndsAWaitingTransfer) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    ServeBody(server, "/hold", body, 100, true);
    server.start();

    ProgressProbe probe(100);
    CCurlHttpFile2 download(Wide(env.tempDir() / "h.bin"), server.url("/hold").c_str(), "", 0, 0, false);
    download.setListener(&probe);
    std::thread stopper([&] {
        // Waiting for the probe makes sure the stop meets a transfer in progress and not one about
        // to start.
        if (probe.reached.wait()) download.setStop(true);
    });
    EXPECT_FALSE(download.run());
    stopper.join();
    // Ended by the stop, not by the server, which still holds the connection.
    EXPECT_EQ(download.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    // The stop request is still set after the run it ended.
    EXPECT_TRUE(download.isStopped());
    server.release();
}

TEST(CurlHttpFile2, ListenerCanAbortAndDestructorEndsATransferOfAnotherThread) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    ServeBody(server, "/hold", body, 100, true);
    server.start();

    ProgressProbe refusing(100);
    // Set before the run, so the first call already aborts. The listener is not called before
    // total_ is known, which is why lastTotal is 1000 all the same.
    refusing.answer = 1;
    CCurlHttpFile2 aborted(Wide(env.tempDir() / "a.bin"), server.url("/hold").c_str(), "", 0, 0, false);
    aborted.setListener(&refusing);
    EXPECT_FALSE(aborted.run());
    EXPECT_EQ(aborted.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(refusing.lastTotal, 1000u);

    ProgressProbe probe(100);
    // Allocated by hand so that the test can destroy it at a chosen moment, while the other thread
    // is still inside run().
    auto* download = new CCurlHttpFile2(Wide(env.tempDir() / "d.bin"), server.url("/hold").c_str(), "", 0, 0, false);
    download->setListener(&probe);
    // Starts as true, so the false checked at the end must have come from run().
    std::atomic<bool> result{true};
    std::thread runner([&] { result = download->run(); });
    ASSERT_TRUE(probe.reached.wait());
    delete download;  // returns only after the run on the other thread has ended
    runner.join();
    EXPECT_FALSE(result);
    server.release();
}

TEST(CurlHttpFile2, PausedTransferIsNotAStallAndContinues) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    server.routes().Get("/p", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) {
                                         // After the release true asks for more, and the provider
                                         // is called again at offset 100 to send the other 900
                                         // bytes.
                                         sink.write(body.data(), 100);
                                         server.holdUntilReleased();
                                         return true;
                                     }
                                     sink.write(body.data() + offset, body.size() - offset);
                                     return true;
                                 });
    });
    server.start();

    // The watch starts at 1 and the clock later reads 60001. That is far over the limit of 15000,
    // so the run survives just because the pause restarts the watch.
    std::atomic<int64_t> now{1};
    ProgressProbe probe(100);
    const fs::path target = env.tempDir() / "p.bin";
    CCurlHttpFile2 download(Wide(target), server.url("/p").c_str(), "", 0, 0, false);
    download.setListener(&probe);
    download.setStallWatch(15000, [&] { return now.load(); });
    EXPECT_FALSE(download.pauseDownload());  // nothing runs yet
    std::thread controller([&] {
        if (!probe.reached.wait()) return;
        EXPECT_TRUE(download.pauseDownload());
        // The clock moves only once the pause is in force; earlier, the watch could see a minute
        // without progress and abort.
        now += 60000;  // a long pause
        server.release();
        EXPECT_TRUE(download.continueDownload());
    });
    const bool ok = download.run();
    controller.join();
    ASSERT_TRUE(ok) << Err(download);
    EXPECT_EQ(ReadFile(target), body);
}

namespace {

// A stop that another thread gives after the run began but before the run has set itself up.
class StoppedDuringSetUp : public CCurlHttpFile2 {
public:
    using CCurlHttpFile2::CCurlHttpFile2;
    CCurlHttpBase& reset() override {
        // Set ahead of the inherited reset, which must clear the transfer's state and still leave
        // this stop standing.
        setStop(true);
        return CCurlHttpFile2::reset();
    }
};

}  // namespace

// The server would deliver the whole body, so the run can fail only if the stop given during reset
// is still in force when the transfer starts.
TEST(CurlHttpFile2, StopGivenBeforeTheRunIsSetUpIsKept) {
    TempEnvironment env;
    const std::string body = Pattern(1000);
    LocalHttpServer server;
    ServeBody(server, "/s", body, body.size(), false);
    server.start();
    const fs::path target = env.tempDir() / "s.bin";
    StoppedDuringSetUp download(Wide(target), server.url("/s").c_str(), "", 0, 0, false);
    EXPECT_FALSE(download.run());
    EXPECT_EQ(download.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(fs::exists(target));
}
