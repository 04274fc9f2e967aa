/*
 * Answers UI Automation's questions about a span of the transcript: reading, searching, comparing,
 * moving, selecting and placing it on the screen. A call that uses the span's offsets first asks
 * the provider for the view, fails as not available if it is gone, and then clamps the offsets to
 * the present text. ReaderText gives the text those offsets count in; its pieces drive the moves
 * by unit, and its PositionAt turns offsets into the model positions that the view and the line
 * table take. New ranges come from the provider's NewRange, and ranges passed in must be
 * recognised by Own before their offsets are read.
 */
#include "app/win32/memo_text_range.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/win32/memo_view.h"
#include "app/win32/readable_text.h"
#include "app/win32/uia_core.h"
#include "transcript/transcript.h"

namespace {

// Asked for by Compare and the like to tell this provider's ranges from others.
constexpr GUID kOwnRange = {
    0x9b1f3c2e, 0x47a6, 0x4d15, {0x8e, 0x0b, 0x62, 0xc4, 0x1d, 0x93, 0x5a, 0x70}};

// A line of the automation's units is a screen row; its paragraph is a transcript line.
TPiece PieceOf(TextUnit unit) {
    switch (unit) {
        case TextUnit_Character:
            return TPiece::Character;
        case TextUnit_Word:
            return TPiece::Word;
        case TextUnit_Line:
            return TPiece::Row;
        case TextUnit_Paragraph:
            return TPiece::Line;
        // Format, page and document units have no piece of their own here: each takes the whole
        // text as one piece.
        default:
            return TPiece::All;
    }
}

// Moves `position` by up to `count` pieces, forward or back; returns how many it moved. With
// `toEnd` false it stops short of the end of the text, where no piece begins.
int MoveBy(const TReaderText& model, size_t& position, TPiece piece, int count, bool toEnd) {
    const size_t length = model.Length();
    int moved = 0;
    // With words at [0,4) and [4,8) and a count of 5 from 0, `toEnd` true goes to 4 and then 8 and
    // returns 2; false stops at 4 and returns 1, since a step to 8 would land where no piece
    // begins.
    for (; count > 0 && moved < count; ++moved) {
        const size_t next = model.Piece(position, piece).second;
        if (position >= length || next <= position || (!toEnd && next >= length)) {
            break;
        }
        position = next;
    }
    // Going back first reaches the start of the piece the position is in, and only then the piece
    // before. With the same words, -3 from 6 goes to 4, then 0, and returns -2.
    for (; count < 0 && moved < -count; ++moved) {
        if (position == 0) {
            break;
        }
        size_t start = model.Piece(position, piece).first;
        // Already at the start of its piece, so the piece holding the offset just before is the
        // one to go to. Position is above 0 here, so the subtraction cannot wrap.
        if (start >= position) {
            start = model.Piece(position - 1, piece).first;
        }
        position = start;
    }
    return count < 0 ? -moved : moved;
}

// An array of no elements, for answers that are "none" rather than a failure.
HRESULT EmptyArray(VARTYPE type, SAFEARRAY** result) {
    *result = SafeArrayCreateVector(type, 0, 0);
    return *result ? S_OK : E_OUTOFMEMORY;
}

// Both character types are 16 bits wide on Windows, so units are copied one for one and an index
// into the result is also an index into the source.
std::wstring Wide(const std::u16string& text) {
    return {text.begin(), text.end()};
}

// Works in place and keeps the length, so a match found in lowered text has the same index in the
// text as shown.
void Lower(std::wstring& text) {
    if (!text.empty()) {
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
}

}  // namespace

TMemoTextRange::TMemoTextRange(IMemoTextProvider& provider, size_t begin, size_t end)
    : provider_(provider), begin_(begin), end_(end) {
    // The element's reference count is what keeps `provider_` valid; the destructor gives this
    // reference back.
    provider_.Element()->AddRef();
}

TMemoTextRange::~TMemoTextRange() {
    provider_.Element()->Release();
}

// Asked afresh on each call and not stored, because the view may go between two calls while a
// client still holds the range.
const TTranscript* TMemoTextRange::Model() const {
    const IMemoView* memo = provider_.Memo();
    return memo ? &memo->Transcript() : nullptr;
}

// The end is cut first and the start then held to it, which keeps begin_ <= end_. With a length of
// 35, [30,40) becomes [30,35); with 25 it becomes the empty [25,25). The cut offsets are stored,
// so text added later does not bring the old ones back.
void TMemoTextRange::Clamp(const TTranscript& model) {
    end_ = std::min(end_, ReaderText(model).Length());
    begin_ = std::min(begin_, end_);
}

// The private interface id shows that the object is of this class, and comparing provider
// addresses shows that it reads the same text. Offsets of another provider's range would mean
// nothing here.
TMemoTextRange* TMemoTextRange::Own(ITextRangeProvider* range) const {
    void* own = nullptr;
    if (!range || FAILED(range->QueryInterface(kOwnRange, &own))) {
        return nullptr;
    }
    // The pointer was stored as an ITextRangeProvider*, so casting it straight to the class relies
    // on that being the only base.
    auto* other = static_cast<TMemoTextRange*>(own);
    other->Release();  // the caller holds it
    return &other->provider_ == &provider_ ? other : nullptr;
}

HRESULT TMemoTextRange::QueryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    if (riid == __uuidof(IUnknown) || riid == __uuidof(ITextRangeProvider) || riid == kOwnRange) {
        *object = static_cast<ITextRangeProvider*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TMemoTextRange::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG TMemoTextRange::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    // Returned from the local copy, as the members may be gone by now.
    return static_cast<ULONG>(left);
}

HRESULT TMemoTextRange::Clone(ITextRangeProvider** result) {
    if (!result) {
        return E_POINTER;
    }
    *result = nullptr;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    Clamp(*model);
    *result = provider_.NewRange(begin_, end_);
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMemoTextRange::Compare(ITextRangeProvider* range, BOOL* result) {
    if (!result) {
        return E_POINTER;
    }
    *result = FALSE;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    // A range from elsewhere is simply not equal, so the answer stays FALSE with success; only a
    // null range is an error.
    TMemoTextRange* other = Own(range);
    if (!other) {
        return range ? S_OK : E_INVALIDARG;
    }
    Clamp(*model);
    other->Clamp(*model);
    *result = begin_ == other->begin_ && end_ == other->end_;
    return S_OK;
}

HRESULT TMemoTextRange::CompareEndpoints(TextPatternRangeEndpoint endpoint,
                                         ITextRangeProvider* target,
                                         TextPatternRangeEndpoint targetEndpoint, int* result) {
    if (!result) {
        return E_POINTER;
    }
    *result = 0;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    // Unlike Compare, there is no order between ranges of different providers, so a foreign range
    // is refused.
    TMemoTextRange* other = Own(target);
    if (!other) {
        return E_INVALIDARG;
    }
    // Both are clamped before comparing, or two ends past a shortened text would differ although
    // they now mean the same place.
    Clamp(*model);
    other->Clamp(*model);
    const size_t mine = End(endpoint), theirs = other->End(targetEndpoint);
    *result = mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    return S_OK;
}

// A range that is already whole pieces stays as it is.
HRESULT TMemoTextRange::ExpandToEnclosingUnit(TextUnit unit) {
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    Clamp(*model);
    const TReaderText reader = ReaderText(*model);
    const TPiece piece = PieceOf(unit);
    const TRange first = reader.Piece(begin_, piece);
    // With words at [0,4) and [4,8), [0,8) is kept, while [2,6) and [0,6) both become [0,4). The
    // test for an empty range comes first so that `end_ - 1` is not taken at 0.
    if (begin_ < end_ && first.first == begin_ && reader.Piece(end_ - 1, piece).second == end_) {
        return S_OK;
    }
    begin_ = first.first;
    end_ = first.second;
    return S_OK;
}

HRESULT TMemoTextRange::FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL,
                                      ITextRangeProvider** result) {
    if (!result) {
        return E_POINTER;
    }
    *result = nullptr;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    // All of it is read-only, and nothing else is told.
    if (attribute == uia::kIsReadOnlyAttribute && value.vt == VT_BOOL &&
        value.boolVal != VARIANT_FALSE) {
        return Clone(result);
    }
    // Success with a null range tells the client that nothing matched.
    return S_OK;
}

// Line by line, so that only the lines searched are shown; a text across a line end is not
// found.
HRESULT TMemoTextRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                 ITextRangeProvider** result) {
    if (!result) {
        return E_POINTER;
    }
    *result = nullptr;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    // The length comes from the BSTR itself, so embedded nulls are kept. A null BSTR becomes an
    // empty needle and is refused below.
    std::wstring needle(text ? text : L"", text ? SysStringLen(text) : 0);
    if (needle.empty()) {
        return E_INVALIDARG;
    }
    Clamp(*model);
    if (begin_ == end_) {
        return S_OK;
    }
    if (ignoreCase) {
        Lower(needle);
    }
    const TTranscriptText& lines = model->Text();
    const TReaderText reader = ReaderText(*model);
    const size_t first = lines.LineAt(reader.PositionAt(begin_));
    // The last line is that of the last unit inside the range; `end_` itself may already belong to
    // the next line. The range is not empty here, so `end_ - 1` is valid.
    const size_t last = lines.LineAt(reader.PositionAt(end_ - 1));
    for (size_t step = 0; step <= last - first; ++step) {
        const size_t line = backward ? last - step : first + step;
        const size_t start = reader.OffsetOf(lines.LineStart(line));
        // The line end is added so that indexes agree with reader offsets and a needle may end in
        // it.
        std::wstring hay = Wide(lines.ShownLine(line)) + L"\r\n";
        // Cuts the line to the part inside the range. For the range [5,20) and a line at 0 with 8
        // units shown, the hay is 10 long, `from` is 5 and `to` is 10; a match at 1 in that part
        // is then offset 0 + 5 + 1 = 6.
        const size_t from = std::max(begin_, start) - start;
        const size_t to = std::min(end_, start + hay.size()) - start;
        hay = hay.substr(from, to - from);
        if (ignoreCase) {
            Lower(hay);
        }
        // Backward takes the last match in the line as well as the lines in reverse, so the match
        // nearest the range's end wins.
        const size_t at = backward ? hay.rfind(needle) : hay.find(needle);
        if (at != std::wstring::npos) {
            const size_t found = start + from + at;
            *result = provider_.NewRange(found, found + needle.size());
            return *result ? S_OK : E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

HRESULT TMemoTextRange::GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* result) {
    if (!result) {
        return E_POINTER;
    }
    VariantInit(result);
    if (!Model()) {
        return uia::kElementNotAvailable;
    }
    if (attribute == uia::kIsReadOnlyAttribute) {
        result->vt = VT_BOOL;
        result->boolVal = VARIANT_TRUE;
        return S_OK;
    }
    const TUiaCore& core = TUiaCore::Get();
    IUnknown* notSupported = nullptr;
    // Other attributes get UI Automation's reserved "not supported" object, whose reference passes
    // to the caller. Without that function, or if it fails, the value stays VT_EMPTY.
    if (core.GetReservedNotSupportedValue &&
        SUCCEEDED(core.GetReservedNotSupportedValue(&notSupported))) {
        result->vt = VT_UNKNOWN;
        result->punkVal = notSupported;
    }
    return S_OK;
}

HRESULT TMemoTextRange::GetBoundingRectangles(SAFEARRAY** result) {
    if (!result) {
        return E_POINTER;
    }
    *result = nullptr;
    IMemoView* memo = provider_.Memo();
    if (!memo) {
        return uia::kElementNotAvailable;
    }
    Clamp(memo->Transcript());
    const TReaderText reader = ReaderText(memo->Transcript());
    // Left, top, width and height of each box in turn.
    const std::vector<RECT> boxes =
        memo->ScreenBoxes(reader.PositionAt(begin_), reader.PositionAt(end_));
    // No boxes, as when the range is scrolled out of view, gives an empty array and not an error.
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(boxes.size() * 4));
    if (!array) {
        return E_OUTOFMEMORY;
    }
    LONG index = 0;
    for (const RECT& box : boxes) {
        // The values must be doubles, since SafeArrayPutElement reads the array's element type
        // through the pointer. A box from (10,20) to (110,36) is stored as 10, 20, 100, 16.
        for (double value : {box.left, box.top, box.right - box.left, box.bottom - box.top}) {
            SafeArrayPutElement(array, &index, &value);
            ++index;
        }
    }
    *result = array;
    return S_OK;
}

// Element() hands out a plain pointer, so the reference the caller will release is added here.
HRESULT TMemoTextRange::GetEnclosingElement(IRawElementProviderSimple** result) {
    if (!result) {
        return E_POINTER;
    }
    *result = nullptr;
    if (!Model()) {
        return uia::kElementNotAvailable;
    }
    *result = provider_.Element();
    (*result)->AddRef();
    return S_OK;
}

// Only the range's own text, and no more than asked for.
HRESULT TMemoTextRange::GetText(int maxLength, BSTR* result) {
    if (!result) {
        return E_POINTER;
    }
    *result = nullptr;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    if (maxLength < -1) {
        return E_INVALIDARG;
    }
    Clamp(*model);
    // -1 asks for everything. Otherwise the limit counts reader units from the start: [5,20) with
    // a limit of 4 reads [5,9).
    const size_t to =
        maxLength < 0 ? end_ : std::min(end_, begin_ + static_cast<size_t>(maxLength));
    const std::u16string shown = ReaderText(*model).Text(begin_, to);
    *result = SysAllocStringLen(reinterpret_cast<const wchar_t*>(shown.data()),
                                static_cast<UINT>(shown.size()));
    // An empty text still gives a non-null, empty BSTR, so null means only that memory ran out.
    return *result ? S_OK : E_OUTOFMEMORY;
}

// An empty range moves as a point; any other moves by whole pieces and covers the one it lands
// on.
HRESULT TMemoTextRange::Move(TextUnit unit, int count, int* result) {
    if (!result) {
        return E_POINTER;
    }
    *result = 0;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    Clamp(*model);
    const TReaderText reader = ReaderText(*model);
    const TPiece piece = PieceOf(unit);
    const bool empty = begin_ == end_;
    // A range with text moves from the start of its first piece and may not step to the end of the
    // text, so that it lands on a piece it can cover. With words at [0,4) and [4,8), [2,3) moved
    // by 1 starts from 0 and becomes [4,8).
    size_t position = empty ? begin_ : reader.Piece(begin_, piece).first;
    *result = MoveBy(reader, position, piece, count, empty);
    if (empty) {
        begin_ = end_ = position;
    } else {
        const TRange landed = reader.Piece(position, piece);
        begin_ = landed.first;
        end_ = landed.second;
    }
    return S_OK;
}

HRESULT TMemoTextRange::MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit,
                                           int count, int* result) {
    if (!result) {
        return E_POINTER;
    }
    *result = 0;
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    Clamp(*model);
    // A reference to begin_ or end_ itself, so MoveBy changes the range directly. If the start of
    // [2,6) goes to 8, the end follows and the range is the empty [8,8).
    size_t& moving = End(endpoint);
    *result = MoveBy(ReaderText(*model), moving, PieceOf(unit), count, true);
    // An end moved past the other takes it along.
    if (begin_ > end_) {
        (endpoint == TextPatternRangeEndpoint_Start ? end_ : begin_) = moving;
    }
    return S_OK;
}

HRESULT TMemoTextRange::MoveEndpointByRange(TextPatternRangeEndpoint endpoint,
                                            ITextRangeProvider* target,
                                            TextPatternRangeEndpoint targetEndpoint) {
    const TTranscript* model = Model();
    if (!model) {
        return uia::kElementNotAvailable;
    }
    TMemoTextRange* other = Own(target);
    if (!other) {
        return E_INVALIDARG;
    }
    Clamp(*model);
    // The target may hold offsets from a longer text, so it is clamped too before its end is
    // copied.
    other->Clamp(*model);
    size_t& moving = End(endpoint);
    moving = other->End(targetEndpoint);
    if (begin_ > end_) {
        (endpoint == TextPatternRangeEndpoint_Start ? end_ : begin_) = moving;
    }
    return S_OK;
}

HRESULT TMemoTextRange::Select() {
    IMemoView* memo = provider_.Memo();
    if (!memo) {
        return uia::kElementNotAvailable;
    }
    Clamp(memo->Transcript());
    const TReaderText reader = ReaderText(memo->Transcript());
    // The start is the anchor and the end the moving side, in model positions rather than reader
    // offsets.
    memo->Select(reader.PositionAt(begin_), reader.PositionAt(end_));
    return S_OK;
}

// One selection only.
HRESULT TMemoTextRange::AddToSelection() {
    return provider_.Memo() ? uia::kInvalidOperation : uia::kElementNotAvailable;
}

HRESULT TMemoTextRange::RemoveFromSelection() {
    return provider_.Memo() ? uia::kInvalidOperation : uia::kElementNotAvailable;
}

HRESULT TMemoTextRange::ScrollIntoView(BOOL alignToTop) {
    IMemoView* memo = provider_.Memo();
    if (!memo) {
        return uia::kElementNotAvailable;
    }
    Clamp(memo->Transcript());
    // `alignToTop` chooses which end of the range is brought into view.
    memo->EnsureVisible(ReaderText(memo->Transcript()).PositionAt(alignToTop ? begin_ : end_));
    return S_OK;
}

HRESULT TMemoTextRange::GetChildren(SAFEARRAY** result) {
    if (!result) {
        return E_POINTER;
    }
    *result = nullptr;
    return Model() ? EmptyArray(VT_UNKNOWN, result) : uia::kElementNotAvailable;
}
