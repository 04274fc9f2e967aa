#pragma once
// The transcript as UI Automation sees it: a read-only document with a text pattern. Its ranges
// read the model's positions and pieces; nothing copies the whole text.

#include <windows.h>

#include <cstddef>

#include "app/win32/memo_text_range.h"
#include "app/win32/uia_text_interfaces.h"

class IMemoView;

class TMemoAutomation final : public IRawElementProviderSimple,
                              public ITextProvider,
                              public IMemoTextProvider {
public:
    explicit TMemoAutomation(IMemoView& memo);
    // The view is going: calls from then on fail as not available.
    void Disconnect();
    // The view, or null once disconnected. Ranges hold the provider, never the view.
    IMemoView* Memo() const override { return memo_; }
    IRawElementProviderSimple* Element() override { return this; }
    ITextRangeProvider* NewRange(size_t begin, size_t end) override;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override;
    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override;
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override;
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                             ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(SupportedTextSelection* kind) override;

private:
    virtual ~TMemoAutomation() = default;
    HRESULT OneRange(size_t begin, size_t end, SAFEARRAY** ranges);

    LONG references_ = 1;
    IMemoView* memo_;
};
