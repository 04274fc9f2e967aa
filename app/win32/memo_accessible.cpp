/*
 * Serves the transcript view to MSAA clients through one reference-counted COM object. Its state
 * is two pointers: the view, which supplies the text, and the system's standard object for the
 * same window, which answers what depends on the window rather than on the text. Methods that need
 * either one look at the view pointer first, so a client that still holds a reference after
 * Disconnect gets RPC_E_DISCONNECTED instead of reaching a view that is gone. The text is offered
 * whole as one value, with no child elements for its lines.
 */
#include "app/win32/memo_accessible.h"

#include "app/win32/memo_view.h"
#include "app/win32/named_accessible.h"
#include "app/win32/readable_text.h"

// If the system gives no standard object, standard_ stays null: the forwarding methods and
// get_accState then answer RPC_E_DISCONNECTED, while name, role and value still work.
TMemoAccessible::TMemoAccessible(IMemoView& memo) : memo_(&memo) {
    void* standard = nullptr;
    if (SUCCEEDED(CreateStdAccessibleObject(memo.Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                            &standard))) {
        standard_ = static_cast<IAccessible*>(standard);
    }
}

TMemoAccessible::~TMemoAccessible() {
    Disconnect();
}

// Leaves the reference count alone, as clients may hold the object longer than the view lives. A
// second call does nothing, so the destructor can call it again.
void TMemoAccessible::Disconnect() {
    memo_ = nullptr;
    if (standard_) {
        standard_->Release();
        standard_ = nullptr;
    }
}

IAccessible* TMemoAccessible::Standard() const {
    return memo_ ? standard_ : nullptr;
}

// The text has no child elements, so CHILDID_SELF is the one id that the methods checking it
// accept.
bool TMemoAccessible::IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT TMemoAccessible::QueryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    // IAccessible derives from IDispatch, and that from IUnknown, so one pointer serves all three.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
        riid == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TMemoAccessible::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG TMemoAccessible::Release() {
    // The decremented value is kept in a local because references_ no longer exists once the
    // object is deleted.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

// Without type information, names cannot be looked up and Invoke is refused: clients must call
// through the IAccessible interface itself.
HRESULT TMemoAccessible::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}

HRESULT TMemoAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT TMemoAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT TMemoAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                UINT*) {
    return E_NOTIMPL;
}

HRESULT TMemoAccessible::get_accParent(IDispatch** parent) {
    IAccessible* standard = Standard();
    return standard ? standard->get_accParent(parent) : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accChildCount(long* count) {
    *count = 0;
    return memo_ ? S_OK : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accChild(VARIANT, IDispatch** dispatch) {
    *dispatch = nullptr;
    return E_INVALIDARG;
}

// The design's: the standard object would read the window's text for a name, the whole
// transcript.
HRESULT TMemoAccessible::get_accName(VARIANT child, BSTR* name) {
    *name = nullptr;
    if (!memo_) {
        return RPC_E_DISCONNECTED;
    }
    if (!IsSelf(child)) {
        return E_INVALIDARG;
    }
    *name = SysAllocString(AccessibleName(form::Memo1).c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMemoAccessible::get_accValue(VARIANT child, BSTR* value) {
    *value = nullptr;
    if (!memo_) {
        return RPC_E_DISCONNECTED;
    }
    if (!IsSelf(child)) {
        return E_INVALIDARG;
    }
    // The text UI Automation reads, offset for offset.
    const TReaderText reader = ReaderText(memo_->Transcript());
    // Copies the whole transcript at each call, so the cost grows with its length. The length is
    // passed on explicitly, so a null character inside would not cut the value short.
    const std::u16string text = reader.Text(0, reader.Length());
    *value = SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()),
                               static_cast<UINT>(text.size()));
    // A null BSTR stands for an empty string, so null counts as a failure only when there was text
    // to copy.
    return *value || text.empty() ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMemoAccessible::get_accDescription(VARIANT, BSTR* description) {
    *description = nullptr;
    // S_FALSE with a null string is how MSAA says that there is no such property, as opposed to an
    // error.
    return memo_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accRole(VARIANT child, VARIANT* role) {
    VariantInit(role);
    if (!memo_) {
        return RPC_E_DISCONNECTED;
    }
    if (!IsSelf(child)) {
        return E_INVALIDARG;
    }
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
}

HRESULT TMemoAccessible::get_accState(VARIANT child, VARIANT* state) {
    VariantInit(state);
    IAccessible* standard = Standard();
    if (!standard) {
        return RPC_E_DISCONNECTED;
    }
    if (!IsSelf(child)) {
        return E_INVALIDARG;
    }
    // Focus, visibility and the like as the system sees the window, and read-only.
    VARIANT system;
    VariantInit(&system);
    long bits = 0;
    // If the standard object fails, bits stays 0 and the two fixed states are still reported. A
    // focused window giving 0x4 becomes 0x4 | 0x40 | 0x100000 = 0x100044.
    if (SUCCEEDED(standard->get_accState(child, &system)) && system.vt == VT_I4) {
        bits = system.lVal;
    }
    state->vt = VT_I4;
    state->lVal = bits | STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE;
    return S_OK;
}

HRESULT TMemoAccessible::get_accHelp(VARIANT, BSTR* help) {
    *help = nullptr;
    return memo_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
    *file = nullptr;
    *topic = 0;
    return memo_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
    *shortcut = nullptr;
    return memo_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accFocus(VARIANT* child) {
    IAccessible* standard = Standard();
    return standard ? standard->get_accFocus(child) : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accSelection(VARIANT* children) {
    VariantInit(children);
    // MSAA means selected children here, and there are none. Selected text is reported by the UI
    // Automation object's GetSelection.
    return memo_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::get_accDefaultAction(VARIANT, BSTR* action) {
    *action = nullptr;
    return memo_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::accSelect(long flags, VARIANT child) {
    IAccessible* standard = Standard();
    return standard ? standard->accSelect(flags, child) : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::accLocation(long* left, long* top, long* width, long* height,
                                     VARIANT child) {
    IAccessible* standard = Standard();
    return standard ? standard->accLocation(left, top, width, height, child) : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    IAccessible* standard = Standard();
    return standard ? standard->accNavigate(direction, start, end) : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::accHitTest(long left, long top, VARIANT* child) {
    IAccessible* standard = Standard();
    // The standard object answers for the window as a whole, not for a position in the text.
    return standard ? standard->accHitTest(left, top, child) : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::accDoDefaultAction(VARIANT) {
    return memo_ ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
}

HRESULT TMemoAccessible::put_accName(VARIANT, BSTR) {
    return E_NOTIMPL;
}

// Read-only: only lines added by the program.
HRESULT TMemoAccessible::put_accValue(VARIANT, BSTR) {
    // Refused as access denied, in keeping with the read-only state that get_accState reports.
    return memo_ ? E_ACCESSDENIED : RPC_E_DISCONNECTED;
}
