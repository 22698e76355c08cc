#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs sorvex-app-bench and prints the application's figures.

  bench/app/run-app-bench.py [BUILD_DIR]   (default: build/release, else build/default)

Start-up: from the moment this script starts the process to the first frame of the welcome
screen, without the two-second launch pause (median of 15 runs, offscreen platform).
Calculation: the exchange behind the calculate tap (document, HTTP to the built-in server on
127.0.0.1, parsing, slot filling), median and worst of 50; the five seconds of the progress
alert and the timer are by design and run on a test clock. Results screen: from the end of that
pause to the screen drawn, with the power curve (its request to the built-in server, its answer
and its drawing) and, in a second process, without it (--no-curve); the difference is what the
curve adds. Peak memory: VmHWM after one calculation, with and without the curve.
"""
import os
import statistics
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = sys.argv[1] if len(sys.argv) > 1 else next(
    (d for d in (os.path.join(root, "build", "release"), os.path.join(root, "build", "default"))
     if os.path.exists(os.path.join(d, "bench", "app", "sorvex-app-bench"))), None)
if not build:
    sys.exit("build first: cmake --preset release && cmake --build --preset release")
binary = os.path.join(build, "bench", "app", "sorvex-app-bench")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")

startups = []
for _ in range(15):
    started = time.monotonic_ns()
    out = subprocess.run([binary, "startup"], env=env, capture_output=True, text=True, check=True).stdout
    frame = int(next(l for l in out.splitlines() if l.startswith("first-frame-monotonic-ns")).split()[1])
    startups.append((frame - started) / 1e6)

out = subprocess.run([binary, "calculate", "50"], env=env, capture_output=True, text=True, check=True).stdout
exchanges = [int(l.split()[1]) / 1000 for l in out.splitlines() if l.startswith("exchange-us")]
peak = next(int(l.split()[1]) for l in out.splitlines() if l.startswith("peak-rss"))
screens = [int(l.split()[1]) / 1000 for l in out.splitlines() if l.startswith("results-screen-us")]
paints = [int(l.split()[1]) / 1000 for l in out.splitlines() if l.startswith("curve-paint-us")]
bare = subprocess.run([binary, "calculate", "50", "--no-curve"], env=env, capture_output=True, text=True,
                      check=True).stdout
bareScreens = [int(l.split()[1]) / 1000 for l in bare.splitlines() if l.startswith("results-screen-us")]
barePeak = next(int(l.split()[1]) for l in bare.splitlines() if l.startswith("peak-rss"))

print(f"start-up to first frame (no launch pause): median {statistics.median(startups):.1f} ms, "
      f"worst {max(startups):.1f} ms over {len(startups)} runs")
print(f"calculate tap to results stored (exchange): median {statistics.median(exchanges):.2f} ms, "
      f"worst {max(exchanges):.2f} ms over {len(exchanges)} calculations; the results screen follows 5 s later by design")
print(f"peak resident memory after one calculation: {peak / 1024:.1f} MiB "
      f"(without the power curve {barePeak / 1024:.1f} MiB: +{(peak - barePeak) / 1024:.1f} MiB)")
print(f"results screen drawn after the pause: with the power curve and the further answers median {statistics.median(screens):.2f} ms "
      f"(worst {max(screens):.2f}), without it median {statistics.median(bareScreens):.2f} ms "
      f"(worst {max(bareScreens):.2f}): the curve adds {statistics.median(screens) - statistics.median(bareScreens):.2f} ms; "
      f"painting the curve alone median {statistics.median(paints):.2f} ms")
