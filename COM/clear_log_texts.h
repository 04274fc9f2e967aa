#pragma once
// The words of Clear Log: the box shown before the log is erased, and the transcript's line
// once the logger confirmed it. A terminal that asks in the window's place, says why it
// could not, or prints the confirmation uses these same words.

namespace com {

// "Readlly" is the logger program's own spelling, which users know; it is kept on purpose.
inline constexpr const char* kClearLogQuestion = "Readlly Clear Track Log?";
inline constexpr const char* kClearLogTitle = "Notice";
inline constexpr const char* kClearLogDone = "Clear Track Log Ok!";

}  // namespace com
