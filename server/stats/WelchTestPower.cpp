// SPDX-License-Identifier: GPL-3.0-or-later
#include "WelchTestPower.h"

#include "FDistributions.h"
#include <boost/math/constants/constants.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/random/sobol.hpp>

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace sorvex::power {

namespace {

// Ruben's series stops when its truncation error is below this, or after maxRubenTerms terms.
constexpr double rubenTolerance = 1e-11;
constexpr int maxRubenTerms = 100000;
// The short recurrence is trusted for up to 3 components and this many terms.
constexpr double maxShortTerms = 20000;
// The most that the series' truncation may leave in a power (their bounds summed over the draws); beyond it
// the power is refused rather than answered less accurately.
constexpr double maxSeriesError = 1e-4;
// Ruben's own recursion, whose cost grows with the square of the terms, stops after this many.
constexpr int maxConvolutionTerms = 3000;
// The two-group form's adaptive rule: relative error and bisections. Far smaller tolerances only chase the
// integrand's rounding, bisecting to the depth limit at a thousand times the cost.
constexpr double twoGroupTolerance = 1e-10;
constexpr unsigned maxDepth = 8;
// Beta shapes from which the share's density is taken as nearly normal (groups of 101 or more).
constexpr double largeShape = 50.0;
// The forms of the draws are kept for the next power while their directions hold at most this many numbers
// (8 MB).
constexpr std::size_t maxKeptDirections = 1 << 20;
// check() is called after this many conditional probabilities.
constexpr long checkEvery = 256;
// Groups of up to smallGroup take the Gauss-Legendre rule on the chi-square's probability scale. Designs of
// up to tensorGroups groups, all larger, take the Gauss-Jacobi rule in the shares, which converges fast there
// (6 nodes a share hold 4 groups of 8 to 20 to 1e-6), and not with small groups: where the variances of two
// of them are both near 0 the power given the shares tends to 1 as a square root, which the rule in the
// chi-squares' probabilities resolves better. Quasi-random points: four times as many with a group of
// tinyGroup.
constexpr std::int64_t smallGroup = 5;
constexpr std::int64_t tinyGroup = 2;

double criticalF(double df1, double df2, double alpha) {
    const boost::math::fisher_f_distribution<double, FPolicy> f(df1, df2);
    return quantile(complement(f, alpha));
}

// The Gauss rule of a Jacobi matrix (Golub and Welsch): nodes and weights summing to 1.
std::vector<std::pair<double, double>> gaussRule(const Eigen::VectorXd& diagonal,
                                                 const Eigen::VectorXd& offDiagonal) {
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver;
    solver.computeFromTridiagonal(diagonal, offDiagonal, Eigen::ComputeEigenvectors);
    std::vector<std::pair<double, double>> rule;
    for (Eigen::Index j = 0; j < diagonal.size(); ++j) {
        const double v = solver.eigenvectors()(0, j);
        rule.emplace_back(solver.eigenvalues()(j), v * v);
    }
    return rule;
}

// Ruben's mixture: with beta = min(lambda), Q / beta is a mixture of chi2(r + 2m) with weights a_m >= 0
// summing to 1, and P(Q <= c) = sum(a_m F_m), F_m = P(chi2(r + 2m) <= c / beta). Real holds the weights:
// long double when exp(-sum(delta^2) / 2) is below double's range.
//
// The weights' generating function A(s) = sum(a_m s^m) has s A'(s) / A(s) = sum(G_l s^l), G_l = 1/2 sum_j
// (gamma_j^l + l delta_j^2 rho_j gamma_j^(l-1)), gamma_j = 1 - rho_j, rho_j = beta / lambda_j:
//   * Ruben's recursion m a_m = sum_{l=1..m} G_l a_(m-l) adds positive terms only, and is stable; it costs m
//     products a term;
//   * multiplied by P(s) = prod_j (1 - gamma_j s)^2 both sides are polynomials, and m a_m = sum_{i=1..2r}
//     (R_i - (m - i) P_i) a_(m-i) costs 2r a term. P's coefficients alternate in sign, and with many
//     components and gamma_j near 1 the recurrence loses the weights to cancellation: it is used while its
//     weights stay positive and their sum within 1, and Ruben's recursion takes over otherwise.
// The truncation after M terms leaves P(Q <= c) between the sum and the sum plus (1 - sum(a_m)) F_(M+1):
// the answer is the middle, and half the gap is its error bound.
template <class Real>
WelchTestPower::SeriesValue rubenCdf(const std::vector<double>& lambda, const std::vector<double>& delta2,
                                     double c, double denominatorDf, double logA0, double beta,
                                     bool shortRecurrence) {
    const std::size_t r = lambda.size();
    const std::size_t order = 2 * r;
    std::vector<double> p{1.0}, rr(order + 1, 0.0), gamma(r), ratio(r), power(r, 1.0), g{0.0};
    for (std::size_t j = 0; j < r; ++j) {
        ratio[j] = beta / lambda[j];
        gamma[j] = 1.0 - ratio[j];
    }
    if (shortRecurrence) {
        const auto multiply = [](std::vector<double>& poly, double factor) {
            // poly *= (1 - factor s)
            poly.push_back(0.0);
            for (std::size_t i = poly.size() - 1; i > 0; --i)
                poly[i] -= factor * poly[i - 1];
        };
        for (std::size_t j = 0; j < r; ++j) {
            // gamma_j s (1 - gamma_j s) + delta_j^2 rho_j s, times the other components' (1 - gamma_i s)^2
            std::vector<double> term{0.0, gamma[j] + delta2[j] * ratio[j], -gamma[j] * gamma[j]};
            for (std::size_t i = 0; i < r; ++i)
                if (i != j) {
                    multiply(term, gamma[i]);
                    multiply(term, gamma[i]);
                }
            for (std::size_t i = 0; i < term.size() && i <= order; ++i)
                rr[i] += 0.5 * term[i];
            multiply(p, gamma[j]);
            multiply(p, gamma[j]);
        }
    }
    const int limit = shortRecurrence ? maxRubenTerms : maxConvolutionTerms;
    // The weights are kept scaled by exp(-logA0) so that a_0 is 1; the sum is scaled back at the end. The
    // short recurrence needs the last 2r of them only (a ring), Ruben's recursion all.
    constexpr std::size_t ringMask = 7;
    static_assert(ringMask + 1 >= 2 * 3, "the ring holds the short recurrence's 2r weights");
    std::array<Real, ringMask + 1> ring{};
    ring[0] = 1;
    std::vector<Real> a;
    if (!shortRecurrence) a = {Real(1)};
    Real latest = 1;
    // rr_i - (m - i) p_i = q_i - m p_i
    std::vector<double> q(order + 1, 0.0);
    for (std::size_t i = 0; i <= order && i < p.size(); ++i)
        q[i] = rr[i] + static_cast<double>(i) * p[i];
    const double halfDf = 0.5 * static_cast<double>(r);
    // F_(m+1) = F_m - t_m, t_m kept as a logarithm while it is below double's range. Against a constant c,
    // F_m = P(chi2(r + 2m) <= 2z), z = c / (2 beta), and t_m = z^(halfDf + m) e^-z / Gamma(halfDf + m + 1).
    // Against c times an independent chi2(2b), F_m = P(chi2(r + 2m) / chi2(2b) <= y), y = c / beta, which is
    // the regularized incomplete Beta I_x(halfDf + m, b) at x = y / (1 + y), and t_m = x^(halfDf + m)
    // (1 - x)^b / ((halfDf + m) B(halfDf + m, b)).
    const double b = 0.5 * denominatorDf;
    const double y = c / beta;
    double f = 0.0, logT = 0.0, logX = 0.0;
    if (b > 0.0) {
        logX = std::log(y) - std::log1p(y);
        f = boost::math::ibeta(halfDf, b, y / (1.0 + y), FPolicy());
        logT = halfDf * logX - b * std::log1p(y) + std::lgamma(halfDf + b) - std::lgamma(halfDf + 1.0) -
               std::lgamma(b);
    } else {
        logX = std::log(0.5 * y);
        f = boost::math::gamma_p(halfDf, 0.5 * y, FPolicy());
        logT = halfDf * logX - 0.5 * y - std::lgamma(halfDf + 1.0);
    }
    const double x = std::exp(logX);
    constexpr double logSmallest = -700.0;
    double t = logT > logSmallest ? std::exp(logT) : 0.0;
    const auto advance = [&](int m) { // t_(m-1) to t_m
        const double step = b > 0.0 ? x * (halfDf + b + m - 1.0) / (halfDf + m) : x / (halfDf + m);
        if (logT > logSmallest) {
            t *= step;
        } else {
            logT += std::log(step);
            if (logT > logSmallest) t = std::exp(logT);
        }
    };
    const Real scale = std::exp(static_cast<Real>(logA0));
    Real weightSum = 0, cdfSum = 0;
    for (int m = 0;; ++m) {
        if (m > 0) {
            const std::size_t mm = static_cast<std::size_t>(m);
            Real am = 0;
            if (shortRecurrence) {
                const double md = static_cast<double>(m);
                for (std::size_t i = 1; i <= std::min(order, mm); ++i)
                    am += static_cast<Real>(q[i] - md * p[i]) * ring[(mm - i) & ringMask];
                if (am < 0) return {-1.0, 0.0}; // lost to cancellation
                latest = am / static_cast<Real>(m);
                ring[mm & ringMask] = latest;
            } else {
                double gm = 0.0;
                for (std::size_t j = 0; j < r; ++j) {
                    gm += 0.5 * (power[j] * gamma[j] + m * delta2[j] * ratio[j] * power[j]);
                    power[j] *= gamma[j];
                }
                g.push_back(gm);
                for (std::size_t l = 1; l <= mm; ++l)
                    am += static_cast<Real>(g[l]) * a[mm - l];
                latest = am / static_cast<Real>(m);
                a.push_back(latest);
            }
            f = std::max(0.0, f - t);
            advance(m);
        }
        const Real am = latest * scale;
        weightSum += am;
        cdfSum += am * static_cast<Real>(f);
        if (static_cast<double>(weightSum) > 1.0 + 1e-9) return {-1.0, 0.0}; // lost to cancellation
        // The terms left: weights summing to 1 - weightSum, each with F below the next F.
        const double left = std::max(0.0, 1.0 - static_cast<double>(weightSum));
        const double bound = left * std::max(0.0, f - t);
        if (bound < rubenTolerance || m + 1 >= limit)
            return {std::clamp(static_cast<double>(cdfSum) + 0.5 * bound, 0.0, 1.0),
                    bound < rubenTolerance ? 0.0 : 0.5 * bound};
    }
}

// Whether P(F' <= y) for F' = (Z + delta)^2 / (S / df), S chi-square(df), lies below a quarter of an ulp of
// 1: P(F' <= y) <= P(Z <= -delta / 2) + P(S >= df delta^2 / (4 y)).
bool typeTwoErrorNegligible(double delta, double y, double df) {
    constexpr double quarterUlpBelowOne = std::numeric_limits<double>::epsilon() / 8;
    const double normalTail = 0.5 * std::erfc(delta / (2.0 * std::sqrt(2.0)));
    if (!(normalTail < quarterUlpBelowOne)) return false;
    const double at = df * delta * delta / (4.0 * y);
    if (std::isinf(at)) return true;
    return normalTail + boost::math::gamma_q(0.5 * df, 0.5 * at, FPolicy()) < quarterUlpBelowOne;
}

} // namespace

WelchTestPower::Rule WelchTestPower::Rule::forGroups(int groups) {
    if (groups <= 3) return Rule{12, 10, 10, 4, 4096};
    return Rule{7, 6, 8, 4, 4096};
}

WelchTestPower::SeriesValue WelchTestPower::quadraticForm(const std::vector<double>& lambda,
                                                          const std::vector<double>& delta2, double c,
                                                          double denominatorDf) {
    if (lambda.empty()) return {c >= 0.0 ? 1.0 : 0.0, 0.0};
    if (!(c > 0.0)) return {0.0, 0.0};
    const double beta = *std::min_element(lambda.begin(), lambda.end());
    double logA0 = 0.0, noncentrality = 0.0;
    for (std::size_t j = 0; j < lambda.size(); ++j) {
        logA0 += 0.5 * std::log(beta / lambda[j]) - 0.5 * delta2[j];
        noncentrality += delta2[j];
    }
    const double r = static_cast<double>(lambda.size());
    const bool wide = logA0 <= -600.0;
    if (wide) {
        // Q >= beta chi2'(r, sum delta^2): when that is beyond c (times the chi-square) almost surely, so is
        // Q.
        double below = 0.0;
        if (denominatorDf > 0.0) {
            const boost::math::non_central_f_distribution<double, FPolicy> lower(r, denominatorDf,
                                                                                 noncentrality);
            below = cdf(lower, c / beta * denominatorDf / r);
        } else {
            const boost::math::non_central_chi_squared_distribution<double, FPolicy> lower(r, noncentrality);
            below = cdf(lower, c / beta);
        }
        if (below < 1e-13) return {0.0, 0.0};
    }
    // The short recurrence's rounding grows with the components and the terms (about c / (2 beta) of them,
    // c times the chi-square's mean against a chi-square).
    const double terms = 0.5 * c / beta * (denominatorDf > 0.0 ? denominatorDf : 1.0);
    const bool shortFirst = lambda.size() <= 3 && terms <= maxShortTerms;
    for (bool shortRecurrence : {shortFirst, false}) {
        const SeriesValue value =
            wide ? rubenCdf<long double>(lambda, delta2, c, denominatorDf, logA0, beta, shortRecurrence)
                 : rubenCdf<double>(lambda, delta2, c, denominatorDf, logA0, beta, shortRecurrence);
        if (value.value >= 0.0) return value;
    }
    return {0.5, 0.5}; // not reached: Ruben's recursion adds positive terms only
}

WelchTestPower::WelchTestPower(std::vector<double> variances, Rule rule, std::function<void()> check)
    : variances_(std::move(variances)), rule_(rule), check_(std::move(check)) {}

const double* WelchTestPower::points(std::size_t count) {
    const std::size_t k = variances_.size();
    if (points_.size() >= count * k) return points_.data();
    // Scrambled Sobol' points: each coordinate's bits through a random lower triangular binary matrix and a
    // random digital shift (Matousek's linear scrambling), which keeps the points' equidistribution. Made as
    // far as the sizes ask, from the start: the points of a smaller count are the first of a larger one, and
    // a power-of-two prefix of the sequence is itself a net.
    boost::random::sobol sobol(k);
    std::mt19937_64 random(rule_.scrambleSeed);
    std::vector<std::uint64_t> rows(64 * k), shifts(k);
    for (std::size_t i = 0; i < k; ++i) {
        for (int bit = 0; bit < 64; ++bit) {
            // Row `bit` counted from the most significant bit: ones on the diagonal, random bits above it.
            const std::uint64_t diagonal = std::uint64_t{1} << (63 - bit);
            const std::uint64_t above = bit == 0 ? 0 : ~((diagonal << 1) - 1) & ~std::uint64_t{0};
            rows[64 * i + static_cast<std::size_t>(bit)] = diagonal | (random() & above);
        }
        shifts[i] = random();
    }
    points_.resize(count * k);
    for (std::size_t p = 0; p < count; ++p)
        for (std::size_t i = 0; i < k; ++i) {
            const std::uint64_t x = sobol();
            std::uint64_t y = 0;
            for (int bit = 0; bit < 64; ++bit)
                if (__builtin_popcountll(rows[64 * i + static_cast<std::size_t>(bit)] & x) & 1)
                    y |= std::uint64_t{1} << (63 - bit);
            y ^= shifts[i];
            points_[p * k + i] = (static_cast<double>(y >> 11) + 0.5) * 0x1p-53;
        }
    return points_.data();
}

std::size_t WelchTestPower::pointCount(const std::vector<std::int64_t>& sizes) const {
    // The points' spread over 16 scramblings, 10 groups of 2 to 6 with 4096 points: 5.3e-4 with groups of
    // 2, 1.6e-4 of 3, below 1.1e-4 from 4. Where the variances of two groups of 2 can both be near 0, the
    // integrand has a spike that the points resolve only as fast as random ones: four times as many points
    // there (3e-4 with 16384), to hold the error within 0.001.
    const std::int64_t smallest = *std::min_element(sizes.begin(), sizes.end());
    const std::size_t base = static_cast<std::size_t>(rule_.quasiRandomPoints);
    if (!rule_.morePointsForSmallGroups) return base;
    return smallest <= tinyGroup ? 4 * base : base;
}

bool WelchTestPower::byShares(const std::vector<std::int64_t>& sizes) const {
    return static_cast<int>(sizes.size()) <= rule_.tensorGroups &&
           *std::min_element(sizes.begin(), sizes.end()) > smallGroup;
}

const std::vector<WelchTestPower::Node>& WelchTestPower::groupNodes(std::int64_t size) {
    const auto found = groupNodes_.find(size);
    if (found != groupNodes_.end()) return found->second;
    std::vector<Node> nodes;
    const double df = static_cast<double>(size - 1);
    if (size <= smallGroup) {
        // Gauss-Legendre in u, X = F^-1(u): the integrand is bounded in u, where X's density is not.
        const int m = rule_.legendreNodes;
        Eigen::VectorXd diagonal = Eigen::VectorXd::Zero(m), off(m - 1);
        for (int j = 1; j < m; ++j)
            off(j - 1) = j / std::sqrt(4.0 * j * j - 1.0);
        for (const auto& [x, w] : gaussRule(diagonal, off))
            nodes.push_back({2.0 * boost::math::gamma_p_inv(0.5 * df, 0.5 * (1.0 + x), FPolicy()), 0.0, w});
    } else {
        // Generalized Gauss-Laguerre with weight t^a e^-t, a = df / 2 - 1, X = 2 t.
        const int m = rule_.laguerreNodes;
        const double a = 0.5 * df - 1.0;
        Eigen::VectorXd diagonal(m), off(m - 1);
        for (int j = 0; j < m; ++j)
            diagonal(j) = 2.0 * j + a + 1.0;
        for (int j = 1; j < m; ++j)
            off(j - 1) = std::sqrt(j * (j + a));
        for (const auto& [t, w] : gaussRule(diagonal, off))
            nodes.push_back({2.0 * t, 0.0, w});
    }
    return groupNodes_.emplace(size, std::move(nodes)).first->second;
}

const std::vector<WelchTestPower::Node>& WelchTestPower::shareNodes(double a, double b) {
    const auto found = shareNodes_.find({a, b});
    if (found != shareNodes_.end()) return found->second;
    // Gauss-Jacobi with weight s^(a-1) (1-s)^(b-1) on (0, 1): the monic Jacobi recurrence in t = 2s - 1,
    // alpha = b - 1, beta = a - 1, moved to s. Both shapes are above 2, so no coefficient is 0 / 0.
    const int m = rule_.jacobiNodes;
    const double al = b - 1.0, be = a - 1.0, sum = al + be;
    Eigen::VectorXd diagonal(m), off(m - 1);
    for (int j = 0; j < m; ++j) {
        const double two = 2.0 * j + sum;
        diagonal(j) = 0.5 * (1.0 + (be * be - al * al) / (two * (two + 2.0)));
    }
    for (int j = 1; j < m; ++j) {
        const double two = 2.0 * j + sum;
        off(j - 1) = 0.5 * std::sqrt(4.0 * j * (j + al) * (j + be) * (j + sum) /
                                     (two * two * (two + 1.0) * (two - 1.0)));
    }
    std::vector<Node> nodes;
    for (const auto& [x, w] : gaussRule(diagonal, off))
        nodes.push_back({x, 1.0 - x, w});
    return shareNodes_.emplace(std::make_pair(a, b), std::move(nodes)).first->second;
}

WelchTestPower::Form WelchTestPower::form(const std::vector<std::int64_t>& sizes, const double* shares,
                                          double alpha, double weight) {
    if (check_ && ++evaluations_ % checkEvery == 0) check_();
    const std::size_t k = variances_.size();
    const double kd = static_cast<double>(k);
    // g_i = v_i / sigma_i^2 and the test's weights w_i = n_i / v_i = 1 / (d_i g_i), d_i = sigma_i^2 / n_i, in
    // the shares' scale.
    std::vector<double> g(k), w(k);
    double total = 0.0;
    for (std::size_t i = 0; i < k; ++i) {
        g[i] = shares[i] / static_cast<double>(sizes[i] - 1);
        w[i] = static_cast<double>(sizes[i]) / (variances_[i] * g[i]);
        total += w[i];
    }
    double h = 0.0;
    std::vector<double> share(k), others(k);
    for (std::size_t i = 0; i < k; ++i) {
        share[i] = w[i] / total;
        others[i] = 0.0; // 1 - share_i, summed so that a dominant group's is not lost to cancellation
        for (std::size_t j = 0; j < k; ++j)
            if (j != i) others[i] += w[j];
        others[i] /= total;
        h += others[i] * others[i] / static_cast<double>(sizes[i] - 1);
    }
    const double nu = (kd * kd - 1.0) / (3.0 * h);
    Form out;
    out.weight = weight;
    out.critical =
        (kd - 1.0) * (1.0 + 2.0 * (kd - 2.0) * h / (kd * kd - 1.0)) * criticalF(kd - 1.0, nu, alpha);

    // D^1/2 M D^1/2 = diag(1 / g) - b b' with b_i = sqrt(share_i / g_i); the diagonal as (1 - share_i) / g_i.
    Eigen::MatrixXd a(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(k));
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j < k; ++j)
            a(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                i == j ? others[i] / g[i] : -std::sqrt(share[i] * share[j] / (g[i] * g[j]));
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(a);
    // The smallest eigenvalue is the 0 of the direction D^-1/2 1 (equal means), in which Q does not change.
    const double largest = solver.eigenvalues()(static_cast<Eigen::Index>(k - 1));
    for (Eigen::Index j = 1; j < static_cast<Eigen::Index>(k); ++j)
        if (solver.eigenvalues()(j) > largest * 1e-15) {
            out.lambda.push_back(solver.eigenvalues()(j));
            for (Eigen::Index i = 0; i < static_cast<Eigen::Index>(k); ++i)
                out.directions.push_back(solver.eigenvectors()(i, j));
        }
    return out;
}

double WelchTestPower::rejection(const Form& form, const std::vector<double>& theta, double totalDf) {
    if (check_ && ++evaluations_ % checkEvery == 0) check_();
    const std::size_t k = theta.size();
    std::vector<double> delta2(form.lambda.size());
    for (std::size_t j = 0; j < form.lambda.size(); ++j) {
        double eta = 0.0;
        for (std::size_t i = 0; i < k; ++i)
            eta += form.directions[j * k + i] * theta[i];
        delta2[j] = eta * eta;
    }
    const SeriesValue cdf = quadraticForm(form.lambda, delta2, form.critical, totalDf);
    errorBound_ += form.weight * cdf.error;
    return 1.0 - cdf.value;
}

void WelchTestPower::forEachForm(const std::vector<std::int64_t>& sizes, double alpha,
                                 const std::function<void(const Form&)>& use) {
    const std::size_t k = variances_.size();
    if (cachedSizes_ == sizes && cachedAlpha_ == alpha) {
        for (const Form& f : forms_)
            use(f);
        return;
    }
    // The forms depend on the sizes and alpha, not on the means: kept for the next power at the same sizes
    // (the sensitivity analysis asks many effects at one size) while they take little memory.
    const bool keep = k * k * nodeCount(sizes) <= maxKeptDirections;
    forms_.clear();
    cachedSizes_.clear();
    const auto add = [&](const double* x, double weight) {
        Form f = form(sizes, x, alpha, weight);
        use(f);
        if (keep) forms_.push_back(std::move(f));
    };
    std::vector<double> x(k);
    // A product rule: the nodes of each dimension, and each node's X (or share) from the nodes chosen.
    const auto product = [&](const std::vector<const std::vector<Node>*>& rules, auto&& place) {
        std::vector<std::size_t> index(rules.size(), 0);
        for (;;) {
            double weight = 1.0;
            for (std::size_t i = 0; i < rules.size(); ++i)
                weight *= (*rules[i])[index[i]].weight;
            place(index);
            add(x.data(), weight);
            std::size_t i = 0;
            while (i < rules.size() && ++index[i] == rules[i]->size())
                index[i++] = 0;
            if (i == rules.size()) break;
        }
    };
    if (byShares(sizes)) {
        // S_j ~ Beta(a_j, a_(j+1) + ... + a_k), a_i = (n_i - 1) / 2: B_j = S_j (1 - S_1) ... (1 - S_(j-1)).
        std::vector<const std::vector<Node>*> rules;
        double later = 0.0;
        for (std::size_t i = 1; i < k; ++i)
            later += 0.5 * static_cast<double>(sizes[i] - 1);
        for (std::size_t i = 0; i + 1 < k; ++i) {
            rules.push_back(&shareNodes(0.5 * static_cast<double>(sizes[i] - 1), later));
            later -= 0.5 * static_cast<double>(sizes[i + 1] - 1);
        }
        product(rules, [&](const std::vector<std::size_t>& index) {
            double left = 1.0;
            for (std::size_t i = 0; i + 1 < k; ++i) {
                const Node& node = (*rules[i])[index[i]];
                x[i] = left * node.x;
                left *= node.rest;
            }
            x[k - 1] = left;
        });
    } else if (static_cast<int>(k) <= rule_.tensorGroups) {
        std::vector<const std::vector<Node>*> rules;
        for (std::size_t i = 0; i < k; ++i)
            rules.push_back(&groupNodes(sizes[i]));
        product(rules, [&](const std::vector<std::size_t>& index) {
            for (std::size_t i = 0; i < k; ++i)
                x[i] = (*rules[i])[index[i]].x;
        });
    } else {
        const std::size_t count = pointCount(sizes);
        const double* u = points(count);
        for (std::size_t p = 0; p < count; ++p) {
            for (std::size_t i = 0; i < k; ++i)
                x[i] = 2.0 * boost::math::gamma_p_inv(0.5 * static_cast<double>(sizes[i] - 1), u[p * k + i],
                                                      FPolicy());
            add(x.data(), 1.0 / static_cast<double>(count));
        }
    }
    if (keep) {
        cachedSizes_ = sizes;
        cachedAlpha_ = alpha;
    }
}

std::size_t WelchTestPower::nodeCount(const std::vector<std::int64_t>& sizes) {
    if (static_cast<int>(sizes.size()) > rule_.tensorGroups) return pointCount(sizes);
    std::size_t count = 1;
    if (byShares(sizes)) {
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
            count *= static_cast<std::size_t>(rule_.jacobiNodes);
        return count;
    }
    for (std::int64_t size : sizes)
        count *= groupNodes(size).size();
    return count;
}

double WelchTestPower::power(const std::vector<double>& means, const std::vector<std::int64_t>& sizes,
                             double alpha) {
    const std::size_t k = variances_.size();
    // Q does not change when all means move together: centre them at their precision-weighted mean, so that
    // large means with small differences lose nothing to rounding. theta = D^-1/2 mu.
    double weightSum = 0.0, weightedMean = 0.0;
    for (std::size_t i = 0; i < k; ++i) {
        const double precision = static_cast<double>(sizes[i]) / variances_[i];
        weightSum += precision;
        weightedMean += precision * means[i];
    }
    weightedMean /= weightSum;
    std::vector<double> theta(k);
    for (std::size_t i = 0; i < k; ++i)
        theta[i] = (means[i] - weightedMean) / std::sqrt(variances_[i] / static_cast<double>(sizes[i]));
    double power = 0.0;
    errorBound_ = 0.0;
    // By shares, the scale T of the X_i is the chi-square against which each draw's Q is compared.
    double totalDf = 0.0;
    if (byShares(sizes))
        for (std::int64_t size : sizes)
            totalDf += static_cast<double>(size - 1);
    forEachForm(sizes, alpha, [&](const Form& f) { power += f.weight * rejection(f, theta, totalDf); });
    if (!(errorBound_ <= maxSeriesError)) throw NotAccurate();
    return std::clamp(power, 0.0, 1.0);
}

double WelchTestPower::twoGroupPower(double meanDifference, double variance1, double size1, double variance2,
                                     double size2, double alpha) {
    const double a1 = 0.5 * (size1 - 1.0), a2 = 0.5 * (size2 - 1.0);
    const double df = size1 + size2 - 2.0;
    const double tau = variance1 / size1 + variance2 / size2;
    const double noncentrality = meanDifference * meanDifference / tau;
    const double scale1 = variance1 / (size1 * (size1 - 1.0)), scale2 = variance2 / (size2 * (size2 - 1.0));
    const double logBeta = std::lgamma(a1) + std::lgamma(a2) - std::lgamma(a1 + a2);
    // B = sin^2(theta): the Beta density times dB/dtheta is 2 sin^(n1-2) cos^(n2-2) / B(a1, a2), smooth.
    const auto integrand = [&](double theta) {
        const double s = std::sin(theta), c = std::cos(theta);
        const double b = s * s, rest = c * c;
        // Groups of 2 have exponent 0: no log of 0 at the ends.
        const double logDensity = std::log(2.0) + (size1 > 2.0 ? (size1 - 2.0) * std::log(s) : 0.0) +
                                  (size2 > 2.0 ? (size2 - 2.0) * std::log(c) : 0.0) - logBeta;
        const double density = std::exp(logDensity);
        if (density == 0.0) return 0.0;
        const double s1 = scale1 * b, s2 = scale2 * rest;
        const double nu = (s1 + s2) * (s1 + s2) / (s1 * s1 / (size1 - 1.0) + s2 * s2 / (size2 - 1.0));
        const double y = criticalF(1.0, nu, alpha) * (s1 + s2) * df / tau;
        double tail;
        if (noncentrality == 0.0) {
            tail = cdf(complement(boost::math::fisher_f_distribution<double, FPolicy>(1.0, df), y));
        } else if (typeTwoErrorNegligible(std::sqrt(noncentrality), y, df)) {
            tail = 1.0; // where the noncentral tail's series would need as many terms as the noncentrality
        } else {
            tail = cdf(complement(
                boost::math::non_central_f_distribution<double, FPolicy>(1.0, df, noncentrality), y));
        }
        return density * tail;
    };
    // The density is unimodal in theta: the rule sees its peak when the interval is split at the mode and a
    // few standard deviations either side of it.
    const double mean = a1 / (a1 + a2);
    const double sd = std::sqrt(mean * (1.0 - mean) / (a1 + a2 + 1.0));
    std::vector<double> cuts;
    if (a1 >= largeShape && a2 >= largeShape) {
        // Nearly normal: its mass beyond 10 standard deviations is below 1e-15, and one piece holds the rest.
        for (double z : {-10.0, 10.0})
            cuts.push_back(std::asin(std::sqrt(std::clamp(mean + z * sd, 0.0, 1.0))));
    } else {
        cuts.push_back(0.0);
        for (double z : {-8.0, -2.0, 0.0, 2.0, 8.0}) {
            const double b = mean + z * sd;
            if (b > 0.0 && b < 1.0) cuts.push_back(std::asin(std::sqrt(b)));
        }
        cuts.push_back(0.5 * boost::math::constants::pi<double>());
    }
    // One pass of the rule over every piece first: the pieces are then refined to the tolerance relative to
    // the whole power, so that a piece in the density's far tail (negligible) is not bisected to the depth
    // limit for digits of its own.
    using Rule = boost::math::quadrature::gauss_kronrod<double, 31>;
    struct Piece {
        double value, error, l1;
    };
    std::vector<Piece> pieces;
    double whole = 0.0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        Piece piece{};
        piece.value = Rule::integrate(integrand, cuts[i], cuts[i + 1], 0, 0.0, &piece.error, &piece.l1);
        whole += piece.l1;
        pieces.push_back(piece);
    }
    double power = 0.0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (piece.error <= twoGroupTolerance * whole) {
            power += piece.value;
        } else {
            const double relative = twoGroupTolerance * whole / piece.l1;
            power += Rule::integrate(integrand, cuts[i], cuts[i + 1], maxDepth, relative);
        }
    }
    return std::clamp(power, 0.0, 1.0);
}

} // namespace sorvex::power
