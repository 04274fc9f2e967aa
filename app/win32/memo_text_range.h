#pragma once
// A span of the transcript for UI Automation: two offsets of the text screen readers read
// (transcript/reader_text.h: lines ended by CR LF, as WM_GETTEXT gives them), with the reader's
// pieces as its units. It holds the provider, so it outlives the view and then fails as not
// available; lines added or a Clear only move its ends back within the text.

#include <windows.h>

#include <cstddef>
#include <utility>

#include "app/win32/uia_text_interfaces.h"

class IMemoView;
class TTranscript;

// What a range holds: the provider that made it, which outlives the view.
class IMemoTextProvider {
public:
    // The view, or null once it is gone.
    virtual IMemoView* Memo() const = 0;
    // The provider's element: the range's enclosing element, and what keeps the provider alive.
    virtual IRawElementProviderSimple* Element() = 0;
    // A new range on [begin, end); null if out of memory.
    virtual ITextRangeProvider* NewRange(size_t begin, size_t end) = 0;

protected:
    ~IMemoTextProvider() = default;
};

class TMemoTextRange : public ITextRangeProvider {
public:
    TMemoTextRange(IMemoTextProvider& provider, size_t begin, size_t end);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // ITextRangeProvider
    HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* result) override;
    HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint endpoint,
                                               ITextRangeProvider* target,
                                               TextPatternRangeEndpoint targetEndpoint,
                                               int* result) override;
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) override;
    HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                            ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                       ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute,
                                                VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) override;
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) override;
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* result) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit,
                                                 int count, int* result) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(TextPatternRangeEndpoint endpoint,
                                                  ITextRangeProvider* target,
                                                  TextPatternRangeEndpoint targetEndpoint) override;
    HRESULT STDMETHODCALLTYPE Select() override;
    HRESULT STDMETHODCALLTYPE AddToSelection() override;
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override;
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) override;

private:
    virtual ~TMemoTextRange();
    // The view's model, or null once the view is gone.
    const TTranscript* Model() const;
    // Clamps both ends to the text as it is now.
    void Clamp(const TTranscript& model);
    // One of this provider's ranges, or null.
    TMemoTextRange* Own(ITextRangeProvider* range) const;
    size_t& End(TextPatternRangeEndpoint endpoint) {
        return endpoint == TextPatternRangeEndpoint_Start ? begin_ : end_;
    }

    LONG references_ = 1;
    IMemoTextProvider& provider_;
    size_t begin_;
    size_t end_;
};
