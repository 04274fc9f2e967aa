/*
 * Declares what a text provider needs to speak UI Automation's binary interface: the enums and the
 * point passed in calls, the two COM interfaces with their GUIDs, and the ids to answer or raise.
 * A client gets an ITextProvider from the element, and that hands out ITextRangeProvider objects,
 * which carry the actual reading and moving. The guard macros skip the interfaces and enums where
 * a system header has already declared them.
 */
#pragma once
// The text pattern's interfaces and the automation ids the view answers with. The MinGW headers
// of this toolchain have the element interface but not these; the layouts and ids are the
// system's own.

#include <windows.h>

#include <ole2.h>
#include <uiautomationcore.h>

#ifndef __ITextRangeProvider_INTERFACE_DEFINED__
#define __ITextRangeProvider_INTERFACE_DEFINED__
#define __ITextProvider_INTERFACE_DEFINED__

// These numbers cross the COM boundary as they are, so they must not be renumbered.
enum TextUnit {
    TextUnit_Character = 0,
    TextUnit_Format = 1,
    TextUnit_Word = 2,
    TextUnit_Line = 3,
    TextUnit_Paragraph = 4,
    TextUnit_Page = 5,
    TextUnit_Document = 6,
};

enum TextPatternRangeEndpoint {
    TextPatternRangeEndpoint_Start = 0,
    TextPatternRangeEndpoint_End = 1,
};

enum SupportedTextSelection {
    SupportedTextSelection_None = 0,
    SupportedTextSelection_Single = 1,
    SupportedTextSelection_Multiple = 2,
};

// Passed by value to RangeFromPoint, so its size and field order are part of that call's binary
// form. The coordinates are screen pixels.
struct UiaPoint {
    double x;
    double y;
};

// The order of the methods is the order of the vtable slots, which clients call by position.
// Adding, removing or swapping one sends calls to the wrong method with no compile error.
// Interface pointers handed out through result carry a reference that the caller releases.
struct ITextRangeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* result) = 0;
    // The result's sign tells the order: negative if this range's endpoint comes before the
    // target's, zero if they coincide, positive if it comes after.
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint endpoint,
                                                       ITextRangeProvider* target,
                                                       TextPatternRangeEndpoint targetEndpoint,
                                                       int* result) = 0;
    // Changes this range in place; a caller that still needs the old one clones it first.
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value,
                                                    BOOL backward, ITextRangeProvider** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                               ITextRangeProvider** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute,
                                                        VARIANT* result) = 0;
    // The array holds doubles, four to a rectangle: left, top, width and height. Two visible lines
    // thus give eight numbers.
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) = 0;
    // A maxLength of -1 means no limit. The caller frees the string.
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) = 0;
    // The result is the number of units really moved, negative for backwards, and may fall short
    // of count at either end of the text.
    virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* result) = 0;
    // An endpoint moved past the other one takes it along, so the range becomes empty and never
    // reversed.
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint,
                                                         TextUnit unit, int count, int* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    MoveEndpointByRange(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                        TextPatternRangeEndpoint targetEndpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) = 0;
};
// Ties the GUID to the type for __uuidof. It has to equal the system's own id, or QueryInterface
// would not recognise the interface.
__CRT_UUID_DECL(ITextRangeProvider, 0x5347ad7b, 0xc355, 0x46f8, 0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58,
                0x2f, 0x63)

struct ITextProvider : public IUnknown {
    // Ranges come back as an array of interface pointers, even when there is only one.
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                                     ITextRangeProvider** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point,
                                                     ITextRangeProvider** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_SupportedTextSelection(SupportedTextSelection* result) = 0;
};
__CRT_UUID_DECL(ITextProvider, 0x3589c92c, 0x63f3, 0x4367, 0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c,
                0xf2)

#endif

// Ids and results, named apart from the system's macros so that newer headers do not clash. The
// API header is not included: its declarations do not compile as C++ here.
namespace uia {
// Negative, so the object id in WM_GETOBJECT's LPARAM should be cut to 32 bits before comparing: a
// 64-bit value may arrive without its sign extended.
constexpr LONG kRootObjectId = -25;
// The literal is too large for a signed 32-bit type, hence the cast. The set top bit makes the
// value negative, which is what FAILED tests.
constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);
constexpr PATTERNID kTextPattern = 10014;
constexpr PROPERTYID kControlType = 30003;
constexpr PROPERTYID kName = 30005;
constexpr PROPERTYID kHasKeyboardFocus = 30008;
constexpr PROPERTYID kIsKeyboardFocusable = 30009;
constexpr PROPERTYID kIsEnabled = 30010;
constexpr PROPERTYID kIsControlElement = 30016;
constexpr PROPERTYID kIsContentElement = 30017;
constexpr PROPERTYID kIsTextPatternAvailable = 30040;
// A text attribute, asked of a range through GetAttributeValue; the property ids above are asked
// of the element.
constexpr TEXTATTRIBUTEID kIsReadOnlyAttribute = 40015;
constexpr CONTROLTYPEID kDocumentControlType = 50030;
constexpr EVENTID kTextSelectionChanged = 20014;
constexpr EVENTID kTextChanged = 20015;
}  // namespace uia
