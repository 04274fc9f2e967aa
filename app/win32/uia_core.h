#pragma once
// The system's automation core, looked up once at run time: the toolchain has no import library
// for it. Each entry is null where the system lacks it.

#include <windows.h>

#include "app/win32/uia_text_interfaces.h"

struct TUiaCore {
    LRESULT(WINAPI* ReturnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
    HRESULT(WINAPI* HostProviderFromHwnd)(HWND, IRawElementProviderSimple**);
    HRESULT(WINAPI* DisconnectProvider)(IRawElementProviderSimple*);
    HRESULT(WINAPI* RaiseAutomationEvent)(IRawElementProviderSimple*, EVENTID);
    HRESULT(WINAPI* GetReservedNotSupportedValue)(IUnknown**);

    static const TUiaCore& Get();
};
