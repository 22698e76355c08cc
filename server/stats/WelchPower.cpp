// SPDX-License-Identifier: GPL-3.0-or-later
#include "WelchPower.h"

#include <vector>

namespace sorvex::power {

WelchPower::WelchPower(const AnovaDesign& design, ComputeBudget* budget)
    : PowerModel(design, budget, "F"), f_(design.groups() - 1.0, counter(), "The power of Welch's test") {
    const std::vector<std::int64_t>& sizes = relativeSizes();
    // Long double's exponent range holds every product and square of doubles below, so nothing overflows
    // for any finite means and positive variances.
    std::vector<long double> weights;
    long double total = 0.0L;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        weights.push_back(static_cast<long double>(sizes[i]) /
                          static_cast<long double>(design.groupVariances[i]));
        total += weights.back();
    }
    long double weightedMean = 0.0L;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        shares_.push_back(weights[i] / total);
        weightedMean += shares_[i] * static_cast<long double>(design.means[i]);
    }
    bool allEqual = true;
    for (double mean : design.means)
        allEqual = allEqual && mean == design.means.front();
    if (allEqual) return; // exactly no effect, whatever the rounding of the weighted mean
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const long double d = static_cast<long double>(design.means[i]) - weightedMean;
        spread_ += weights[i] * d * d;
    }
}

double WelchPower::noncentralityPerGroupSize(double betaScale, double sigmaScale) const {
    const long double scale = static_cast<long double>(betaScale);
    return static_cast<double>(spread_ * scale * scale / static_cast<long double>(sigmaScale));
}

double WelchPower::errorDf(std::int64_t n) const {
    long double h = 0.0L;
    for (std::size_t i = 0; i < shares_.size(); ++i) {
        const long double other = 1.0L - shares_[i];
        h += other * other / static_cast<long double>(n * relativeSizes()[i] - 1);
    }
    const long double k = static_cast<long double>(shares_.size());
    return static_cast<double>((k * k - 1.0L) / (3.0L * h));
}

double WelchPower::computePower(double alpha, double perGroupSize, std::int64_t n) {
    // Without an effect the approximation's test rejects with probability alpha, as the classic one does.
    const double nu = errorDf(n);
    return f_.power(alpha, nu, static_cast<double>(n) * perGroupSize, n * relativeTotal(),
                    [&] { return f_.criticalValue(alpha, nu); });
}

} // namespace sorvex::power
