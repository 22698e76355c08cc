// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BetaExpectation.h"
#include "NoncentralFTest.h"
#include "OneWayAnovaPower.h"
#include "PowerModel.h"

#include <cstdint>
#include <map>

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
// with the noncentral F of the classic test at each node (NoncentralFTest). The usual formula that treats the
// covariates as fixed leaves B out and overstates the power of small studies.
//
// The power grows with n, and the sample-size search is PowerModel's. With q = 0 the power is the classic
// test's, computed the same way (one node at B = 0).
class AncovaPower : public PowerModel {
public:
    // Gauss–Jacobi nodes per power: within 3e-12 of a 96-node rule over df 1 to 10^5 (the worst at one error
    // df and a large effect), and within 1e-14 of a high-precision integration of the reference designs
    // (tests/server/data/make_ancova_reference.py).
    static constexpr int quadratureNodes = 24;

    explicit AncovaPower(const AnovaDesign& design, ComputeBudget* budget = nullptr);

    bool meansEqual() const override { return classic_.meansEqual(); }
    // lambda0 / n. May be +inf for extreme designs.
    double noncentralityPerGroupSize(double betaScale, double sigmaScale) const override;

private:
    double computePower(double alpha, double noncentralityPerGroupSize, std::int64_t n) override;
    const BetaExpectation& rule(std::int64_t total);

    OneWayAnovaPower classic_; // the effect without the covariates
    Covariates covariates_;
    NoncentralFTest f_;
    std::map<std::int64_t, BetaExpectation> rules_; // by total N
};

} // namespace sorvex::power
