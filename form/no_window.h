#pragma once
// The window's logic with no window to draw it, as a terminal runs it: the state is kept and
// told to no one, and the transcript's lines go on as they are added to whoever writes them
// out. Nothing is kept for Save or Clear, which have no memo to act on here.

#include <string>
#include <string_view>

#include "form/controls.h"

namespace form {

// Where the transcript's lines go without a window.
class ITranscriptLines {
public:
    virtual ~ITranscriptLines() = default;
    // One line as added, without its CR LF. A reply's line may go out only at ReplyHandled.
    virtual void LineAdded(std::string_view line, bool replyLine) = 0;
    // A chunk's handler has returned, its request written: the lines it added may go out now.
    virtual void ReplyHandled() = 0;
};

class TNoWindow final : public IControls {
public:
    // `lines` must outlive this.
    explicit TNoWindow(ITranscriptLines& lines) : lines_(lines) {}

    // Nothing draws the state, so it has no observer.
    void Attach(TWindowState& state) override { state.SetObserver(nullptr); }
    void WindowCaptionChanged(const TWindowState&) override {}
    void ControlChanged(const TWindowState&, TControl, TAspect) override {}
    void Memo1Add(std::string_view line) override { lines_.LineAdded(line, false); }
    void Memo1AddReplyLine(std::string_view line) override { lines_.LineAdded(line, true); }
    void Memo1ReplyHandled() override { lines_.ReplyHandled(); }
    void Memo1Clear() override {}
    std::string Memo1Text() const override { return {}; }

private:
    ITranscriptLines& lines_;
};

}  // namespace form
