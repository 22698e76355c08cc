#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures how close the server's Welch power comes to the simulated test in each design of
welch_reference.json (the figures in server/README.md, "How accurate"), and how long each power takes.

Run from the build's top:  /usr/bin/python3 tests/server/data/measure_welch_accuracy.py build/default/server/sorvex-power

Each design goes to the command line program as the server would answer it (POST /power/power), with no
compute limit to speak of; its power is set beside the simulated one and its standard error.
"""
import copy
import json
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
program = sys.argv[1] if len(sys.argv) > 1 else "build/default/server/sorvex-power"
with open(os.path.join(here, "..", "..", "..", "packaging", "examples", "welch-design.json")) as f:
    template = json.load(f)
with open(os.path.join(here, "welch_reference.json")) as f:
    cases = json.load(f)["cases"]


def document(case):
    body = copy.deepcopy(template)
    k = len(case["means"])
    variances = case["variances"] if len(case["variances"]) == k else case["variances"] * k
    body["alphaList"] = [{"idx": "0", "alphaValue": case["alpha"]}]
    body["relativeGroupSizeList"] = [{"idx": "0", "value": str(r)} for r in case["relativeSizes"]]
    body["sampleSizeList"] = [{"idx": "0", "value": str(case["n"])}]
    body["covariance"][0]["standardDeviationList"] = [{"idx": "0", "value": v} for v in variances]
    body["matrixSet"][0]["rows"] = str(k)
    body["matrixSet"][0]["data"]["data"] = [[m] for m in case["means"]]
    categories = [{"idx": "0", "category": str(i + 1)} for i in range(k)]
    body["betweenParticipantFactorList"][0]["categoryList"] = categories
    body["hypothesis"][0]["betweenParticipantFactorMapList"][0]["betweenParticipantFactor"]["categoryList"] = (
        categories)
    return body


largest, largest_z = 0.0, 0.0
for case in cases:
    start = time.perf_counter()
    out = subprocess.run([program, "--solve", "power", "--max-request-ms", "600000", "-"],
                         input=json.dumps(document(case)), capture_output=True, text=True, check=True)
    seconds = time.perf_counter() - start
    power = json.loads(out.stdout)[0]["actualPower"]
    difference = power - case["simulatedPower"]
    z = difference / case["simulatedStandardError"]
    largest, largest_z = max(largest, abs(difference)), max(largest_z, abs(z))
    print(f"{case['name']}: {power:.5f}, simulated {case['simulatedPower']:.5f}, "
          f"difference {difference:+.5f} ({z:+.1f} standard errors), {seconds * 1000:.0f} ms with start-up")
print(f"largest difference {largest:.5f}, largest {largest_z:.2f} standard errors")
