// SPDX-License-Identifier: GPL-3.0-or-later
#include "WelchPower.h"

#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace sorvex::power {

WelchPower::WelchPower(const AnovaDesign& design, ComputeBudget* budget)
    : PowerModel(design, budget, "F"), f_(design.groups() - 1.0, counter(), "The power of Welch's test"),
      method_(design.welchMethod), means_(design.means), variances_(design.groupVariances), check_([budget] {
          if (budget) budget->check();
      }) {
    if (method_ == WelchMethod::Exact && design.groups() > 2)
        exact_.emplace(variances_, WelchTestPower::Rule::forGroups(design.groups()), check_);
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
    if (method_ == WelchMethod::Exact)
        return testPower(alpha, static_cast<double>(n) * perGroupSize, n, exact_ ? &*exact_ : nullptr);
    // Without an effect the approximation's test rejects with probability alpha, as the classic one does.
    const double nu = errorDf(n);
    return f_.power(alpha, nu, static_cast<double>(n) * perGroupSize, n * relativeTotal(),
                    [&] { return f_.criticalValue(alpha, nu); });
}

std::int64_t WelchPower::smallestGroupSize(double alpha, double effect, double target) {
    const std::int64_t found = monotoneGroupSize(alpha, effect, target);
    // Only the smallest size can be answered on the fall: any larger answer has a smaller size below the
    // target, which the fall's higher powers would not be.
    if (method_ != WelchMethod::Exact || found != minimumGroupSize()) return found;
    double previous = power(alpha, effect, found);
    for (std::int64_t n = found + 1; n <= maximumGroupSize(); ++n) {
        const double next = power(alpha, effect, n);
        if (next >= previous) break; // rising: the fall, if any, is over
        if (next < target) return monotoneGroupSize(alpha, effect, target, n + 1);
        previous = next;
    }
    return found;
}

double WelchPower::curvePower(double alpha, double perGroupSize, std::int64_t n) {
    const auto known = knownPowers().find(std::make_tuple(alpha, perGroupSize, n));
    if (known != knownPowers().end()) return known->second;
    if (!exact_ || groups() <= WelchTestPower::Rule::forGroups(groups()).tensorGroups)
        return power(alpha, perGroupSize, n);
    if (!coarse_) {
        WelchTestPower::Rule rule = WelchTestPower::Rule::forGroups(groups());
        rule.quasiRandomPoints /= 4;
        rule.morePointsForSmallGroups = false;
        coarse_.emplace(variances_, rule, check_);
    }
    return testPower(alpha, static_cast<double>(n) * perGroupSize, n, &*coarse_);
}

double WelchPower::testPower(double alpha, double noncentrality, std::int64_t n, WelchTestPower* rule) {
    const std::int64_t total = n * relativeTotal();
    if (!(noncentrality <= PowerLimits::maxNoncentrality)) {
        // The power grows with the effect: when it is 1 at a large one it is 1 beyond it too.
        if (testPower(alpha, PowerLimits::saturatingNoncentrality, n, rule) >=
            1.0 - PowerLimits::powerAccuracy)
            return 1.0;
        throw DesignError(422, "The power at a total sample size of " + std::to_string(total) +
                                   " needs a noncentrality of " + numberText(noncentrality) +
                                   ", beyond the limit of " + numberText(PowerLimits::maxNoncentrality) +
                                   ".");
    }
    counter().count();
    // The means scaled so that Levy's lambda at n is the noncentrality asked for: lambda = n spread f^2.
    const long double factor =
        noncentrality >= PowerLimits::negligibleNoncentrality && spread_ > 0.0L
            ? std::sqrt(static_cast<long double>(noncentrality) / (static_cast<long double>(n) * spread_))
            : 0.0L;
    const std::vector<std::int64_t>& relative = relativeSizes();
    double value = -1.0;
    try {
        if (rule) {
            std::vector<double> means;
            std::vector<std::int64_t> sizes;
            for (std::size_t i = 0; i < means_.size(); ++i) {
                means.push_back(static_cast<double>(factor * static_cast<long double>(means_[i])));
                sizes.push_back(n * relative[i]);
            }
            value = rule->power(means, sizes, alpha);
        } else {
            value = WelchTestPower::twoGroupPower(
                static_cast<double>(factor * static_cast<long double>(means_[1]) -
                                    factor * static_cast<long double>(means_[0])),
                variances_[0], static_cast<double>(n * relative[0]), variances_[1],
                static_cast<double>(n * relative[1]), alpha);
        }
    } catch (const DesignError&) {
        throw;
    } catch (const RequestAbandoned&) {
        throw;
    } catch (const WelchTestPower::NotAccurate&) {
        throw DesignError(422, "The power of Welch's test at a total sample size of " +
                                   std::to_string(total) +
                                   " cannot be computed to within 0.0001: in groups this small the sample "
                                   "variances spread too widely.");
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!(value >= 0.0 && value <= 1.0))
        throw DesignError(422, "The power of Welch's test at a total sample size of " +
                                   std::to_string(total) + " (noncentrality " + numberText(noncentrality) +
                                   ") cannot be computed in double precision.");
    return value;
}

} // namespace sorvex::power
