#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak of one power server process (4 threads) on 127.0.0.1: one million requests over 64 connections,
# power and sample-size documents mixed with 10% bad bodies (bench/server/wrk-soak.lua), and prints the
# figures of bench/README.md: no 5xx, no socket error, every bad body answered 4xx, every good one 200, and
# the resident memory at the end against the one after the first 100,000 requests.
#
#   bench/server/run-soak.sh [BUILD_DIR] [REQUESTS]        (defaults: build/release, 1000000)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
total="${2:-1000000}"
connections=64
first=100000
server="$build/server/sorvex-power-server"
document="$build/bench/server/sorvex-power-bench-document"
for program in "$server" "$document"; do
    [[ -x "$program" ]] || { echo "missing $program: build $build with Google Benchmark installed" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is missing: scripts/setup --bench" >&2; exit 1; }
(( total > first )) || { echo "REQUESTS must be more than $first" >&2; exit 2; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
"$document" power > "$work/power.json"
"$document" samplesize > "$work/samplesize.json"
export SORVEX_WRK_POWER="$work/power.json" SORVEX_WRK_SAMPLESIZE="$work/samplesize.json"

"$server" --listen 127.0.0.1:0 --threads 4 > "$work/server.out" 2> /dev/null &
server_pid=$!
for _ in $(seq 100); do
    grep -q "^listening on " "$work/server.out" 2>/dev/null && break
    sleep 0.05
done
url="$(sed -n 's/^listening on //p' "$work/server.out")"
[[ -n "$url" ]] || { echo "the server did not start" >&2; exit 1; }
rss() { awk '/^VmRSS:/{print $2}' "/proc/$server_pid/status"; }
start_rss="$(rss)"

# wrk runs for its whole -d duration; each thread stops at its share of the requests. The first part gets
# 30 s; the rest a duration from the first part's pace (the seconds in which answers came), with room to spare.
per_thread() { echo $(( ($1 + connections - 1) / connections + 1 )); }
SORVEX_WRK_REQUESTS="$(per_thread "$first")" wrk -t$connections -c$connections -d30s \
    -s bench/server/wrk-soak.lua "$url" > "$work/first.txt"
first_rss="$(rss)"
answers_first=$(sed -n 's/^answers: \([0-9]*\).*/\1/p' "$work/first.txt")
busy_first=$(sed -n 's/.*busy seconds: \([0-9]*\).*/\1/p' "$work/first.txt")
rest=$(( total - answers_first ))
duration=$(( rest * (busy_first + 1) * 3 / 2 / answers_first + 10 ))
SORVEX_WRK_REQUESTS="$(per_thread "$rest")" wrk -t$connections -c$connections -d"${duration}s" \
    -s bench/server/wrk-soak.lua "$url" > "$work/rest.txt"
end_rss="$(rss)"

/usr/bin/python3 - "$work" "$start_rss" "$first_rss" "$end_rss" "$total" <<'PY'
import re, sys
work, start, first, end, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
names = ["answers", "good 200", "good other", "bad 4xx", "bad other", "5xx", "errors", "busy seconds"]
def read(name):
    text = open(f"{work}/{name}.txt").read()
    line = next(l for l in text.splitlines() if l.startswith("answers:"))
    return {n: int(re.search(re.escape(n) + r": (\d+)", line).group(1)) for n in names}
a, b = read("first"), read("rest")
sums = {n: a[n] + b[n] for n in names}
print(f"| soak: {sums['answers']:,} requests, 64 connections, 1 process with 4 threads | result | goal |")
busy = max(sums['busy seconds'], 1)
print("|---|---|---|")
print(f"| good documents answered 200 (power and sample size, alternating) | {sums['good 200']:,} (other: {sums['good other']}) | all |")
print(f"| bad bodies (10%) answered 4xx | {sums['bad 4xx']:,} (other: {sums['bad other']}) | all |")
print(f"| 5xx answers | {sums['5xx']} | 0 |")
print(f"| pace | about {sums['answers'] / busy:,.0f} answers/s ({busy} s with answers) | |")
print(f"| socket errors (connect, read, write, time-out) | {sums['errors']} | 0 |")
change = (end - first) / first
print(f"| resident memory: at start / after {a['answers']:,} / at the end | {start / 1024:.1f} / {first / 1024:.1f} / {end / 1024:.1f} MiB "
      f"({change:+.1%} from after the first part) | within ±10% |")
PY
