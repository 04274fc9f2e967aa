#pragma once
// The Track window: the track's picture (GDI Polyline from the drawing model, kept in a bitmap
// and drawn onto only where the track grew), a line that says what there is, the figures as a
// read-only text a screen reader reads and a user can select, and the buttons "Open...",
// "Save As..." and "Open Saved File". Non-modal, resizable, owned by the main window; closing
// it only hides it, and it keeps nothing.

#include <windows.h>

#include <cstddef>
#include <cstdint>

class TTrackControls;

class TTrackWindow {
public:
    TTrackWindow(TTrackControls& controls, HWND owner);
    ~TTrackWindow();
    TTrackWindow(const TTrackWindow&) = delete;
    TTrackWindow& operator=(const TTrackWindow&) = delete;

    // The track changed: drawn again soon, at most every kRedrawMs while it grows.
    void TrackChanged();
    // Now, as after a download's end or an Open.
    void Refresh();

    static constexpr UINT kRedrawMs = 250;
    // While a download runs the figures are written anew at most this often.
    static constexpr ULONGLONG kFiguresMs = 5000;

    HWND Handle() const { return hwnd_; }
    HWND View() const { return view_; }
    HWND Status() const { return status_; }
    HWND Figures() const { return figures_; }
    HWND OpenButton() const { return open_; }
    HWND SaveButton() const { return save_; }
    HWND ShowSavedButton() const { return showSaved_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void PaintView(HDC dc, HRGN asked);
    // Draws the points not drawn yet into the kept bitmap; where they are.
    RECT DrawAdded(int width, int height);
    // Invalidates what the added points and the moved end mark cover, or all when laid out anew.
    void InvalidateGrowth();

    TTrackControls& controls_;
    HWND hwnd_ = nullptr;
    HWND view_ = nullptr, status_ = nullptr, label_ = nullptr, figures_ = nullptr;
    HWND open_ = nullptr, save_ = nullptr, showSaved_ = nullptr;
    HFONT font_ = nullptr;
    bool redrawPending_ = false;
    uint64_t shownVersion_ = ~uint64_t{0};
    // The lines drawn so far.
    HDC linesDc_ = nullptr;
    HBITMAP lines_ = nullptr, oldBitmap_ = nullptr;
    int linesWidth_ = 0, linesHeight_ = 0;
    uint64_t generation_ = 0;
    size_t nextLine_ = 0, nextPoint_ = 0;
    bool endShown_ = false;
    POINT endAt_{};
    ULONGLONG figuresShownAt_ = 0;
    bool figuresDue_ = false;
};
