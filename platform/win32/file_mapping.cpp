#include "platform/win32/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/win32/file_api.h"
#include "platform/win32/kernel_object.h"

using namespace velmora::win32;

namespace {

class MappingObject : public KernelObject {
 public:
  MappingObject(int fd, ULONGLONG size) : fd_(fd), size_(size) {}
  ~MappingObject() override { ::close(fd_); }
  int fd() const { return fd_; }
  ULONGLONG size() const { return size_; }

 private:
  int fd_;
  ULONGLONG size_;
};

std::mutex g_views_mutex;
std::map<const void*, std::size_t> g_views;

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD size_high, DWORD size_low,
                          LPCWSTR) {
  if (protect != PAGE_READONLY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  const int source = FileDescriptor(file);
  if (source < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(source, &info) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return nullptr;
  }
  const ULONGLONG requested = (static_cast<ULONGLONG>(size_high) << 32) | size_low;
  const ULONGLONG size = requested ? requested : static_cast<ULONGLONG>(info.st_size);
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (size > static_cast<ULONGLONG>(info.st_size)) {
    SetLastError(ERROR_ACCESS_DENIED);  // growing a file needs write access
    return nullptr;
  }
  const int fd = ::fcntl(source, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ErrnoToWin32(errno));
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return AddHandle(std::make_shared<MappingObject>(fd, size));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T length) {
  auto object = FindHandleOf<MappingObject>(mapping);
  if (!object) return nullptr;
  if (access & FILE_MAP_WRITE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const ULONGLONG offset = (static_cast<ULONGLONG>(offset_high) << 32) | offset_low;
  if (offset >= object->size() || offset % static_cast<ULONGLONG>(::sysconf(_SC_PAGESIZE)) != 0 ||
      length > object->size() - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::size_t bytes = length ? length : static_cast<std::size_t>(object->size() - offset);
  void* view = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, object->fd(), static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    SetLastError(ErrnoToWin32(errno));
    return nullptr;
  }
  std::lock_guard lock(g_views_mutex);
  g_views[view] = bytes;
  return view;
}

BOOL UnmapViewOfFile(LPCVOID address) {
  std::size_t bytes = 0;
  {
    std::lock_guard lock(g_views_mutex);
    auto it = g_views.find(address);
    if (it == g_views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    bytes = it->second;
    g_views.erase(it);
  }
  ::munmap(const_cast<void*>(address), bytes);
  return TRUE;
}
