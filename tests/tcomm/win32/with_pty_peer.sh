#!/usr/bin/env bash
# with_pty_peer.sh PREFIX PROGRAM [ARGS...]: runs a Windows test program under Wine with the
# far ends of two serial lines (pty_peer.py), each on a COM port of its own. The program finds
# the peers through TRELVIK_PEER and TRELVIK_PEER_2 ("tcp-port COMn").
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$(cd "$here/../../../cmake" && pwd)/wine-run

outs=()
peers=()
cleanup() {
    for peer in "${peers[@]}"; do
        kill "$peer" 2>/dev/null || true
        wait "$peer" 2>/dev/null || true
    done
    rm -f "${outs[@]}"
}
trap cleanup EXIT

# Starts one peer and prints its "tcp-port COMn".
start_peer() {
    local out
    out=$(mktemp)
    outs+=("$out")
    python3 "$here/pty_peer.py" --prefix "$prefix" >"$out" &
    peers+=($!)
    for _ in $(seq 200); do
        grep -q '^READY ' "$out" && break
        kill -0 "$!" 2>/dev/null || break
        sleep 0.05
    done
    local tcp com
    read -r _ tcp com <"$out" || true
    if [ -z "${com:-}" ]; then
        echo "with_pty_peer: the peer did not start" >&2
        exit 1
    fi
    peer_address="$tcp $com"
}

mkdir -p "$prefix/dosdevices"
start_peer
export TRELVIK_PEER="$peer_address"
start_peer
export TRELVIK_PEER_2="$peer_address"
"$wine_run" "$prefix" "$@"
