// The partner libraries' HTTP client against real servers on 127.0.0.1: what it refuses to
// take from a service.
#include "platform/partners/common/https_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

namespace velmora::partners {
namespace {

class HttpsClient : public ::testing::Test {
protected:
    HttpsClient() : certificates_(environment_.root()), secure_(certificates_) {
        ::setenv("VELMORA_CA_FILE", certificates_.caFile().c_str(), 1);
        plain_.routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("plain page", "text/plain");
        });
        plain_.start();
        secure_.routes().Get("/size/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.matches[1].str()), 'x'), "text/plain");
        });
        secure_.routes().Get("/to-plain", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(plain_.url("/page"));
        });
        secure_.routes().Get("/to-secure", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(secure_.url("/size/10"));
        });
        secure_.start();
    }
    ~HttpsClient() override { ::unsetenv("VELMORA_CA_FILE"); }

    velmora::testing::TempEnvironment environment_;
    velmora::testing::TestCertificates certificates_;
    velmora::testing::LocalHttpServer plain_;
    velmora::testing::LocalHttpServer secure_;
};

TEST_F(HttpsClient, TakesRepliesUpToTheBoundAndStaysOnHttpsThroughRedirects) {
    struct Case {
        std::string path;
        bool ok;
        std::size_t size;
    };
    const Case cases[] = {
        {"/size/" + std::to_string(kMaxReplyBytes), true, kMaxReplyBytes},
        {"/size/" + std::to_string(kMaxReplyBytes + 1), false, 0},
        {"/size/" + std::to_string(100 * kMaxReplyBytes), false, 0},
        {"/to-secure", true, 10},
        {"/to-plain", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        request.url = secure_.url(c.path);
        const HttpResult result = PerformHttp(request);
        EXPECT_EQ(result.ok, c.ok) << result.error;
        EXPECT_EQ(result.body.size(), c.size);
        EXPECT_EQ(result.error.empty(), c.ok);
    }
    EXPECT_EQ(plain_.requests().size(), 0u);  // the plain page was never asked for
}

}  // namespace
}  // namespace velmora::partners
