/*
 * Uploads small files to a local server with CCurlHttpPut and checks what arrived, or that nothing
 * did. The tests cover a complete upload, sources that cannot be sent and a transfer given up
 * while it waits for its response.
 */
#include "net/curl_http_put.h"

#include "foundation/text_conversion.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using velmora::testing::Event;
using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;

namespace {

std::wstring WriteSource(const TempEnvironment& env, const std::string& bytes) {
    // The space and the non-ASCII letter put the path conversion to the test.
    const auto path = env.root() / "drawing 图.dwg";
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf82W(path.string());
}

}  // namespace

TEST(CurlHttpPut, FileArrivesWholeAtTheAddressAsGiven) {
    TempEnvironment env;
    // The explicit length 2 keeps the zero byte, at which the literal would otherwise end.
    // Handling the body as text would lose the last two of its 300002 bytes.
    const std::string bytes = std::string(300000, 'd') + std::string("\0\xff", 2);
    LocalHttpServer server;
    // A refusal is still a complete response: run() succeeds and the status alone tells of it.
    server.routes().Put("/up", [](const httplib::Request&, httplib::Response& res) { res.status = 403; });
    server.start();

    // A signed address keeps its escapes as the signer wrote them.
    const std::string address = server.url("/up?sig=a%2Fb%3D&x=1+2");
    CCurlHttpPut put(address, "", 0, 0, 0);
    ASSERT_TRUE(put.setFile(WriteSource(env, bytes)));
    ASSERT_TRUE(put.run()) << W2Utf8(put.GetErr());
    EXPECT_EQ(put.responseStatus(), 403);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    // Decoding and re-encoding could turn %2F into a slash or the plus into a space.
    EXPECT_EQ(requests[0].target, "/up?sig=a%2Fb%3D&x=1+2");
    EXPECT_EQ(requests[0].body, bytes);
}

TEST(CurlHttpPut, UnreadableSourceSendsNothing) {
    TempEnvironment env;
    LocalHttpServer server;
    server.start();
    CCurlHttpPut put(server.url("/up"), "", 0, 0, 0);
    const std::wstring missing = Utf82W((env.root() / "missing.dwg").string());
    EXPECT_FALSE(put.setFile(missing));
    EXPECT_NE(std::wstring(put.GetErr()).find(missing), std::wstring::npos);
    // A directory may open for reading, so setFile has to check the file type too.
    EXPECT_FALSE(put.setFile(Utf82W(env.root().string())));
    EXPECT_FALSE(put.run());
    EXPECT_TRUE(server.requests().empty());
}

TEST(CurlHttpPut, NoLongerWantedEndsAWaitingTransfer) {
    TempEnvironment env;
    LocalHttpServer server;
    Event arrived;
    // The handler holds back its response, so the upload is left waiting until the check below
    // answers false.
    server.routes().Put("/up", [&](const httplib::Request&, httplib::Response&) {
        arrived.set();
        server.holdUntilReleased();
    });
    server.start();

    // The total time-out only keeps a broken stop from hanging the test.
    CCurlHttpPut put(server.url("/up"), "", 0, 20000, 0);
    ASSERT_TRUE(put.setFile(WriteSource(env, "bytes")));
    std::atomic<int> asked{0};
    put.setStillWanted([&] {
        ++asked;
        return !arrived.isSet();
    });
    EXPECT_FALSE(put.run());
    // Running into the total time-out would give CURLE_OPERATION_TIMEDOUT instead.
    EXPECT_EQ(put.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_GT(asked.load(), 0);
    server.release();
}
