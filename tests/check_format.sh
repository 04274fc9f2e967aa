#!/bin/sh
# Fails, naming the files, when a tracked C++ file differs from what .clang-format makes of it.
set -eu
formatter=$1
cd "$2"
git ls-files -z '*.cpp' '*.h' | xargs -0 "$formatter" --dry-run --Werror
