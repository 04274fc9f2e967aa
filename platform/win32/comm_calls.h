#pragma once
// The driver calls an opening makes, and the one that ends a read or a write, called through
// this table so that a test can watch their order or make one fail; the program never changes it.

#include <windows.h>

namespace platform {

struct CommCalls {
    BOOL(WINAPI* escape)(HANDLE, DWORD) = EscapeCommFunction;
    BOOL(WINAPI* setupComm)(HANDLE, DWORD, DWORD) = SetupComm;
    BOOL(WINAPI* purge)(HANDLE, DWORD) = PurgeComm;
    BOOL(WINAPI* getState)(HANDLE, LPDCB) = GetCommState;
    BOOL(WINAPI* setState)(HANDLE, LPDCB) = SetCommState;
    BOOL(WINAPI* setTimeouts)(HANDLE, LPCOMMTIMEOUTS) = SetCommTimeouts;
    BOOL(WINAPI* overlappedResult)(HANDLE, LPOVERLAPPED, LPDWORD, BOOL) = GetOverlappedResult;
};

CommCalls& ActiveCommCalls();

}  // namespace platform
