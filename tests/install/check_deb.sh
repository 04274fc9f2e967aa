#!/usr/bin/env bash
# Packs the build into a .deb as scripts/package-deb does and checks it: exactly the files a
# user should get, the changelog's version, a machine-readable copyright file, and no error
# from lintian. Usage: check_deb.sh BUILD SOURCE VERSION
set -euo pipefail
build=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
problem() {
    echo "$*"
    fail=1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "0 passed, 1 failed"
    exit 1
fi
deb=$work/trelvik_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work"; echo "no $(basename "$deb")"; exit 1; }

expected='/usr/bin/trelvik
/usr/bin/trelvik-cli
/usr/share/applications/trelvik.desktop
/usr/share/doc/trelvik/changelog.gz
/usr/share/doc/trelvik/copyright
/usr/share/icons/hicolor/16x16/apps/trelvik.png
/usr/share/icons/hicolor/32x32/apps/trelvik.png
/usr/share/icons/hicolor/scalable/apps/trelvik.svg
/usr/share/man/man1/trelvik-cli.1.gz
/usr/share/man/man1/trelvik.1.gz'
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort)
if [ "$files" != "$expected" ]; then
    problem "the package's files differ from the expected ones (< expected, > packed):"
    diff <(echo "$expected") <(echo "$files") || true
fi

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    problem "the package's version is $(dpkg-deb -f "$deb" Version), not $version"
changelog_version=$(dpkg-parsechangelog -l "$source/packaging/deb/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    problem "the changelog's last entry is $changelog_version, the package is $version"

# Machine-readable (DEP-5): its format, and a paragraph that covers every file.
if dpkg-deb --fsys-tarfile "$deb" |
        tar -xO ./usr/share/doc/trelvik/copyright >"$work/copyright" 2>/dev/null; then
    head -n 1 "$work/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        problem "the copyright file does not name the machine-readable format"
    awk -v RS= '/^Files: \*\n/ && /\nCopyright: / && /\nLicense: /' "$work/copyright" |
        grep -q . ||
        problem "the copyright file has no Files: * paragraph with Copyright and License"
fi

if ! lintian --fail-on none "$deb" >"$work/lintian.out" 2>&1; then
    cat "$work/lintian.out"
    problem "lintian did not run"
fi
grep -v '^running with root privileges' "$work/lintian.out" || true
grep -q '^E: ' "$work/lintian.out" && problem "lintian reports errors"

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
