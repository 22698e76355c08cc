#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Slow clients against sorvex-power-server on loopback: does the service stay available to a normal client?
#
#   bench/server/run-slowloris.sh [BUILD_DIR] [SECONDS] [CONNECTIONS] [RATE]
#
# Starts the server with its default limits and a descriptor limit of 1024 (as a default Linux login has),
# then runs slowhttptest twice, each for SECONDS (default 40): slow headers (slowloris: a header line every 4 s)
# and slow bodies (a declared body of 1 MiB sent a little every 4 s), with CONNECTIONS (default 3000) opened
# at RATE per second (default 200). Meanwhile a normal client posts a study design document twice a second on
# a new connection. Prints, per run, slowhttptest's verdict, what the normal client got (answers 200, 503,
# failures, slowest answer) and the server's peak resident memory.
# BUILD_DIR defaults to build/release; needs slowhttptest (scripts/setup --bench). Loopback only.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
seconds="${2:-40}"
connections="${3:-3000}"
rate="${4:-200}"
server="$build/server/sorvex-power-server"
[[ -x "$server" ]] || { echo "missing $server: build $build first" >&2; exit 1; }
command -v slowhttptest >/dev/null || { echo "slowhttptest is missing: scripts/setup --bench" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [[ -n "${KEEP_WORK:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT

# The worked example of the user guide: 3 groups 1:1:2, means 0, 1.5, 3, variance 4, sizes 10 and 20.
cat > "$work/design.json" <<'JSON'
{"betweenParticipantFactorList":[{"categoryList":[{"category":"1"},{"category":"2"},{"category":"3"}]}],
 "relativeGroupSizeList":[{"value":"1"},{"value":"1"},{"value":"2"}],
 "matrixSet":[{"name":"beta","data":{"data":[["0"],["1.5"],["3"]]}}],
 "covariance":[{"name":"__RESPONSE_COVARIANCE__","standardDeviationList":[{"value":"4"}]}],
 "alphaList":[{"alphaValue":"0.05"}],"betaScaleList":[{"value":"1"}],"sigmaScaleList":[{"value":"1"}],
 "sampleSizeList":[{"value":"10"},{"value":"20"}],"nominalPowerList":null}
JSON

# A normal client: one POST on a new connection every half second, for the given seconds.
cat > "$work/client.py" <<'PY'
import http.client, sys, time
port, seconds, body = int(sys.argv[1]), float(sys.argv[2]), open(sys.argv[3], "rb").read()
counts, slowest, end = {}, 0.0, time.monotonic() + seconds
while time.monotonic() < end:
    start = time.monotonic()
    try:
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        c.request("POST", "/power/power", body, {"Content-Type": "application/json"})
        status = str(c.getresponse().status)
        c.close()
    except Exception as e:
        status = "failed (" + type(e).__name__ + ")"
    took = time.monotonic() - start
    slowest = max(slowest, took)
    counts[status] = counts.get(status, 0) + 1
    time.sleep(max(0.0, 0.5 - took))
print("normal client:", ", ".join(f"{n} x {s}" for s, n in sorted(counts.items())), f"; slowest {slowest * 1000:.0f} ms")
PY

run() {
    local name="$1"; shift
    (ulimit -n 1024; exec "$server" --listen 127.0.0.1:0 > "$work/server.out" 2> /dev/null) &
    server_pid=$!
    for _ in $(seq 100); do grep -q listening "$work/server.out" 2>/dev/null && break; sleep 0.05; done
    local port
    port="$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$work/server.out")"
    /usr/bin/python3 "$work/client.py" "$port" "$seconds" "$work/design.json" > "$work/client.out" &
    local client_pid=$!
    # slowhttptest holds every connection open itself: it needs more descriptors than the server gets.
    (ulimit -n 16384; slowhttptest "$@" -c "$connections" -r "$rate" -i 4 -l "$seconds" -p 3 \
        -u "http://127.0.0.1:$port/power/power" -g -o "$work/$name" > "$work/$name.log" 2>&1) || true
    wait "$client_pid"
    local peak
    peak="$(awk '/VmHWM/ {print $2 " " $3}' "/proc/$server_pid/status")"
    kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
    echo "== $name: slowhttptest $* -c $connections -r $rate -i 4 -l $seconds"
    # The last column of slowhttptest's CSV is 1 while its probe gets an answer within 3 s.
    awk -F, 'NR > 1 { total++; if ($NF + 0 == 0) down++ } END { printf "slowhttptest probe: service available in %d of %d seconds\n", total - down, total }' "$work/$name.csv"
    grep -m1 -i "exit status" "$work/$name.log" | sed 's/^[[:space:]]*/slowhttptest: /' || true
    awk -F, 'NR > 1 && $4 + 0 > max { max = $4 + 0 } END { printf "most connections slowhttptest held open at once: %d\n", max }' "$work/$name.csv"
    cat "$work/client.out"
    echo "server peak resident memory: $peak"
}

run slow-headers -H
run slow-bodies -B -s 1048576
