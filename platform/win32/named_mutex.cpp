#include "platform/win32/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win32/kernel_object.h"
#include "platform/win32/user_folders.h"

using namespace velmora::win32;

namespace {

class NamedMutex : public KernelObject {
 public:
  explicit NamedMutex(int fd) : fd_(fd) {}
  ~NamedMutex() override {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
};

int OpenLockFile(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int FlockRetrying(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return AddHandle(std::make_shared<NamedMutex>(-1));
  }
  const std::string folder = RuntimeSubfolder("mutex");
  if (folder.empty()) {
    SetLastError(ErrnoToWin32(errno));
    return nullptr;
  }
  const std::string path = folder + "/" + ObjectFileName(name);
  // Every holder keeps a shared lock on the mutex file. Whoever gets an exclusive lock sees no
  // holder and so creates the mutex. The guard file makes test-and-join one step for all
  // processes, because converting an flock is not atomic.
  const int guard = OpenLockFile(path + ".guard");
  const int fd = OpenLockFile(path);
  if (guard < 0 || fd < 0) {
    const DWORD error = ErrnoToWin32(errno);
    if (guard >= 0) ::close(guard);
    if (fd >= 0) ::close(fd);
    SetLastError(error);
    return nullptr;
  }
  FlockRetrying(guard, LOCK_EX);
  const bool created = FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0;
  const bool joined = FlockRetrying(fd, LOCK_SH) == 0;
  ::close(guard);
  if (!joined) {
    const DWORD error = ErrnoToWin32(errno);
    ::close(fd);
    SetLastError(error);
    return nullptr;
  }
  HANDLE handle = AddHandle(std::make_shared<NamedMutex>(fd));
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}
