#include "drawing/tangent/tcp_server_conversion.h"

#include "foundation/md5.h"
#include "foundation/text_conversion.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using velmora::testing::TempEnvironment;

namespace {

std::string Pattern(size_t size, char first = 'a') {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A TCP peer on 127.0.0.1 that takes one client and hands every line it receives to a handler,
// which answers through Send and may read the bytes that follow a line.
class LineServer {
public:
    using Handler = std::function<void(LineServer&, const std::string& line)>;

    explicit LineServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the test server cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~LineServer() {
        ::shutdown(listener_, SHUT_RDWR);
        {
            std::lock_guard lock(mutex_);
            if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
        }
        thread_.join();
        ::close(listener_);
        if (client_ >= 0) ::close(client_);
    }

    uint16_t port() const { return port_; }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    void Send(const std::string& bytes) {
        if (!bytes.empty()) ::send(client_, static_cast<const void*>(bytes.data()), bytes.size(), MSG_NOSIGNAL);
    }

    // Sends the bytes in pieces that the client must put together: each waits until the
    // previous one has left the socket.
    void SendInPieces(const std::string& bytes, size_t pieceSize) {
        for (size_t at = 0; at < bytes.size(); at += pieceSize) {
            Send(bytes.substr(at, pieceSize));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string ReadBytes(size_t count) {
        std::string bytes;
        while (bytes.size() < count) {
            const size_t take = std::min(count - bytes.size(), buffered_.size());
            bytes += buffered_.substr(0, take);
            buffered_.erase(0, take);
            if (bytes.size() < count && !Fill()) break;
        }
        return bytes;
    }

    void CloseClient() { ::shutdown(client_, SHUT_RDWR); }

private:
    bool Fill() {
        char buffer[65536];
        const ssize_t count = ::recv(client_, static_cast<void*>(buffer), sizeof buffer, 0);
        if (count <= 0) return false;
        buffered_.append(buffer, static_cast<size_t>(count));
        return true;
    }

    void Serve() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        {
            std::lock_guard lock(mutex_);
            client_ = client;
        }
        const int noDelay = 1;
        ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        for (;;) {
            const size_t end = buffered_.find("\r\n");
            if (end == std::string::npos) {
                if (!Fill()) return;
                continue;
            }
            const std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 2);
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            handler_(*this, line);
        }
    }

    Handler handler_;
    int listener_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::string buffered_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

std::vector<std::string> Fields(const std::string& line) {
    return CTangent2T3ByZR::SplitText(line.substr(line.find('}') + 2), ',');
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The conversion server's side of the protocol; members choose its behaviour.
struct ConversionServer {
    bool holdsSource = false;
    std::string sourceOpenReply = "0 5,x";
    std::string createReply = "0 6,131072,x";
    int notReadyPolls = 0;
    std::string result = "converted";
    std::string resultOpenReply;  // empty: "0 9,<size>,x"
    size_t getPiece = 131072;
    std::string getReplyOverride;  // answers every "Get" when not empty
    size_t splitPieces = 0;        // send each "Get" reply in pieces of this size
    bool silentOnGet = false;
    std::string uploaded;

    void operator()(LineServer& peer, const std::string& line) {
        if (StartsWith(line, "Open ") && line.find("Finished\\") != std::string::npos) {
            if (notReadyPolls > 0) {
                --notReadyPolls;
                peer.Send("-2\r\n");
            } else {
                peer.Send((resultOpenReply.empty() ? "0 9," + std::to_string(result.size()) + ",x" : resultOpenReply) +
                          "\r\n");
            }
        } else if (StartsWith(line, "Open ")) {
            peer.Send((holdsSource ? sourceOpenReply : "-2") + "\r\n");
        } else if (StartsWith(line, "Create ")) {
            peer.Send(createReply + "\r\n");
        } else if (StartsWith(line, "Put ")) {
            uploaded += peer.ReadBytes(std::stoul(Fields(line)[2]));
            peer.Send("0\r\n");
        } else if (StartsWith(line, "Get ")) {
            if (silentOnGet) return;
            if (!getReplyOverride.empty()) return peer.Send(getReplyOverride);
            const size_t offset = std::stoul(Fields(line)[1]);
            const std::string data = result.substr(offset, getPiece);
            const std::string reply = "0 " + std::to_string(data.size()) + "\r\n" + data;
            splitPieces ? peer.SendInPieces(reply, splitPieces) : peer.Send(reply);
        } else if (StartsWith(line, "Close ")) {
            peer.Send("0\r\n");
        } else {
            peer.Send("-1 unknown\r\n");
        }
    }
};

struct Outcome {
    int32_t code = 0;
    std::vector<int> reports;
    std::vector<uint32_t> sleeps;
    std::vector<std::string> lines;
};

class TangentByZR : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = env_.root() / "work";
        fs::create_directories(folder_);
        source_ = folder_ / "plan.dwg";
        target_ = folder_ / "cache" / "t3.dwg";
        fs::create_directories(target_.parent_path());
    }

    TangentSettings Settings(uint16_t port, Outcome& run) {
        TangentSettings settings;
        settings.serverPort = port;
        settings.sleep = [&run](uint32_t ms) { run.sleeps.push_back(ms); };
        // A still clock: waits ask for progress only where a test moves the clock.
        settings.clock = [] { return std::chrono::steady_clock::time_point{}; };
        return settings;
    }

    Outcome Convert(
        ConversionServer& script, const std::string& source,
        std::function<bool(int)> answer = [](int) { return true; }) {
        WriteFile(source_, source);
        LineServer server([&script](LineServer& peer, const std::string& line) { script(peer, line); });
        Outcome run;
        {
            CTangent2T3ByZR converter(Settings(server.port(), run));
            EXPECT_EQ(converter.Init([&](int value) {
                run.reports.push_back(value);
                return answer(value);
            }),
                      0);
            run.code = converter.Convert(Utf82W(source_.string()), Utf82W(target_.string()));
        }
        run.lines = server.lines();
        return run;
    }

    // Nothing but the target (when there is one) is left in the cache folder.
    void ExpectNoPartialFiles() {
        for (const auto& entry : fs::directory_iterator(target_.parent_path())) {
            EXPECT_EQ(entry.path(), target_) << "left behind: " << entry.path();
        }
    }

    TempEnvironment env_;
    fs::path folder_;
    fs::path source_;
    fs::path target_;
};

std::string Md5Of(const std::string& bytes) {
    uint8_t digest[16];
    Md5Buffer(bytes.data(), static_cast<uint32_t>(bytes.size()), digest);
    char text[33];
    Md5ToHex(digest, text, sizeof text, 1);
    return text;
}

}  // namespace

TEST(TangentByZRReplies, SplitAndParse) {
    using V = std::vector<std::string>;
    EXPECT_EQ(CTangent2T3ByZR::SplitText("", ','), V{});
    EXPECT_EQ(CTangent2T3ByZR::SplitText("a,,b,", ','), (V{"a", "", "b"}));
    EXPECT_EQ(CTangent2T3ByZR::SplitText(",a", ','), (V{"", "a"}));

    struct Case {
        std::string line;
        int32_t code;
        V fields;
    };
    const Case cases[] = {
        {"0 7,131072,x", 0, {"7", "131072", "x"}},
        {"-2", -2, {}},
        {"0  7,8,9", 0, {}},  // two blanks: the fields are the empty piece between them
        {"", CTangent2T3ByZR::kNoAnswer, {}},
        {"12abc 1", 12, {"1"}},
        {"0 1,2 extra", 0, {"1", "2"}},
    };
    for (const auto& c : cases) {
        V fields{"stale"};
        EXPECT_EQ(CTangent2T3ByZR::ParseReply(c.line, &fields), c.code) << c.line;
        if (c.code != CTangent2T3ByZR::kNoAnswer) {
            EXPECT_EQ(fields, c.fields) << c.line;
        }
    }
}

TEST_F(TangentByZR, UploadsInChunksPollsAndFetchesTheResult) {
    ConversionServer script;
    script.notReadyPolls = 2;
    script.result = Pattern(200000, 'A');
    const std::string source = Pattern(300000);
    const Outcome run = Convert(script, source);

    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(ReadFile(target_), script.result);
    EXPECT_EQ(script.uploaded, source);
    ExpectNoPartialFiles();

    const std::string id = "{" + CTangent2T3ByZR::ReadClientId() + "}";
    const std::string md5 = Md5Of(source);
    const std::vector<std::string> expected = {
        "Open " + id + "," + md5 + ".dwg",
        "Create " + id + ",300000," + md5 + ",131072," + md5 + ".dwg",
        "Put " + id + ",6,0,131072",
        "Put " + id + ",6,1,131072",
        "Put " + id + ",6,2,37856",
        "Close " + id + ",6",
        "Open " + id + ",Finished\\" + md5 + "_T3.dwg",
        "Open " + id + ",Finished\\" + md5 + "_T3.dwg",
        "Open " + id + ",Finished\\" + md5 + "_T3.dwg",
        "Get " + id + ",9,0,131072",
        "Get " + id + ",9,131072,131072",
        "Close " + id + ",9",
    };
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(run.reports, (std::vector<int>{35, 38, 41, 89, 100, 100}));
    EXPECT_EQ(run.sleeps, (std::vector<uint32_t>{2000, 2000}));
}

TEST_F(TangentByZR, HeldSourceIsNotUploadedAndEmptyFilesTravelWithoutChunks) {
    ConversionServer held;
    held.holdsSource = true;
    Outcome run = Convert(held, "drawing");
    EXPECT_EQ(run.code, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_TRUE(StartsWith(run.lines[1], "Close ")) << run.lines[1];
    EXPECT_TRUE(StartsWith(run.lines[2], "Open ")) << run.lines[2];

    ConversionServer bare;  // code 0 alone: held, with no handle to close
    bare.holdsSource = true;
    bare.sourceOpenReply = "0";
    run = Convert(bare, "drawing");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(StartsWith(run.lines[1], "Open ")) << run.lines[1];

    ConversionServer empty;
    empty.result.clear();
    run = Convert(empty, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(fs::exists(target_));
    EXPECT_EQ(fs::file_size(target_), 0u);
    for (const auto& line : run.lines) {
        EXPECT_FALSE(StartsWith(line, "Put ") || StartsWith(line, "Get ")) << line;
    }
    EXPECT_NE(run.lines[1].find(",0,"), std::string::npos) << run.lines[1];
}

TEST_F(TangentByZR, SplitRepliesArePutTogetherInOrder) {
    ConversionServer script;
    script.result = Pattern(5000, 'k');
    script.getPiece = 1500;
    script.splitPieces = 700;  // header and data arrive in several pieces
    const Outcome run = Convert(script, "src");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(ReadFile(target_), script.result);
    std::vector<std::string> gets;
    for (const auto& line : run.lines) {
        if (StartsWith(line, "Get ")) gets.push_back(Fields(line)[1]);
    }
    EXPECT_EQ(gets, (std::vector<std::string>{"0", "1500", "3000", "4500"}));
}

TEST_F(TangentByZR, ResultNeverReadyEndsAfterTwentyNinePolls) {
    ConversionServer script;
    script.holdsSource = true;
    script.notReadyPolls = 1000;
    const Outcome run = Convert(script, "src");
    EXPECT_EQ(run.code, CTangent2T3ByZR::kNotOnServer);
    EXPECT_FALSE(fs::exists(target_));
    std::vector<int> expected{35, 38, 41, 45, 48, 51, 55, 58, 61, 65, 68};
    expected.resize(30, 70);
    EXPECT_EQ(run.reports, expected);
    EXPECT_EQ(run.sleeps, std::vector<uint32_t>(29, 2000));
}

TEST_F(TangentByZR, WrongAnswersFailWithoutATarget) {
    struct Case {
        const char* name;
        std::function<void(ConversionServer&)> setUp;
        int32_t code;
    };
    const Case cases[] = {
        {"chunk size 0", [](ConversionServer& s) { s.createReply = "0 6,0,x"; }, CTangent2T3ByZR::kNoAnswer},
        {"create too few fields", [](ConversionServer& s) { s.createReply = "0 6,131072"; },
         CTangent2T3ByZR::kNoAnswer},
        {"create refused", [](ConversionServer& s) { s.createReply = "-7 busy"; }, -7},
        {"result larger than 2 GiB", [](ConversionServer& s) { s.resultOpenReply = "0 9,3000000000,x"; },
         CTangent2T3ByZR::kNoAnswer},
        {"negative result size", [](ConversionServer& s) { s.resultOpenReply = "0 9,-5,x"; },
         CTangent2T3ByZR::kNoAnswer},
        {"get announces more than remains",
         [](ConversionServer& s) { s.getReplyOverride = "0 100\r\n" + std::string(100, 'x'); },
         CTangent2T3ByZR::kNoAnswer},
        {"get refused again and again", [](ConversionServer& s) { s.getReplyOverride = "-5\r\n"; },
         CTangent2T3ByZR::kNoAnswer},
        {"garbage line", [](ConversionServer& s) { s.getReplyOverride = "\r\n"; }, CTangent2T3ByZR::kNoAnswer},
    };
    for (const auto& c : cases) {
        ConversionServer script;
        c.setUp(script);
        const Outcome run = Convert(script, "src");
        EXPECT_EQ(run.code, c.code) << c.name;
        EXPECT_FALSE(fs::exists(target_)) << c.name;
        ExpectNoPartialFiles();
        const bool uploadRefused = !script.createReply.empty() && script.createReply != ConversionServer().createReply;
        for (const auto& line : run.lines) {
            if (!uploadRefused) continue;
            EXPECT_FALSE(StartsWith(line, "Put ") || line.find("Finished") != std::string::npos) << c.name;
        }
    }
}

TEST_F(TangentByZR, ResultThatCannotTakeTheTargetsPlaceIsAFailure) {
    fs::create_directories(target_ / "inside");
    ConversionServer script;
    script.result = Pattern(1000, 'A');
    const Outcome run = Convert(script, Pattern(100));
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(fs::is_directory(target_ / "inside"));
    ExpectNoPartialFiles();
}

TEST_F(TangentByZR, SilenceTimesOutAndCancelStopsTheWaitPromptly) {
    ConversionServer silent;
    silent.silentOnGet = true;
    WriteFile(source_, "src");
    {
        LineServer server([&silent](LineServer& peer, const std::string& line) { silent(peer, line); });
        Outcome run;
        TangentSettings settings = Settings(server.port(), run);
        settings.receiveTimeoutMs = 30;
        CTangent2T3ByZR converter(settings);
        converter.Init([](int) { return true; });
        EXPECT_EQ(converter.Convert(Utf82W(source_.string()), Utf82W(target_.string())), CTangent2T3ByZR::kNoAnswer);
        EXPECT_FALSE(fs::exists(target_));
    }
    {
        LineServer server([&silent](LineServer& peer, const std::string& line) { silent(peer, line); });
        Outcome run;
        TangentSettings settings = Settings(server.port(), run);  // the full 30 s receive time-out
        settings.clock = [t = std::chrono::steady_clock::time_point{}]() mutable {
            return t += std::chrono::seconds(1);
        };
        CTangent2T3ByZR converter(settings);
        int previous = -1;
        converter.Init([&previous](int value) {
            const bool repeated = value == previous;
            previous = value;
            return !repeated;
        });
        const auto started = std::chrono::steady_clock::now();
        // The silent "Get" makes the wait ask again with the last value, 35, which is refused.
        EXPECT_EQ(converter.Convert(Utf82W(source_.string()), Utf82W(target_.string())), CTangent2T3ByZR::kNotOnServer);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

TEST_F(TangentByZR, ConnectionLostInTheMiddleOfAChunk) {
    ConversionServer script;
    script.result = Pattern(1000);
    LineServer* serverSeen = nullptr;
    WriteFile(source_, "src");
    LineServer server([&](LineServer& peer, const std::string& line) {
        if (StartsWith(line, "Get ")) {
            peer.Send("0 1000\r\n" + script.result.substr(0, 400));
            return peer.CloseClient();
        }
        script(peer, line);
    });
    serverSeen = &server;
    Outcome run;
    CTangent2T3ByZR converter(Settings(serverSeen->port(), run));
    converter.Init([](int) { return true; });
    EXPECT_NE(converter.Convert(Utf82W(source_.string()), Utf82W(target_.string())), 0);
    EXPECT_FALSE(fs::exists(target_));
    ExpectNoPartialFiles();
}

TEST_F(TangentByZR, MissingSourceAndMissingServer) {
    Outcome run;
    CTangent2T3ByZR unreachable(Settings(1, run));  // nothing listens on port 1
    EXPECT_EQ(unreachable.Init([](int) { return true; }), -1);
    EXPECT_EQ(unreachable.Convert(Utf82W((folder_ / "absent.dwg").string()), Utf82W(target_.string())), -1);
    WriteFile(source_, "src");
    EXPECT_EQ(unreachable.Convert(Utf82W(source_.string()), Utf82W(target_.string())), CTangent2T3ByZR::kNoAnswer);
    EXPECT_FALSE(fs::exists(target_));
}

TEST_F(TangentByZR, ClientIdIsTheMachineGuidInUpperCase) {
    std::ifstream file("/etc/machine-id");
    std::string id;
    if (!(file >> id) || id.size() != 32) {
        EXPECT_EQ(CTangent2T3ByZR::ReadClientId(), "FA8EABEE-B79A-44ED-A140-667882E8F5DC");
        return;
    }
    for (auto& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(CTangent2T3ByZR::ReadClientId(), id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
                                                   id.substr(16, 4) + "-" + id.substr(20));
}
