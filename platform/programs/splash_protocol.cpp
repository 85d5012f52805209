/*
 * Turns the viewer's bytes into splash commands. SplashLineReader::Feed cuts the stream at each
 * '\n', keeps an unfinished line for the next call and passes each complete line within the limit
 * to ParseSplashLine, which drops what it does not understand.
 */
#include "platform/programs/splash_protocol.h"

#include <algorithm>
#include <charconv>

namespace velmora::programs {

std::optional<SplashCommand> ParseSplashLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    SplashCommand command;
    if (line.starts_with("progress:")) {
        std::string_view digits = line.substr(9);
        long value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // On overflow from_chars leaves value at 0, so the sign picks the limit:
        // 99999999999999999999 becomes 100.
        if (error == std::errc::result_out_of_range) {
            value = digits.starts_with('-') ? 0 : 100;
        } else if (error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        command.kind = SplashCommand::Kind::Progress;
        command.progress = static_cast<int>(std::clamp(value, 0L, 100L));
        return command;
    }
    if (line.starts_with("state:")) {
        command.kind = SplashCommand::Kind::State;
        command.state = std::string(line.substr(6));
        return command;
    }
    // A new SplashCommand is already of Kind::Exit, so nothing has to be set.
    if (line == "exit:") return command;
    return std::nullopt;
}

std::vector<SplashCommand> SplashLineReader::Feed(std::string_view bytes) {
    std::vector<SplashCommand> commands;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // Without a '\n', end is npos and the piece is all the remaining bytes.
        const std::string_view piece = bytes.substr(0, end);
        // Checked before appending, so pending_ never grows past the limit; a line of exactly 4096
        // bytes still passes.
        if (!overlong_ && pending_.size() + piece.size() > kSplashLineLimit) {
            overlong_ = true;
            pending_.clear();
            pending_.shrink_to_fit();
        }
        if (!overlong_) pending_.append(piece);
        if (end == std::string_view::npos) break;
        if (!overlong_) {
            if (auto command = ParseSplashLine(pending_)) commands.push_back(std::move(*command));
        }
        pending_.clear();
        overlong_ = false;
        bytes.remove_prefix(end + 1);
    }
    return commands;
}

}  // namespace velmora::programs
