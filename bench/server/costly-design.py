#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the costliest small study design document known to the power server's limits: a valid design of
about 24 KB whose answer needs about two seconds of computing without a time budget.

df2 = 1 (groups of relative sizes 1 and 2, smallest group size 1: 3 participants in 2 groups), means 0 and
38729 with variance 1 (a noncentrality just under 1e9), alpha 1e-10, and 1,000 beta scales from 1 down to
0.999001, each of them one evaluation of the noncentral F distribution whose series runs long.

    bench/server/costly-design.py > costly.json
    build/release/server/sorvex-power --solve power --max-request-ms 3600000 costly.json   # the whole cost
    build/release/server/sorvex-power --solve power costly.json                            # 422 after 250 ms
"""
import json

document = {
    "betweenParticipantFactorList": [{"categoryList": [{"category": "1"}, {"category": "2"}]}],
    "relativeGroupSizeList": [{"value": "1"}, {"value": "2"}],
    "matrixSet": [{"name": "beta", "data": {"data": [["0"], ["38729"]]}}],
    "covariance": [{"name": "__RESPONSE_COVARIANCE__", "standardDeviationList": [{"value": "1"}]}],
    "alphaList": [{"alphaValue": "1e-10"}],
    "betaScaleList": [{"value": "%.6f" % (1 - i * 1e-6)} for i in range(1000)],
    "sigmaScaleList": [{"value": "1"}],
    "sampleSizeList": [{"value": "1"}],
    "nominalPowerList": None,
}
print(json.dumps(document))
