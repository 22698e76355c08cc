#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes ancova_reference.json: the power of planned contrasts and of the F test adjusted for covariates
(ANCOVA), for the power server's tests.

Run with Debian's Python (python3-scipy, python3-numpy), nice'd, on at most four cores:
    OMP_NUM_THREADS=4 nice /usr/bin/python3 make_ancova_reference.py

The model: k groups of n_i = n * r_i participants, means mu_i, one variance sigma^2 within every group; q
covariates measured before the study, normal with the same distribution in every group, explaining the share
R^2 of the within-group variance (the error variance is sigma^2 (1 - R^2)). N = sum(n_i).

"contrasts": the two-sided t test of psi = sum(c_i mu_i) with the pooled error at the row's alpha, by scipy's
noncentral t (scipy.stats.nct, double precision; the critical value by mpmath, see t_critical): delta = psi / sqrt(sigma^2 (1 - R^2) sum(c_i^2 / n_i)) on
N - k - q df. With covariates, given them, the adjusted estimate's variance is sigma^2 (1 - R^2) (sum(c_i^2 /
n_i) + d' E^-1 d), d the contrast of the groups' covariate means and E their within-group sums of squares and
products; by Hotelling's T^2, 1 / (1 + d' E^-1 d / sum(c_i^2 / n_i)) = 1 - B with B ~ Beta(q / 2, (N - k - q +
1) / 2), so the power is the expectation over B of the noncentral t power at delta sqrt(1 - B), integrated
here with scipy.integrate.quad and the algebraic weight of the Beta density (QUADPACK's QAWS). Without
covariates B = 0. In sample-size mode, targetTotalSampleSize is the smallest N (a multiple of sum(r_i)) at
which the contrast reaches the target, found by stepping n from the smallest allowed.

"welchContrasts": a contrast in a design whose groups have their own variances, tested with Welch's t
(Satterthwaite's df): satterthwaitePower from the noncentral t at delta = psi / sqrt(sum(c_i^2 s_i / n_i)) on
df = (sum(c_i^2 s_i / n_i))^2 / sum((c_i^2 s_i / n_i)^2 / (n_i - 1)), and simulatedPower, the rejection rate of
that test itself on RUNS data sets whose group means and variances are drawn from their normal-theory
distributions.

"ancova": the F test of the group effect adjusted for the covariates. expectedPower is the model's: the
noncentral F power on (k - 1, N - k - q) df at lambda0 (1 - B), lambda0 = sum(n_i (mu_i - m)^2) / (sigma^2 (1 -
R^2)), B ~ Beta(q / 2, (N - 1 - q) / 2), integrated with quad as above. simulatedPower is the rejection rate of
the ANCOVA F test as an analyst runs it (least squares, group effect adjusted for the covariates: the drop in
the residual sum of squares from the covariates alone to groups plus covariates), on RUNS data sets with
random normal covariates (numpy, PCG64, SEED); simulatedStandardError = sqrt(p (1 - p) / RUNS).
fixedCovariatePower is the usual formula that treats the covariates as fixed (the same lambda0 without B, on
N - k - q df), which overstates the power in small studies. Where a design has "contrast", the same data sets
also give the rejection rate of the adjusted contrast's t test (simulatedContrastPower) beside the model's
(expectedContrastPower).
"""
import json
import os

import mpmath as mp
import numpy as np
import scipy
from scipy import integrate, special, stats

RUNS = 1_000_000
BATCH = 20_000
SEED = 20270103

# Designs of the contrast table: means, relative sizes, the common variance, alpha, and either smallest group
# sizes (power mode) or target powers (sample-size mode); covariates when q > 0.
CONTRAST_CASES = [
    dict(name="3 equal groups, linear trend and a quadratic of no effect", means=[0, 0.5, 1], relativeSizes=[1, 1, 1],
         variance=1, alpha=0.05, sampleSizes=[6, 10, 20],
         contrasts=[[-1, 0, 1], [0.5, -1, 0.5]]),
    dict(name="4 groups 1:1:2:2, each against group 1, alpha 0.01", means=[1, 1.4, 1.8, 2.5],
         relativeSizes=[1, 1, 2, 2], variance=2, alpha=0.01, sampleSizes=[5, 12],
         contrasts=[[-1, 1, 0, 0], [-1, 0, 1, 0], [-1, 0, 0, 1], [-3, -1, 1, 3]]),
    dict(name="5 equal groups, linear trend, sample size", means=[0, 0.2, 0.4, 0.6, 0.8], relativeSizes=[1] * 5,
         variance=1, alpha=0.05, nominalPowers=[0.8, 0.9, 0.95],
         contrasts=[[-2, -1, 0, 1, 2], [-1, 0, 0, 0, 1]]),
    dict(name="3 groups 1:2:3, a contrast of no effect, sample size", means=[0, 1, 1], relativeSizes=[1, 2, 3],
         variance=4, alpha=0.05, nominalPowers=[0.8],
         contrasts=[[-2, 1, 1], [0, -1, 1]]),
    dict(name="3 equal groups with 1 covariate, R2 0.5", means=[0, 0.5, 1], relativeSizes=[1, 1, 1],
         variance=1, alpha=0.05, q=1, rSquared=0.5, sampleSizes=[6, 15],
         contrasts=[[-1, 0, 1], [-1, 1, 0]]),
    dict(name="4 groups with 3 covariates, R2 0.3, sample size", means=[0, 0.3, 0.6, 0.9],
         relativeSizes=[1, 1, 1, 2], variance=1, alpha=0.05, q=3, rSquared=0.3, nominalPowers=[0.8, 0.95],
         contrasts=[[-3, -1, 1, 3], [-1, 0, 0, 1]]),
    dict(name="2 groups with 5 covariates, R2 0.9, alpha 0.01", means=[10, 12], relativeSizes=[1, 1],
         variance=25, alpha=0.01, q=5, rSquared=0.9, sampleSizes=[5, 8, 30], contrasts=[[1, -1]]),
]

WELCH_CASES = [
    dict(name="3 groups, variances 1, 4, 9, linear trend", means=[0, 0.6, 1.2], relativeSizes=[1, 1, 1],
         variances=[1, 4, 9], alpha=0.05, n=12, coefficients=[-1, 0, 1]),
    dict(name="4 groups 10, 10, 20, 20, group 4 against group 1", means=[0, 0.2, 0.4, 1.0],
         relativeSizes=[1, 1, 2, 2], variances=[4, 1, 1, 2], alpha=0.05, n=10, coefficients=[-1, 0, 0, 1]),
    dict(name="3 groups 8, 16, 24, variances 4, 1, 2, a quadratic", means=[0, 1, 0.5], relativeSizes=[1, 2, 3],
         variances=[4, 1, 2], alpha=0.05, n=8, coefficients=[1, -2, 1]),
]

# Designs simulated with random covariates.
ANCOVA_CASES = [
    dict(name="3 groups of 6, 1 covariate, R2 0.5", means=[0, 0.5, 1], relativeSizes=[1, 1, 1], n=6, variance=1,
         alpha=0.05, q=1, rSquared=0.5, contrast=[-1, 0, 1]),
    dict(name="2 groups of 10, 2 covariates, R2 0.3", means=[0, 1], relativeSizes=[1, 1], n=10, variance=1,
         alpha=0.05, q=2, rSquared=0.3),
    dict(name="4 groups of 5, 3 covariates, R2 0.6", means=[0, 0.4, 0.8, 1.2], relativeSizes=[1, 1, 1, 1], n=5,
         variance=1, alpha=0.05, q=3, rSquared=0.6, contrast=[-3, -1, 1, 3]),
    dict(name="3 groups of 8, 12, 16, 1 covariate, R2 0.25, alpha 0.01", means=[0, 0.6, 1.0],
         relativeSizes=[2, 3, 4], n=4, variance=2, alpha=0.01, q=1, rSquared=0.25),
    dict(name="5 groups of 12, 5 covariates, R2 0.8", means=[0, 0.1, 0.2, 0.3, 0.5], relativeSizes=[1] * 5,
         n=12, variance=1, alpha=0.05, q=5, rSquared=0.8, contrast=[-2, -1, 0, 1, 2]),
]


def beta_expectation(function, a, b):
    """E f(B) for B ~ Beta(a, b): QUADPACK's QAWS with the weight x^(a-1) (1-x)^(b-1)."""
    if a == 0:
        return function(0.0)
    value, _ = integrate.quad(function, 0.0, 1.0, weight="alg", wvar=(a - 1.0, b - 1.0), epsabs=1e-14,
                              epsrel=1e-13, limit=200)
    return value / special.beta(a, b)


def t_critical(df, alpha):
    """The upper alpha/2 quantile of the central t(df), at 30 digits with mpmath: scipy's stats.t.isf (cephes)
    is off by about 3e-9 relatively (t(41): 2.019540963982894 against 2.019540970441376), enough to move the
    powers by 1e-9."""
    mp.mp.dps = 30
    df = mp.mpf(df)
    upper = lambda t: mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return float(mp.findroot(lambda t: upper(t) - mp.mpf(alpha) / 2, float(stats.t.isf(alpha / 2.0, float(df)))))


CRITICAL = {}


def t_power(delta, df, alpha):
    if (df, alpha) not in CRITICAL:
        CRITICAL[(df, alpha)] = t_critical(df, alpha)
    critical = CRITICAL[(df, alpha)]
    return float(stats.nct.sf(critical, df, delta) + stats.nct.cdf(-critical, df, delta))


def contrast_power(case, coefficients, n):
    sizes = np.array(case["relativeSizes"], float) * n
    c = np.array(coefficients, float)
    means = np.array(case["means"], float)
    q = case.get("q", 0)
    error = case["variance"] * (1.0 - case.get("rSquared", 0.0))
    N, k = sizes.sum(), len(sizes)
    df = N - k - q
    psi = float(c @ means)
    delta0 = psi / np.sqrt(error * float((c * c / sizes).sum()))
    if psi == 0.0:
        return case["alpha"]
    return beta_expectation(lambda b: t_power(delta0 * np.sqrt(1.0 - b), df, case["alpha"]), q / 2.0,
                            (N - k - q + 1) / 2.0)


def smallest_allowed(case):
    R, k, q = sum(case["relativeSizes"]), len(case["means"]), case.get("q", 0)
    n = 1
    while n * R - k - q < 1:
        n += 1
    return n


def contrast_rows():
    rows = []
    for case in CONTRAST_CASES:
        R = sum(case["relativeSizes"])
        entry = dict(name=case["name"], means=case["means"], relativeSizes=case["relativeSizes"],
                     variance=case["variance"], alpha=case["alpha"], covariates=case.get("q", 0),
                     rSquared=case.get("rSquared", 0.0), contrasts=case["contrasts"])
        if "sampleSizes" in case:
            entry["sampleSizes"] = case["sampleSizes"]
            entry["powers"] = [[contrast_power(case, c, n) for c in case["contrasts"]] for n in case["sampleSizes"]]
        else:
            entry["nominalPowers"] = case["nominalPowers"]
            totals = []
            for target in case["nominalPowers"]:
                row = []
                for c in case["contrasts"]:
                    if float(np.dot(c, case["means"])) == 0.0:
                        row.append(None)
                        continue
                    n = smallest_allowed(case)
                    while contrast_power(case, c, n) < target:
                        n += 1
                    row.append(n * R)
                totals.append(row)
            entry["targetTotalSampleSizes"] = totals
        rows.append(entry)
    return rows


def welch_rows(rng):
    rows = []
    for case in WELCH_CASES:
        sizes = np.array(case["relativeSizes"], float) * case["n"]
        s = np.array(case["variances"], float)
        c = np.array(case["coefficients"], float)
        means = np.array(case["means"], float)
        v = c * c * s / sizes
        df = v.sum() ** 2 / (v * v / (sizes - 1)).sum()
        psi = float(c @ means)
        expected = t_power(psi / np.sqrt(v.sum()), df, case["alpha"])
        rejected = 0
        for start in range(0, RUNS, BATCH):
            b = min(BATCH, RUNS - start)
            group_means = means + rng.standard_normal((b, len(sizes))) * np.sqrt(s / sizes)
            group_vars = s * rng.chisquare(sizes - 1, (b, len(sizes))) / (sizes - 1)
            vhat = c * c * group_vars / sizes
            dfhat = vhat.sum(axis=1) ** 2 / (vhat * vhat / (sizes - 1)).sum(axis=1)
            t = (group_means @ c) / np.sqrt(vhat.sum(axis=1))
            rejected += int((np.abs(t) > stats.t.isf(case["alpha"] / 2.0, dfhat)).sum())
        p = rejected / RUNS
        rows.append(dict(name=case["name"], means=case["means"], relativeSizes=case["relativeSizes"],
                         variances=case["variances"], alpha=case["alpha"], n=case["n"],
                         coefficients=case["coefficients"], satterthwaitePower=expected, simulatedPower=p,
                         simulatedStandardError=float(np.sqrt(p * (1 - p) / RUNS))))
    return rows


def residual_ss(y, x):
    """The residual sum of squares of each data set's y on its x (both already centred), batched."""
    xtx = np.einsum("bnq,bnr->bqr", x, x)
    xty = np.einsum("bnq,bn->bq", x, y)
    coefficients = np.linalg.solve(xtx, xty[..., None])[..., 0]
    return np.einsum("bn,bn->b", y, y) - np.einsum("bq,bq->b", xty, coefficients), coefficients, xtx


def ancova_rows(rng):
    rows = []
    for case in ANCOVA_CASES:
        sizes = np.array(case["relativeSizes"]) * case["n"]
        k, q, N = len(sizes), case["q"], int(sizes.sum())
        groups = np.repeat(np.arange(k), sizes)
        means = np.array(case["means"], float)
        sigma2, r2 = case["variance"], case["rSquared"]
        # Covariates standard normal and independent; the response's slope on each gives them the share R^2
        # of the within-group variance together.
        slope = np.full(q, np.sqrt(r2 * sigma2 / q))
        error_sd = np.sqrt(sigma2 * (1.0 - r2))
        df2 = N - k - q
        f_critical = stats.f.isf(case["alpha"], k - 1, df2)
        t_crit = t_critical(df2, case["alpha"])
        c = np.array(case.get("contrast", [0] * k), float)
        rejected = contrast_rejected = 0
        for start in range(0, RUNS, BATCH):
            b = min(BATCH, RUNS - start)
            x = rng.standard_normal((b, N, q))
            y = means[groups] + x @ slope + error_sd * rng.standard_normal((b, N))
            # Within groups (groups and covariates) and about the grand mean (covariates alone).
            group_x = np.stack([x[:, groups == g].mean(axis=1) for g in range(k)], axis=1)  # b, k, q
            group_y = np.stack([y[:, groups == g].mean(axis=1) for g in range(k)], axis=1)  # b, k
            full, within_slope, within_xtx = residual_ss(y - group_y[:, groups], x - group_x[:, groups])
            reduced, _, _ = residual_ss(y - y.mean(axis=1, keepdims=True), x - x.mean(axis=1, keepdims=True))
            f = ((reduced - full) / (k - 1)) / (full / df2)
            rejected += int((f > f_critical).sum())
            if "contrast" in case:
                adjusted = group_y - np.einsum("bkq,bq->bk", group_x, within_slope)
                d = np.einsum("bkq,k->bq", group_x, c)
                extra = np.einsum("bq,bq->b", d, np.linalg.solve(within_xtx, d[..., None])[..., 0])
                se = np.sqrt(full / df2 * (float((c * c / sizes).sum()) + extra))
                contrast_rejected += int((np.abs(adjusted @ c) / se > t_crit).sum())
        p = rejected / RUNS
        spread = float((sizes * (means - (sizes * means).sum() / N) ** 2).sum())
        lambda0 = spread / (sigma2 * (1.0 - r2))
        expected = beta_expectation(lambda b: float(stats.ncf.sf(f_critical, k - 1, df2, lambda0 * (1.0 - b))),
                                    q / 2.0, (N - 1 - q) / 2.0)
        row = dict(name=case["name"], means=case["means"], relativeSizes=case["relativeSizes"], n=case["n"],
                   variance=sigma2, alpha=case["alpha"], covariates=q, rSquared=r2, expectedPower=expected,
                   simulatedPower=p, simulatedStandardError=float(np.sqrt(p * (1 - p) / RUNS)),
                   fixedCovariatePower=float(stats.ncf.sf(f_critical, k - 1, df2, lambda0)))
        if "contrast" in case:
            pc = contrast_rejected / RUNS
            row.update(contrast=case["contrast"],
                       expectedContrastPower=contrast_power(dict(case, sampleSizes=None), case["contrast"],
                                                            case["n"]),
                       simulatedContrastPower=pc,
                       simulatedContrastStandardError=float(np.sqrt(pc * (1 - pc) / RUNS)))
        rows.append(row)
        print(row["name"], row["expectedPower"], row["simulatedPower"], row["fixedCovariatePower"],
              row.get("expectedContrastPower"), row.get("simulatedContrastPower"), flush=True)
    return rows


def main():
    rng = np.random.Generator(np.random.PCG64(SEED))
    out = dict(source="make_ancova_reference.py: scipy %s, numpy %s; %d simulated data sets per design, seed %d"
                      % (scipy.__version__, np.__version__, RUNS, SEED),
               contrasts=contrast_rows(), welchContrasts=welch_rows(rng), ancova=ancova_rows(rng))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ancova_reference.json")
    with open(path, "w") as f:
        json.dump(out, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
