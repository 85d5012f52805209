/*
 * Runs uploads against a local HTTP server and checks both what the server received and what the
 * client object reports. The success case writes files to a temporary folder, adds them as parts,
 * runs the upload twice and compares each part byte for byte. The others provoke one failure each:
 * a file that cannot be added, a listener that refuses, and a server that does not answer in time.
 * In each, the order is to create the object, add the parts, run, and then read the error text or
 * code.
 */
#include "net/curl_http_upload.h"

#include "foundation/text_conversion.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

namespace fs = std::filesystem;
using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;

namespace {

std::wstring Wide(const fs::path& path) { return Utf82W(path.string()); }

// The i / 251 term shifts the pattern, so it does not simply repeat every 256 bytes: byte 0 is 0
// and byte 256 is 1 (1792 + 1, cut to eight bits). Blocks that are lost or swapped therefore show
// up, and zero bytes reveal any handling of the data as C text.
std::string Binary(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The temporary stream is closed at the end of the statement, so the file is complete when an
// upload opens it.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(CurlHttpUpLoad, FilesArriveAsIntactMultipartParts) {
    TempEnvironment env;
    LocalHttpServer server;
    server.routes().Post(
        "/up", [](const httplib::Request&, httplib::Response& res) { res.set_content("stored", "text/plain"); });
    server.start();

    const std::string drawing = Binary(300000);
    const fs::path drawingPath = env.tempDir() / "图纸 1.dwg";
    const fs::path notePath = env.tempDir() / "note.txt";
    const fs::path emptyPath = env.tempDir() / "empty.bin";
    Write(drawingPath, drawing);
    // The text ends in a line break of its own, right before the one that multipart puts ahead of
    // the boundary; one dropped or added would change the content.
    Write(notePath, "说明\r\n");
    Write(emptyPath, "");

    CCurlHttpUpLoad upload(server.url("/up").c_str(), "", 0, 0, false);
    ASSERT_TRUE(upload.addFile(L"file", Wide(drawingPath)));
    ASSERT_TRUE(upload.addFile(L"备注", Wide(notePath)));
    ASSERT_TRUE(upload.addFile(L"empty", Wide(emptyPath)));
    for (int run = 0; run < 2; ++run) {  // a second run sends the same parts again
        ASSERT_TRUE(upload.run()) << W2Utf8(upload.GetErr());
        EXPECT_EQ(std::string(upload.getRespData()), "stored");

        // The last request is the one this run made, so the second pass checks the resent parts
        // and not the first ones.
        const httplib::Request received = server.requests().back();
        ASSERT_TRUE(received.is_multipart_form_data());
        ASSERT_EQ(received.files.size(), 3u);
        const auto& file = received.files.find("file")->second;
        EXPECT_EQ(file.filename, "图纸 1.dwg");
        EXPECT_EQ(file.content, drawing);
        const auto& note = received.files.find("备注")->second;
        EXPECT_EQ(note.filename, "note.txt");
        EXPECT_EQ(note.content, "说明\r\n");
        EXPECT_EQ(received.files.find("empty")->second.content, "");
    }
}

TEST(CurlHttpUpLoad, FilesThatCannotBeAddedAreReportedWithTheirPath) {
    TempEnvironment env;
    CCurlHttpUpLoad upload;
    const std::wstring missing = Wide(env.tempDir() / "missing.dwg");
    EXPECT_FALSE(upload.addFile(L"file", missing));
    // The number is the errno of the failed open: 2 is ENOENT.
    EXPECT_EQ(std::wstring(upload.GetErr()), L"Err:open,2," + missing);

    // With the trailing slash nothing is left after the last separator, so the missing name is
    // reported instead of an open error.
    const std::wstring folderPath = Wide(env.tempDir()) + L"/";
    EXPECT_FALSE(upload.addFile(L"file", folderPath));
    EXPECT_EQ(std::wstring(upload.GetErr()), L"Err:filename empty,%d," + folderPath);

    // Without the slash the folder's own name passes as a file name, and the failure comes from
    // opening it: 21 is EISDIR on Linux.
    const std::wstring folder = Wide(env.tempDir());
    EXPECT_FALSE(upload.addFile(L"file", folder));
    EXPECT_EQ(std::wstring(upload.GetErr()), L"Err:open,21," + folder);
    EXPECT_EQ(upload.getPartCount(), 0u);
}

TEST(CurlHttpUpLoad, ListenerThatDisagreesAbortsTheUpload) {
    TempEnvironment env;
    LocalHttpServer server;
    server.routes().Post(
        "/up", [](const httplib::Request&, httplib::Response& res) { res.set_content("stored", "text/plain"); });
    server.start();
    const fs::path path = env.tempDir() / "a.bin";
    Write(path, Binary(5000));

    struct Refusing : CCurlHttpUpLoadInterface {
        uint64_t OnRead(CCurlHttpUpLoadPart* part, uint64_t bytesRead) override {
            seenPath = part->filePath;
            // Answering with any count other than the one passed in is the refusal; here it is one
            // too many.
            return bytesRead + 1;
        }
        std::wstring seenPath;
    } refusing;
    // Declared after the listener, so it is destroyed first and does not outlive the object it
    // points to.
    CCurlHttpUpLoad upload(server.url("/up").c_str(), "", 0, 0, false);
    upload.setListener(&refusing);
    ASSERT_TRUE(upload.addFile(L"file", Wide(path)));
    EXPECT_FALSE(upload.run());
    EXPECT_EQ(upload.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(refusing.seenPath, Wide(path));
}

TEST(CurlHttpUpLoad, TheTimeOutGivenEndsAStalledUpload) {
    TempEnvironment env;
    LocalHttpServer server;
    server.routes().Post("/up", [&](const httplib::Request&, httplib::Response& res) {
        server.holdUntilReleased();  // never answers while the client waits
        res.set_content("late", "text/plain");
    });
    server.start();
    const fs::path path = env.tempDir() / "plan.dwg";
    Write(path, Binary(1000));

    // The 300 is the time-out under test; the other uploads that run pass 0 here.
    CCurlHttpUpLoad upload(server.url("/up").c_str(), "", 0, 300, false);
    ASSERT_TRUE(upload.addFile(L"file", Wide(path)));
    // Run on a second thread so that this one can watch the clock and release the server. The
    // future is declared after the upload, and its destructor waits for the thread, so the
    // captured reference stays valid.
    auto finished = std::async(std::launch::async, [&] { return upload.run(); });
    // A cap only so that an upload that ignores its time-out fails instead of hanging.
    if (finished.wait_for(std::chrono::seconds(20)) != std::future_status::ready) server.release();
    // Waits for the run to end, so the code read next is its final one.
    EXPECT_FALSE(finished.get());
    EXPECT_EQ(upload.getLastCode(), CURLE_OPERATION_TIMEDOUT);
}
