#pragma once
// Tangent conversion through the TCP conversion server: one connection with a line protocol
// ("Open", "Create", "Put", "Get", "Close", each naming the client id). The drawing goes up in
// chunks unless the server already holds it, the result is polled for and fetched in chunks.

#include "drawing/tangent/converter.h"
#include "drawing/tangent/progress.h"
#include "drawing/tangent/settings.h"
#include "platform/win32/winsock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::win32 {
class ReplacingFile;
}

class CTangent2T3ByZR : public ITangent2T3 {
public:
    static constexpr int32_t kNoAnswer = -999999;
    static constexpr int32_t kNotOnServer = -2;
    static constexpr int32_t kChunkSize = 131072;
    static constexpr size_t kReplyBufferSize = 1280;

    CTangent2T3ByZR();
    explicit CTangent2T3ByZR(TangentSettings settings);
    ~CTangent2T3ByZR() override;
    CTangent2T3ByZR(const CTangent2T3ByZR&) = delete;
    CTangent2T3ByZR& operator=(const CTangent2T3ByZR&) = delete;

    // Reads the client id and connects: 0 when connected, -1 when not (every exchange then fails).
    int32_t Init(ProgressFunction progress) override;
    int32_t Convert(const std::wstring& source, const std::wstring& target) override;

    // The machine's GUID in upper case, or the fixed id when the machine has none.
    static std::string ReadClientId();
    std::string MakeOpenLine(const std::string& fileName, bool finished) const;
    std::string MakeCloseLine(const std::string& handle) const;

    // Cuts at every separator; empty pieces are kept except a last one.
    static std::vector<std::string> SplitText(const std::string& text, char separator);
    // The result code of a reply line, its fields when asked for; kNoAnswer for an empty line.
    static int32_t ParseReply(const std::string& line, std::vector<std::string>* fields);

private:
    int32_t Exchange(const std::string& command, std::vector<std::string>* fields);
    int32_t UploadSource(const std::wstring& source, const std::string& md5);
    int32_t DownloadResult(const std::wstring& target, const std::string& resultName);
    // Receives the `count` data bytes of a "Get" reply into the file; false when they do not all come.
    bool ReceiveData(velmora::win32::ReplacingFile& file, uint64_t count);
    void Close(const std::string& handle);

    bool Connect();
    void Disconnect();
    bool SendAll(const std::string& bytes);
    // One line of the peer without its line end; false on silence, a closed connection, a
    // line longer than the reply buffer, or cancellation.
    bool ReadLine(std::string& line);
    // Some bytes (at most `size`); 0 when none came within the receive time-out or the
    // connection is gone or the conversion was cancelled.
    size_t ReceiveSome(char* buffer, size_t size);

    SOCKET socket_ = INVALID_SOCKET;
    std::string clientId_;
    TangentProgress progress_;
    TangentSettings settings_;
    std::string pending_;  // bytes received beyond the last line read
};
