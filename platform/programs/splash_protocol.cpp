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
    if (line == "exit:") return command;
    return std::nullopt;
}

std::vector<SplashCommand> SplashLineReader::Feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<SplashCommand> commands;
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
        if (auto command = ParseSplashLine(std::string_view(pending_).substr(start, end - start))) {
            commands.push_back(std::move(*command));
        }
    }
    pending_.erase(0, start);
    return commands;
}

}  // namespace velmora::programs
