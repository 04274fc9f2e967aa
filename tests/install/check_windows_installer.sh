#!/usr/bin/env bash
# The Windows installer as a user runs it, silently, in a fresh Wine prefix of its own.
#   check_windows_installer.sh install SETUP PREFIX ARCH: makes PREFIX anew (ARCH win64 or
#     win32) in a session of its own, notes its files and registry, runs SETUP /S and checks
#     the installed files, their kind, the Start-menu link and the uninstall entry.
#   check_windows_installer.sh cli PREFIX VERSION: the installed trelvik-cli.exe --version.
#   check_windows_installer.sh window PREFIX: trelvik.exe starts from the Start-menu link's
#     target, shows its window and ends when it is closed.
#   check_windows_installer.sh uninstall PREFIX: runs the uninstall entry's quiet command and
#     waits until the files and the registry are as they were before the install; ends the
#     session.
# Every wait polls for what it waits for, with a deadline, and a missed deadline fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
wine_run=$root/cmake/wine-run
step=$1

fail() {
    echo "FAILED: $*"
    exit 1
}

# until_true SECONDS COMMAND...: polls COMMAND every 100 ms until it succeeds or time runs out.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvik'
start_menu_link='ProgramData/Microsoft/Windows/Start Menu/Programs/Trelvik.lnk'

# files_of PREFIX: the prefix's files and folders below drive_c, one a line.
files_of() { (cd "$1/drive_c" && find . -mindepth 1 | LC_ALL=C sort); }
# registry_of PREFIX OUT: the software of the machine and of the user, and what Windows is to
# do at its next start, as text; not the devices, which Wine's services enumerate anew, nor
# what Wine keeps of the screen while a window is shown.
registry_of() {
    local export=$2.export
    rm -f "$export" "$2"
    # Wine's drive Z: is the machine's root.
    "$wine_run" "$1" regedit /E "Z:${export//\//\\}" </dev/null >/dev/null 2>&1 || return 1
    [ -s "$export" ] || return 1
    iconv -f UTF-16LE -t UTF-8 "$export" | tr -d '\r' | awk '
        /^\[/ { keep = /^\[HKEY_(LOCAL_MACHINE|USERS\\[^]\\]+)\\Software[]\\]/ ||
                        /^\[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager[]\\]/
                keep = keep && !/\\Software\\Wine\\Temporary System Parameters[]\\]/ }
        keep' >"$2"
    rm -f "$export"
    grep -qx '\[HKEY_LOCAL_MACHINE\\Software\]' "$2"
}
# look_at PREFIX NAME: writes NAME.files and NAME.registry.
look_at() { files_of "$1" >"$2.files" && registry_of "$1" "$2.registry"; }
# The value NAME of the uninstall entry, as reg.exe shows it.
entry_value() {
    "$wine_run" "$1" reg query "$uninstall_key" /v "$2" </dev/null 2>/dev/null |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# The installed folder, as the uninstall entry names it, on this side.
install_folder() {
    local windows
    windows=$(entry_value "$1" InstallLocation)
    [ -n "$windows" ] || return 1
    "$wine_run" "$1" winepath -u "$windows" </dev/null 2>/dev/null
}

case $step in
install)
    setup=$2 prefix=$3 arch=$4
    [ -f "$setup" ] || fail "no installer $setup"
    "$root/cmake/wine-session" stop "$prefix" 2>/dev/null || true
    rm -rf "$prefix" "$prefix".before.* "$prefix".now.* "$prefix".after.*
    WINEARCH=$arch "$root/cmake/wine-session" start "$prefix" >/dev/null ||
        fail "no Wine session in $prefix"
    grep -q "^#arch=$arch" "$prefix/system.reg" || fail "$prefix is not a $arch prefix"
    # Wine's services go on setting up a fresh prefix for a while: until two looks agree.
    settled() {
        look_at "$prefix" "$prefix.now" || return 1
        if cmp -s "$prefix.now.files" "$prefix.before.files" &&
            cmp -s "$prefix.now.registry" "$prefix.before.registry"; then
            return 0
        fi
        mv "$prefix.now.files" "$prefix.before.files"
        mv "$prefix.now.registry" "$prefix.before.registry"
        return 1
    }
    until_true 60 settled || fail "the fresh prefix did not settle in 60 s"

    "$wine_run" "$prefix" "$setup" /S </dev/null || fail "the installer ended with status $?"
    folder=$(install_folder "$prefix") || fail "no uninstall entry with InstallLocation"
    case $arch in
    win64) kind='PE32\+ executable .*x86-64' ;;
    win32) kind='PE32 executable .*Intel 80386' ;;
    esac
    # Program Files of the system's own kind: not "Program Files (x86)" on 64-bit Windows.
    expected="$prefix/drive_c/Program Files/Trelvik"
    [ "$(realpath "$folder")" = "$(realpath "$expected")" ] ||
        fail "installed into $folder, not $expected"
    listing=$(ls "$folder" | LC_ALL=C sort | tr '\n' ' ')
    [ "$listing" = "COPYRIGHT.txt README.txt trelvik-cli.exe trelvik.exe uninstall.exe " ] ||
        fail "the folder holds: $listing"
    for program in trelvik.exe trelvik-cli.exe; do
        shown=$(file -b "$folder/$program")
        grep -Eq "^$kind" <<<"$shown" || fail "$program on $arch: $shown"
    done
    [ -f "$prefix/drive_c/$start_menu_link" ] || fail "no Start-menu link $start_menu_link"
    for name in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString \
            DisplayIcon EstimatedSize; do
        [ -n "$(entry_value "$prefix" $name)" ] || fail "the uninstall entry has no $name"
    done
    [ "$(entry_value "$prefix" DisplayName)" = Trelvik ] ||
        fail "DisplayName: $(entry_value "$prefix" DisplayName)"
    echo "installed into $(realpath "$folder"): $listing"
    echo "the Start-menu link: $start_menu_link"
    "$wine_run" "$prefix" reg query "$uninstall_key" </dev/null
    ;;
cli)
    prefix=$2 version=$3
    folder=$(install_folder "$prefix") || fail "no uninstall entry with InstallLocation"
    shown=$("$wine_run" "$prefix" "$folder/trelvik-cli.exe" --version </dev/null) ||
        fail "trelvik-cli.exe --version ended with status $?"
    [ "$shown" = "trelvik-cli $version" ] || fail "trelvik-cli.exe --version printed: $shown"
    [ "$(entry_value "$prefix" DisplayVersion)" = "$version" ] ||
        fail "DisplayVersion: $(entry_value "$prefix" DisplayVersion)"
    ;;
window)
    prefix=$2
    target=$("$here/link_target.py" "$prefix/drive_c/$start_menu_link") ||
        fail "the Start-menu link names no program"
    [ "${target##*\\}" = trelvik.exe ] || fail "the Start-menu link starts $target"
    folder=$(dirname "$("$wine_run" "$prefix" winepath -u "$target" </dev/null 2>/dev/null)")
    exec "$here/check_windows_zip.sh" window "$prefix" "$folder"
    ;;
uninstall)
    prefix=$2
    trap '"$root/cmake/wine-session" stop "$prefix"' EXIT
    quiet=$(entry_value "$prefix" QuietUninstallString)
    [ -n "$quiet" ] || fail "the uninstall entry has no QuietUninstallString"
    program=${quiet#\"}
    program=${program%%\"*}
    arguments=${quiet##*\" }
    [ "$arguments" = /S ] || fail "QuietUninstallString: $quiet"
    "$wine_run" "$prefix" "$program" /S </dev/null || fail "the uninstaller ended with status $?"
    # The uninstaller works on from a copy of itself in the temporary folder, after the
    # program started has ended; Windows removes that copy when it starts again.
    folder=$("$wine_run" "$prefix" winepath -u "${program%\\*}" </dev/null 2>/dev/null)
    removed() {
        [ ! -e "$folder" ] && [ ! -e "$prefix/drive_c/$start_menu_link" ] &&
            ! TRELVIK_WINE_ATTEMPTS=1 "$wine_run" "$prefix" reg query "$uninstall_key" \
                </dev/null >/dev/null 2>&1
    }
    until_true 60 removed || fail "60 s after the uninstall $folder, the link or the entry is there"
    "$wine_run" "$prefix" wineboot -r </dev/null >/dev/null 2>&1 || fail "Wine did not restart"
    as_before() {
        look_at "$prefix" "$prefix.after" &&
            cmp -s "$prefix.before.files" "$prefix.after.files" &&
            cmp -s "$prefix.before.registry" "$prefix.after.registry"
    }
    if ! until_true 30 as_before; then
        diff "$prefix.before.files" "$prefix.after.files" | head -n 20 || true
        diff "$prefix.before.registry" "$prefix.after.registry" | head -n 40 || true
        fail "after the uninstall and a restart the prefix is not as before the install"
    fi
    echo "the uninstall left nothing: $(wc -l <"$prefix.after.files") files and folders and" \
        "$(wc -l <"$prefix.after.registry") registry lines as before"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
echo "1 passed, 0 failed"
