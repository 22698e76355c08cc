// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sorvex::power {

// The power of Welch's F test itself: the probability that the test, run on normal data of the design,
// rejects equal means. No approximation of the test's distribution is made; the only errors are those of
// the numerical integration, measured against simulations of the test (tests/server/data).
//
// Given the sample variances v_i = sigma_i^2 X_i / (n_i - 1), X_i ~ chi2(n_i - 1), the test's weights
// w_i = n_i / v_i, its df nu and its critical value c are constants, and the test rejects when the quadratic
// form Q = sum(w_i (xbar_i - xtilde)^2) of the independent normal group means exceeds c. Q is a sum of k - 1
// noncentral chi-squares of one df with weights lambda_j (the eigenvalues of D^1/2 M D^1/2, D = diag(sigma^2
// / n), M = diag(w) - w w' / sum(w)).
//
// P(Q > c) is Ruben's series of chi-square distributions, exact to 1e-10. The power is its expectation over
// the X_i, by one of three rules:
//   * up to tensorGroups groups, all larger than 5: the X_i are T = sum(X_j) ~ chi2(N - k) times the shares
//     B_i = X_i / T, which are Dirichlet((n_i - 1) / 2) and independent of T. nu and c depend on the shares
//     alone, and Q on T only as a factor 1 / T: given the shares the test rejects when Q_B > c T, a quadratic
//     form in normals against an independent chi-square, whose probability is Ruben's series with incomplete
//     Beta functions in place of chi-square probabilities. The expectation over the k - 1 free shares is a
//     product Gauss-Jacobi rule, the shares broken off one at a time: S_j = B_j / (B_j + ... + B_k) ~
//     Beta((n_j - 1) / 2, (n_(j+1) + ... + n_k - k + j) / 2), independent;
//   * up to tensorGroups groups otherwise: a product Gauss rule in the X_i, generalized Gauss-Laguerre in
//     each chi-square, and for groups of 5 or fewer Gauss-Legendre on the chi-square's probability scale (the
//     Laguerre rule does not converge there: the integrand is not smooth in X near 0 for 1 to 4 df);
//   * beyond, quasi-random points (a Sobol' sequence scrambled with a fixed seed): the same points at every
//     group size, so that the power grows smoothly with n and a root finder sees a smooth function, and more
//     of them where groups are small.
// Two groups have a one-dimensional form (twoGroupPower), which the pairwise Welch t tests use too.
class WelchTestPower {
public:
    // The power cannot be computed to 1e-4: the series' truncation errors, summed over the draws, are more.
    class NotAccurate : public std::runtime_error {
    public:
        NotAccurate() : std::runtime_error("the conditional powers' series do not converge") {}
    };

    struct Rule {
        int legendreNodes = 12;       // per group of 5 or fewer
        int laguerreNodes = 8;        // per larger group
        int jacobiNodes = 8;          // per share, when every group is larger than 5
        int tensorGroups = 4;         // product rule up to this many groups, quasi-random points beyond
        int quasiRandomPoints = 4096; // a power of two; four times as many with a group of 2
        std::uint64_t scrambleSeed = 20270103; // of the points: fixed, so that every answer repeats
        bool morePointsForSmallGroups = true;  // not for a curve's points, which are drawn, not read

        // The rule the server uses for k groups: within 1e-4 of the test's power in the designs measured
        // (tests/server/data), at a cost that grows with the nodes' product.
        static Rule forGroups(int groups);
    };

    // variances: sigma_i^2 > 0 of each group; check is called every few hundred conditional probabilities
    // (it throws to stop the computation).
    explicit WelchTestPower(std::vector<double> variances, Rule rule, std::function<void()> check = {});
    explicit WelchTestPower(std::vector<double> variances) : WelchTestPower(std::move(variances), Rule{}) {}

    // The power at group sizes n_i >= 2 and means mu_i, at type I error alpha. Throws std::domain_error when
    // a conditional probability cannot be computed in double precision.
    double power(const std::vector<double>& means, const std::vector<std::int64_t>& sizes, double alpha);

    // Welch's two-sided t test of two groups (the same as Welch's F test of them): the expectation over the
    // share B = X_1 / (X_1 + X_2) ~ Beta, given which t^2 is a scaled noncentral F(1, n_1 + n_2 - 2) and the
    // df and critical value are constants. Adaptive Gauss-Kronrod in B to 1e-10.
    static double twoGroupPower(double meanDifference, double variance1, double size1, double variance2,
                                double size2, double alpha);

    // P(sum(lambda_j (z_j + eta_j)^2) <= c T) for independent standard normal z_j, lambda_j > 0 and T a
    // chi-square of denominatorDf df independent of them (T = 1 when denominatorDf is 0), by Ruben's series;
    // exact to about 1e-10 (the truncation is bounded; at most maxTerms terms, then the middle of the
    // bounds). deltaSquared_j = eta_j^2. Its value and the bound of its truncation error.
    struct SeriesValue {
        double value;
        double error;
    };
    static SeriesValue quadraticForm(const std::vector<double>& lambda,
                                     const std::vector<double>& deltaSquared, double c,
                                     double denominatorDf = 0.0);

private:
    struct Node {
        double x;      // the chi-square's value, or the share S broken off
        double rest;   // 1 - S
        double weight; // its share of the expectation
    };
    // The test at one draw of the sample variances, for any means: its weight in the expectation, its
    // critical value of Q, and the nonzero eigenvalues lambda_j with their eigenvectors (k numbers each).
    struct Form {
        double weight = 0.0;
        double critical = 0.0;
        std::vector<double> lambda;
        std::vector<double> directions;
    };
    const std::vector<Node>& groupNodes(std::int64_t size);
    // The Gauss-Jacobi nodes of S ~ Beta(a, b).
    const std::vector<Node>& shareNodes(double a, double b);
    // Whether the sizes take the rule in the shares.
    bool byShares(const std::vector<std::int64_t>& sizes) const;
    std::size_t pointCount(const std::vector<std::int64_t>& sizes) const;
    // The first count quasi-random points, k coordinates each.
    const double* points(std::size_t count);
    std::size_t nodeCount(const std::vector<std::int64_t>& sizes);
    // shares: the X_i, or their shares (only their ratios matter to the form's critical value and
    // directions).
    Form form(const std::vector<std::int64_t>& sizes, const double* shares, double alpha, double weight);
    // P(Q > c) at one draw, theta = D^-1/2 mu; by shares, c times T of totalDf df (0 otherwise).
    double rejection(const Form& form, const std::vector<double>& theta, double totalDf);
    void forEachForm(const std::vector<std::int64_t>& sizes, double alpha,
                     const std::function<void(const Form&)>& use);

    std::vector<double> variances_;
    Rule rule_;
    std::function<void()> check_;
    std::map<std::int64_t, std::vector<Node>> groupNodes_;              // by group size
    std::map<std::pair<double, double>, std::vector<Node>> shareNodes_; // by the Beta's shapes
    std::vector<double> points_; // quasi-random points in (0, 1), k per point
    std::vector<Form> forms_;    // of the last sizes and alpha, when kept
    std::vector<std::int64_t> cachedSizes_;
    double cachedAlpha_ = 0.0;
    long evaluations_ = 0;
    double errorBound_ = 0.0; // of the power being computed
};

} // namespace sorvex::power
