/*
 * Splits a command line into arguments, quotes arguments so that the split reverses it, and packs
 * the result into an argv block. CommandLineToArgvW runs SplitCommandLine and copies the pieces
 * into a single LocalAlloc allocation. GetCommandLineW goes the other way and joins the process's
 * own arguments from /proc/self/cmdline by means of QuoteArgument. The Local functions sit
 * directly on malloc, calloc and free, so their handles are plain pointers.
 */
#include "platform/win32/command_line.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32 {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
    std::vector<std::wstring> arguments;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return arguments;

    // The program name: no escapes, quotes only group.
    std::wstring program;
    if (line[i] == L'"') {
        ++i;
        while (i < line.size() && line[i] != L'"') program += line[i++];
        if (i < line.size()) ++i;
    } else {
        while (i < line.size() && !IsBlank(line[i])) program += line[i++];
    }
    arguments.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::wstring argument;
        bool quoted = false;
        // A quote switches grouping on or off without ending the argument, so ab"c d"e becomes abc
        // de.
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            if (line[i] == L'\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == L'\\') ++slashes, ++i;
                if (i < line.size() && line[i] == L'"') {
                    // Each pair of backslashes before a quote yields one, and an odd one left over
                    // escapes the quote. Three and a quote give \" while two give a single
                    // backslash and leave the quote for the next pass, where it acts as a grouping
                    // quote.
                    argument.append(slashes / 2, L'\\');
                    if (slashes % 2) {
                        argument += L'"';
                        ++i;
                    }
                } else {
                    argument.append(slashes, L'\\');
                }
            } else if (line[i] == L'"') {
                // Inside quotes a doubled quote is a literal one and grouping stays on: "say
                // ""hi""" reads as say "hi", with the last quote closing.
                if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                    argument += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += line[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::wstring QuoteArgument(std::wstring_view argument) {
    // An empty argument needs quotes or it would vanish between the blanks. Backslashes alone need
    // none, since they are literal unless a quote follows.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
        return std::wstring(argument);
    }
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are held back until the next character is known. Before a quote they are
        // doubled, plus one to escape the quote itself: one backslash and a quote are written as
        // three backslashes and a quote.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // Trailing backslashes end up before the closing quote, so they are doubled; otherwise an odd
    // number would escape it.
    out.append(slashes * 2, L'\\');
    out += L'"';
    return out;
}

}  // namespace velmora::win32

using namespace velmora::win32;

LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count) {
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::wstring> arguments;
    if (!command_line || !*command_line) {
        arguments.push_back(Utf8ToWide(ProgramPath()));
    } else {
        arguments = SplitCommandLine(command_line);
    }
    std::size_t characters = 0;
    for (const auto& argument : arguments) characters += argument.size() + 1;
    // The extra slot is for the closing null pointer. The table comes first, so the pointers sit
    // at the aligned start of the block and the text follows at a multiple of their size.
    const std::size_t table = (arguments.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, table + characters * sizeof(wchar_t)));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto** argv = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<wchar_t*>(block + table);
    for (std::size_t n = 0; n < arguments.size(); ++n) {
        argv[n] = text;
        std::wmemcpy(text, arguments[n].c_str(), arguments[n].size() + 1);
        text += arguments[n].size() + 1;
    }
    argv[arguments.size()] = nullptr;
    *count = static_cast<int>(arguments.size());
    return argv;
}

LPCWSTR GetCommandLineW() {
    // Built on the first call and kept, so every caller gets the same pointer.
    static const std::wstring line = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::wstring joined;
        std::size_t start = 0;
        bool first = true;
        while (start < bytes.size()) {
            // A zero byte ends each argument, so an empty one shows up as an empty range and is
            // written as "" rather than dropped.
            std::size_t end = bytes.find('\0', start);
            if (end == std::string::npos) end = bytes.size();
            const std::wstring argument = Utf8ToWide(std::string_view(bytes).substr(start, end - start));
            if (!first) joined += L' ';
            // The program name allows no escapes, so it is only ever put in plain quotes.
            joined += first
                          ? (argument.find_first_of(L" \t") == std::wstring::npos ? argument : L"\"" + argument + L"\"")
                          : QuoteArgument(argument);
            first = false;
            start = end + 1;
        }
        return joined;
    }();
    return line.c_str();
}

HLOCAL LocalAlloc(UINT flags, SIZE_T size) {
    // A size of zero still asks for one byte, so a null result means that the allocation failed.
    return (flags & LMEM_ZEROINIT) ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
}

LPVOID LocalLock(HLOCAL memory) { return memory; }

BOOL LocalUnlock(HLOCAL) { return FALSE; }  // FALSE with no error: the block is no longer locked

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
