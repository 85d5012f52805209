#pragma once
// Replacing a file's contents as a whole without risking the old contents: the bytes go to a
// temporary file in the same folder, are flushed to disk and then renamed over the target.
// A failed write leaves the previous file as it was and no temporary file behind; a read-only
// file is not replaced. On failure errno tells why.

#include <cstddef>
#include <string>

bool ReplaceFileContents(const std::wstring& path, const void* data, std::size_t length);
