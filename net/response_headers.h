#pragma once
// What a download reads from the response header lines it collected.

#include <cstdint>
#include <optional>
#include <string>

// The first Content-Length line (any letter case); none when there is no such line.
std::optional<uint64_t> ContentLengthOf(const std::string& headerText);

// The file name a server gives: the Content-Disposition filename (quotes and a trailing
// semicolon dropped), else the last component of the decoded address. Only a plain name is
// answered, so it cannot lead out of the folder it is put in; empty when there is none.
std::wstring ServerFileName(const std::string& headerText, const std::string& url);
