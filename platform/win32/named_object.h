#pragma once
// Named kernel objects shared by the processes of one user: a file per name in a subfolder of
// the runtime folder. Every holder keeps a shared flock on it, so the object exists exactly while
// someone holds it; a file left behind by a process that died holds no lock and does not count.

#include <string>
#include <string_view>

namespace velmora::win32 {

struct NamedObjectFile {
    int fd = -1;           // holds the shared lock; -1 on failure (errno set)
    bool created = false;  // nobody held the object before
};

// Joins the object, creating it when nobody holds it. With only_existing, an object nobody
// holds is not joined (fd -1, errno ENOENT).
NamedObjectFile JoinNamedObject(std::string_view kind, std::wstring_view name, bool only_existing = false);

}  // namespace velmora::win32
