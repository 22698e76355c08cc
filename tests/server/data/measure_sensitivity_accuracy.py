#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures how close the smallest detectable effect's scale c comes to its 50-digit value as the target
approaches alpha (the figures in server/README.md, "The smallest detectable effect").

Run from the build's top:  /usr/bin/python3 tests/server/data/measure_sensitivity_accuracy.py build/default/server/sorvex-power

Design: 3 groups 1:1:2 of 10 (the worked example), alpha 0.05, solved for power with the target given as
the document's one nominal power. Reference: lambda* by bisection in log(lambda) on the Poisson mixture of
make_power_reference.py (f_tail) to a relative 1e-25, c = sqrt(lambda* / lambda).
"""
import copy
import json
import os
import subprocess
import sys

import mpmath as mp

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import make_power_reference as ref  # noqa: E402

mp.mp.dps = 50
program = sys.argv[1] if len(sys.argv) > 1 else "build/default/server/sorvex-power"
case = dict(means=["0", "1.5", "3"], variance="4", relativeSizes=[1, 1, 2], alphas=["0.05"])
design = ref.Design(case, "0.05", "1", "1")
n = 10
a, b = mp.mpf(design.k - 1) / 2, mp.mpf(n * design.R - design.k) / 2
x = ref.critical_x(a, b, design.alpha)
with open(os.path.join(here, "..", "..", "data", "worked-example-power.json")) as f:
    document = json.load(f)
document["sampleSizeList"] = [{"idx": "0", "value": str(n)}]
for target_text in ["0.05000000000001", "0.050000001", "0.050001", "0.06", "0.5", "0.8", "0.99", "0.999999"]:
    target = mp.mpf(target_text)
    lo, hi = mp.mpf(10) ** -30, mp.mpf(1000)
    while hi / lo - 1 > mp.mpf(10) ** -25:
        mid = mp.sqrt(lo * hi)
        if ref.f_tail(a, b, x, mid) < target:
            lo = mid
        else:
            hi = mid
    c_ref = mp.sqrt((lo + hi) / 2 / (n * design.c))
    body = copy.deepcopy(document)
    body["nominalPowerList"] = [{"idx": "0", "value": target_text}]
    out = subprocess.run([program, "--solve", "sensitivity", "-"], input=json.dumps(body), capture_output=True,
                         text=True, check=True)
    c = json.loads(out.stdout)[0]["meanDifferenceScale"]
    print(f"target {target_text}: c {c!r}, reference {mp.nstr(c_ref, 17)}, relative error "
          f"{mp.nstr(abs(c - c_ref) / c_ref, 2)}")
