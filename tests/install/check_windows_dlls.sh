#!/usr/bin/env bash
# The zip's DLL check lets the Windows programs through, every DLL they import being Windows'
# own, and refuses a program that needs the compiler's runtime DLLs beside it, naming them.
# Usage: check_windows_dlls.sh CHECKER NEEDS_RUNTIME_DLLS.exe PROGRAM.exe...
set -euo pipefail
checker=$1 needs_runtime=$2
shift 2
fail=0

if ! out=$("$checker" "$@" 2>&1); then
    echo "the programs were refused: $out"
    fail=1
fi

status=0
out=$("$checker" "$needs_runtime" 2>&1) || status=$?
if [ $status -eq 0 ]; then
    echo "a program that needs libstdc++-6.dll passed the check"
    fail=1
elif ! grep -q 'libstdc++-6\.dll' <<<"$out"; then
    echo "the refusal does not name libstdc++-6.dll: $out"
    fail=1
elif grep -qi 'kernel32\|msvcrt' <<<"$out"; then
    echo "the refusal names Windows' own DLLs: $out"
    fail=1
fi

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
