#pragma once
// The read history file's text: what it holds, read from the forms it may take, without trusting
// it. Ours is UTF-16LE without a byte-order mark; a byte-order mark (UTF-16LE or UTF-8) or plain
// UTF-8 from another editor is read too. A text cut short gives the complete entries before the
// cut. Size and nesting are bounded before any work.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct HistoryFileEntry {
    std::wstring path;
    std::wstring name;
    std::wstring size;
    std::wstring read_time;
};

struct HistoryFileText {
    // In file order.
    std::vector<HistoryFileEntry> entries;
    // Not all of the file could be read (damaged, cut short, too large or too deep): it is to be
    // kept aside, not written over.
    bool damaged = false;
};

// Larger files are refused as damaged unread.
inline constexpr std::size_t kMaxHistoryFileBytes = std::size_t(64) << 20;
// The history's JSON nests two deep (the array and its objects); deeper texts are refused.
inline constexpr int kMaxHistoryDepth = 8;

HistoryFileText ReadHistoryFileText(std::string_view bytes);
