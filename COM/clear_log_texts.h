#pragma once
// The words of Clear Log: the question asked before the log is erased (its answer goes to
// TLoggerSession::EraseLog), and the transcript's line once the logger confirmed it. The
// window's box and the terminal's prompt ask in these same words.

namespace com {

// "Readlly" is the logger program's own spelling, which users know; it is kept on purpose.
inline constexpr const char* kClearLogQuestion = "Readlly Clear Track Log?";
inline constexpr const char* kClearLogTitle = "Notice";
inline constexpr const char* kClearLogDone = "Clear Track Log Ok!";

}  // namespace com
