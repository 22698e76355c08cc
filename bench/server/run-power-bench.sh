#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the power server benchmarks side by side and prints the figures of bench/README.md:
# Google Benchmark (one answer without HTTP), the peers a statistician would use (scipy, statsmodels) on the
# same design, and wrk against sorvex-power-server on loopback with 4 worker threads.
#
#   bench/server/run-power-bench.sh [BUILD_DIR] [WRK_SECONDS] [WRK_RUNS]
#
# Each wrk measurement runs WRK_RUNS times (default 3); the table gives the best run and the range, since a
# shared machine disturbs single runs.
# BUILD_DIR defaults to build/release (configure it with the "release" preset after scripts/setup --bench).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
seconds="${2:-10}"
runs="${3:-3}"
bench="$build/bench/server/sorvex-power-bench"
document="$build/bench/server/sorvex-power-bench-document"
server="$build/server/sorvex-power-server"
for program in "$bench" "$document" "$server"; do
    [[ -x "$program" ]] || { echo "missing $program: build $build with Google Benchmark installed" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is missing: scripts/setup --bench" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$bench" --benchmark_repetitions=5 --benchmark_display_aggregates_only=true \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json >&2
/usr/bin/python3 bench/server/peers.py > "$work/peers.json"

"$document" power > "$work/power.json"
"$document" samplesize > "$work/samplesize.json"
"$server" --listen 127.0.0.1:0 --threads 4 > "$work/server.out" 2> /dev/null &
server_pid=$!
for _ in $(seq 100); do
    grep -q "^listening on " "$work/server.out" 2>/dev/null && break
    sleep 0.05
done
url="$(sed -n 's/^listening on //p' "$work/server.out")"
[[ -n "$url" ]] || { echo "the server did not start" >&2; exit 1; }
# 4 connections, one request at a time each: the time of a round trip decides. 32 connections: what the 4
# threads answer when enough requests wait. The HTTP layer alone on this machine: a GET of another path,
# answered 404 without reading or computing.
for run in $(seq "$runs"); do
    for path in power samplesize; do
        SORVEX_WRK_BODY="$work/$path.json" wrk -t4 -c4 -d"${seconds}s" -s bench/server/wrk-power.lua \
            "$url/power/$path" > "$work/wrk-$path-c4-$run.txt"
    done
    for path in power samplesize; do
        SORVEX_WRK_BODY="$work/$path.json" wrk -t4 -c32 -d"${seconds}s" -s bench/server/wrk-power.lua \
            "$url/power/$path" > "$work/wrk-$path-c32-$run.txt"
    done
    wrk -t4 -c4 -d"${seconds}s" "$url/ceiling" > "$work/wrk-ceiling-c4-$run.txt"
done

/usr/bin/python3 - "$work" "$runs" <<'PY'
import json, re, sys
work, runs = sys.argv[1], int(sys.argv[2])
# Best of the 5 repetitions, as for the peers (timeit's minimum of 5 repeats): the least disturbed run.
bench = {}
evaluations = {}
for b in json.load(open(f"{work}/bench.json"))["benchmarks"]:
    if b.get("run_type") == "iteration":
        bench[b["run_name"]] = min(bench.get(b["run_name"], float("inf")), b["real_time"])
        if "evaluations" in b:
            evaluations[b["run_name"]] = int(b["evaluations"])
peers = json.load(open(f"{work}/peers.json"))
def us(name):
    return bench[name]
def wrk(name):
    """The best of the runs (rate, p50, p99), the range of the rates, and the non-200 answers and socket errors
    of all runs."""
    found = []
    for run in range(1, runs + 1):
        text = open(f"{work}/wrk-{name}-{run}.txt").read()
        found.append([int(v) for v in re.search(
            r"answers/s: (\d+).*non-200: (\d+)  errors: (\d+)  p50: (\d+)us  p99: (\d+)us", text).groups()])
    best = max(found, key=lambda f: f[0])
    return best[0], best[3], best[4], min(f[0] for f in found), sum(f[1] for f in found), sum(f[2] for f in found)
power, sample = us("PowerAnswer10Groups4Sizes"), us("SampleSizeAnswer10Groups4Targets")
print("| measurement | best of 5 | goal |")
print("|---|---|---|")
print(f"| power answer, 10 groups, 4 sizes (read + compute + write) | {power:.1f} µs | ≤ 20 µs |")
print(f"| of which: computing the 4 powers | {us('ComputePower10Groups4Sizes'):.1f} µs | ≤ 20 µs |")
print(f"| of which: reading the document (simdjson) | {us('ReadDocument10Groups'):.1f} µs | |")
print(f"| sample-size answer, 4 targets (read + compute + write) | {sample:.1f} µs | ≤ 200 µs |")
print(f"| of which: the 4 searches | {us('ComputeSampleSize10Groups4Targets'):.1f} µs | |")
print(f"| scipy {peers['scipyVersion']} ncf, same 4 powers | {peers['scipyPowerAnswerMicroseconds']:.1f} µs | |")
print(f"| statsmodels {peers['statsmodelsVersion']} FTestAnovaPower.solve_power, same 4 targets | {peers['statsmodelsSampleSizeAnswerMicroseconds']:.0f} µs | |")
scipy_us, statsmodels_us = peers['scipyPowerAnswerMicroseconds'], peers['statsmodelsSampleSizeAnswerMicroseconds']
print(f"| ratio scipy / ours, power: whole answer / computation only | {scipy_us / power:.1f}x / {scipy_us / us('ComputePower10Groups4Sizes'):.0f}x | |")
print(f"| ratio statsmodels / ours, sample size: whole answer / searches only | {statsmodels_us / sample:.0f}x / {statsmodels_us / us('ComputeSampleSize10Groups4Targets'):.0f}x | |")
for name, connections, path in (("power-c4", 4, "power"), ("samplesize-c4", 4, "samplesize"),
                                 ("power-c32", 32, "power"), ("samplesize-c32", 32, "samplesize")):
    rate, p50, p99, lowest, non200, errors = wrk(name)
    print(f"| wrk -t4 -c{connections}, POST /power/{path}, 4 server threads | {rate:,} answers/s (p50 {p50} µs, p99 {p99} µs; "
          f"runs {lowest:,}–{rate:,}; non-200 {non200}, errors {errors}) | ≥ 30,000/s |")
ceilings = [float(re.search(r"Requests/sec:\s+([0-9.]+)", open(f"{work}/wrk-ceiling-c4-{run}.txt").read()).group(1))
            for run in range(1, runs + 1)]
print(f"| wrk -t4 -c4, GET of another path (404, no computation): the HTTP layer alone | {max(ceilings):,.0f} requests/s "
      f"(runs {min(ceilings):,.0f}–{max(ceilings):,.0f}) | |")
print()
print("| sample-size search, 4 targets (0.80, 0.90, 0.95, 0.975) | small N (2 groups, 0 / 1.5) | medium N (10 groups, benchmark) | huge N (2 groups, 0 / 0.003) |")
print("|---|---|---|---|")
names = ("small", "medium", "huge")
searches = peers["searches"]
def row(label, cell):
    print(f"| {label} | " + " | ".join(cell(n) for n in names) + " |")
row("total sample sizes (ours = scipy = statsmodels?)", lambda n: ", ".join(f"{t:,}" for t in searches[n]["statsmodelsTotals"])
    + ("" if searches[n]["scipyTotals"] == searches[n]["statsmodelsTotals"] else " (scipy: " + ", ".join(map(str, searches[n]["scipyTotals"])) + ")"))
row("evaluations, guided search (critical values + powers)", lambda n: str(evaluations[f"SampleSizeSearches/{n}"]))
row("evaluations, exponential bracket and bisection (before)", lambda n: str(evaluations[f"SampleSizeSearchesByBisection/{n}"]))
row("the 4 searches, guided", lambda n: f"{us(f'SampleSizeSearches/{n}'):.1f} µs")
row("the 4 searches, bisection (before)", lambda n: f"{us(f'SampleSizeSearchesByBisection/{n}'):.1f} µs")
row("whole answer (read + search + write)", lambda n: f"{us(f'SampleSizeAnswer/{n}'):.1f} µs")
row(f"scipy {peers['scipyVersion']}: brentq on ncf.sf, rounded up", lambda n: f"{searches[n]['scipyMicroseconds']:,.0f} µs")
row(f"statsmodels {peers['statsmodelsVersion']}: solve_power", lambda n: f"{searches[n]['statsmodelsMicroseconds']:,.0f} µs")
row("ratio statsmodels / our whole answer", lambda n: f"{searches[n]['statsmodelsMicroseconds'] / us(f'SampleSizeAnswer/{n}'):,.0f}x")
print()
print("peer answers: scipy powers", [round(p, 15) for p in peers["scipyPowers"]], "statsmodels totals", peers["statsmodelsTotalSampleSizes"])
PY
