// SPDX-License-Identifier: GPL-3.0-or-later
#include "PairwisePower.h"

#include "AncovaPower.h"
#include "BetaExpectation.h"
#include "PowerCurveEstimate.h"
#include "SizeSearch.h"
#include "WelchTestPower.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

#include "FDistributions.h"
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace sorvex::power {

namespace {

std::string show(double value) {
    return numberText(value);
}

} // namespace

PairTest PairTest::pooled(double meanDifference, double variance, double sizeI, double sizeJ,
                          double errorDf) {
    return {errorDf, meanDifference / std::sqrt(variance * (1.0 / sizeI + 1.0 / sizeJ))};
}

PairTest PairTest::welch(double meanDifference, double varianceI, double varianceJ, double sizeI,
                         double sizeJ) {
    const double vi = varianceI / sizeI;
    const double vj = varianceJ / sizeJ;
    // Measured relative to the larger share so that neither the squares nor their sum overflow or vanish.
    const double larger = std::max(vi, vj);
    const double si = vi / larger, sj = vj / larger;
    const double df = (si + sj) * (si + sj) / (si * si / (sizeI - 1.0) + sj * sj / (sizeJ - 1.0));
    return {df,   meanDifference / std::sqrt(vi + vj), 0, true, meanDifference, varianceI, varianceJ, sizeI,
            sizeJ};
}

double TwoSidedTPower::criticalValue(double df, double alpha) {
    const auto key = std::make_pair(df, alpha);
    const auto found = criticalValues_.find(key);
    if (found != criticalValues_.end()) return found->second;
    counter_.count();
    double value = -1.0;
    try {
        const boost::math::students_t_distribution<double, FPolicy> t(df);
        value = quantile(complement(t, alpha / 2.0));
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!(std::isfinite(value) && value >= 0.0))
        throw DesignError(422, "The critical value of t(" + show(df) + ") for a two-sided type I error of " +
                                   show(alpha) + " cannot be computed in double precision.");
    criticalValues_.emplace(key, value);
    return value;
}

namespace {

// Whether the type II error of a two-sided t test lies below half an ulp of 1, so that the power is 1 in
// double precision. With T = (Z + delta) / S, S = sqrt(V / df), V chi-square(df) and delta > 0,
// P(|T| <= t) <= P(Z + delta <= t S) <= P(Z <= -delta / 2) + P(S >= delta / (2t)): both tails are
// evaluated reliably at any size, where the noncentral tail's series does not reach (its Poisson weights
// are counted in an int, so a noncentrality of 2^32 or more cannot be summed).
bool powerIsOne(double df, double delta, double critical) {
    constexpr double halfUlpBelowOne = std::numeric_limits<double>::epsilon() / 4;
    const boost::math::normal_distribution<double, FPolicy> z;
    const double normalTail = cdf(complement(z, delta / 2.0));
    if (!(normalTail < halfUlpBelowOne)) return false;
    const double ratio = delta / (2.0 * critical);
    const double chiSquareAt = df * ratio * ratio;
    if (std::isinf(chiSquareAt)) return true;
    const boost::math::chi_squared_distribution<double, FPolicy> v(df);
    return normalTail + cdf(complement(v, chiSquareAt)) < halfUlpBelowOne;
}

} // namespace

double TwoSidedTPower::power(const PairTest& test, double alpha) {
    if (test.welchTest) return welchPower(test, alpha);
    // The test is symmetric: a difference and its opposite have the same power.
    const double delta = std::fabs(test.noncentrality);
    if (delta == 0.0) return alpha;
    // Beyond double (means at the ends of its range): the limit of the power as the difference grows.
    if (std::isinf(delta)) return 1.0;
    if (test.covariates == 0) return plainPower(test.df, delta, alpha);

    const auto key = std::make_tuple(test.df, delta, alpha, test.covariates);
    const auto found = adjustedPowers_.find(key);
    if (found != adjustedPowers_.end()) return found->second;
    const BetaExpectation expectation(test.covariates / 2.0, (test.df + 1.0) / 2.0,
                                      AncovaPower::quadratureNodes);
    const double result = std::clamp(expectation.of([&](double b) {
        const double adjusted = delta * std::sqrt(1.0 - b);
        return adjusted > 0.0 ? plainPower(test.df, adjusted, alpha) : alpha;
    }),
                                     0.0, 1.0);
    adjustedPowers_.emplace(key, result);
    return result;
}

double TwoSidedTPower::plainPower(double df, double delta, double alpha) {
    const auto key = std::make_tuple(df, delta, alpha);
    const auto found = powers_.find(key);
    if (found != powers_.end()) return found->second;

    const double critical = criticalValue(df, alpha);
    // P(|T| > t) is P(T^2 > t^2) with T^2 noncentral F(1, df, delta^2): one upper tail, no lower tail to
    // subtract or add (which in double precision can come out below 0).
    double result = -1.0;
    try {
        counter_.count();
        if (powerIsOne(df, delta, critical)) {
            result = 1.0;
        } else {
            const boost::math::non_central_f_distribution<double, FPolicy> squared(1.0, df, delta * delta);
            result = cdf(complement(squared, critical * critical));
        }
    } catch (const DesignError&) {
        throw;
    } catch (const std::exception&) {
        result = -1.0;
    }
    if (!(result >= 0.0 && result <= 1.0))
        throw DesignError(422, "The power of a comparison of two groups (t test with " + show(df) +
                                   " degrees of freedom, noncentrality " + show(delta) +
                                   ") cannot be computed in double precision.");
    powers_.emplace(key, result);
    return result;
}

double TwoSidedTPower::welchPower(const PairTest& test, double alpha) {
    if (std::isinf(test.noncentrality)) return 1.0;
    std::vector<double> key{
        std::fabs(test.meanDifference), test.varianceI, test.varianceJ, test.sizeI, test.sizeJ, alpha};
    const auto found = welchPowers_.find(key);
    if (found != welchPowers_.end()) return found->second;
    counter_.count();
    double value = -1.0;
    try {
        value = WelchTestPower::twoGroupPower(std::fabs(test.meanDifference), test.varianceI, test.sizeI,
                                              test.varianceJ, test.sizeJ, alpha);
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!(value >= 0.0 && value <= 1.0))
        throw DesignError(422, "The power of a comparison of two groups by Welch's t test (noncentrality " +
                                   show(test.noncentrality) + ") cannot be computed in double precision.");
    welchPowers_.emplace(std::move(key), value);
    return value;
}

PairwiseGroups PairwiseGroups::of(const AnovaDesign& design) {
    const StatisticalTest& test = statisticalTest(design.test);
    return {design.means, design.relativeSizes,
            test.ownVariances ? design.groupVariances
                              : std::vector<double>(design.means.size(), design.variance),
            &test, design.covariates};
}

namespace {

// The pairs of one design at one row's scales, at any smallest group size n.
class PairTests {
public:
    PairTests(const PairwiseGroups& groups, const TableRow& row) : groups_(groups) {
        const int k = static_cast<int>(groups.means.size());
        for (std::int64_t r : groups.relativeSizes)
            relativeTotal_ += r;
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < k; ++j)
                pairs_.push_back({i, j, row.betaScale * groups.means[i] - row.betaScale * groups.means[j]});
        // The covariates take their share off the error variance (none for Welch designs).
        const double errorShare = 1.0 - groups.covariates.rSquared;
        for (double variance : groups.variances)
            variances_.push_back(row.sigmaScale * variance * errorShare);
    }

    struct Pair {
        int i;
        int j;
        double difference; // of the scaled means
    };
    const std::vector<Pair>& pairs() const { return pairs_; }
    std::int64_t relativeTotal() const { return relativeTotal_; }

    PairTest test(const Pair& pair, std::int64_t n) const {
        const double sizeI = static_cast<double>(n * groups_.relativeSizes[pair.i]);
        const double sizeJ = static_cast<double>(n * groups_.relativeSizes[pair.j]);
        if (welch())
            return PairTest::welch(pair.difference, variances_[pair.i], variances_[pair.j], sizeI, sizeJ);
        const int q = groups_.covariates.count;
        const double errorDf =
            static_cast<double>(n * relativeTotal_ - static_cast<std::int64_t>(groups_.means.size()) - q);
        PairTest test = PairTest::pooled(pair.difference, variances_[pair.i], sizeI, sizeJ, errorDf);
        test.covariates = q;
        return test;
    }

    // The noncentrality per square root of n, for the normal approximation that guides the search.
    double noncentralityPerRootSize(const Pair& pair) const {
        return std::fabs(pair.difference) /
               std::sqrt(variances_[pair.i] / static_cast<double>(groups_.relativeSizes[pair.i]) +
                         variances_[pair.j] / static_cast<double>(groups_.relativeSizes[pair.j]));
    }

    // The smallest n at which every test can be taken: the one the design's test allows (df >= 1 for the
    // pooled error, covariates counted, every group of 2 or more for Welch's).
    std::int64_t lowestSize() const {
        return leastGroupSize(*groups_.test, groups_.relativeSizes, groups_.covariates.count);
    }

    bool welch() const { return groups_.test->pairwise == PairwiseTest::Welch; }

private:
    const PairwiseGroups& groups_;
    std::int64_t relativeTotal_ = 0;
    std::vector<Pair> pairs_;
    std::vector<double> variances_;
};

// The smallest n at which every pair whose means differ reaches the target, none when no n within the total
// sample size limit does. The powers grow with n (the noncentrality with its square root, the df with it), so
// the answer is bracketed around the normal approximation's n and then bisected.
std::optional<std::int64_t> allPairsGroupSize(const PairTests& tests, TwoSidedTPower& powers, double alpha,
                                              double target) {
    std::vector<PairTests::Pair> differing;
    for (const PairTests::Pair& pair : tests.pairs())
        if (pair.difference != 0.0) differing.push_back(pair);
    const std::int64_t lowest = tests.lowestSize();
    const std::int64_t highest = PowerLimits::maxTotalSampleSize / tests.relativeTotal();
    if (lowest > highest) return std::nullopt;
    if (differing.empty()) return lowest;
    const auto weakest =
        std::min_element(differing.begin(), differing.end(), [&](const auto& a, const auto& b) {
            return tests.noncentralityPerRootSize(a) < tests.noncentralityPerRootSize(b);
        });
    // With the pooled error all pairs share the df, and the power grows with the noncentrality: the weakest
    // pair decides.
    std::iter_swap(differing.begin(), weakest);
    const double z =
        PowerCurveEstimate::normalQuantile(1.0 - alpha / 2.0) + PowerCurveEstimate::normalQuantile(target);
    const double perRoot = tests.noncentralityPerRootSize(differing.front());
    const double guess = z > 0.0 ? z * z / (perRoot * perRoot) : double(lowest);
    const auto reaches = [&](const PairTests::Pair& pair) {
        return [&, pair](std::int64_t n) { return powers.power(tests.test(pair, n), alpha) >= target; };
    };
    if (!tests.welch()) return smallestSizeReaching(lowest, highest, guess, reaches(differing.front()));

    // Welch's df differ from pair to pair, and their own powers cost an integral each. Every pair's power
    // grows with n, so all pairs reach the target from the largest of the pairs' own smallest sizes on: the
    // pairs are taken in the order of their sizes by the normal approximation, the first one's size is
    // searched, and every other pair is asked once at the largest size so far (and searched on from it only
    // if it falls short there).
    std::vector<std::pair<double, PairTests::Pair>> sized;
    for (const PairTests::Pair& pair : differing) {
        const double root = tests.noncentralityPerRootSize(pair);
        sized.emplace_back(z > 0.0 ? z * z / (root * root) : double(lowest), pair);
    }
    std::sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::optional<std::int64_t> all;
    for (const auto& [start, pair] : sized) {
        if (all && reaches(pair)(*all)) continue;
        const std::optional<std::int64_t> own = smallestSizeReaching(
            all ? *all + 1 : lowest, highest, all ? std::max(double(*all + 1), start) : start, reaches(pair));
        if (!own) return std::nullopt;
        all = own;
    }
    return all;
}

} // namespace

std::vector<PairwiseRow> PairwiseComparisons::analyse(const AnovaDesign& design, const PairwiseGroups& groups,
                                                      SolveFor solveFor, ComputeBudget& budget) {
    const std::size_t k = groups.means.size();
    const std::size_t pairCount = k * (k - 1) / 2;
    const std::size_t rowCount =
        design.alphas.size() * design.betaScales.size() * design.sigmaScales.size() *
        (solveFor == SolveFor::Power ? design.sampleSizes.size() : design.nominalPowers.size());
    if (static_cast<double>(rowCount) * static_cast<double>(pairCount) > static_cast<double>(maxPairPowers))
        throw DesignError(422, "The request asks for " + std::to_string(rowCount * pairCount) +
                                   " pairwise powers (" + std::to_string(rowCount) + " results x " +
                                   std::to_string(pairCount) + " pairs of groups), more than the limit of " +
                                   std::to_string(maxPairPowers) + ".");

    const std::vector<TableRow> rows = tableRows(design, solveFor, budget);
    TwoSidedTPower powers(&budget);
    std::vector<PairwiseRow> answers;
    answers.reserve(rows.size());
    for (const TableRow& row : rows) {
        PairwiseRow answer;
        answer.row = row;
        answer.comparisonAlpha = row.alpha / static_cast<double>(pairCount);
        const PairTests tests(groups, row);
        forEntry(row.entry, [&] {
            for (const PairTests::Pair& pair : tests.pairs())
                answer.pairs.push_back(
                    {pair.i + 1, pair.j + 1,
                     powers.power(tests.test(pair, row.smallestGroupSize), answer.comparisonAlpha)});
            if (row.nominalPower) {
                const std::optional<std::int64_t> n =
                    allPairsGroupSize(tests, powers, answer.comparisonAlpha, *row.nominalPower);
                if (n) answer.allPairsTotalSampleSize = *n * tests.relativeTotal();
            }
            return 0;
        });
        answers.push_back(std::move(answer));
    }
    return answers;
}

std::string PairwiseComparisons::json(const std::vector<PairwiseRow>& rows) {
    std::string out = "[";
    for (const PairwiseRow& row : rows) {
        if (out.size() > 1) out += ',';
        out += '{' + rowMembers(row.row);
        if (row.row.nominalPower) {
            out += R"(,"targetPower":)" + show(*row.row.nominalPower) + R"(,"allPairsTotalSampleSize":)";
            out += row.allPairsTotalSampleSize ? std::to_string(*row.allPairsTotalSampleSize) : "null";
        }
        out += R"(,"comparisonAlpha":)" + show(row.comparisonAlpha) + R"(,"pairs":[)";
        bool first = true;
        for (const PairPower& pair : row.pairs) {
            if (!first) out += ',';
            first = false;
            out += R"({"groups":[)" + std::to_string(pair.groupI) + ',' + std::to_string(pair.groupJ) +
                   R"(],"power":)" + show(pair.power) + '}';
        }
        out += "]}";
    }
    return out + ']';
}

} // namespace sorvex::power
