// libFuzzer entry: any bytes given as a service's JSON reply either read as a flat object or are
// refused; nothing they hold ends the process.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "foundation/json_cpp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, std::string> members;
    CJsonCppReader::JsonTextToStringMap(std::string(reinterpret_cast<const char*>(data), size), members);
    return 0;
}
