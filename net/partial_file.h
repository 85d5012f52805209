#pragma once
// The file a download writes into: "<target>.part" beside the target, which replaces the
// target only once the download is complete, so a failed download never damages the target.

#include <cstdint>
#include <cstdio>
#include <string>

class PartialFile {
public:
    PartialFile() = default;
    ~PartialFile() { close(); }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    static std::wstring PathOf(const std::wstring& target) { return target + L".part"; }
    // Size of the partial file of `target` left by an earlier run; none when there is none.
    static bool ExistingSize(const std::wstring& target, uint64_t& size);
    static void RemoveExisting(const std::wstring& target);

    // Opens the partial file of `target`, appending to it or starting it empty.
    bool open(const std::wstring& target, bool append);
    bool isOpen() const { return file_ != nullptr; }
    const std::wstring& path() const { return path_; }

    // False when fewer bytes were written than given.
    bool write(const char* data, size_t size);
    // Flushes to the disk and closes; false when any written byte may not have been stored.
    bool close();
    // Closes and renames the partial file over the target.
    bool commit();
    // Closes and removes the partial file of this run.
    void discard();

private:
    FILE* file_ = nullptr;
    std::wstring target_;
    std::wstring path_;
    bool failed_ = false;
};
