// libFuzzer entry: any bytes as the file of usage records not yet delivered,
// "morvane_reports.json". A file that is read keeps its records through the next record queued;
// one that is not is set aside, never overwritten.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/partners/common/bounded_json.h"
#include "platform/partners/morvane/reporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        const auto path = fs::temp_directory_path() / ("morvane_reports_fuzz." + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    const fs::path queue = folder / "morvane_reports.json";
    fs::remove(folder / "morvane_reports.json.bad");
    std::ofstream(queue, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    velmora::morvane::Context context;
    context.state.Open(folder.string() + "/");
    velmora::morvane::Reporter reporter(context);
    reporter.ReloadQueue();
    const bool setAside = fs::exists(folder / "morvane_reports.json.bad");
    if (setAside == fs::exists(queue)) std::abort();  // exactly one of them

    reporter.Send(L"1", L"{\"type\":\"fuzz\"}");
    std::ifstream written(queue, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    const nlohmann::json records = velmora::partners::ParseBoundedJson(text, velmora::partners::kKeptFileBounds);
    if (!records.is_array() || records.empty() || records.back().value("kind", "") != "1") std::abort();
    if (fs::exists(folder / "morvane_reports.json.bad") != setAside) std::abort();
    return 0;
}
