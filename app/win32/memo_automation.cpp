/*
 * Answers UI Automation about the transcript, as an element with properties and as a text pattern
 * whose answers are range objects. One COM object plays both parts, with one reference count and
 * one pointer to the view. Positions from the view and the model are converted by ReaderText into
 * offsets of the text that readers get, and NewRange wraps a pair of them for the client. Once
 * Disconnect has cleared the view pointer, methods that need the view return kElementNotAvailable.
 */
#include "app/win32/memo_automation.h"

#include <algorithm>
#include <new>

#include "app/win32/memo_text_range.h"
#include "app/win32/memo_view.h"
#include "app/win32/named_accessible.h"
#include "app/win32/readable_text.h"
#include "app/win32/uia_core.h"
#include "transcript/transcript.h"

namespace {

// VARIANT_TRUE is -1, not 1, so a C++ bool cannot simply be assigned.
void SetBool(VARIANT* value, bool on) {
    value->vt = VT_BOOL;
    value->boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

TMemoAutomation::TMemoAutomation(IMemoView& memo) : memo_(&memo) {}

void TMemoAutomation::Disconnect() {
    memo_ = nullptr;
}

// Null when memory runs out, so that no exception crosses the COM boundary. The range's first
// reference belongs to the caller: OneRange releases it, the other methods hand it to the client.
ITextRangeProvider* TMemoAutomation::NewRange(size_t begin, size_t end) {
    return new (std::nothrow) TMemoTextRange(*this, begin, end);
}

HRESULT TMemoAutomation::QueryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    // IUnknown is inherited twice, through both provider interfaces. It must always be answered
    // with the same one, as COM clients compare IUnknown pointers to tell whether two objects are
    // the same.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple)) {
        *object = static_cast<IRawElementProviderSimple*>(this);
    } else if (riid == __uuidof(ITextProvider)) {
        *object = static_cast<ITextProvider*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TMemoAutomation::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG TMemoAutomation::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

// Calls come on the window's thread, through COM, as the view is not thread-safe.
HRESULT TMemoAutomation::get_ProviderOptions(ProviderOptions* options) {
    if (!options) {
        return E_POINTER;
    }
    *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                            ProviderOptions_UseComThreading);
    return memo_ ? S_OK : uia::kElementNotAvailable;
}

HRESULT TMemoAutomation::GetPatternProvider(PATTERNID pattern, IUnknown** provider) {
    if (!provider) {
        return E_POINTER;
    }
    *provider = nullptr;
    if (!memo_) {
        return uia::kElementNotAvailable;
    }
    // Any other pattern gets S_OK with a null provider, which means unsupported rather than
    // failed.
    if (pattern == uia::kTextPattern) {
        *provider = static_cast<ITextProvider*>(this);
        AddRef();
    }
    return S_OK;
}

HRESULT TMemoAutomation::GetPropertyValue(PROPERTYID property, VARIANT* value) {
    if (!value) {
        return E_POINTER;
    }
    // Emptied before the view is checked, so the caller has a valid variant on failure too.
    VariantInit(value);
    if (!memo_) {
        return uia::kElementNotAvailable;
    }
    switch (property) {
        case uia::kControlType:
            value->vt = VT_I4;
            value->lVal = uia::kDocumentControlType;
            break;
        case uia::kName:
            // The design's, as for the MSAA object: the window's own text would be the whole
            // transcript.
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(AccessibleName(form::Memo1).c_str());
            if (!value->bstrVal) {
                // A failure must not leave a variant that claims to hold a string.
                value->vt = VT_EMPTY;
                return E_OUTOFMEMORY;
            }
            break;
        case uia::kHasKeyboardFocus:
            // GetFocus sees only the calling thread's focus, so this answer depends on the call
            // arriving on the window's thread.
            SetBool(value, GetFocus() == memo_->Handle());
            break;
        case uia::kIsKeyboardFocusable:
        case uia::kIsControlElement:
        case uia::kIsContentElement:
        case uia::kIsTextPatternAvailable:
            SetBool(value, true);
            break;
        case uia::kIsEnabled:
            SetBool(value, IsWindowEnabled(memo_->Handle()) != FALSE);
            break;
        default:
            break;  // empty: the window's host provider answers
    }
    return S_OK;
}

HRESULT TMemoAutomation::get_HostRawElementProvider(IRawElementProviderSimple** host) {
    if (!host) {
        return E_POINTER;
    }
    *host = nullptr;
    if (!memo_) {
        return uia::kElementNotAvailable;
    }
    const TUiaCore& core = TUiaCore::Get();
    // The function pointer is null where the system lacks UI Automation; the host then stays null
    // without an error.
    return core.HostProviderFromHwnd ? core.HostProviderFromHwnd(memo_->Handle(), host) : S_OK;
}

// Builds the one-element array that GetSelection and GetVisibleRanges return. On failure the array
// is destroyed and *ranges keeps the null its callers stored.
HRESULT TMemoAutomation::OneRange(size_t begin, size_t end, SAFEARRAY** ranges) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    if (!array) {
        return E_OUTOFMEMORY;
    }
    ITextRangeProvider* range = NewRange(begin, end);
    if (!range) {
        SafeArrayDestroy(array);
        return E_OUTOFMEMORY;
    }
    // For VT_UNKNOWN, SafeArrayPutElement takes the interface pointer itself, not the address of a
    // variable holding it.
    LONG index = 0;
    // The array takes its own reference.
    const HRESULT put = SafeArrayPutElement(array, &index, static_cast<IUnknown*>(range));
    // Released before the result is checked, so our reference is dropped either way; on success
    // the array's keeps the range alive.
    range->Release();
    if (FAILED(put)) {
        SafeArrayDestroy(array);
        return put;
    }
    *ranges = array;
    return S_OK;
}

// No selection is the place where one would begin.
HRESULT TMemoAutomation::GetSelection(SAFEARRAY** ranges) {
    if (!ranges) {
        return E_POINTER;
    }
    *ranges = nullptr;
    if (!memo_) {
        return uia::kElementNotAvailable;
    }
    const TReaderText reader = ReaderText(memo_->Transcript());
    return OneRange(reader.SelectionStart(), reader.SelectionEnd(), ranges);
}

HRESULT TMemoAutomation::GetVisibleRanges(SAFEARRAY** ranges) {
    if (!ranges) {
        return E_POINTER;
    }
    *ranges = nullptr;
    if (!memo_) {
        return uia::kElementNotAvailable;
    }
    const TTranscript& model = memo_->Transcript();
    const size_t rows = model.RowCount();
    // Leaves early because rows - 1 below would wrap around at zero.
    if (rows == 0) {
        return OneRange(0, 0, ranges);
    }
    // Both ends are held within the rows that exist. With 100 rows, top 95 and 10 rows in view,
    // bottom is min(105, 100) - 1 = 99.
    const size_t top = std::min(memo_->TopRow(), rows - 1);
    const size_t bottom = std::min(top + memo_->RowsInView(), rows) - 1;
    const TRowSpan first = model.Row(top), last = model.Row(bottom);
    // A row's begin and end count from the start of its line, so the line's own start is added.
    const size_t begin = model.Text().LineStart(first.line) + first.begin;
    // A line's last row also takes in its line end, one character in the model; a row that wraps
    // on has none. For a line starting at 200 whose last row ends at 30, end is 200 + 30 + 1 =
    // 231.
    const size_t end = model.Text().LineStart(last.line) + last.end + (last.last ? 1 : 0);
    const TReaderText reader = ReaderText(model);
    return OneRange(reader.OffsetOf(begin), reader.OffsetOf(end), ranges);
}

HRESULT TMemoAutomation::RangeFromChild(IRawElementProviderSimple*, ITextRangeProvider** range) {
    if (!range) {
        return E_POINTER;
    }
    *range = nullptr;
    return memo_ ? E_INVALIDARG : uia::kElementNotAvailable;  // the text has no children
}

HRESULT TMemoAutomation::RangeFromPoint(UiaPoint point, ITextRangeProvider** range) {
    if (!range) {
        return E_POINTER;
    }
    *range = nullptr;
    if (!memo_) {
        return uia::kElementNotAvailable;
    }
    // UI Automation gives screen coordinates as doubles; the cast drops the fraction, so 412.7
    // becomes 412. The view expects client coordinates, hence the conversion that follows.
    POINT at{static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
    ScreenToClient(memo_->Handle(), &at);
    const size_t offset = ReaderText(memo_->Transcript()).OffsetOf(memo_->PositionInView(at));
    *range = NewRange(offset, offset);
    return *range ? S_OK : E_OUTOFMEMORY;
}

// The end is the length of the text at the time of the call.
HRESULT TMemoAutomation::get_DocumentRange(ITextRangeProvider** range) {
    if (!range) {
        return E_POINTER;
    }
    *range = nullptr;
    if (!memo_) {
        return uia::kElementNotAvailable;
    }
    *range = NewRange(0, ReaderText(memo_->Transcript()).Length());
    return *range ? S_OK : E_OUTOFMEMORY;
}

// Single agrees with GetSelection, which returns exactly one range when it succeeds.
HRESULT TMemoAutomation::get_SupportedTextSelection(SupportedTextSelection* kind) {
    if (!kind) {
        return E_POINTER;
    }
    *kind = SupportedTextSelection_Single;
    return memo_ ? S_OK : uia::kElementNotAvailable;
}
