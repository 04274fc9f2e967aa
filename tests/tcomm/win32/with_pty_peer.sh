#!/usr/bin/env bash
# with_pty_peer.sh PREFIX PROGRAM [ARGS...]: runs a Windows test program under Wine with the
# far end of a serial line (pty_peer.py) on a COM port of its own. The program finds the
# peer through TRELVIK_PEER ("tcp-port COMn").
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$(cd "$here/../../../cmake" && pwd)/wine-run

out=$(mktemp)
peer=
cleanup() {
    [ -z "$peer" ] || kill "$peer" 2>/dev/null || true
    [ -z "$peer" ] || wait "$peer" 2>/dev/null || true
    rm -f "$out"
}
trap cleanup EXIT

mkdir -p "$prefix/dosdevices"
python3 "$here/pty_peer.py" --prefix "$prefix" >"$out" &
peer=$!
for _ in $(seq 200); do
    grep -q '^READY ' "$out" && break
    kill -0 "$peer" 2>/dev/null || break
    sleep 0.05
done
read -r _ tcp com <"$out" || true
if [ -z "${com:-}" ]; then
    echo "with_pty_peer: the peer did not start" >&2
    exit 1
fi
export TRELVIK_PEER="$tcp $com"
"$wine_run" "$prefix" "$@"
