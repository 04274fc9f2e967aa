/*
 * Gives a control's window a name of its own for MSAA clients such as screen readers.
 * GiveAccessibleName subclasses the window; when a client then asks for the window's client
 * object, NamedProc has the system create its standard one and wraps it in a TNamedAccessible. The
 * wrapper answers the name itself and passes the other questions on, so the control keeps its
 * standard behaviour. A wrapper is made for each request and lives by its reference count, holding
 * the standard object until its own end.
 */
#include "app/win32/named_accessible.h"

#include <commctrl.h>
#include <oleacc.h>

namespace {

// The system's object for a window, with a name of its own.
class TNamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to `standard` without adding one; the destructor releases
    // it.
    TNamedAccessible(IAccessible* standard, std::wstring name)
        : standard_(standard), name_(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        // These must lead back to the wrapper: if one were passed on, the client would get the
        // system's object and with it the system's name.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
            riid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The window and the children's enumeration are the system object's.
        return standard_->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        // `left` is a local, so it can still be returned after the object has deleted itself.
        return static_cast<ULONG>(left);
    }

    // The IDispatch methods go to the standard object, whose type information describes the same
    // IAccessible.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong) override {
        return standard_->Invoke(id, riid, locale, flags, parameters, result, exception, wrong);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Only the control itself is renamed; its child elements keep their standard names. The
        // type is tested first, since lVal has meaning only for VT_I4.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) {
            return standard_->get_accName(child, name);
        }
        *name = SysAllocString(name_.c_str());
        // An empty name still yields a non-null BSTR, so null means that memory ran out. The
        // caller frees the string.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    // From here on the standard object's answer is returned unchanged, its result code included,
    // so role, state, value and place are what the system reports for the control.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        return standard_->get_accChild(child, dispatch);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    // A name set by a client goes to the standard object; `name_` does not change, so get_accName
    // still gives it for the control itself.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so the object can be ended only through Release and not by a plain delete or on the
    // stack.
    ~TNamedAccessible() { standard_->Release(); }

    // The first reference belongs to NamedProc, which creates the object.
    LONG references_ = 1;
    IAccessible* standard_;
    std::wstring name_;
};

// `control` is the value given to SetWindowSubclass, carried back with each message; it tells
// which name to use.
LRESULT CALLBACK NamedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR control) {
    // The object id is a negative 32-bit number, OBJID_CLIENT being -4. The cast keeps the low 32
    // bits, so an lParam of 0x00000000FFFFFFFC on 64-bit Windows matches too.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        void* standard = nullptr;
        // As for the transcript's object: COM hands it over, and may not be started yet.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // If the standard object cannot be made, the message falls through to DefSubclassProc and
        // the control answers as it would without a name.
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                &standard))) {
            auto* named =
                new TNamedAccessible(static_cast<IAccessible*>(standard),
                                     AccessibleName(static_cast<form::TControl>(control)));
            // LresultFromObject takes what references it needs for the client, so the one from
            // `new` is released afterwards and not before. Its result has to be returned as the
            // answer to the message, error values included.
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();
            return result;
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

// `control` indexes the table directly and must be one of its entries. An entry with no name gives
// an empty string. Each char is widened on its own with no code page conversion, which fits plain
// ASCII names.
std::wstring AccessibleName(form::TControl control) {
    const char* name = form::kControls[control].accessibleName;
    return name ? std::wstring(name, name + strlen(name)) : std::wstring();
}

// Windows knows a subclass by its procedure and id, so a second call for the same window replaces
// the control value and does not stack another layer. It must be called on the thread that owns
// the window.
void GiveAccessibleName(HWND window, form::TControl control) {
    SetWindowSubclass(window, NamedProc, 0, static_cast<DWORD_PTR>(control));
}
