#pragma once
// The driver calls an opening makes, called through this table so that a test can watch
// their order and refuse one; the program never changes it.

#include <windows.h>

namespace platform {

struct CommCalls {
    BOOL(WINAPI* escape)(HANDLE, DWORD) = EscapeCommFunction;
    BOOL(WINAPI* setupComm)(HANDLE, DWORD, DWORD) = SetupComm;
    BOOL(WINAPI* purge)(HANDLE, DWORD) = PurgeComm;
    BOOL(WINAPI* getState)(HANDLE, LPDCB) = GetCommState;
    BOOL(WINAPI* setState)(HANDLE, LPDCB) = SetCommState;
    BOOL(WINAPI* setTimeouts)(HANDLE, LPCOMMTIMEOUTS) = SetCommTimeouts;
};

CommCalls& ActiveCommCalls();

}  // namespace platform
