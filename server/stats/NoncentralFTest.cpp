// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoncentralFTest.h"

#include "FDistributions.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"

#include <cmath>
#include <exception>

namespace sorvex::power {

double NoncentralFTest::quantile(double alpha, double df2, const std::string& df2Text) {
    counter_.count();
    double value = -1.0;
    try {
        const boost::math::fisher_f_distribution<double, FPolicy> f(df1_, df2);
        value = boost::math::quantile(complement(f, alpha));
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!std::isfinite(value) || value < 0.0)
        throw DesignError(422, "The critical value of F(" + std::to_string(static_cast<int>(df1_)) + ", " +
                                   df2Text + ") for a type I error of " + numberText(alpha) +
                                   " cannot be computed in double precision.");
    return value;
}

double NoncentralFTest::criticalValue(double alpha, std::int64_t df2) {
    const auto key = std::make_pair(alpha, df2);
    const auto found = criticalValues_.find(key);
    if (found != criticalValues_.end()) return found->second;
    const double value = quantile(alpha, static_cast<double>(df2), std::to_string(df2));
    criticalValues_.emplace(key, value);
    return value;
}

double NoncentralFTest::criticalValue(double alpha, double df2) {
    return quantile(alpha, df2, numberText(df2));
}

double NoncentralFTest::upperTail(double df2, double noncentrality, double critical, std::int64_t total) {
    counter_.count();
    double value = -1.0;
    try {
        const boost::math::non_central_f_distribution<double, FPolicy> f(df1_, df2, noncentrality);
        value = cdf(complement(f, critical));
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!(value >= 0.0 && value <= 1.0))
        throw DesignError(422, powerOf_ + " at a total sample size of " + std::to_string(total) +
                                   " (noncentrality " + numberText(noncentrality) +
                                   ") cannot be computed in double precision.");
    return value;
}

double NoncentralFTest::saturatedPower(double df2, double noncentrality, double critical,
                                       std::int64_t total) {
    if (noncentrality >= PowerLimits::saturatingNoncentrality) {
        // The power grows with the noncentrality: when it is 1 here it is 1 for the larger one too.
        if (upperTail(df2, PowerLimits::saturatingNoncentrality, critical, total) >= 1.0) return 1.0;
        if (noncentrality > PowerLimits::maxNoncentrality)
            throw DesignError(422, "The power at a total sample size of " + std::to_string(total) +
                                       " needs a noncentrality of " + numberText(noncentrality) +
                                       ", beyond the limit of " + numberText(PowerLimits::maxNoncentrality) +
                                       ".");
    }
    return upperTail(df2, noncentrality, critical, total);
}

} // namespace sorvex::power
