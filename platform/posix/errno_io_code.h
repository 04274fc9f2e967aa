#pragma once
// The I/O error code that a failing POSIX file step leaves. The errors that have a fixed text
// (2, 3, 4, 5, 101) keep their meaning; every other errno becomes a code outside the fixed
// texts, shown as "I/O error N": the Windows system error code of the same meaning where
// there is one, so that both builds report a fault alike, otherwise kUnmatchedErrnoBase + errno.

namespace platform {

enum class TFileStep {
    OpenForReading,
    OpenForWriting,
    Write,  // writing and closing
};

// Above every Windows system error code (0 to 15999), so the two ranges never meet.
inline constexpr int kUnmatchedErrnoBase = 20000;

// `folderExists` tells a missing file (2) from a missing folder (3) when `err` is ENOENT.
int IOCodeForErrno(int err, TFileStep step, bool folderExists = true);

}  // namespace platform
