/*
 * The first Get loads the automation library and looks its functions up by name into one table
 * that the whole process shares. Callers must test an entry for null before they call through it.
 */
#include "app/win32/uia_core.h"

namespace {

template <typename Function>
void Resolve(HMODULE module, const char* name, Function& function) {
    // GCC takes void (*)() as a neutral function type, so casting through it raises no warning
    // about mismatched types.
    function =
        module
            ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
            : nullptr;
}

}  // namespace

const TUiaCore& TUiaCore::Get() {
    // C++ runs this initialiser once, even if several threads call Get first together.
    static const TUiaCore core = [] {
        // Kept loaded for the life of the process: providers handed out point into it.
        HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
        TUiaCore found{};
        Resolve(module, "UiaReturnRawElementProvider", found.ReturnRawElementProvider);
        Resolve(module, "UiaHostProviderFromHwnd", found.HostProviderFromHwnd);
        Resolve(module, "UiaDisconnectProvider", found.DisconnectProvider);
        Resolve(module, "UiaRaiseAutomationEvent", found.RaiseAutomationEvent);
        Resolve(module, "UiaGetReservedNotSupportedValue", found.GetReservedNotSupportedValue);
        return found;
    }();
    return core;
}
