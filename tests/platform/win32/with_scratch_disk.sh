#!/usr/bin/env bash
# with_scratch_disk.sh PREFIX PROGRAM [ARGS...]: runs a Windows test program under Wine with
# a small tmpfs of its own, so that a disk can run full (TRELVIK_SCRATCH_DISK, a Linux path;
# Wine's Z: drive reaches it). Mounting needs root; without it the variable stays unset and
# the tests that need the disk skip.
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$(cd "$here/../../../cmake" && pwd)/wine-run

scratch=$(mktemp -d)
cleanup() {
    umount "$scratch" 2>/dev/null || true
    rmdir "$scratch" 2>/dev/null || true
}
trap cleanup EXIT
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$scratch" 2>/dev/null; then
    export TRELVIK_SCRATCH_DISK=$scratch
fi
"$wine_run" "$prefix" "$@"
