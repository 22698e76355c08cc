#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times what a statistician would otherwise use for the benchmark design (10 balanced groups, means 0, 0.1,
..., 0.9, variance 1, alpha 0.05), per answer:
  * power at the smallest group sizes 10, 20, 30, 40 with scipy's noncentral F (one vectorised call of
    scipy.stats.f.isf for the critical values and one of scipy.stats.ncf.sf for the powers);
  * total sample sizes for the nominal powers 0.80, 0.90, 0.95, 0.975 with statsmodels'
    FTestAnovaPower.solve_power (one call per target, rounded up to whole groups).
and, for the sample-size search, on a small, the medium (above) and a huge-N design with the same 4 targets:
  * statsmodels' FTestAnovaPower.solve_power, as above;
  * scipy: brentq on the continuous power curve (scipy.stats.ncf.sf over the total sample size), rounded up
    to whole groups, as one would write it by hand.
Prints one JSON object with the microseconds per answer and the answers themselves.
Run with Debian's Python: /usr/bin/python3 peers.py
"""
import json
import math
import timeit
import warnings

import numpy as np
import scipy
import statsmodels
from scipy import optimize, stats
from statsmodels.stats.power import FTestAnovaPower

K = 10
MEANS = np.array([i / 10 for i in range(K)])
VARIANCE = 1.0
ALPHA = 0.05
SIZES = np.array([10, 20, 30, 40])
TARGETS = [0.80, 0.90, 0.95, 0.975]
F2 = float(np.mean((MEANS - MEANS.mean()) ** 2) / VARIANCE)  # Cohen's f squared
EFFECT = math.sqrt(F2)


def scipy_power():
    total = SIZES * K
    df1, df2 = K - 1, total - K
    critical = stats.f.isf(ALPHA, df1, df2)
    return stats.ncf.sf(critical, df1, df2, total * F2)


def statsmodels_sizes():
    analysis = FTestAnovaPower()
    out = []
    for p in TARGETS:
        nobs = analysis.solve_power(effect_size=EFFECT, nobs=None, alpha=ALPHA, power=p, k_groups=K)
        out.append(int(math.ceil(nobs / K)) * K)
    return out


# Two balanced groups with means 0 and 1.5 (small N), the ten groups above (medium N), and two groups with
# means 0 and 0.003 (N in the millions); variance 1 everywhere.
SEARCH_DESIGNS = {
    "small": np.array([0.0, 1.5]),
    "medium": MEANS,
    "huge": np.array([0.0, 0.003]),
}


def scipy_power_at(total, k, f2):
    df2 = total - k
    return stats.ncf.sf(stats.f.isf(ALPHA, k - 1, df2), k - 1, df2, total * f2)


def scipy_sizes(means):
    k = len(means)
    f2 = float(np.mean((means - means.mean()) ** 2) / VARIANCE)
    out = []
    for p in TARGETS:
        total = optimize.brentq(lambda n: scipy_power_at(n, k, f2) - p, k + 1.0, 1e9, xtol=1e-6)
        out.append(int(math.ceil(total / k)) * k)
    return out


def statsmodels_sizes_of(means):
    k = len(means)
    effect = math.sqrt(float(np.mean((means - means.mean()) ** 2) / VARIANCE))
    analysis = FTestAnovaPower()
    out = []
    for p in TARGETS:
        nobs = analysis.solve_power(effect_size=effect, nobs=None, alpha=ALPHA, power=p, k_groups=k)
        out.append(int(math.ceil(nobs / k)) * k)
    return out


def per_call_us(fn, minimum_seconds=2.0):
    timer = timeit.Timer(fn)
    number, _ = timer.autorange()
    while number * 0 == 0:
        runs = timer.repeat(repeat=5, number=number)
        if sum(runs) >= minimum_seconds or number > 10 ** 7:
            return min(runs) / number * 1e6
        number *= 2


def main():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        result = dict(
            scipyVersion=scipy.__version__,
            statsmodelsVersion=statsmodels.__version__,
            scipyPowerAnswerMicroseconds=per_call_us(scipy_power),
            statsmodelsSampleSizeAnswerMicroseconds=per_call_us(statsmodels_sizes, 1.0),
            scipyPowers=[float(p) for p in scipy_power()],
            statsmodelsTotalSampleSizes=statsmodels_sizes(),
            searches={
                name: dict(
                    scipyMicroseconds=per_call_us(lambda: scipy_sizes(means), 0.5),
                    statsmodelsMicroseconds=per_call_us(lambda: statsmodels_sizes_of(means), 0.5),
                    scipyTotals=scipy_sizes(means),
                    statsmodelsTotals=statsmodels_sizes_of(means),
                )
                for name, means in SEARCH_DESIGNS.items()
            },
        )
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
