#!/usr/bin/python3
"""Writes power_reference.json: reference powers and sample sizes for the power server's tests.

Run with Debian's Python (python3-mpmath, python3-scipy):  /usr/bin/python3 make_power_reference.py

Every value is computed with mpmath at 50 significant digits from the exact decimal inputs:
  * design: N = n * sum(r_i), df1 = k - 1, df2 = N - k, weighted grand mean m = sum(r_i mu_i) / sum(r_i),
    noncentrality lambda = betaScale^2 * n * sum(r_i (mu_i - m)^2) / (sigmaScale * variance);
  * critical value: x_c with 1 - I_x(df1/2, df2/2) = alpha, solved with mpmath.findroot to 1e-45
    (scipy's double-precision F quantile only gives the starting point);
  * power: P(F' > F_c) = sum_j Poisson(j; lambda/2) * (1 - I_xc(df1/2 + j, df2/2)), the Poisson mixture of
    regularized incomplete beta functions, summed until the terms fall below 1e-55 past the Poisson mode;
    I_x(p, q) = x^p (1-x)^q / (p B(p, q)) * 2F1(p + q, 1; p + 1; x) (DLMF 8.17.8) with mpmath.hyp2f1;
  * sample size: the smallest n >= 1 with df2 >= 1 and power(n) >= target, checked at 50 digits at n - 1
    and n (scipy's double-precision noncentral F only proposes the candidate); "margin" is the smaller of
    power(n) - target and target - power(n - 1).
"""
import json
import math
import os

import mpmath as mp
import scipy
from scipy import stats

mp.mp.dps = 50

CASES = [
    dict(name="worked example: 3 groups 1:1:2, alpha 0.05",
         means=["0", "1.5", "3"], variance="4", relativeSizes=[1, 1, 2], alphas=["0.05"],
         sampleSizes=[10, 20], nominalPowers=["0.80", "0.90", "0.95", "0.975"]),
    dict(name="2 groups balanced, medium effect",
         means=["10", "12"], variance="9", relativeSizes=[1, 1], alphas=["0.05"],
         sampleSizes=[2, 5, 20, 64], nominalPowers=["0.80", "0.90", "0.95", "0.975"]),
    dict(name="2 groups 1:3, alpha 0.01, decimal comma",
         means=["0", "0,8"], variance="1", relativeSizes=[1, 3], alphas=["0.01"],
         sampleSizes=[1, 4, 30], nominalPowers=["0.80", "0.90"]),
    dict(name="10 groups balanced, alphas 0.01 and 0.5",
         means=[str(i) for i in range(1, 11)], variance="25", relativeSizes=[1] * 10, alphas=["0.01", "0.5"],
         sampleSizes=[2, 3, 10, 40], nominalPowers=["0.80", "0.975"]),
    dict(name="10 groups unequal sizes, decimal commas, alpha 0,1",
         means=["0,5", "1,25", "0", "2", "1,5", "0,75", "1", "2,25", "0,25", "1,75"], variance="2,25",
         relativeSizes=[1, 2, 3, 1, 2, 3, 1, 2, 3, 4], alphas=["0,1"],
         sampleSizes=[1, 2, 5, 12], nominalPowers=["0.80", "0.90", "0.95", "0.975"]),
    dict(name="tiny effect, thousands per group",
         means=["0", "0.05"], variance="1", relativeSizes=[1, 1], alphas=["0.05"],
         sampleSizes=[100, 10000, 1000000], nominalPowers=["0.80", "0.90"]),
    dict(name="very tiny effect, millions per group",
         means=["0", "0.001"], variance="1", relativeSizes=[1, 1], alphas=["0.05"],
         sampleSizes=[1000000, 50000000], nominalPowers=["0.80"]),
    dict(name="large effect, 1:2, one error degree of freedom at n = 1",
         means=["0", "10"], variance="1", relativeSizes=[1, 2], alphas=["0.05"],
         sampleSizes=[1, 2, 3], nominalPowers=["0.80", "0.975"]),
    dict(name="alpha 0.99: targets below alpha give the smallest design",
         means=["0", "1", "2"], variance="4", relativeSizes=[1, 1, 1], alphas=["0.99"],
         sampleSizes=[2, 5], nominalPowers=["0.80", "0.995", "0.999"]),
    dict(name="several alphas, beta scales and sigma scales",
         means=["0", "1", "3"], variance="4", relativeSizes=[2, 1, 1], alphas=["0.01", "0.05"],
         betaScales=["1", "0.5"], sigmaScales=["1", "2"], sampleSizes=[5, 15], nominalPowers=["0.90"]),
    dict(name="large negative means close together",
         means=["-1000", "-998", "-1001,5"], variance="2,5", relativeSizes=[1, 1, 1], alphas=["0.05"],
         sampleSizes=[3, 6], nominalPowers=["0.95"]),
]


def number(text):
    return mp.mpf(text.replace(",", "."))


def ibeta(p, q, x):
    """Regularized incomplete beta I_x(p, q), DLMF 8.17.8."""
    return mp.exp(p * mp.log(x) + q * mp.log1p(-x) - mp.log(p) - mp.log(mp.beta(p, q))) * mp.hyp2f1(p + q, 1, p + 1, x)


def critical_x(a, b, alpha):
    f0 = stats.f.isf(float(alpha), float(2 * a), float(2 * b))
    x0 = mp.mpf(2 * a * f0 / (2 * a * f0 + 2 * b))
    g = lambda x: 1 - ibeta(a, b, x) - alpha
    x = mp.findroot(g, (x0 * (1 - mp.mpf(10) ** -6), x0 * (1 + mp.mpf(10) ** -6)), tol=mp.mpf(10) ** -90)
    assert abs(g(x)) < mp.mpf(10) ** -40, g(x)
    return x


class Design:
    def __init__(self, case, alpha, beta_scale, sigma_scale):
        self.k = len(case["means"])
        self.r = case["relativeSizes"]
        self.R = sum(self.r)
        mu = [number(m) for m in case["means"]]
        grand = sum(ri * m for ri, m in zip(self.r, mu)) / self.R
        spread = sum(ri * (m - grand) ** 2 for ri, m in zip(self.r, mu))
        self.alpha = number(alpha)
        self.c = number(beta_scale) ** 2 * spread / (number(sigma_scale) * number(case["variance"]))
        self.float_args = (float(self.alpha), float(self.c))
        self.cache = {}

    def power(self, n):
        if n not in self.cache:
            df1, df2 = self.k - 1, n * self.R - self.k
            a, b = mp.mpf(df1) / 2, mp.mpf(df2) / 2
            x = critical_x(a, b, self.alpha)
            h = n * self.c / 2
            total, j, mode = mp.mpf(0), 0, int(h)
            while True:
                weight = mp.exp(-h + j * mp.log(h) - mp.loggamma(j + 1))
                term = weight * (1 - ibeta(a + j, b, x))
                total += term
                if j > mode and term < mp.mpf(10) ** -55:
                    break
                j += 1
            self.cache[n] = total
        return self.cache[n]

    def float_power(self, n):
        df1, df2 = self.k - 1, n * self.R - self.k
        alpha, c = self.float_args
        return stats.ncf.sf(stats.f.isf(alpha, df1, df2), df1, df2, n * c)

    def n_min(self):
        return max(1, -(-(self.k + 1) // self.R))

    def smallest(self, target):
        lowest = self.n_min()
        if self.power(lowest) >= target:
            return lowest, None
        # candidate from double precision, then the exact boundary at 50 digits
        lo, hi = lowest, lowest + 1
        while self.float_power(hi) < float(target):
            lo, hi = hi, hi * 2
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.float_power(mid) >= float(target):
                hi = mid
            else:
                lo = mid
        n = hi
        while n > lowest and self.power(n - 1) >= target:
            n -= 1
        while self.power(n) < target:
            n += 1
        return n, self.power(n - 1) if n > lowest else None


def text(value):
    return mp.nstr(value, 30)


def main():
    out_cases = []
    for case in CASES:
        alphas = case["alphas"]
        betas = case.get("betaScales", ["1"])
        sigmas = case.get("sigmaScales", ["1"])
        power_rows, size_rows = [], []
        for alpha in alphas:
            for beta in betas:
                for sigma in sigmas:
                    d = Design(case, alpha, beta, sigma)
                    for n in case["sampleSizes"]:
                        power_rows.append(dict(alpha=alpha, betaScale=beta, sigmaScale=sigma, smallestGroupSize=n,
                                               totalSampleSize=n * d.R, power=text(d.power(n))))
                    for target in case["nominalPowers"]:
                        p = number(target)
                        n, below = d.smallest(p)
                        margin = d.power(n) - p if below is None else min(d.power(n) - p, p - below)
                        if margin < mp.mpf(10) ** -10:
                            raise SystemExit(f"{case['name']}: target {target} lies too close to a power ({margin})")
                        size_rows.append(dict(alpha=alpha, betaScale=beta, sigmaScale=sigma, nominalPower=target,
                                              smallestGroupSize=n, totalSampleSize=n * d.R, power=text(d.power(n)),
                                              powerOneSmaller=None if below is None else text(below),
                                              margin=mp.nstr(margin, 3)))
        entry = {k: v for k, v in case.items()}
        entry.setdefault("betaScales", ["1"])
        entry.setdefault("sigmaScales", ["1"])
        entry["power"] = power_rows
        entry["sampleSize"] = size_rows
        out_cases.append(entry)
        print(case["name"], "done")
    document = dict(
        producedBy=("tests/server/data/make_power_reference.py with mpmath %s (50 significant digits) and scipy %s "
                    "(starting points only); see the script's description for each value" %
                    (mp.__version__, scipy.__version__)),
        resultOrder="alpha, then beta scale, then sigma scale, then sample size or nominal power (fastest)",
        cases=out_cases)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "power_reference.json")
    with open(path, "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
