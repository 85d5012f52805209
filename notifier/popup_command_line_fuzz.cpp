// libFuzzer entry: any bytes, cut at NUL bytes into arguments, given as the popup's command line
// parse, and the received file's path read from them goes into the hand-off line's Base64 and
// comes back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/base64_ex.h"
#include "foundation/text_conversion.h"
#include "notifier/hand_off.h"
#include "notifier/popup_command_line.h"
#include "notifier/popup_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::wstring> arguments;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.push_back(Utf82W(bytes.substr(start, end - start)));
        start = end + 1;
    }
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& argument : arguments) pointers.push_back(argument.c_str());
    CPopupCommandLine options;
    options.Parse(static_cast<int>(pointers.size()), pointers.data());
    for (const wchar_t* name : {L"tr", L"exepath", L"cadpath", L"title"}) {
        options.GetOptionText(name);
        int number = 0;
        options.GetOptionValue(name) >> number;
    }
    const std::wstring cadPath = options.GetOptionText(L"cadpath").value_or(L"");
    const std::wstring line = EncodeBase64W(cadPath);
    const std::string ascii(line.begin(), line.end());
    const std::string back = CBase64Ex().Decode(ascii.data(), ascii.size());
    if (back != WToUtf16Le(cadPath)) std::abort();
    HandOffFolder(L"/data/", GetPathStem(options.GetOptionText(L"exepath").value_or(L"")));
    return 0;
}
