#include "drawing/tangent/https_service_conversion.h"

#include "foundation/aes256.h"
#include "foundation/base64_ex.h"
#include "foundation/md5_text.h"
#include "foundation/text_conversion.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;
using velmora::testing::TestCertificates;

namespace {

const std::wstring kSignKey = L"test-signing-key";

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

// What the service computes: the MD5 (upper case) of the members but "sign", written compactly
// in name order, followed by the signing key.
std::string ExpectedSign(const Json::Value& body) {
    std::string text = "{";
    for (const auto& name : body.getMemberNames()) {  // jsoncpp keeps names sorted
        if (name == "sign") continue;
        if (text.size() > 1) text += ",";
        text += "\"" + name + "\":\"" + body[name].asString() + "\"";
    }
    text += "}" + W2Utf8(kSignKey);
    return Md5HexOfText(text.data(), text.size(), 0);
}

// The HTTPS conversion service: replies are JSON texts chosen by the members below; addresses
// in them are encrypted as the service does.
struct FakeService {
    explicit FakeService(const TestCertificates& certs) : server(certs) {}

    std::string Encrypt(const std::string& address) const {
        const auto cipher = CAes256().EncryptCbc(address, CTangent2T3ByQM::BuildReplyKey(keyText),
                                                 CTangent2T3ByQM::BuildReplyIv(keyText));
        return CBase64Ex().Encode(cipher.data(), cipher.size());
    }

    void Start() {
        server.routes().Post("/oss/getSignUrl", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                signReply.empty() ? R"({"code":200,"msg":"ok","sign_url":")" + uploadAddress + "\"}" : signReply,
                "application/json");
        });
        server.routes().Put("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            uploaded = req.body;
            res.status = uploadStatus;
        });
        server.routes().Post("/file/uploadSuccessNotify", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":")" + notifyCode + R"(","msg":""})", "application/json");
        });
        server.routes().Post("/file/trans", [this](const httplib::Request&, httplib::Response& res) {
            const std::string status = queries < statuses.size() ? statuses[queries] : statuses.back();
            ++queries;
            res.set_content(
                R"({"code":"200","msg":"","file_trans":)" + status + R"(,"down_url":")" + resultAddress + "\"}",
                "application/json");
        });
        server.routes().Get("/result", [this](const httplib::Request&, httplib::Response& res) {
            res.status = resultStatus;
            res.set_content(result, "application/octet-stream");
        });
        server.start();
        uploadAddress = Encrypt(server.url("/upload"));
        resultAddress = Encrypt(server.url("/result"));
    }

    std::vector<httplib::Request> Requests(const std::string& path) const {
        std::vector<httplib::Request> found;
        for (const auto& request : server.requests()) {
            if (request.path == path) found.push_back(request);
        }
        return found;
    }

    LocalHttpServer server;
    std::string keyText = "A test's own reply key text: sixty-three characters, no secret.";
    std::string uploadAddress;
    std::string resultAddress;
    std::string signReply;
    std::string notifyCode = "200";
    std::vector<std::string> statuses{"2"};
    size_t queries = 0;
    int uploadStatus = 200;
    int resultStatus = 200;
    std::string result = "T3 drawing";
    std::string uploaded;
};

struct Outcome {
    int32_t code = 0;
    std::vector<int> reports;
    std::vector<uint32_t> sleeps;
};

class TangentByQM : public ::testing::Test {
protected:
    TangentByQM() : certs_(env_.root()) {
        source_ = env_.root() / "tangent.dwg";
        target_ = env_.root() / "cache" / "vidizeruvu_t3_x.dwg";
        WriteFile(source_, "source drawing bytes");
    }

    Outcome Convert(
        FakeService& service, std::function<bool(int)> answer = [](int) { return true; }, bool trustTestCa = true) {
        Outcome run;
        TangentSettings settings;
        settings.replyKeyText = service.keyText;
        settings.serviceUrl = Utf82W(service.server.url(""));
        if (trustTestCa) settings.caFile = certs_.caFile().string();
        settings.sleep = [&run](uint32_t ms) { run.sleeps.push_back(ms); };
        // A still clock: transfers never stop to ask for progress between the reports checked here.
        settings.clock = [] { return std::chrono::steady_clock::time_point{}; };
        CTangent2T3ByQM converter(settings);
        converter.SetAppInfo(L"user-7", L"3.2.1", kSignKey);
        EXPECT_EQ(converter.Init([&](int value) {
            run.reports.push_back(value);
            return answer(value);
        }),
                  0);
        run.code = converter.Convert(Utf82W(source_.string()), Utf82W(target_.string()));
        return run;
    }

    TempEnvironment env_;
    TestCertificates certs_;
    fs::path source_;
    fs::path target_;
};

}  // namespace

TEST_F(TangentByQM, ConvertsThroughSignedRequestsAndDownloadsTheResult) {
    FakeService service(certs_);
    service.statuses = {"1", "0", "2"};
    service.notifyCode = "0200";  // the acknowledgement reads the leading digits
    service.Start();
    const Outcome run = Convert(service);

    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(ReadFile(target_), service.result);
    EXPECT_EQ(service.uploaded, "source drawing bytes");
    EXPECT_EQ(fs::directory_iterator(target_.parent_path())->path(), target_);
    EXPECT_EQ(run.sleeps, (std::vector<uint32_t>{1000, 1000, 1000}));
    ASSERT_GE(run.reports.size(), 7u);
    EXPECT_EQ(std::vector<int>(run.reports.begin(), run.reports.begin() + 6),
              (std::vector<int>{5, 10, 10, 10, 11, 12}));
    EXPECT_EQ(run.reports.back(), 100);

    std::vector<std::string> order;
    for (const auto& request : service.server.requests()) order.push_back(request.method + " " + request.path);
    EXPECT_EQ(order,
              (std::vector<std::string>{"POST /oss/getSignUrl", "PUT /upload", "POST /file/uploadSuccessNotify",
                                        "POST /file/trans", "POST /file/trans", "POST /file/trans", "GET /result"}));

    const std::string fileMd5 = Md5HexOfText("source drawing bytes", 20, 0);
    const std::map<std::string, std::vector<std::string>> members = {
        {"/oss/getSignUrl", {"nonce_str", "sign", "u_id", "version_information"}},
        {"/file/uploadSuccessNotify", {"file_md5", "nonce_str", "sign", "sign_url", "u_id", "version_information"}},
        {"/file/trans", {"nonce_str", "sign", "sign_url", "u_id", "version_information"}},
    };
    std::set<std::string> nonces;
    size_t posts = 0;
    for (const auto& request : service.server.requests()) {
        if (request.method != "POST") continue;
        ++posts;
        EXPECT_EQ(request.get_header_value("Content-Type"), "application/json");
        const Json::Value body = Parse(request.body);
        EXPECT_EQ(body.getMemberNames(), members.at(request.path)) << request.body;
        EXPECT_EQ(body["sign"].asString(), ExpectedSign(body)) << request.body;
        EXPECT_EQ(body["u_id"].asString(), "user-7");
        EXPECT_EQ(body["version_information"].asString(), "3.2.1");
        const std::string nonce = body["nonce_str"].asString();
        EXPECT_EQ(nonce.size(), 32u);
        EXPECT_EQ(nonce.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                  std::string::npos);
        nonces.insert(nonce);
        if (body.isMember("sign_url")) {
            EXPECT_EQ(body["sign_url"].asString(), service.uploadAddress);
        }
        if (body.isMember("file_md5")) {
            EXPECT_EQ(body["file_md5"].asString(), fileMd5);
        }
    }
    EXPECT_EQ(nonces.size(), posts);
}

TEST_F(TangentByQM, StatusStillRunningEndsAfterNinetyQueries) {
    FakeService service(certs_);
    service.statuses = {"1"};
    service.Start();
    const Outcome run = Convert(service);
    EXPECT_EQ(run.code, CTangent2T3ByQM::kFailed);
    EXPECT_EQ(service.queries, 90u);
    EXPECT_EQ(run.sleeps.size(), 90u);
    EXPECT_EQ(run.reports.back(), 90);
    EXPECT_FALSE(fs::exists(target_));
}

TEST_F(TangentByQM, FailuresLeaveNoTarget) {
    struct Case {
        const char* name;
        std::function<void(FakeService&)> setUp;
        int32_t code;
        size_t puts;  // uploads the service saw
    };
    const Case cases[] = {
        {"reply without msg", [](FakeService& s) { s.signReply = R"({"code":"200","sign_url":"x"})"; }, -1, 0},
        {"sign code not exactly 200",
         [](FakeService& s) { s.signReply = R"({"code":"200 ","msg":"","sign_url":"x"})"; }, -1, 0},
        {"reply not JSON", [](FakeService& s) { s.signReply = "<html>"; }, -1, 0},
        {"reply nested deeper than the reader follows",
         [](FakeService& s) { s.signReply = std::string(1000, '[') + std::string(1000, ']'); }, -1, 0},
        {"upload address does not decrypt",
         [](FakeService& s) { s.signReply = R"({"code":"200","msg":"","sign_url":"QUJD"})"; }, -1, 0},
        {"upload address is a file",
         [](FakeService& s) {
             s.signReply = R"({"code":"200","msg":"","sign_url":")" + s.Encrypt("file:///etc/passwd") + "\"}";
         },
         -1, 0},
        {"notify refused", [](FakeService& s) { s.notifyCode = "500"; }, -1, 1},
        {"status 3", [](FakeService& s) { s.statuses = {"3"}; }, -1, 1},
        {"status -1", [](FakeService& s) { s.statuses = {"-1"}; }, -1, 1},
        {"result address is a file", [](FakeService& s) { s.resultAddress = s.Encrypt("file:///etc/passwd"); }, -1, 1},
        {"result address cut at a zero byte",
         [](FakeService& s) { s.resultAddress = s.Encrypt(s.server.url("/result") + std::string(1, '\0') + "junk"); },
         0, 1},
        {"result missing", [](FakeService& s) { s.resultStatus = 404; }, -1, 1},
        {"upload refused does not matter", [](FakeService& s) { s.uploadStatus = 403; }, 0, 1},
    };
    for (const auto& c : cases) {
        FakeService service(certs_);
        service.Start();  // the handlers read the members when asked, so a case may change them now
        c.setUp(service);
        const Outcome run = Convert(service);
        EXPECT_EQ(run.code, c.code) << c.name;
        EXPECT_EQ(service.Requests("/upload").size(), c.puts) << c.name;
        EXPECT_EQ(fs::exists(target_), c.code == 0) << c.name;
        fs::remove(target_);
        if (fs::exists(target_.parent_path())) {
            EXPECT_TRUE(fs::is_empty(target_.parent_path())) << c.name;
        }
    }
}

TEST_F(TangentByQM, CancelStopsAtTheNextReportAndDuringTheDownload) {
    {
        FakeService service(certs_);
        service.Start();
        const Outcome run = Convert(service, [](int value) { return value != 5; });
        EXPECT_EQ(run.code, CTangent2T3ByQM::kCancelled);
        EXPECT_TRUE(service.Requests("/upload").empty());
    }
    {
        FakeService service(certs_);
        service.result = std::string(1 << 20, 'r');
        service.Start();
        const Outcome run = Convert(service, [](int value) { return value < 90; });
        EXPECT_EQ(run.code, CTangent2T3ByQM::kCancelled);
        EXPECT_FALSE(fs::exists(target_));
    }
}

TEST_F(TangentByQM, UntrustedServiceAndMissingSourceSendNothing) {
    FakeService service(certs_);
    service.Start();
    const Outcome untrusted = Convert(
        service, [](int) { return true; }, false);
    EXPECT_EQ(untrusted.code, CTangent2T3ByQM::kFailed);
    EXPECT_TRUE(service.server.requests().empty());

    fs::remove(source_);
    const Outcome missing = Convert(service);
    EXPECT_EQ(missing.code, CTangent2T3ByQM::kFailed);
    EXPECT_TRUE(missing.reports.empty());
    EXPECT_TRUE(service.server.requests().empty());
}
