// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BetaExpectation.h"
#include "OneWayAnovaPower.h"
#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace sorvex::power {

// The power of the F test of the group effect adjusted for q covariates (an analysis of covariance), with
// the covariates random: measured before the study, normal with the same distribution in every group (as
// randomisation makes them), explaining the share R^2 of the within-group variance. This is the model Shieh
// (2020, Psychometrika 85, "Power analysis and sample size planning in ANCOVA designs") treats.
//
// With smallest group size n (N = n * sum(r_i)), given the covariates the adjusted F has df (k - 1, N - k -
// q) and noncentrality lambda0 (1 - B), where lambda0 = n * c / (1 - R^2), c the classic test's noncentrality
// per group size (OneWayAnovaPower), and B the squared multiple correlation of the group-mean vector with the
// centred covariates: the squared length of a fixed unit vector projected onto a random q-dimensional
// subspace of the N - 1 dimensions orthogonal to the constant, B ~ Beta(q / 2, (N - 1 - q) / 2). The power is
// E P(F'(k - 1, N - k - q, lambda0 (1 - B)) > F_crit), by Gauss–Jacobi quadrature over B (BetaExpectation)
// with Boost.Math's F distributions at each node. The usual formula that treats the covariates as fixed
// leaves B out and overstates the power of small studies.
//
// With q = 0 the power is the classic test's, computed the same way (one node at B = 0). One object answers
// one request, like OneWayAnovaPower, and counts its evaluations against the same limit and budget.
class AncovaPower {
public:
    // Gauss–Jacobi nodes per power. Against a high-precision integration of the same expectation the powers
    // agree to better than 1e-9 (tests/server/data/make_ancova_reference.py).
    static constexpr int quadratureNodes = 24;

    explicit AncovaPower(const AnovaDesign& design, ComputeBudget* budget = nullptr);

    int groups() const { return classic_.groups(); }
    std::int64_t relativeTotal() const { return classic_.relativeTotal(); }
    bool meansEqual() const { return classic_.meansEqual(); }
    int covariates() const { return covariates_.count; }
    // 1 - R^2: the share of the within-group variance the covariates leave to the error.
    double errorShare() const { return 1.0 - covariates_.rSquared; }

    // lambda0 / n. May be +inf for extreme designs.
    double noncentralityPerGroupSize(double betaScale, double sigmaScale) const;

    // The power at smallest group size n (>= minimumGroupSize(), N within the limit). Throws DesignError
    // (422) when it cannot be computed in double precision or the budget is spent.
    double power(double alpha, double noncentralityPerGroupSize, std::int64_t n);

    // The smallest n >= minimumGroupSize() with power(n) >= target: power(n - 1) < target <= power(n). The
    // power grows with n; the search starts from the size the fixed-covariate formula gives. Throws
    // DesignError (422) when no n within the total sample size limit reaches the target.
    std::int64_t smallestGroupSize(double alpha, double noncentralityPerGroupSize, double target);

    // The smallest n with N - k - q >= 1.
    std::int64_t minimumGroupSize() const;

    long evaluations() const { return evaluations_ + classic_.evaluations(); }

private:
    const BetaExpectation& rule(std::int64_t total);
    double criticalValue(double alpha, std::int64_t df2);
    double upperTail(double df2, double noncentrality, double critical, std::int64_t total);
    double nodePower(double alpha, double df2, double noncentrality, double critical, std::int64_t total);
    void count();

    OneWayAnovaPower classic_; // the effect, and the fixed-covariate size the search starts from
    Covariates covariates_;
    long evaluations_ = 0;
    ComputeBudget* budget_;
    std::map<std::int64_t, BetaExpectation> rules_; // by total N
    std::map<std::pair<double, std::int64_t>, double> criticalValues_;
    std::map<std::tuple<double, double, std::int64_t>, double> powers_;
};

} // namespace sorvex::power
