// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContrastPower.h"

#include "PairwisePower.h"
#include "PowerCurveEstimate.h"
#include "SizeSearch.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvex::power {

namespace {

// One contrast of one design at one row's scales, at any smallest group size n.
class ContrastTest {
public:
    ContrastTest(const AnovaDesign& design, const Contrast& contrast, const TableRow& row) : design_(design) {
        // The power does not change with the coefficients' scale: scaled by a power of two (exactly) so that
        // the largest is about 1, no square of them overflows or vanishes.
        double largest = 0.0;
        for (double c : contrast.coefficients)
            largest = std::max(largest, std::fabs(c));
        int exponent = 0;
        std::frexp(largest, &exponent);
        for (double c : contrast.coefficients)
            coefficients_.push_back(std::ldexp(c, -exponent));
        for (std::int64_t r : design.relativeSizes)
            relativeTotal_ += r;
        long double psi = 0.0L, magnitude = 0.0L;
        for (std::size_t i = 0; i < coefficients_.size(); ++i) {
            const long double term = static_cast<long double>(coefficients_[i]) * design.means[i];
            psi += term;
            magnitude += std::fabs(term);
        }
        // Means that lie on the contrast's null (0.1, 0.2, 0.3 against a quadratic) leave only rounding.
        if (std::fabs(psi) <= 8.0L * std::numeric_limits<double>::epsilon() * magnitude) psi = 0.0L;
        difference_ = static_cast<double>(static_cast<long double>(row.betaScale) * psi);
        const double errorShare = 1.0 - design.covariates.rSquared;
        for (std::size_t i = 0; i < coefficients_.size(); ++i)
            variances_.push_back(row.sigmaScale * design.groupVariances[i] * errorShare);
    }

    bool noEffect() const { return difference_ == 0.0; }
    std::int64_t relativeTotal() const { return relativeTotal_; }

    PairTest test(std::int64_t n) const {
        const auto k = static_cast<std::int64_t>(coefficients_.size());
        if (statisticalTest(design_.test).pairwise == PairwiseTest::Welch) {
            // A contrast of two groups is Welch's t test of the groups c_a Y_a and -c_b Y_b: the test's own
            // power (WelchTestPower::twoGroupPower), exact.
            std::vector<std::int64_t> used;
            for (std::int64_t i = 0; i < k; ++i)
                if (coefficients_[i] != 0.0) used.push_back(i);
            if (used.size() == 2) {
                const std::int64_t a = used[0], b = used[1];
                const double ca = coefficients_[a], cb = coefficients_[b];
                return PairTest::welch(difference_, ca * ca * variances_[a], cb * cb * variances_[b],
                                       static_cast<double>(n * design_.relativeSizes[a]),
                                       static_cast<double>(n * design_.relativeSizes[b]));
            }
            // Each share c_i^2 s_i / n_i; measured against the largest so that neither squares nor sums
            // overflow or vanish.
            std::vector<double> shares;
            double largest = 0.0;
            for (std::int64_t i = 0; i < k; ++i) {
                const double c = coefficients_[i];
                shares.push_back(c * c * variances_[i] / static_cast<double>(n * design_.relativeSizes[i]));
                largest = std::max(largest, shares.back());
            }
            double sum = 0.0, squares = 0.0;
            for (std::int64_t i = 0; i < k; ++i) {
                const double share = shares[i] / largest;
                sum += share;
                squares += share * share / static_cast<double>(n * design_.relativeSizes[i] - 1);
            }
            return {sum * sum / squares, difference_ / std::sqrt(sum * largest)};
        }
        double spread = 0.0;
        for (std::int64_t i = 0; i < k; ++i)
            spread += coefficients_[i] * coefficients_[i] * variances_[i] /
                      static_cast<double>(n * design_.relativeSizes[i]);
        const int q = design_.covariates.count;
        return {static_cast<double>(n * relativeTotal_ - k - q), difference_ / std::sqrt(spread), q};
    }

    // The noncentrality per square root of n, for the normal approximation that starts the search.
    double noncentralityPerRootSize() const {
        double spread = 0.0;
        for (std::size_t i = 0; i < coefficients_.size(); ++i)
            spread += coefficients_[i] * coefficients_[i] * variances_[i] /
                      static_cast<double>(design_.relativeSizes[i]);
        return std::fabs(difference_) / std::sqrt(spread);
    }

    // The smallest n at which the test can be taken: the one the design's test allows (df >= 1 with the
    // pooled error, covariates counted; two participants in every group for Welch's).
    std::int64_t lowestSize() const {
        return leastGroupSize(statisticalTest(design_.test), design_.relativeSizes, design_.covariates.count);
    }

private:
    const AnovaDesign& design_;
    std::vector<double> coefficients_;
    std::int64_t relativeTotal_ = 0;
    double difference_ = 0.0;
    std::vector<double> variances_;
};

std::optional<std::int64_t> targetGroupSize(const ContrastTest& contrast, TwoSidedTPower& powers,
                                            double alpha, double target) {
    const std::int64_t lowest = contrast.lowestSize();
    const std::int64_t highest = PowerLimits::maxTotalSampleSize / contrast.relativeTotal();
    const auto reaches = [&](std::int64_t n) { return powers.power(contrast.test(n), alpha) >= target; };
    if (contrast.noEffect())
        return lowest <= highest && reaches(lowest) ? std::optional<std::int64_t>(lowest) : std::nullopt;
    const double z =
        PowerCurveEstimate::normalQuantile(1.0 - alpha / 2.0) + PowerCurveEstimate::normalQuantile(target);
    const double perRoot = contrast.noncentralityPerRootSize();
    return smallestSizeReaching(lowest, highest, z > 0.0 ? z * z / (perRoot * perRoot) : double(lowest),
                                reaches);
}

} // namespace

std::vector<ContrastRow> ContrastComparisons::analyse(const AnovaDesign& design, SolveFor solveFor,
                                                      ComputeBudget& budget) {
    if (design.contrasts.empty())
        throw DesignError(400, "No planned contrast is entered; enter at least one.", "contrastList");
    const std::size_t rowCount =
        design.alphas.size() * design.betaScales.size() * design.sigmaScales.size() *
        (solveFor == SolveFor::Power ? design.sampleSizes.size() : design.nominalPowers.size());
    if (static_cast<double>(rowCount) * static_cast<double>(design.contrasts.size()) >
        static_cast<double>(maxContrastPowers))
        throw DesignError(422, "The request asks for " + std::to_string(rowCount * design.contrasts.size()) +
                                   " contrast powers (" + std::to_string(rowCount) + " results x " +
                                   std::to_string(design.contrasts.size()) +
                                   " contrasts), more than the limit of " +
                                   std::to_string(maxContrastPowers) + ".");

    const std::vector<TableRow> rows = tableRows(design, solveFor, budget);
    TwoSidedTPower powers(&budget);
    std::vector<ContrastRow> answers;
    answers.reserve(rows.size());
    for (const TableRow& row : rows) {
        ContrastRow answer;
        answer.row = row;
        forEntry(row.entry, [&] {
            for (const Contrast& contrast : design.contrasts) {
                const ContrastTest test(design, contrast, row);
                ContrastAnswer result{
                    contrast.name, powers.power(test.test(row.smallestGroupSize), row.alpha), std::nullopt};
                if (row.nominalPower)
                    if (const auto n = targetGroupSize(test, powers, row.alpha, *row.nominalPower))
                        result.targetTotalSampleSize = *n * test.relativeTotal();
                answer.contrasts.push_back(std::move(result));
            }
            return 0;
        });
        answers.push_back(std::move(answer));
    }
    return answers;
}

std::string ContrastComparisons::json(const std::vector<ContrastRow>& rows) {
    std::string out = "[";
    for (const ContrastRow& row : rows) {
        if (out.size() > 1) out += ',';
        out += '{' + rowMembers(row.row);
        if (row.row.nominalPower) out += R"(,"targetPower":)" + numberText(*row.row.nominalPower);
        out += R"(,"contrasts":[)";
        bool first = true;
        for (const ContrastAnswer& contrast : row.contrasts) {
            if (!first) out += ',';
            first = false;
            // The name is the user's text: written as JSON, anything that is not UTF-8 replaced.
            out +=
                R"({"name":)" +
                nlohmann::json(contrast.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                R"(,"power":)" + numberText(contrast.power);
            if (row.row.nominalPower)
                out += R"(,"targetTotalSampleSize":)" + (contrast.targetTotalSampleSize
                                                             ? std::to_string(*contrast.targetTotalSampleSize)
                                                             : std::string("null"));
            out += '}';
        }
        out += "]}";
    }
    return out + ']';
}

} // namespace sorvex::power
