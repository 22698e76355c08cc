#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes welch_reference.json: Welch's F test's power by Levy's approximation and by simulation, for the power
server's tests.

Run with Debian's Python (python3-mpmath, python3-scipy, python3-numpy):  /usr/bin/python3 make_welch_reference.py

For each design (group sizes n_i = n * r_i, means mu_i, variances s_i, alpha):
  * levyPower: Levy's approximation at 50 significant digits with mpmath: w_i = n_i / s_i, W = sum(w_i),
    m = sum(w_i mu_i) / W, lambda = sum(w_i (mu_i - m)^2), h = sum((1 - w_i / W)^2 / (n_i - 1)),
    nu = (k^2 - 1) / (3 h), power = P(F'(k - 1, nu, lambda) > F_crit(k - 1, nu)), with the critical value and
    the Poisson mixture of incomplete beta functions of make_power_reference.py (which allow a fractional nu);
  * simulatedPower: the rejection rate of Welch's F test itself, as a researcher runs it on the data, in RUNS
    (or the case's runs) data sets drawn with numpy (PCG64, seed SEED) from the normal model: each group's mean and sample variance
    drawn as independent N(mu_i, s_i / n_i) and s_i chi2(n_i - 1) / (n_i - 1), which is their distribution
    for normal data; the test's p value from scipy.stats.f.sf with the estimated df;
    simulatedStandardError = sqrt(p (1 - p) / runs);
  * within: how close levyPower is expected to the simulated power: WITHIN, or what a case states with why;
  * exactSampleSize (some designs): the smallest n whose simulated power reaches a target, the design one
    size smaller being the case before it;
  * sampleSize: for some designs the smallest n with levyPower(n) >= target, checked at 50 digits at n - 1
    and n (scipy's double-precision noncentral F only proposes the candidate).
"""
import json
import os
import sys

import mpmath as mp
import numpy as np
import scipy
from scipy import stats

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_power_reference import critical_x, ibeta  # noqa: E402

mp.mp.dps = 50
RUNS = 4_000_000
SEED = 20261221

# Levy's approximation is expected within this of the simulated power, unless a case says otherwise with why.
WITHIN = 0.005

# means and variances as texts (exact decimals), relative sizes and the smallest group size n.
CASES = [
    dict(name="2 groups of 10 and 30, SDs 2 and 1", means=["0", "1"], variances=["4", "1"],
         relativeSizes=[1, 3], n=10, alpha="0.05", nominalPowers=["0.80", "0.90"]),
    dict(name="2 equal groups, variances 1 and 4, alpha 0.01", means=["0", "1.2"], variances=["1", "4"],
         relativeSizes=[1, 1], n=20, alpha="0.01"),
    dict(name="2 groups 1:2, the larger one more variable", means=["0", "0.8"], variances=["9", "1"],
         relativeSizes=[1, 2], n=50, alpha="0.05"),
    dict(name="3 groups 10, 20, 30 with variances 1, 4, 9", means=["0", "1", "2"], variances=["1", "4", "9"],
         relativeSizes=[1, 2, 3], n=10, alpha="0.05", nominalPowers=["0.80"]),
    dict(name="3 equal groups, one variance 4 times the others, alpha 0.01", means=["0", "0.8", "1.2"],
         variances=["1", "1", "4"], relativeSizes=[1, 1, 1], n=15, alpha="0.01"),
    dict(name="4 groups 8 to 20, variances falling as sizes grow", means=["0", "0.5", "1", "1.5"],
         variances=["4", "3", "2", "1"], relativeSizes=[2, 3, 4, 5], n=4, alpha="0.05", within=0.01,
         why="groups of 8 to 20 whose variances differ: the approximation understates the power by about 0.006"),
    dict(name="4 groups 25, 25, 10, 10, the small ones most variable, alpha 0.01", means=["1", "0", "0", "1"],
         variances=["1", "2", "3", "6"], relativeSizes=[5, 5, 2, 2], n=5, alpha="0.01", within=0.02,
         why="the two groups of 10 have the largest variances: the approximation overstates the power by about "
             "0.018, the largest error measured"),
    dict(name="5 groups 10 to 30", means=["0", "0.5", "1", "0.5", "0"], variances=["1", "2", "1", "2", "4"],
         relativeSizes=[1, 1, 2, 2, 3], n=10, alpha="0.05", nominalPowers=["0.90"]),
    dict(name="6 groups 6 to 16, variances 1 to 3.5", means=["0", "0.3", "0.6", "0.9", "1.2", "1.5"],
         variances=["1", "1.5", "2", "2.5", "3", "3.5"], relativeSizes=[3, 4, 5, 6, 7, 8], n=2, alpha="0.05", within=0.01,
         why="groups of 6 to 16: the approximation understates the power by about 0.009"),
    dict(name="6 equal groups of 20, variances 1 to 9, alpha 0.01", means=["0", "0", "0.5", "0.5", "1", "1"],
         variances=["1", "9", "1", "9", "4", "4"], relativeSizes=[1, 1, 1, 1, 1, 1], n=20, alpha="0.01"),
    dict(name="3 groups, equal means, unequal variances and sizes", means=["2", "2", "2"],
         variances=["1", "4", "9"], relativeSizes=[3, 2, 1], n=10, alpha="0.05"),
    dict(name="4 groups of 2", means=["0", "2", "4", "6"], variances=["1", "1", "4", "4"],
         relativeSizes=[1, 1, 1, 1], n=2, alpha="0.05", within=0.02,
         why="groups of 2: the approximation understates the power by about 0.011"),
    # Two designs where the approximation's sample size is too small: the test's power one size below the
    # test's own smallest size, and at it (exactSampleSize: the smallest n whose simulated power reaches the
    # target).
    dict(name="4 groups 5:5:2:2, variances 1, 1, 4, 4, alpha 0.01, N 126", means=["0", "0", "0", "2.0484"],
         variances=["1", "1", "4", "4"], relativeSizes=[5, 5, 2, 2], n=9, alpha="0.01", within=0.02,
         why="the approximation overstates the power by about 0.016"),
    dict(name="4 groups 5:5:2:2, variances 1, 1, 4, 4, alpha 0.01, N 140", means=["0", "0", "0", "2.0484"],
         variances=["1", "1", "4", "4"], relativeSizes=[5, 5, 2, 2], n=10, alpha="0.01", within=0.02,
         why="the approximation overstates the power by about 0.015",
         exactSampleSize=dict(nominalPower="0.80", smallestGroupSize=10)),
    # Powers within 0.0006 of the target: 16 million runs (standard error 0.0001) tell the sides apart.
    dict(name="3 equal groups, means 10, 11, 13, variances 4, 16, 25, alpha 0.01, N 135",
         means=["10", "11", "13"], variances=["4", "16", "25"], relativeSizes=[1, 1, 1], n=45, alpha="0.01",
         runs=16_000_000),
    dict(name="3 equal groups, means 10, 11, 13, variances 4, 16, 25, alpha 0.01, N 138",
         means=["10", "11", "13"], variances=["4", "16", "25"], relativeSizes=[1, 1, 1], n=46, alpha="0.01",
         runs=16_000_000, exactSampleSize=dict(nominalPower="0.80", smallestGroupSize=46)),
    dict(name="10 groups of 3, variances 1 to 4", means=["0", "0.3", "0.6", "0.9", "1.2", "1.5", "0.2", "0.4", "0.8", "1"],
         variances=["1", "1.5", "2", "2.5", "3", "3.5", "1", "2", "3", "4"], relativeSizes=[1] * 10, n=3,
         alpha="0.05", within=0.13,
         why="groups of 3: the approximation understates the power by about 0.119"),
]


def number(text):
    return mp.mpf(text.replace(",", "."))


class Levy:
    def __init__(self, case):
        self.k = len(case["means"])
        self.r = case["relativeSizes"]
        self.mu = [number(m) for m in case["means"]]
        self.var = [number(v) for v in case["variances"]]
        self.alpha = number(case["alpha"])
        self.cache = {}

    def parameters(self, n):
        sizes = [n * ri for ri in self.r]
        w = [ni / vi for ni, vi in zip(sizes, self.var)]
        W = sum(w)
        m = sum(wi * mi for wi, mi in zip(w, self.mu)) / W
        lam = sum(wi * (mi - m) ** 2 for wi, mi in zip(w, self.mu))
        h = sum((1 - wi / W) ** 2 / (ni - 1) for wi, ni in zip(w, sizes))
        nu = (mp.mpf(self.k) ** 2 - 1) / (3 * h)
        return lam, nu

    def power(self, n):
        if n not in self.cache:
            lam, nu = self.parameters(n)
            if lam == 0:
                self.cache[n] = self.alpha
                return self.alpha
            a, b = mp.mpf(self.k - 1) / 2, nu / 2
            x = critical_x(a, b, self.alpha)
            half = lam / 2
            total, j, mode = mp.mpf(0), 0, int(half)
            while True:
                weight = mp.exp(-half + j * mp.log(half) - mp.loggamma(j + 1))
                term = weight * (1 - ibeta(a + j, b, x))
                total += term
                if j > mode and term < mp.mpf(10) ** -55:
                    break
                j += 1
            self.cache[n] = total
        return self.cache[n]

    def float_power(self, n):
        lam, nu = (float(v) for v in self.parameters(n))
        df1, alpha = self.k - 1, float(self.alpha)
        return stats.ncf.sf(stats.f.isf(alpha, df1, nu), df1, nu, lam)

    def n_min(self):
        return max(1, -(-2 // min(self.r)))

    def smallest(self, target):
        lo, hi = self.n_min(), self.n_min() + 1
        while self.float_power(hi) < float(target):
            lo, hi = hi, hi * 2
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.float_power(mid) >= float(target):
                hi = mid
            else:
                lo = mid
        n = hi
        while n > self.n_min() and self.power(n - 1) >= target:
            n -= 1
        while self.power(n) < target:
            n += 1
        return n


def simulate(case, rng):
    """The rejection rate of Welch's F test on RUNS (or the case's runs) data sets of the design's normal model."""
    total = case.get("runs", RUNS)
    k = len(case["means"])
    sizes = np.array([case["n"] * ri for ri in case["relativeSizes"]], dtype=float)
    mu = np.array([float(number(m)) for m in case["means"]])
    var = np.array([float(number(v)) for v in case["variances"]])
    rejected = 0
    chunk = 500_000
    for start in range(0, total, chunk):
        runs = min(chunk, total - start)
        means = mu + np.sqrt(var / sizes) * rng.standard_normal((runs, k))
        variances = var * rng.chisquare(sizes - 1, (runs, k)) / (sizes - 1)
        w = sizes / variances
        W = w.sum(axis=1, keepdims=True)
        m = (w * means).sum(axis=1, keepdims=True) / W
        between = (w * (means - m) ** 2).sum(axis=1) / (k - 1)
        h = ((1 - w / W) ** 2 / (sizes - 1)).sum(axis=1)
        statistic = between / (1 + 2 * (k - 2) / (k * k - 1) * h)
        df2 = (k * k - 1) / (3 * h)
        rejected += int((stats.f.sf(statistic, k - 1, df2) < float(number(case["alpha"]))).sum())
    p = rejected / total
    return p, (p * (1 - p) / total) ** 0.5


def text(value):
    return mp.nstr(value, 30)


def main():
    rng = np.random.Generator(np.random.PCG64(SEED))
    out = []
    for case in CASES:
        levy = Levy(case)
        p, se = simulate(case, rng)
        entry = dict(case)
        entry.setdefault("within", WITHIN)
        entry["levyPower"] = text(levy.power(case["n"]))
        entry["simulatedPower"] = p
        entry["simulatedStandardError"] = se
        sizes = []
        for target in case.get("nominalPowers", []):
            n = levy.smallest(number(target))
            sizes.append(dict(nominalPower=target, smallestGroupSize=n, power=text(levy.power(n)),
                              powerOneSmaller=text(levy.power(n - 1)) if n > levy.n_min() else None))
        entry["sampleSize"] = sizes
        entry.pop("nominalPowers", None)
        out.append(entry)
        print("%-70s Levy %.5f simulated %.5f (se %.5f) diff %+.5f" %
              (case["name"], float(levy.power(case["n"])), p, se, float(levy.power(case["n"])) - p))
    document = dict(
        producedBy=("tests/server/data/make_welch_reference.py with mpmath %s (50 significant digits), numpy %s "
                    "(PCG64, seed %d, %d runs per design unless a case gives its runs) and scipy %s; see the script's description" %
                    (mp.__version__, np.__version__, SEED, RUNS, scipy.__version__)),
        cases=out)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "welch_reference.json")
    with open(path, "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
