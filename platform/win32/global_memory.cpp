/*
 * Hands out heap blocks as global memory and remembers the requested size of each in a map under
 * one mutex. The map decides which handles are valid: locking, unlocking and freeing report an
 * invalid handle for a pointer not in it.
 */
#include "platform/win32/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<void*, SIZE_T> g_blocks;

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size) {
    void* block = (flags & GMEM_ZEROINIT) ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    // A request for 0 bytes allocates 1 but is recorded as 0, which GlobalSize then returns.
    g_blocks[block] = size;
    return block;
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard lock(g_mutex);
    if (!g_blocks.count(memory)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return memory;
}

BOOL GlobalUnlock(HGLOBAL memory) {
    SetLastError(ERROR_SUCCESS);  // FALSE with no error: the block is no longer locked
    std::lock_guard lock(g_mutex);
    if (!g_blocks.count(memory)) SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard lock(g_mutex);
    auto it = g_blocks.find(memory);
    return it == g_blocks.end() ? 0 : it->second;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    {
        std::lock_guard lock(g_mutex);
        // The entry goes before the memory does; otherwise another thread could be given the same
        // address and lose its new entry.
        if (!g_blocks.erase(memory)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
    }
    std::free(memory);
    return nullptr;
}
