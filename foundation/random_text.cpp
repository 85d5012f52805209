/*
 * Fills a number from getrandom, piece by piece if need be, and builds letter and digit texts with
 * two draws per character: one for its class, one within that class.
 */
#include "foundation/random_text.h"

#include <cerrno>
#include <sys/random.h>

#include "foundation/text_conversion.h"

uint32_t RandomNumber(uint32_t bound) {
    uint32_t value = 0;
    size_t got = 0;
    while (got < sizeof(value)) {
        const ssize_t n = getrandom(reinterpret_cast<char*>(&value) + got, sizeof(value) - got, 0);
        if (n < 0) {
            // A signal can interrupt the call before it delivers anything; the loop then asks
            // again for the bytes still missing.
            if (errno == EINTR) continue;
            return 0;
        }
        got += static_cast<size_t>(n);
    }
    return bound ? value % bound : value;
}

std::wstring RandomAlnumString(uint32_t length) {
    std::wstring text(length, L'\0');
    for (wchar_t& c : text) {
        switch (RandomNumber(3)) {
            case 0: c = static_cast<wchar_t>(L'A' + RandomNumber(26)); break;
            case 1: c = static_cast<wchar_t>(L'a' + RandomNumber(26)); break;
            default: c = static_cast<wchar_t>(L'0' + RandomNumber(10)); break;
        }
    }
    return text;
}

std::string RandomAlnumStringA(uint32_t length) { return W2Acsi(RandomAlnumString(length)); }
