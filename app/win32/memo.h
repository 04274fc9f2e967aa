#pragma once
// The transcript: a read-only, wrapping text view of its own on the transcript model
// (transcript/), which keeps the bytes, the rows and the selection. The view measures runs with
// GDI, draws the rows in view, and forwards the mouse, the wheel and the keys. The system's EDIT
// re-lays out its whole text at every addition: under Wine a block took 60 ms at 1 MB and
// 160 ms at 2 MB, and growing, while a download brings a block every half second. Here adding
// measures nothing: when the rows are measured and painted and a screen reader told is
// transcript/stream_schedule.h's to say; the view keeps the timers.
//
// WM_GETTEXT answers with the text as shown, lines ended by CR LF, so it reads like an EDIT from
// outside; WM_GETTEXTLENGTH answers from the model's counts. Screen readers get an MSAA object
// (memo_accessible.h) and a UI Automation document (memo_automation.h).

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/gdi_row_measure.h"
#include "app/win32/memo_view.h"
#include "app/win32/readable_text.h"
#include "transcript/clicks.h"
#include "transcript/stream_schedule.h"
#include "transcript/transcript.h"
#include "transcript/view_top.h"
#include "transcript/wheel.h"

class TMemoAccessible;
class TMemoAutomation;
struct IRawElementProviderSimple;

class TMemo final : public IMemoView, private IStreamView {
public:
    // The window class to create the view with; registered at the first call.
    static const wchar_t* WindowClass();

    // Takes over `window`, created with WindowClass(); the window must outlive the view.
    explicit TMemo(HWND window);
    ~TMemo();
    TMemo(const TMemo&) = delete;
    TMemo& operator=(const TMemo&) = delete;

    void LinesAdd(std::string_view line);
    // A line of a reply, added before its request is written: the model holds it until
    // ReplyHandled, so that nothing is set going on the request's way; under Wine even a timer
    // passes through wineserver.
    void LinesAddBeforeRequest(std::string_view line);
    // The reply's request is out: its lines are laid out, drawn and told a little later.
    void ReplyHandled();
    void Clear();
    // The whole transcript, every line with its CR LF.
    const std::string& Text() const { return model_.Text().Bytes(); }
    // Everything as shown, each line ended by CR LF; what "Copy all" puts on the clipboard.
    std::wstring ShownText() const override;
    const TTranscript& Transcript() const override { return model_; }

    size_t LineCount() const { return model_.Text().LineCount(); }
    size_t FirstVisibleLine() const { return model_.LineAtRow(top_); }
    size_t TopRow() const override { return top_; }
    size_t RowsInView() const override { return rowsInView_; }
    HWND Handle() const override { return window_; }

    // Selection, in positions of the shown text with '\n' line ends.
    void Select(size_t anchor, size_t position) override;
    std::wstring SelectedText() const;
    void Copy() const;
    void CopyAll() const;

    // Items the window adds to the menu, after a separator, with their Ctrl keys.
    struct TExtraCommand {
        std::wstring text;  // "Show &Track\tCtrl+T"
        WPARAM key;         // 'T'
        bool shift;
        std::function<bool()> enabled;
        std::function<void()> run;
    };
    void AddCommands(std::vector<TExtraCommand> commands) { extraCommands_ = std::move(commands); }
    // Scrolls as little as shows `position`.
    void EnsureVisible(size_t position) override;
    // The position under a point in the view's client area; above or below the text, the row
    // out of view there, as a drag scrolls.
    size_t PositionAt(POINT point) const;
    // The position under a point in the view, never a row out of it: what a screen reader
    // points at.
    size_t PositionInView(POINT point) const override;
    // On the screen, the part of each row in view that [begin, end) covers.
    std::vector<RECT> ScreenBoxes(size_t begin, size_t end) const override;

    // The element UI Automation gets for the view, made at the first call; the caller releases
    // it. Null if the system has no UI Automation.
    IRawElementProviderSimple* AutomationProvider();

private:
    std::vector<TExtraCommand> extraCommands_;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // One group of messages each; no value sends the message on to DefWindowProc.
    std::optional<LRESULT> OnUpdateMessage(UINT message, WPARAM wParam);
    std::optional<LRESULT> OnDrawMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> OnTextMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> OnGetObject(WPARAM wParam, LPARAM lParam);
    void OnButtonDown(POINT at, bool shift);
    void OnDoubleClick(POINT at);
    void Paint();
    void PaintRow(HDC dc, const TRowSpan& row, std::u16string_view drawn, int y);
    // IStreamView
    bool StartTimer(TStreamTimer timer, int ms) override;
    void StopTimer(TStreamTimer timer) override;
    int64_t NowMs() const override { return static_cast<int64_t>(GetTickCount64()); }
    void UpdateRange() override;
    bool MeasureOutOfView(size_t lines) override;
    void PaintRowsAndBar() override;
    bool ReaderListening() const override { return accessible_ || automation_; }
    void TellReaders(const std::vector<TRange>& additions) override;
    void RaiseTextChanged();
    // Sets the bar's range from the rows and the top row, at most the lowest; drawn with the
    // rows.
    void SetRange(size_t top);
    void RedrawBar();
    // The bar as last drawn: its box, thumb and states.
    SCROLLBARINFO BarAsDrawnNow() const;
    void BarDrawn() { barDrawn_ = BarAsDrawnNow(); }
    void ScrollTo(long long top);
    void OnScroll(int request);
    bool OnKey(WPARAM key);
    void OnWheel(int delta);
    void ShowContextMenu(LPARAM at);
    void Changed(bool selectionChanged);
    void RaiseAutomationEvent(int event);
    size_t MaxTop() const;
    RECT TextArea() const;
    // Picks up a new font or width: rows are measured anew.
    void Remeasure();
    size_t CopyShown(wchar_t* out, size_t capacity) const;

    HWND window_;
    HFONT font_ = nullptr;
    TAnsiDecoder decoder_;
    TGdiRowMeasure measure_;
    TTranscript model_{decoder_, measure_};
    TWheel wheel_;
    TViewTop top_{model_};   // the row at the top of the view
    size_t lastMaxTop_ = 0;  // the lowest top row at the last range update
    size_t rowsInView_ = 1;
    bool updatePosted_ = false;  // the update "as soon as the loop is free": a posted message
    SCROLLBARINFO barDrawn_{};
    bool dragging_ = false;
    TTripleClick tripleClick_;
    // Made when a screen reader first asks; from then on, additions are told.
    TMemoAccessible* accessible_ = nullptr;
    TMemoAutomation* automation_ = nullptr;
    TStreamSchedule schedule_{model_, *this};
};
