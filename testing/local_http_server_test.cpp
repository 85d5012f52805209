#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

#include <gtest/gtest.h>

#include <thread>

using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;
using velmora::testing::TestCertificates;

TEST(LocalHttpServer, ServesPlainHttpOnLoopback) {
    LocalHttpServer server;
    server.routes().Get("/hello",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.start();
    EXPECT_EQ(server.url("/x"), "http://127.0.0.1:" + std::to_string(server.port()) + "/x");

    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/hello");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "hi");
}

TEST(LocalHttpServer, HttpsCertificateVerifiesAgainstTheTestCaOnly) {
    TempEnvironment env;
    TestCertificates certs(env.tempDir());
    TestCertificates otherCa(env.home());
    LocalHttpServer server(certs);
    server.routes().Get("/",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.start();

    httplib::SSLClient trusted("127.0.0.1", server.port());
    trusted.set_ca_cert_path(certs.caFile().c_str());
    trusted.enable_server_certificate_verification(true);
    auto res = trusted.Get("/");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->body, "ok");

    httplib::SSLClient untrusted("127.0.0.1", server.port());
    untrusted.set_ca_cert_path(otherCa.caFile().c_str());
    untrusted.enable_server_certificate_verification(true);
    EXPECT_FALSE(untrusted.Get("/"));
}

TEST(LocalHttpServer, HeldHandlerAnswersWhenReleased) {
    LocalHttpServer server;
    velmora::testing::Event entered;
    bool releasedByTest = false;
    server.routes().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        entered.set();
        releasedByTest = server.holdUntilReleased();
        res.set_content("late", "text/plain");
    });
    server.start();

    std::thread client([&] {
        httplib::Client c("127.0.0.1", server.port());
        auto res = c.Get("/held");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "late");
    });
    ASSERT_TRUE(entered.wait());
    server.release();
    client.join();
    EXPECT_TRUE(releasedByTest);
}
