#pragma once
// The box Clear Log shows before the log is erased: the window asks it, and a terminal that
// asks in its place or says why it could not uses these words.

namespace com {

// "Readlly" is the logger program's own spelling, which users know; it is kept on purpose.
inline constexpr const char* kClearLogQuestion = "Readlly Clear Track Log?";
inline constexpr const char* kClearLogTitle = "Notice";

}  // namespace com
