#pragma once
// Named pipes \\.\pipe\NAME as Unix stream sockets named NAME in the private runtime folder.
// The server's handle reads and writes once a client has connected, which it may do before
// ConnectNamedPipe is called, as on Windows. One instance per name: a live server holds a lock
// beside its socket, so a socket left by a crashed server is recognised and replaced. Only peers
// of the same user are accepted (SO_PEERCRED).

#include "platform/win32/kernel_types.h"

constexpr DWORD PIPE_ACCESS_INBOUND = 0x00000001;
constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x00000002;
constexpr DWORD PIPE_ACCESS_DUPLEX = 0x00000003;
constexpr DWORD PIPE_TYPE_BYTE = 0x00000000;
constexpr DWORD PIPE_TYPE_MESSAGE = 0x00000004;
constexpr DWORD PIPE_READMODE_BYTE = 0x00000000;
constexpr DWORD PIPE_WAIT = 0x00000000;
constexpr DWORD PIPE_NOWAIT = 0x00000001;
constexpr DWORD PIPE_REJECT_REMOTE_CLIENTS = 0x00000008;
constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;
constexpr DWORD NMPWAIT_USE_DEFAULT_WAIT = 0x00000000;
constexpr DWORD NMPWAIT_WAIT_FOREVER = 0xFFFFFFFF;

// Fails (INVALID_HANDLE_VALUE) with ERROR_ACCESS_DENIED under FILE_FLAG_FIRST_PIPE_INSTANCE,
// else ERROR_PIPE_BUSY, while another live server holds the name. Byte mode only.
HANDLE CreateNamedPipeW(LPCWSTR name, DWORD open_mode, DWORD pipe_mode, DWORD max_instances, DWORD out_size,
                        DWORD in_size, DWORD default_timeout, LPSECURITY_ATTRIBUTES attributes);
// Without an overlapped structure: waits for a client. With one: ERROR_PIPE_CONNECTED when a
// client is there already, else ERROR_IO_PENDING, and a wait on its event waits for the client.
BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped);
BOOL DisconnectNamedPipe(HANDLE pipe);
// Bytes waiting, without taking them. ERROR_BROKEN_PIPE once the peer has gone and nothing is left;
// ERROR_PIPE_LISTENING on a server without a client.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD read, LPDWORD available, LPDWORD left_in_message);
// Waits until the server can take a client: ERROR_FILE_NOT_FOUND when there is no server,
// ERROR_SEM_TIMEOUT when the time passed with the instance still busy.
BOOL WaitNamedPipeW(LPCWSTR name, DWORD timeout);
// Detaches a pending overlapped connection from its event.
BOOL CancelIo(HANDLE file);

namespace velmora::win32 {

// Waits up to `milliseconds` until bytes wait on the pipe or its peer has gone, so that a reader
// wakes when there is something to read instead of sleeping on a timer; a server takes a client
// that connects meanwhile. False when the time passed with nothing to read.
bool WaitForPipeInput(HANDLE pipe, DWORD milliseconds);

}  // namespace velmora::win32
