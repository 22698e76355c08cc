#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Scaling and failover of the power server behind nginx (deploy/nginx/sorvex-power.conf, started by
# deploy/run-local-cluster.sh), on 127.0.0.1 only, and prints the figures of bench/README.md:
#
#   bench/server/run-cluster-bench.sh [BUILD_DIR] [WRK_SECONDS]
#
# - answers per second: one server process without nginx (plain HTTP), then HTTPS through nginx over 1, 2
#   and 4 processes with as many nginx workers; for two documents: the power document (10 groups, 4 sizes;
#   a few microseconds of computing, so that transport and TLS dominate) and the power curve document the
#   application sends after each answer (the same design at 90 sizes; computing dominates). Each server
#   process (2 threads) is pinned by taskset to 2 cores of its own, each nginx worker to 1, and wrk
#   (3 threads, 96 connections) to the last 3 cores, so that a run with more processes has more cores and
#   no process shares its cores with the load generator (needs 14 cores; with fewer nothing is pinned, and
#   the figures say so). The load average before and after each run is printed with it;
# - failover: wrk for 20 s through nginx over 3 processes; one is killed with SIGKILL at 10 s and started
#   again on its port at 15 s. Every answer must be a 200 and no request may fail; the throughput of each
#   second shows the dip.
# Defaults: build/release, 10 s per scaling run. The client limits per address of the nginx example are
# left out (run-local-cluster.sh --no-client-limits): all load comes from 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
build="$(cd "${1:-build/release}" && pwd)"
seconds="${2:-10}"
cores=$(nproc)
pinned=0
[[ $cores -ge 14 ]] && pinned=1
wrk_cores="$((cores - 3))-$((cores - 1))"
# Cores of server process N (from 1) and of nginx worker N.
server_cores() { echo "$((2 * ($1 - 1)))-$((2 * ($1 - 1) + 1))"; }
nginx_core() { echo "$((7 + $1))"; }
load() { cut -d' ' -f1 /proc/loadavg; }
command -v taskset >/dev/null || pinned=0
server="$build/server/sorvex-power-server"
document="$build/bench/server/sorvex-power-bench-document"
for program in "$server" "$document"; do
    [[ -x "$program" ]] || { echo "missing $program: build $build with Google Benchmark installed" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is missing: scripts/setup --bench" >&2; exit 1; }

work="$(mktemp -d)"
children=()
cleanup() {
    for pid in "${children[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${children[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
documents=(power power-curve)
for name in "${documents[@]}"; do
    "$document" "$name" > "$work/$name.json"
done

# Starts deploy/run-local-cluster.sh with K servers in the background; sets cluster_pid and cluster_url.
start_cluster() {
    local k="$1" dir="$work/cluster-$1"
    mkdir -p "$dir"
    deploy/run-local-cluster.sh --servers "$k" --threads 2 --nginx-workers "$k" --build "$build" \
        --no-client-limits --dir "$dir" > "$dir/out" 2> "$dir/err" &
    cluster_pid=$!
    children+=("$cluster_pid")
    for _ in $(seq 300); do
        grep -q "^ready " "$dir/out" 2>/dev/null && break
        kill -0 "$cluster_pid" 2>/dev/null || { cat "$dir/err" >&2; exit 1; }
        sleep 0.1
    done
    cluster_url="$(awk '/^ready /{print $2}' "$dir/out")"
    [[ -n "$cluster_url" ]] || { echo "the cluster did not start" >&2; exit 1; }
    if [[ $pinned -eq 1 ]]; then
        local n=1 pid
        for pid in $(awk '/^server /{print $4}' "$dir/out"); do
            taskset -a -p -c "$(server_cores "$n")" "$pid" > /dev/null
            n=$((n + 1))
        done
        n=1
        for pid in $(pgrep -P "$(cat "$dir/nginx.pid")"); do
            taskset -a -p -c "$(nginx_core "$n")" "$pid" > /dev/null
            n=$((n + 1))
        done
    fi
}
# wrk on the cores of its own.
run_wrk() {
    if [[ $pinned -eq 1 ]]; then
        taskset -c "$wrk_cores" wrk "$@"
    else
        wrk "$@"
    fi
}
stop_cluster() {
    kill "$cluster_pid" 2>/dev/null || true
    wait "$cluster_pid" 2>/dev/null || true
}

for name in "${documents[@]}"; do
    export SORVEX_WRK_BODY="$work/$name.json"
    # One process without nginx.
    "$server" --listen 127.0.0.1:0 --threads 2 > "$work/single.out" 2> /dev/null &
    single_pid=$!
    [[ $pinned -eq 0 ]] || taskset -a -p -c "$(server_cores 1)" "$single_pid" > /dev/null
    children+=("$single_pid")
    for _ in $(seq 100); do
        grep -q "^listening on " "$work/single.out" 2>/dev/null && break
        sleep 0.05
    done
    single_url="$(sed -n 's/^listening on //p' "$work/single.out")"
    echo "load $(load)" > "$work/scale-$name-single.txt"
    run_wrk -t3 -c96 -d"${seconds}s" -s bench/server/wrk-power.lua "$single_url/power/power" >> "$work/scale-$name-single.txt"
    echo "load-after $(load)" >> "$work/scale-$name-single.txt"
    kill "$single_pid"
    wait "$single_pid" 2>/dev/null || true

    for k in 1 2 4; do
        start_cluster "$k"
        echo "load $(load)" > "$work/scale-$name-$k.txt"
        run_wrk -t3 -c96 -d"${seconds}s" -s bench/server/wrk-power.lua "$cluster_url/power/power" >> "$work/scale-$name-$k.txt"
        echo "load-after $(load)" >> "$work/scale-$name-$k.txt"
        stop_cluster
    done
done

export SORVEX_WRK_BODY="$work/power.json"
# Failover: 3 processes, the second one killed at 10 s and started again on its port at 15 s.
start_cluster 3
victim_pid="$(awk '/^server 2 /{print $4}' "$work/cluster-3/out")"
victim_address="$(awk '/^server 2 /{print $5}' "$work/cluster-3/out" | sed 's|^http://||')"
run_wrk -t3 -c64 -d20s -s bench/server/wrk-timeline.lua "$cluster_url/power/power" > "$work/failover.txt" &
wrk_pid=$!
sleep 10
kill -KILL "$victim_pid"
sleep 5
"$server" --listen "$victim_address" --threads 2 > "$work/restarted.out" 2> "$work/restarted.err" &
children+=($!)
wait "$wrk_pid"
stop_cluster
grep -q "^listening on " "$work/restarted.out" || { echo "the killed server did not start again: $(cat "$work/restarted.err")" >&2; }

/usr/bin/python3 - "$work" "$pinned" "$cores" <<'PY'
import re, statistics, sys
work, pinned, cores = sys.argv[1], sys.argv[2] == "1", sys.argv[3]
def rate(document, name):
    text = open(f"{work}/scale-{document}-{name}.txt").read()
    r, requests, non200, errors, p50, p99 = re.search(
        r"answers/s: (\d+)\s+requests: (\d+)\s+non-200: (\d+)\s+errors: (\d+)\s+p50: (\d+)us\s+p99: (\d+)us", text).groups()
    before = re.search(r"^load (\S+)", text, re.M).group(1)
    after = re.search(r"^load-after (\S+)", text, re.M).group(1)
    return int(r), int(non200), int(errors), int(p50), int(p99), before, after
print(f"{cores} cores; " + ("each server process pinned to 2 cores, each nginx worker to 1, wrk to the last 3"
                            if pinned else "NOT pinned (fewer than 14 cores, or no taskset)"))
print()
for document, title in (("power", "the power document, 4 sizes"), ("power-curve", "the power curve document, 90 sizes")):
    single = rate(document, "single")
    print(f"| {title} (wrk -t3 -c96, 2 threads per server) | answers/s | ratio to 1 process | p50 / p99 | non-200, errors | load before, after |")
    print("|---|---|---|---|---|---|")
    print(f"| 1 process, no nginx (HTTP) | {single[0]:,} | | {single[3]} / {single[4]} µs | {single[1]}, {single[2]} | {single[5]}, {single[6]} |")
    one = rate(document, "1")[0]
    for k in (1, 2, 4):
        r = rate(document, str(k))
        print(f"| nginx ({k} worker{'s' if k > 1 else ''}, HTTPS) over {k} process{'es' if k > 1 else ''} | {r[0]:,} | "
              f"{r[0] / one:.2f} | {r[3]} / {r[4]} µs | {r[1]}, {r[2]} | {r[5]}, {r[6]} |")
    print()
text = open(f"{work}/failover.txt").read()
answers, non200, errors, p50, p99 = map(int, re.search(
    r"answers: (\d+)\s+non-200: (\d+)\s+errors: (\d+)\s+p50: (\d+)us\s+p99: (\d+)us", text).groups())
seconds = [int(v) for v in re.search(r"per second: (.*)", text).group(1).split()]
before = statistics.median(seconds[1:10])
during = seconds[10:15]
after = statistics.median(seconds[16:19]) if len(seconds) > 18 else float("nan")
print()
print(f"failover (3 processes, one killed at 10 s, restarted at 15 s, wrk -t3 -c64 -d20s): {answers:,} answers, "
      f"non-200 {non200}, socket errors {errors}, p50 {p50} µs, p99 {p99} µs")
print(f"answers per second: {' '.join(map(str, seconds))}")
print(f"median of seconds 1-9: {before:,.0f}/s; seconds 10-14 (one process down): {', '.join(f'{v:,}' for v in during)} "
      f"(lowest {min(during) / before:.0%} of before); seconds 16-18 (restarted): median {after:,.0f}/s")
PY
