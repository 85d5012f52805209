/*
 * Sends a drawing to the conversion server under its MD5 name and fetches the converted result
 * over one TCP connection. Init must come first: it sets the client id, the progress function and
 * the socket that the rest relies on. Convert asks whether the server has the source, uploads it
 * if not, then polls for the result and downloads it. Commands leave through SendAll and replies
 * come through ReadLine, which keeps surplus bytes in pending_ for the data that follows a "Get"
 * reply. Both ask the progress object while they wait, so a cancellation takes effect there.
 */
#include "drawing/tangent/tcp_server_conversion.h"

#include "foundation/format.h"
#include "foundation/md5.h"
#include "foundation/registry_ex.h"
#include "foundation/text_conversion.h"
#include "platform/win32/file_replace.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

constexpr const char* kFallbackClientId = "FA8EABEE-B79A-44ED-A140-667882E8F5DC";
constexpr int kResultPollSpan = 30;
// A "Get" that the server keeps refusing is asked again this often before the fetch gives up.
constexpr int kGetAttempts = 3;
// The longest single wait in poll, so that a cancellation is noticed soon even when the server is
// silent.
constexpr std::chrono::milliseconds kCancelCheck{250};

// Counts the living converters: the first one starts Winsock and the last one shuts it down.
std::atomic<int> g_socketUsers{0};

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Numbers too large for 64 bits come back as the largest value, which the callers' upper limits
// then reject.
int64_t ToInt64(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string Line(const char* format, auto... arguments) { return FormatString(format, arguments...); }

}  // namespace

CTangent2T3ByZR::CTangent2T3ByZR() : CTangent2T3ByZR(LoadTangentSettings()) {}

CTangent2T3ByZR::CTangent2T3ByZR(TangentSettings settings) : settings_(std::move(settings)) {
    if (g_socketUsers.fetch_add(1) == 0) {
        WSADATA data;
        WSAStartup(0x0202, &data);
    }
}

CTangent2T3ByZR::~CTangent2T3ByZR() {
    // The socket has to be closed while Winsock is still up, so this comes before the count goes
    // down.
    Disconnect();
    if (g_socketUsers.fetch_sub(1) == 1) WSACleanup();
}

std::string CTangent2T3ByZR::ReadClientId() {
    std::wstring guid;
    try {
        CRegistryEx key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", true);
        guid = key.GetSz(L"");
    } catch (const std::exception&) {
        guid.clear();
    }
    // 260 bytes hold 130 two-byte characters, the last of them the terminator, which leaves 129.
    if (guid.size() > 129) guid.resize(129);  // what a 260-byte value buffer holds
    if (guid.empty()) return kFallbackClientId;
    for (auto& c : guid) c = static_cast<wchar_t>(std::towupper(c));
    return W2Acsi(guid);
}

int32_t CTangent2T3ByZR::Init(ProgressFunction progress) {
    // The id is part of each command line and SendAll asks progress_, so both are set before the
    // first exchange.
    clientId_ = ReadClientId();
    progress_.Set(progress, settings_.clock);
    return Connect() ? 0 : -1;
}

bool CTangent2T3ByZR::Connect() {
    Disconnect();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(settings_.serverPort);
    // Accepts a dotted IPv4 address only; a host name fails here without a lookup.
    if (inet_pton(AF_INET, settings_.serverAddress.c_str(), &address.sin_addr) != 1) return false;
    // Non-blocking, so that connect returns at once and a later send or recv reports EAGAIN
    // instead of holding the thread past its poll.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A connect that the network never answers must not hold the worker longer than the time-out.
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // A failed connect makes the socket writable too, so SO_ERROR has to tell success from
        // failure. A time-out makes poll return 0 and counts as not connected.
        connected = ::poll(&waiting, 1, static_cast<int>(settings_.serverConnectTimeoutMs)) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!connected) {
        ::close(fd);
        return false;
    }
    socket_ = static_cast<SOCKET>(fd);
    return true;
}

void CTangent2T3ByZR::Disconnect() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
    // Bytes of the old connection must not be taken for a reply on the next one.
    pending_.clear();
}

// With the client id X, a result is asked for as "Open {X},Finished\abc_T3.dwg" and a source as
// "Open {X},abc.dwg".
std::string CTangent2T3ByZR::MakeOpenLine(const std::string& fileName, bool finished) const {
    return finished ? Line("Open {%s},Finished\\%s", clientId_.c_str(), fileName.c_str())
                    : Line("Open {%s},%s", clientId_.c_str(), fileName.c_str());
}

std::string CTangent2T3ByZR::MakeCloseLine(const std::string& handle) const {
    return Line("Close {%s},%s", clientId_.c_str(), handle.c_str());
}

std::vector<std::string> CTangent2T3ByZR::SplitText(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // For "0,,7," the start has reached 5, the size of the text, so no empty last piece is added
    // and the result is "0", "" and "7".
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

// The line "0 17,40960,131072" gives code 0 and the fields "17", "40960" and "131072". Text after
// a second space is ignored.
int32_t CTangent2T3ByZR::ParseReply(const std::string& line, std::vector<std::string>* fields) {
    const std::vector<std::string> pieces = SplitText(line, ' ');
    if (pieces.empty()) return kNoAnswer;
    if (fields) {
        fields->clear();
        if (pieces.size() > 1) *fields = SplitText(pieces[1], ',');
    }
    return std::atoi(pieces[0].c_str());
}

bool CTangent2T3ByZR::SendAll(const std::string& bytes) {
    if (socket_ == INVALID_SOCKET) return false;
    const int fd = static_cast<int>(socket_);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // A cancellation is permanent in progress_, so from here on no further command is sent
        // either.
        if (!progress_.StillWanted()) return false;
        pollfd writable{fd, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, static_cast<int>(kCancelCheck.count()));
        if (ready < 0 && errno != EINTR) break;
        // Either the wait ran out or a signal broke it off; both lead back to the cancellation
        // question.
        if (ready <= 0) continue;
        // MSG_NOSIGNAL turns a connection closed by the peer into an error code; otherwise SIGPIPE
        // could end the process.
        const ssize_t count =
            ::send(fd, static_cast<const void*>(bytes.data() + sent), bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        sent += static_cast<size_t>(count);
    }
    if (sent == bytes.size()) return true;
    // The server may have received half a command and would read the next one as its remainder, so
    // the connection is given up.
    Disconnect();
    return false;
}

size_t CTangent2T3ByZR::ReceiveSome(char* buffer, size_t size) {
    using Clock = std::chrono::steady_clock;
    // The deadline holds for this call alone, so a long transfer may take longer in total as long
    // as bytes keep coming.
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.receiveTimeoutMs);
    while (socket_ != INVALID_SOCKET && progress_.StillWanted()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Silence leaves the connection open, unlike the other ways out of the loop, cancellation
        // included, which end in Disconnect.
        if (left.count() <= 0) return 0;
        pollfd readable{static_cast<int>(socket_), POLLIN, 0};
        // The cast cuts off fractions: with 100.7 ms left, waiting 101 ms instead of 100 gets past
        // the deadline without an extra round.
        const int ready = ::poll(&readable, 1, static_cast<int>(std::min(left, kCancelCheck).count()) + 1);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t count = ::recv(static_cast<int>(socket_), static_cast<void*>(buffer), size, 0);
        if (count > 0) return static_cast<size_t>(count);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        break;
    }
    // Closed by the peer or failed: the connection is not reopened.
    Disconnect();
    return 0;
}

bool CTangent2T3ByZR::ReadLine(std::string& line) {
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Only the line is removed. What came after it may already be data of a "Get" reply,
            // which ReceiveData takes from here.
            pending_.erase(0, end + 1);
            return true;
        }
        if (pending_.size() >= kReplyBufferSize) return false;
        char buffer[kReplyBufferSize];
        // Asks only for the room left, so pending_ stays within 1280 bytes: with 1000 held, at
        // most 280 more are read.
        const size_t count = ReceiveSome(buffer, kReplyBufferSize - pending_.size());
        if (count == 0) return false;
        pending_.append(buffer, count);
    }
}

int32_t CTangent2T3ByZR::Exchange(const std::string& command, std::vector<std::string>* fields) {
    // Each command is answered before the next is sent: anything still unread is stale.
    pending_.clear();
    std::string reply;
    if (!SendAll(command + "\r\n") || !ReadLine(reply)) return kNoAnswer;
    std::cout << reply << " <== " << command << std::endl;
    return ParseReply(reply, fields);
}

// The reply's code is dropped, but the reply is still awaited, so that it does not arrive as the
// answer to the next command.
void CTangent2T3ByZR::Close(const std::string& handle) { Exchange(MakeCloseLine(handle), nullptr); }

int32_t CTangent2T3ByZR::Convert(const std::wstring& source, const std::wstring& target) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(W2Utf8(source), error)) return -1;
    const std::string md5 = FileMd5(source);

    std::vector<std::string> fields;
    int32_t code = Exchange(MakeOpenLine(md5 + ".dwg", false), &fields);
    // The open only asked whether the source is there, so its handle is given back at once.
    if (code == 0 && !fields.empty()) Close(fields[0]);
    if (code == kNotOnServer) code = UploadSource(source, md5);

    if (code == 0 && !progress_.Report(35)) code = kNotOnServer;
    if (code == 0) {
        // Only kNotOnServer, a result that is not ready, leads to another poll; any other code
        // ends the loop. With the default settings, 29 pauses of 2 seconds give the server about
        // 58 seconds.
        for (int t = 1; t <= settings_.resultPolls; ++t) {
            code = DownloadResult(target, md5 + "_T3.dwg");
            if (code != kNotOnServer) break;
            // Moves from 35 towards 70, where the download takes over: poll 1 reports 38, poll 10
            // reports 68, and from poll 11 on it stays at 70.
            if (!progress_.Report(35 + std::min(100 * t / kResultPollSpan, 35))) break;
            SleepBetweenPolls(settings_, settings_.resultPollIntervalMs);
        }
    }
    // A cancelled conversion ends like one whose result never came.
    if (code != 0 && progress_.Cancelled()) return kNotOnServer;
    return code;
}

int32_t CTangent2T3ByZR::UploadSource(const std::wstring& source, const std::string& md5) {
    const std::string path = W2Utf8(source);
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    // The line's size field is a signed 32-bit number.
    if (!error && size > INT32_MAX) return kNoAnswer;
    const int32_t announced = error ? 0 : static_cast<int32_t>(size);

    std::vector<std::string> fields;
    const int32_t code = Exchange(
        Line("Create {%s},%d,%s,131072,%s.dwg", clientId_.c_str(), announced, md5.c_str(), md5.c_str()), &fields);
    if (code != 0) return code;
    if (fields.size() < 3) return kNoAnswer;
    const std::string handle = fields[0];
    // The server decides the chunk size, whatever the "Create" line proposed. It is a divisor
    // below, so zero must be turned away first.
    const int64_t chunkSize = ToInt64(fields[1]);
    if (chunkSize <= 0 || chunkSize > INT32_MAX) {
        Close(handle);
        return kNoAnswer;
    }

    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    const uint64_t length = file ? static_cast<uint64_t>(announced) : 0;
    std::string chunk;
    for (uint64_t offset = 0; offset < length && !progress_.Cancelled(); offset += chunk.size()) {
        // With chunks of 131072 bytes, a file of 300000 bytes goes out as numbers 0, 1 and 2, the
        // last with 37856 bytes.
        chunk.resize(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(chunkSize), length - offset)));
        // Cut to what was really read, because the "Put" line announces this size and the offset
        // advances by it.
        chunk.resize(std::fread(chunk.data(), 1, chunk.size(), file.get()));
        if (chunk.empty()) break;  // the file became shorter while it was sent
        const std::string command =
            Line("Put {%s},%s,%d,%d", clientId_.c_str(), handle.c_str(),
                 static_cast<int32_t>(offset / static_cast<uint64_t>(chunkSize)), static_cast<int32_t>(chunk.size()));
        pending_.clear();
        std::string reply;
        if (SendAll(command + "\r\n" + chunk) && ReadLine(reply)) {
            std::cout << reply << " <== " << command << std::endl;
        }
    }
    return Exchange(MakeCloseLine(handle), nullptr);
}

bool CTangent2T3ByZR::ReceiveData(velmora::win32::ReplacingFile& file, uint64_t count) {
    // ReadLine may have received the first data bytes together with the reply line; they come
    // before anything still on the connection. Of 131072 bytes with 1000 held, 130072 remain to be
    // received.
    const size_t buffered = static_cast<size_t>(std::min<uint64_t>(count, pending_.size()));
    bool written = file.Write(pending_.data(), buffered);
    pending_.erase(0, buffered);
    uint64_t missing = count - buffered;
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(missing, 65536)));
    while (missing > 0) {
        const size_t received =
            ReceiveSome(buffer.data(), static_cast<size_t>(std::min<uint64_t>(missing, buffer.size())));
        if (received == 0) return false;
        // After a failed write the rest is still received, so that the next reply starts at a line
        // and not in the middle of data.
        written = written && file.Write(buffer.data(), received);
        missing -= received;
    }
    return written;
}

int32_t CTangent2T3ByZR::DownloadResult(const std::wstring& target, const std::string& resultName) {
    std::vector<std::string> fields;
    const int32_t code = Exchange(MakeOpenLine(resultName, true), &fields);
    if (code != 0) return code;
    if (fields.size() < 3) return kNoAnswer;
    const std::string handle = fields[0];
    // The offsets of the "Get" lines are signed 32-bit numbers: larger results cannot be fetched.
    const int64_t size = ToInt64(fields[1]);
    if (size < 0 || size > INT32_MAX) {
        Close(handle);
        return kNoAnswer;
    }

    // The result takes the target's place only when complete.
    velmora::win32::ReplacingFile file(W2Utf8(target));
    bool complete = file.ok();
    int64_t received = 0;
    int refusals = 0;
    while (complete && received < size) {
        const std::string command =
            Line("Get {%s},%s,%d,%d", clientId_.c_str(), handle.c_str(), static_cast<int32_t>(received), kChunkSize);
        pending_.clear();
        std::string reply;
        if (!SendAll(command + "\r\n") || !ReadLine(reply)) {
            complete = false;
            break;
        }
        std::vector<std::string> getFields;
        // An error code, a missing field and a count of zero or less are all treated as a refusal.
        const int64_t count = ParseReply(reply, &getFields) == 0 && !getFields.empty() ? ToInt64(getFields[0]) : -1;
        if (count <= 0) {
            // The third refusal in a row ends the loop; a chunk that arrives sets the count back
            // to zero.
            complete = ++refusals < kGetAttempts;
            continue;
        }
        // More than the rest of the result would be written past its end.
        if (count > size - received || !ReceiveData(file, static_cast<uint64_t>(count))) {
            complete = false;
            break;
        }
        refusals = 0;
        received += count;
        std::cout << getFields[0] << " <== " << command << std::endl;
        // Half of the result gives 85. A refusal by the callback clears complete, even after the
        // last chunk, and so prevents the commit. An empty result does not enter the loop, so size
        // is not zero in the division.
        complete = progress_.Report(static_cast<int>(70 + 30 * received / size));
    }
    complete = complete && file.Commit();
    if (!complete) {
        // The handle is given back on failure too, and kNoAnswer keeps Convert from polling again.
        Close(handle);
        return kNoAnswer;
    }
    const int32_t closed = Exchange(MakeCloseLine(handle), nullptr);
    progress_.Report(100);
    return closed;
}
