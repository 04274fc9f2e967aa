/*
 * Feeds hand-written lock lists to LockHolder and ListNamesLockOn, so no real lock is taken. The
 * first finds a process, the second only tells whether a lock is listed.
 */
#include <sys/sysmacros.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/held_lock.h"

namespace {

// Lines of /proc/locks: the process of the lock on an inode, a waiter's too.
TEST(LockHolder, FindsTheProcessOfALockOnTheInode) {
    // Written as 00:1a in the list. Inode 7 also appears under 08:01, so a match on the inode
    // alone would give 99 instead of 4242.
    const dev_t device = makedev(0, 0x1a);
    const std::string locks =
        "1: POSIX  ADVISORY  WRITE 99 08:01:7 0 EOF\n"
        "2: FLOCK  ADVISORY  WRITE 4242 00:1a:7 0 EOF\n"
        "3: OFDLCK ADVISORY  READ  -1 00:1a:9 0 EOF\n"
        "3: -> FLOCK  ADVISORY  WRITE 77 00:1a:11 0 EOF\n";
    EXPECT_EQ(platform::LockHolder(locks, device, 7), 4242);
    EXPECT_EQ(platform::LockHolder(locks, device, 9), 0) << "a lock with no process";
    EXPECT_EQ(platform::LockHolder(locks, device, 11), 77) << "a waiter";
    // No entry gives nullopt, unlike the 0 of a lock without a process.
    EXPECT_EQ(platform::LockHolder(locks, device, 8), std::nullopt);
}

TEST(LockHolder, AnyLockOnTheInodeCountsAsHeld) {
    const dev_t device = makedev(0, 0x1a);
    const std::string locks = "3: OFDLCK ADVISORY  READ  -1 00:1a:9 0 EOF\n";
    EXPECT_TRUE(platform::ListNamesLockOn(locks, device, 9));
    EXPECT_FALSE(platform::ListNamesLockOn(locks, device, 10));
    EXPECT_FALSE(platform::ListNamesLockOn(locks, makedev(0, 0x1b), 9)) << "another device";
}

}  // namespace
