#!/usr/bin/env bash
# Installs the build into a staging folder and checks what lands there.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

fail=0
for f in usr/bin/trelvik \
         usr/bin/trelvik-cli \
         usr/share/man/man1/trelvik-cli.1.gz \
         usr/share/man/man1/trelvik.1.gz \
         usr/share/doc/trelvik/copyright \
         usr/share/doc/trelvik/changelog.gz \
         usr/share/applications/trelvik.desktop \
         usr/share/icons/hicolor/16x16/apps/trelvik.png \
         usr/share/icons/hicolor/32x32/apps/trelvik.png \
         usr/share/icons/hicolor/scalable/apps/trelvik.svg; do
    [ -e "$stage/$f" ] || { echo "missing: /$f"; fail=1; }
done
[ -x "$stage/usr/bin/trelvik" ] || { echo "not executable: /usr/bin/trelvik"; fail=1; }
[ -x "$stage/usr/bin/trelvik-cli" ] || { echo "not executable: /usr/bin/trelvik-cli"; fail=1; }
# The terminal shell links no toolkit, so it runs on a board without a display.
if ldd "$stage/usr/bin/trelvik-cli" | grep -qi 'qt6\|libX'; then
    echo "trelvik-cli links a toolkit"; fail=1
fi
for page in trelvik trelvik-cli; do
    if [ -e "$stage/usr/share/man/man1/$page.1.gz" ] &&
            ! man --warnings -l "$stage/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null |
            { ! grep .; }; then
        echo "the manual page of $page has warnings"; fail=1
    fi
done
file "$stage/usr/share/icons/hicolor/16x16/apps/trelvik.png" | grep -q '16 x 16' || { echo "16x16 icon has the wrong size"; fail=1; }
file "$stage/usr/share/icons/hicolor/32x32/apps/trelvik.png" | grep -q '32 x 32' || { echo "32x32 icon has the wrong size"; fail=1; }
if ! desktop-file-validate "$stage/usr/share/applications/trelvik.desktop"; then
    echo "desktop-file-validate rejected the .desktop file"; fail=1
fi
grep -q '^Exec=trelvik$' "$stage/usr/share/applications/trelvik.desktop" || { echo "Exec is not the installed binary"; fail=1; }
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
