#include "mainwindow/main_window/web_address.h"

#include <gtest/gtest.h>

namespace {

// Addresses from the server's configuration reach the browser only when they are web pages.
TEST(ServerAddresses, OnlyHttpAndHttpsPagesAreOpened) {
    struct Case {
        const wchar_t* address;
        bool opened;
    };
    const Case cases[] = {
        {L"https://www.example.com/support/course/CAD", true},
        {L"HTTP://Example.com", true},
        {L"http://127.0.0.1:8080/a?b=c&d=e", true},
        {L"", false},
        {L"https://", false},
        {L"https:///etc/passwd", false},
        {L"file:///usr/bin/xterm", false},
        {L"/usr/bin/xterm", false},
        {L"javascript:alert(1)", false},
        {L"ftp://example.com/", false},
        {L"https://example.com/ -e xterm", false},
        {L"https://example.com/\nx", false},
        {L"httpsx://example.com", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebAddress(c.address), c.opened) << testing::PrintToString(std::wstring(c.address));
    }
}

TEST(ServerAddresses, AProgramPathIsNeverStarted) {
    // Refused before anything is run: no browser, no program.
    EXPECT_FALSE(OpenWebAddress(nullptr, L"/bin/sh"));
    EXPECT_FALSE(OpenWebAddress(nullptr, L"sh -c 'touch /tmp/x'"));
}

}  // namespace
