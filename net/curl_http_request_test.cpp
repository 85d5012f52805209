/*
 * Runs GET and POST requests through the two request classes, mostly against a local server, and
 * checks both ends: what run() and the object report, and what the server received. A test usually
 * registers its routes, starts the server, runs a request and then reads the newest entry of
 * server.requests(). Since run() blocks until the transfer is over, no further waiting is needed.
 * Later tests cover refused schemes, certificates, time-outs and the debugger trace.
 */
#include "net/curl_http_post.h"
#include "net/curl_http_query.h"

#include "foundation/text_conversion.h"
#include "platform/win32/debug_output.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;
using velmora::testing::TestCertificates;

namespace {

// Registers the same fixed answer for GET and POST. The handler keeps its own copies of status and
// body, because it runs after this call has returned.
void Echo(LocalHttpServer& server, const std::string& path, int status, const std::string& body) {
    auto handler = [status, body](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "text/plain");
    };
    server.routes().Get(path, handler);
    server.routes().Post(path, handler);
}

std::string Err(CCurlHttpBase& request) { return W2Utf8(request.GetErr()); }

}  // namespace

TEST(CurlHttpRequest, HeaderLinesFollowTheDefaultRule) {
    LocalHttpServer server;
    Echo(server, "/h", 200, "ok");
    server.start();

    CCurlHttpQuery plain(server.url("/h").c_str(), "", 0, 0, false);
    ASSERT_TRUE(plain.run()) << Err(plain);
    CCurlHttpPost json;
    json.setUrl(server.url("/h"));
    json.addHeader("Content-Type: application/json");
    json.setPostData("{}");
    ASSERT_TRUE(json.run()) << Err(json);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const httplib::Request& q = requests[0];
    EXPECT_EQ(q.method, "GET");
    EXPECT_EQ(q.get_header_value("Connection"), "keep-alive");
    EXPECT_EQ(q.get_header_value("Cache-Control"), "no-cache");
    EXPECT_FALSE(q.has_header("User-Agent"));
    EXPECT_FALSE(q.has_header("Accept-Encoding"));
    const httplib::Request& p = requests[1];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.get_header_value("Content-Type"), "application/json");
    // The single added Content-Type line displaces the whole default pair; the two lists are not
    // merged by header name.
    EXPECT_FALSE(p.has_header("Cache-Control"));
    EXPECT_FALSE(p.has_header("Connection"));
    EXPECT_FALSE(p.has_header("User-Agent"));
}

TEST(CurlHttpRequest, FormAndJsonPostsArriveIntact) {
    LocalHttpServer server;
    Echo(server, "/post", 200, "done");
    server.start();
    // Both bodies have to travel byte for byte. The raw literal keeps the doubled backslashes, and
    // the form mixes percent escapes, a plus sign and unescaped UTF-8, so an encoding or decoding
    // step on the way would show.
    struct Case {
        const char* contentType;
        std::string body;
    } cases[] = {
        {"Content-Type: application/json", R"({"name":"图纸 一","path":"C:\\Users\\张三\\a.dwg","n":1})"},
        {"Content-Type: application/x-www-form-urlencoded", "a=%E4%B8%AD%E6%96%87&b=x+y&c=中文"},
    };
    for (const Case& c : cases) {
        CCurlHttpPost post(server.url("/post").c_str(), "", 0, 0, false);
        post.addHeader(c.contentType);
        post.setPostData(c.body);
        ASSERT_TRUE(post.run()) << Err(post);
        EXPECT_EQ(std::string(post.getRespData()), "done");
        const httplib::Request received = server.requests().back();
        EXPECT_EQ(received.body, c.body);
        EXPECT_EQ("Content-Type: " + received.get_header_value("Content-Type"), c.contentType);
    }
}

TEST(CurlHttpRequest, AnyCompleteResponseIsASuccessWithItsBody) {
    LocalHttpServer server;
    const std::string page = "<html>not here</html>";
    Echo(server, "/missing", 404, page);
    Echo(server, "/broken", 500, "oops");
    server.start();

    // An object that has never run must still hand out a usable empty string, not a null pointer.
    CCurlHttpQuery fresh;
    EXPECT_STREQ(fresh.getRespData(), "");
    EXPECT_EQ(fresh.getRespSize(), 0u);

    CCurlHttpQuery missing(server.url("/missing").c_str(), "", 0, 0, false);
    // The status code plays no part in the result: a 404 that arrives completely counts as done,
    // keeps its 21-byte page and leaves no error text.
    EXPECT_TRUE(missing.run());
    EXPECT_TRUE(missing.isDone());
    EXPECT_EQ(missing.getRespSize(), page.size());
    EXPECT_EQ(std::string(missing.getRespData()), page);
    EXPECT_EQ(Err(missing), "");

    CCurlHttpPost broken(server.url("/broken").c_str(), "", 0, 0, false);
    EXPECT_TRUE(broken.run());
    std::string taken;
    broken.takeRespData(taken);
    EXPECT_EQ(taken, "oops");
    EXPECT_EQ(broken.getRespSize(), 0u);
}

TEST(CurlHttpRequest, SecondRunStartsCleanAndKeepsTheConfiguration) {
    int calls = 0;
    LocalHttpServer server;
    server.routes().Get("/n", [&](const httplib::Request&, httplib::Response& res) {
        // The second answer is shorter than the first, so leftovers show: appended to the old body
        // it would read "first answer2".
        res.set_content(++calls == 1 ? "first answer" : "2", "text/plain");
    });
    server.start();

    CCurlHttpQuery query(server.url("/n").c_str(), "", 0, 0, false);
    query.addHeader("X-Token: abc");
    ASSERT_TRUE(query.run());
    EXPECT_EQ(std::string(query.getRespData()), "first answer");
    ASSERT_TRUE(query.run());
    EXPECT_EQ(std::string(query.getRespData()), "2");

    for (const httplib::Request& r : server.requests()) {
        EXPECT_EQ(r.get_header_value("X-Token"), "abc");
        EXPECT_FALSE(r.has_header("Cache-Control"));
    }

    // With the default lines, a header list that grew on each run would send Cache-Control twice
    // the second time.
    CCurlHttpQuery defaults(server.url("/n").c_str(), "", 0, 0, false);
    ASSERT_TRUE(defaults.run());
    ASSERT_TRUE(defaults.run());
    EXPECT_EQ(server.requests().back().get_header_value_count("Cache-Control"), 1u);
}

TEST(CurlHttpRequest, AddressIsEscapedAndPostDataEndsAtAZeroByte) {
    LocalHttpServer server;
    // The route is written in decoded form, which cpp-httplib matches against, while target keeps
    // the escaped form, with 图 as its three UTF-8 bytes %E5%9B%BE.
    Echo(server, "/a b/图.txt", 200, "x");
    server.start();

    CCurlHttpPost post;
    post.setUrl(server.url("/a b/图.txt"));
    // The length 12 covers 6 letters, the zero byte and 5 more letters. Without it the std::string
    // itself would end at the zero and the check on the body would prove nothing.
    post.setPostData(std::string("before\0after", 12));
    ASSERT_TRUE(post.run()) << Err(post);
    const httplib::Request received = server.requests().back();
    EXPECT_EQ(received.target, "/a%20b/%E5%9B%BE.txt");
    EXPECT_EQ(received.body, "before");
}

TEST(CurlHttpRequest, UrlOverrideIsSentInsteadOfTheUrl) {
    LocalHttpServer server;
    // /unused has no route. A 404 from there would still make run() true, so it is the body that
    // shows which address was fetched.
    Echo(server, "/real", 200, "real");
    server.start();
    CCurlHttpQuery query(server.url("/unused").c_str(), "", 0, 0, false);
    query.setUrlOverride(server.url("/real"));
    EXPECT_EQ(query.getCurUrl(), server.url("/real"));
    ASSERT_TRUE(query.run());
    EXPECT_EQ(std::string(query.getRespData()), "real");
}

TEST(CurlHttpRequest, OnlyHttpAndHttpsAddressesAreOpened) {
    TempEnvironment env;
    const std::string secret = (env.tempDir() / "secret.txt").string();
    FILE* f = std::fopen(secret.c_str(), "w");
    std::fputs("secret", f);
    std::fclose(f);
    for (const std::string& url : {"file://" + secret, std::string("ftp://127.0.0.1:1/x"),
                                   std::string("dict://127.0.0.1:1/x"), std::string("gopher://127.0.0.1:1/")}) {
        CCurlHttpQuery query(url.c_str(), "", 0, 0, false);
        EXPECT_FALSE(query.run()) << url;
        // This code separates a refusal by scheme from a failed connection, which libcurl reports
        // as CURLE_COULDNT_CONNECT.
        EXPECT_EQ(query.getLastCode(), CURLE_UNSUPPORTED_PROTOCOL) << url;
        EXPECT_EQ(Err(query), "Unsupported protocol") << url;
        EXPECT_EQ(query.getRespSize(), 0u);
    }
}

TEST(CurlHttpRequest, RedirectsAreNotFollowed) {
    LocalHttpServer server;
    server.routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
        res.set_content("moved", "text/plain");
    });
    server.start();
    CCurlHttpQuery query(server.url("/moved").c_str(), "", 0, 0, false);
    // The redirect answer is a complete response like any other, so run() succeeds and the body is
    // that of /moved itself.
    ASSERT_TRUE(query.run());
    EXPECT_EQ(std::string(query.getRespData()), "moved");
}

TEST(CurlHttpRequest, HttpsPeerIsVerifiedAgainstTheGivenOrTheSystemCertificates) {
    TempEnvironment env;
    TestCertificates certs(env.tempDir());
    LocalHttpServer server(certs);
    Echo(server, "/s", 200, "secure");
    server.start();

    CCurlHttpQuery trusted(server.url("/s").c_str(), certs.caFile().c_str(), 0, 0, false);
    ASSERT_TRUE(trusted.run()) << Err(trusted);
    EXPECT_EQ(std::string(trusted.getRespData()), "secure");

    // An empty CA file means the system's trusted certificates, which do not know the test CA.
    CCurlHttpQuery untrusted(server.url("/s").c_str(), "", 0, 0, false);
    EXPECT_FALSE(untrusted.run());
    EXPECT_EQ(untrusted.getLastCode(), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(untrusted.getRespSize(), 0u);

    // A CA that did not sign the server certificate is refused as well.
    TestCertificates otherCa(env.home());
    CCurlHttpQuery wrongCa(server.url("/s").c_str(), otherCa.caFile().c_str(), 0, 0, false);
    EXPECT_FALSE(wrongCa.run());
}

TEST(CurlHttpRequest, TotalTimeOutEndsAnUnansweredRequest) {
    LocalHttpServer server;
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        server.holdUntilReleased();
        res.set_content("late", "text/plain");
    });
    server.start();
    // 300 limits the whole transfer in milliseconds; the connect limit before it stays 0. The
    // server takes the request but holds the answer back, so the total limit is what ends it.
    CCurlHttpQuery query(server.url("/slow").c_str(), "", 0, 300, false);
    EXPECT_FALSE(query.run());
    EXPECT_EQ(query.getLastCode(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(Err(query), "Timeout was reached");
    EXPECT_FALSE(query.isDone());
    // Lets the handler return; it has been blocked in holdUntilReleased() since the request came
    // in.
    server.release();
}

namespace {

// A request whose write step refuses the body with a text of its own.
class RefusingQuery : public CCurlHttpQuery {
public:
    using CCurlHttpQuery::CCurlHttpQuery;
    // libcurl ends a transfer with CURLE_WRITE_ERROR when the write step reports a count other
    // than the one it was given, and UINT64_MAX cannot be the length of a real block.
    uint64_t onWrite(const char*, uint64_t, uint64_t) override {
        setErrorText(L"disk full,写入失败");
        return UINT64_MAX;
    }
};

}  // namespace

TEST(CurlHttpRequest, StepTextComesBeforeLibcurlText) {
    LocalHttpServer server;
    Echo(server, "/body", 200, "some body");
    server.start();
    RefusingQuery query(server.url("/body").c_str(), "", 0, 0, false);
    EXPECT_FALSE(query.run());
    EXPECT_EQ(query.getLastCode(), CURLE_WRITE_ERROR);
    EXPECT_EQ(Err(query), "disk full,写入失败\r\nFailed writing received data to disk/application");
}

TEST(CurlHttpRequest, TraceWritesStampedTypeLinesEachFollowedByALineEnd) {
    LocalHttpServer server;
    Echo(server, "/t", 200, "traced");
    server.start();
    std::vector<std::wstring> outputs;
    {
        velmora::win32::ScopedDebugCapture capture;
        CCurlHttpQuery query(server.url("/t").c_str(), "", 0, 0, true);
        ASSERT_TRUE(query.run());
        outputs = capture.Texts();
    }

    ASSERT_GE(outputs.size(), 4u);
    ASSERT_EQ(outputs.size() % 2, 0u);
    // Matches for example "20240105 13-07-09.042 Type:2,...". The tail is [\s\S]* and not .*
    // because traced data may contain line ends, which a dot does not match.
    const std::wregex stamped(LR"(^\d{8} \d{2}-\d{2}-\d{2}\.\d{3} Type:(\d+),[\s\S]*)");
    std::wstring headerOut;
    // Outputs come in pairs: the text at an even index, its line end at the odd index after it.
    for (size_t i = 0; i < outputs.size(); i += 2) {
        std::wsmatch m;
        ASSERT_TRUE(std::regex_match(outputs[i], m, stamped)) << W2Utf8(outputs[i]);
        EXPECT_EQ(outputs[i + 1], L"\r\n");
        // 2 is CURLINFO_HEADER_OUT, libcurl's type for the request headers it sends.
        if (m[1] == L"2") headerOut += outputs[i];
    }
    // The request's header block, with the default lines in their order.
    EXPECT_THAT(W2Utf8(headerOut), ::testing::HasSubstr("GET /t HTTP/1.1\r\n"));
    EXPECT_THAT(W2Utf8(headerOut), ::testing::HasSubstr("\r\nConnection: keep-alive\r\nCache-Control: no-cache\r\n"));
}
