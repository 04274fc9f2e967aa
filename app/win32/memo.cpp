#include "app/win32/memo.h"

#include "app/win32/readable_text.h"

namespace {

// The EDIT holds 30000 characters unless told otherwise; a long download holds megabytes.
constexpr WPARAM kTextLimit = 0x7FFFFFFE;

}  // namespace

TMemo::TMemo(HWND edit) : edit_(edit) {
    SendMessageW(edit_, EM_SETLIMITTEXT, kTextLimit, 0);
}

void TMemo::LinesAdd(std::string_view line) {
    bytes_.append(line);
    bytes_.append("\r\n");
    unshown_.append(line);
    unshown_.append("\r\n");
    if (!flushPosted_) {
        flushPosted_ = PostMessageW(GetParent(edit_), kFlushMessage, 0, 0) != 0;
        if (!flushPosted_) {
            Flush();
        }
    }
}

void TMemo::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    unshown_.clear();
    SetWindowTextW(edit_, L"");
}

void TMemo::Flush() {
    flushPosted_ = false;
    if (unshown_.empty()) {
        return;
    }
    const std::wstring text = ReadableText(unshown_);
    unshown_.clear();
    const LRESULT end = GetWindowTextLengthW(edit_);
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}
