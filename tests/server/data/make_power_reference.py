#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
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
  * sensitivity (smallest detectable effect) of each row: the noncentrality lambda* whose power at the row's
    size is the target, solved with mpmath.findroot to 1e-40 (scipy's noncentral F gives the start); the
    scale of the mean differences c = sqrt(lambda* / lambda) (lambda the design's own noncentrality at that
    size) and Cohen's f = sqrt(lambda* / N);
  * pairwise comparisons: the two-sided t test of groups i and j at alpha / m (m = k(k - 1) / 2), pooled
    error: df = N - k, delta = betaScale (mu_i - mu_j) / sqrt(sigmaScale variance (1/n_i + 1/n_j)); Welch
    pairs (the pairs of designs with "variances", and single pairs): delta = (mu_i - mu_j) / sqrt(v_i + v_j),
    v = variance / n, Satterthwaite's df (which guide the server's search); their power is Welch's t test's
    own, by welch_t_power below. The pooled pairs' critical value t
    solves I_y(df/2, 1/2) = alpha' with y = df / (df + t^2) (findroot to 1e-45); the power is
    1 - F(t; df, delta) + 1 - F(t; df, -delta), F the noncentral t distribution by the series of Lenth
    (AS 243): F(t) = Phi(-delta) + 1/2 sum_j [p_j I_x(j + 1/2, df/2) + q_j I_x(j + 1, df/2)],
    x = t^2 / (t^2 + df), p_j = e^(-delta^2/2) (delta^2/2)^j / j!, q_j = delta e^(-delta^2/2) (delta^2/2)^j /
    (sqrt(2) Gamma(j + 3/2)); every power is checked against the integral E[Phi(delta - t sqrt(V/df))] +
    E[Phi(-delta - t sqrt(V/df))], V chi-square(df), by mpmath.quad to 1e-25 (split where the integrand
    turns, V = df (delta / t)^2, as well). "pairTails": such two-sided powers at (df, delta, alpha') where a
    double-precision lower tail F(-t; df, delta) came out below 0, and at large noncentralities.
    "allPairsTotalSampleSize": the
    smallest N at which every pair with a non-zero difference reaches the row's target, checked at 50 digits
    at n - 1 and n.
"""
import json
import math
import os

import mpmath as mp
import scipy
from scipy import integrate, optimize, stats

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


def f_tail(a, b, x, lam):
    """P(F' > F_c) for F'(2a, 2b, lam), x the critical value on the beta scale: the Poisson mixture."""
    h = lam / 2
    total, j, mode = mp.mpf(0), 0, int(h)
    while True:
        weight = mp.exp(-h + j * mp.log(h) - mp.loggamma(j + 1)) if h > 0 else mp.mpf(j == 0)
        term = weight * (1 - ibeta(a + j, b, x))
        total += term
        if j > mode and term < mp.mpf(10) ** -55:
            break
        j += 1
    return total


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
            self.cache[n] = f_tail(a, b, critical_x(a, b, self.alpha), n * self.c)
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


SENSITIVITY_CASES = [
    dict(name="published: 4 groups of 25, alpha 0.05, power 0.80",
         means=["0", "1", "2", "3"], variance="4", relativeSizes=[1, 1, 1, 1], alphas=["0.05"], sampleSizes=[25]),
    dict(name="3 groups 1:1:2 (the worked example), sizes 10 and 20, power 0.80",
         means=["0", "1.5", "3"], variance="4", relativeSizes=[1, 1, 2], alphas=["0.05"], sampleSizes=[10, 20]),
    dict(name="5 groups 1:2:3:1:2, alpha 0.01, targets 0.90 and 0.95 at the sizes found for them",
         means=["0", "0,4", "1,1", "0.4", "-0.3"], variance="1,7", relativeSizes=[1, 2, 3, 1, 2], alphas=["0.01"],
         nominalPowers=["0.90", "0.95"]),
    # A document solved for power may list nominal powers too: its rows are its sizes, the first nominal
    # power their target.
    dict(name="power document listing a nominal power of 0.90: sizes 10 and 20 at target 0.90",
         means=["0", "1.5", "3"], variance="4", relativeSizes=[1, 1, 2], alphas=["0.05"], sampleSizes=[10, 20],
         powerDocumentNominalPowers=["0.90"]),
]

PAIRWISE_CASES = [
    dict(name="5 groups 1:2:1:3:2, groups 2 and 4 with equal means",
         means=["0", "0.4", "1,1", "0.4", "-0.3"], variance="1.7", relativeSizes=[1, 2, 1, 3, 2], alphas=["0.05"],
         sampleSizes=[4, 15], nominalPowers=["0.80", "0.95"]),
    # pairwise-lower-tail-classic.json: a double-precision lower tail below 0 refused its pairs
    dict(name="7 groups 1:1:1:3:3:2:1, alpha 0.01, five error degrees of freedom at n = 1",
         means=["1.2", "6.5", "5.4", "9.0", "8.1", "9.9", "0.3"], variance="0.7", relativeSizes=[1, 1, 1, 3, 3, 2, 1],
         alphas=["0.01"], sampleSizes=[1, 2], nominalPowers=["0.80", "0.90", "0.95", "0.975"]),
]

# Welch comparisons of one pair: mean difference, the two variances and sizes, and the two-sided alpha.
WELCH_PAIRS = [
    dict(difference="1.2", variances=["1", "4"], sizes=[6, 10], alpha="0.0166666666666666666666666666666666667"),
    dict(difference="-0.5", variances=["2.5", "0.7"], sizes=[12, 5], alpha="0.01"),
    dict(difference="0.3", variances=["1", "1.2"], sizes=[400, 300], alpha="0.05"),
]

# Welch designs: each group its own variance, the pairs compared by Welch t tests at alpha / m.
WELCH_PAIRWISE_CASES = [
    dict(name="Welch: 4 groups 1:2:1:3, variances 4, 1, 9 and 2,5",
         means=["0", "1.5", "3", "0,5"], variances=["4", "1", "9", "2,5"], relativeSizes=[1, 2, 1, 3],
         alphas=["0.05"], sampleSizes=[3, 12]),
]

SENSITIVITY_TARGET = "0.80"

# Pairwise powers at (df, delta, alpha / m) where Boost.Math's noncentral t gave a lower tail F(-t) below 0
# (found on random designs; the last of them from an issue report), and at noncentralities far beyond what
# the tail needs, where the power is 1 to double precision or still small because t is huge.
PAIR_TAILS = [
    dict(df="2", noncentrality="7.3205449612734093", alpha="0.0041666666666666666"),
    dict(df="84", noncentrality="5.0190544234257759", alpha="0.00022222222222222223"),
    dict(df="9", noncentrality="5.9136508506008143", alpha="0.00125"),
    dict(df="11", noncentrality="7.3569397691413752", alpha="0.00027027027027027027"),
    dict(df="5", noncentrality="7.3507194760138725", alpha="0.00031250000000000001"),
    dict(df="8", noncentrality="6.6500783609572762", alpha="0.0013888888888888889"),
    dict(df="3.961821835231079", noncentrality="6.577183337823316", alpha="0.00035714285714285714"),
    dict(df="1999", noncentrality="4.38", alpha="5.016001043328217e-07"),
    dict(df="1", noncentrality="100", alpha="1e-06"),
    dict(df="100", noncentrality="40", alpha="0.05"),
    dict(df="1", noncentrality="1e5", alpha="0.05"),
    dict(df="1000000", noncentrality="70710.678118654752", alpha="0.05"),
]


def detectable_noncentrality(design, n, target):
    df1, df2 = design.k - 1, n * design.R - design.k
    a, b = mp.mpf(df1) / 2, mp.mpf(df2) / 2
    x = critical_x(a, b, design.alpha)
    fc = stats.f.isf(float(design.alpha), df1, df2)
    start = optimize.brentq(lambda lam: stats.ncf.sf(fc, df1, df2, lam) - float(target), 1e-9, 1e5)
    g = lambda lam: f_tail(a, b, x, lam) - target
    lam = mp.findroot(g, (mp.mpf(start) * (1 - mp.mpf(10) ** -4), mp.mpf(start) * (1 + mp.mpf(10) ** -4)),
                      tol=mp.mpf(10) ** -80)
    assert abs(g(lam)) < mp.mpf(10) ** -40, g(lam)
    return lam


def sensitivity_rows(case):
    rows = []
    d = Design(case, case["alphas"][0], "1", "1")
    if case.get("nominalPowers"):
        wanted = [(number(p), p, d.smallest(number(p))[0]) for p in case["nominalPowers"]]
    else:
        target = case.get("powerDocumentNominalPowers", [SENSITIVITY_TARGET])[0]
        wanted = [(number(target), target, n) for n in case["sampleSizes"]]
    for target, target_text, n in wanted:
        lam = detectable_noncentrality(d, n, target)
        total = n * d.R
        rows.append(dict(alpha=case["alphas"][0], targetPower=target_text, smallestGroupSize=n, totalSampleSize=total,
                         noncentrality=text(lam), effectSizeF=text(mp.sqrt(lam / total)),
                         meanDifferenceScale=text(mp.sqrt(lam / (n * d.c)))))
    return rows


def t_cdf(t, nu, delta):
    """The noncentral t distribution F(t; nu, delta) for t >= 0 (Lenth, AS 243)."""
    x = t * t / (t * t + nu)
    h = delta * delta / 2
    total = mp.ncdf(-delta)
    j = 0
    while True:
        p = mp.exp(-h + j * mp.log(h) - mp.loggamma(j + 1))
        q = delta * mp.exp(-h + j * mp.log(h) - mp.loggamma(j + mp.mpf(3) / 2)) / mp.sqrt(2)
        term = p * ibeta(j + mp.mpf(1) / 2, nu / 2, x) + q * ibeta(j + 1, nu / 2, x)
        total += term / 2
        if j > h and abs(term) < mp.mpf(10) ** -55:
            break
        j += 1
    return total


def t_critical(nu, alpha):
    t0 = mp.mpf(stats.t.isf(float(alpha) / 2, float(nu)))
    g = lambda t: ibeta(nu / 2, mp.mpf(1) / 2, nu / (nu + t * t)) - alpha
    t = mp.findroot(g, (t0 * (1 - mp.mpf(10) ** -6), t0 * (1 + mp.mpf(10) ** -6)), tol=mp.mpf(10) ** -90)
    assert abs(g(t)) < mp.mpf(10) ** -45, g(t)
    return t


def two_sided_t_power(nu, delta, alpha):
    if delta == 0:
        return alpha
    t = t_critical(nu, alpha)
    power = 2 - t_cdf(t, nu, delta) - t_cdf(t, nu, -delta)
    # the same by integration over the chi-square of the variance estimate
    density = lambda v: mp.exp((nu / 2 - 1) * mp.log(v) - v / 2 - nu / 2 * mp.log(2) - mp.loggamma(nu / 2))
    integrand = lambda v: density(v) * (mp.ncdf(delta - t * mp.sqrt(v / nu)) + mp.ncdf(-delta - t * mp.sqrt(v / nu)))
    turn = nu * (delta / t) ** 2
    check = mp.quad(integrand, sorted({mp.mpf(0), turn / 4, turn, 4 * turn, nu / 4, nu, 4 * nu}) + [mp.inf])
    assert abs(check - power) < mp.mpf(10) ** -25, (power, check)
    return power


def pairwise_powers(case, alpha, n):
    k, r = len(case["means"]), case["relativeSizes"]
    mu = [number(m) for m in case["means"]]
    variance = number(case["variance"])
    nu = mp.mpf(n * sum(r) - k)
    level = number(alpha) / (k * (k - 1) // 2)
    pairs = []
    for i in range(k):
        for j in range(i + 1, k):
            delta = (mu[i] - mu[j]) / mp.sqrt(variance * (mp.mpf(1) / (n * r[i]) + mp.mpf(1) / (n * r[j])))
            pairs.append(dict(groups=[i + 1, j + 1], power=two_sided_t_power(nu, delta, level)))
    return pairs


def all_pairs_group_size(case, alpha, target):
    """The smallest n at which every pair with a non-zero difference reaches the target (the pooled pairs
    share the df, so their powers grow together with n)."""
    mu = case["means"]
    differing = [(i, j) for i in range(len(mu)) for j in range(i + 1, len(mu)) if number(mu[i]) != number(mu[j])]

    def weakest(n):
        powers = pairwise_powers(case, alpha, n)
        return min(p["power"] for p in powers if (p["groups"][0] - 1, p["groups"][1] - 1) in differing)

    k, R = len(mu), sum(case["relativeSizes"])
    lowest = max(1, -(-(k + 1) // R))
    # a double-precision candidate from scipy, then the exact boundary
    def float_weakest(n):
        r, nu = case["relativeSizes"], n * R - k
        level = float(number(alpha)) / (k * (k - 1) // 2)
        t = stats.t.isf(level / 2, nu)
        out = 1.0
        for i, j in differing:
            delta = float((number(mu[i]) - number(mu[j])) /
                          mp.sqrt(number(case["variance"]) * (mp.mpf(1) / (n * r[i]) + mp.mpf(1) / (n * r[j]))))
            out = min(out, stats.nct.sf(t, nu, delta) + stats.nct.cdf(-t, nu, delta))
        return out
    n = lowest
    while float_weakest(n) < float(target):
        n += 1
    while n > lowest and weakest(n - 1) >= target:
        n -= 1
    while weakest(n) < target:
        n += 1
    return n


def pairwise_rows(case):
    alpha = case["alphas"][0]
    d = Design(case, alpha, "1", "1")
    power_rows = [dict(smallestGroupSize=n, totalSampleSize=n * d.R,
                       pairs=[dict(groups=p["groups"], power=text(p["power"])) for p in pairwise_powers(case, alpha, n)])
                  for n in case["sampleSizes"]]
    size_rows = []
    for target in case["nominalPowers"]:
        n, _ = d.smallest(number(target))
        size_rows.append(dict(targetPower=target, smallestGroupSize=n, totalSampleSize=n * d.R,
                              allPairsTotalSampleSize=all_pairs_group_size(case, alpha, number(target)) * d.R,
                              pairs=[dict(groups=p["groups"], power=text(p["power"]))
                                     for p in pairwise_powers(case, alpha, n)]))
    return power_rows, size_rows


def welch_t_power(difference, variances, sizes, alpha):
    """The two-sided Welch t test's own power: given the share B = X_1 / (X_1 + X_2) ~ Beta((n_1 - 1) / 2,
    (n_2 - 1) / 2) of the two chi-squares of the sample variances, t^2 = F' tau / (df (s_1 + s_2)) with F'
    noncentral F(1, df = n_1 + n_2 - 2, delta^2), s_1 = v_1 B / (n_1 - 1), s_2 = v_2 (1 - B) / (n_2 - 1)
    (v_i = variance_i / n_i), tau = v_1 + v_2; Satterthwaite's df of B and the critical value t(alpha / 2)
    are constants given B. Integrated over B with QUADPACK's QAWS (scipy.integrate.quad, weight 'alg' for the
    Beta density's singular ends, groups of 2) or QAGP with the density's peak given, to 1e-13, in double precision with scipy's noncentral F."""
    v1, v2 = (float(number(v)) / n for v, n in zip(variances, sizes))
    n1, n2 = sizes
    df, tau = n1 + n2 - 2, v1 + v2
    lam = float(number(difference)) ** 2 / tau
    a1, a2 = (n1 - 1) / 2, (n2 - 1) / 2
    level = float(alpha)

    def tail(b):
        s1, s2 = v1 * b / (n1 - 1), v2 * (1 - b) / (n2 - 1)
        nu = (s1 + s2) ** 2 / (s1 ** 2 / (n1 - 1) + s2 ** 2 / (n2 - 1))
        y = stats.f.isf(level, 1, nu) * (s1 + s2) * df / tau
        return stats.ncf.sf(y, 1, df, lam) if lam > 0 else stats.f.sf(y, 1, df)

    if min(a1, a2) < 1:
        # groups of 2: the density's ends are singular, QAWS takes them as its weight
        value, error = integrate.quad(tail, 0, 1, weight="alg", wvar=(a1 - 1, a2 - 1), epsabs=1e-13, epsrel=1e-12,
                                      limit=200)
        value, error = value / float(mp.beta(a1, a2)), error / float(mp.beta(a1, a2))
    else:
        # a smooth density, peaked for large groups: the rule is told where its peak is
        mean = a1 / (a1 + a2)
        sd = (mean * (1 - mean) / (a1 + a2 + 1)) ** 0.5
        points = [b for b in (mean + z * sd for z in (-8, -3, -1, 0, 1, 3, 8)) if 0 < b < 1]
        value, error = integrate.quad(lambda b: tail(b) * stats.beta.pdf(b, a1, a2), 0, 1, points=points,
                                      epsabs=1e-13, epsrel=1e-12, limit=200)
    assert error < 1e-11, error
    return mp.mpf(value)


def welch_pair(pair):
    vi, vj = (number(v) / n for v, n in zip(pair["variances"], pair["sizes"]))
    ni, nj = pair["sizes"]
    nu = (vi + vj) ** 2 / (vi ** 2 / (ni - 1) + vj ** 2 / (nj - 1))
    delta = number(pair["difference"]) / mp.sqrt(vi + vj)
    power = welch_t_power(pair["difference"], pair["variances"], pair["sizes"], number(pair["alpha"]))
    return dict(pair, df=text(nu), noncentrality=text(delta), power=text(power))


def welch_pairwise_rows(case):
    k, r = len(case["means"]), case["relativeSizes"]
    mu = [number(m) for m in case["means"]]
    var = [number(v) for v in case["variances"]]
    level = number(case["alphas"][0]) / (k * (k - 1) // 2)
    rows = []
    for n in case["sampleSizes"]:
        pairs = []
        for i in range(k):
            for j in range(i + 1, k):
                power = welch_t_power(str(mu[i] - mu[j]), [str(var[i]), str(var[j])], [n * r[i], n * r[j]], level)
                pairs.append(dict(groups=[i + 1, j + 1], power=text(power)))
        rows.append(dict(smallestGroupSize=n, totalSampleSize=n * sum(r), pairs=pairs))
    return rows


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
    sensitivity = []
    for case in SENSITIVITY_CASES:
        sensitivity.append(dict(case, rows=sensitivity_rows(case)))
        print(case["name"], "done")
    pairwise = []
    for case in PAIRWISE_CASES:
        power_rows, size_rows = pairwise_rows(case)
        pairwise.append(dict(case, power=power_rows, sampleSize=size_rows))
        print(case["name"], "done")
    for case in WELCH_PAIRWISE_CASES:
        pairwise.append(dict(case, power=welch_pairwise_rows(case), sampleSize=[]))
        print(case["name"], "done")
    welch = [welch_pair(pair) for pair in WELCH_PAIRS]
    tails = []
    for tail in PAIR_TAILS:
        nu, delta, alpha = number(tail["df"]), number(tail["noncentrality"]), number(tail["alpha"])
        # Far beyond: the type II error is below Phi(-delta / 2) + P(chi2(df) / df > (delta / 2t)^2), far
        # below 1e-50.
        t = t_critical(nu, alpha)
        if delta > 4 * t and delta > 200:
            bound = mp.ncdf(-delta / 2) + mp.gammainc(nu / 2, nu * (delta / (2 * t)) ** 2 / 2, mp.inf, regularized=True)
            assert bound < mp.mpf(10) ** -50, bound
            power = 1 - bound
        else:
            power = two_sided_t_power(nu, delta, alpha)
        tails.append(dict(tail, power=text(power)))
        print("pair tail", tail, "done")
    document = dict(
        producedBy=("tests/server/data/make_power_reference.py with mpmath %s (50 significant digits) and scipy %s "
                    "(starting points only); see the script's description for each value" %
                    (mp.__version__, scipy.__version__)),
        resultOrder="alpha, then beta scale, then sigma scale, then sample size or nominal power (fastest)",
        cases=out_cases,
        sensitivity=sensitivity,
        pairwise=pairwise,
        welchPairs=welch,
        pairTails=tails)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "power_reference.json")
    with open(path, "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
