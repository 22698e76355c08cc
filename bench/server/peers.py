#!/usr/bin/python3
"""Times what a statistician would otherwise use for the benchmark design (10 balanced groups, means 0, 0.1,
..., 0.9, variance 1, alpha 0.05), per answer:
  * power at the smallest group sizes 10, 20, 30, 40 with scipy's noncentral F (one vectorised call of
    scipy.stats.f.isf for the critical values and one of scipy.stats.ncf.sf for the powers);
  * total sample sizes for the nominal powers 0.80, 0.90, 0.95, 0.975 with statsmodels'
    FTestAnovaPower.solve_power (one call per target, rounded up to whole groups).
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
from scipy import stats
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
        )
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
