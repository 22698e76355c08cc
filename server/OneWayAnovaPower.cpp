#include "OneWayAnovaPower.h"

#include "AnswerWriter.h"
#include "DesignError.h"
#include "PowerLimits.h"

// Boost 1.74 keeps its factorial table in a constexpr local array, which GCC copies to the stack (2.7 KB) on
// every call, and the incomplete beta series calls it in its inner loop: a fifth of the time of a power.
// Reading the table from static storage, as Boost does without C++14 constexpr, gives the same values.
// Boost.Math is used in this file only, so no other code sees a different definition.
#include <boost/math/tools/config.hpp>
#ifdef BOOST_MATH_HAVE_CONSTEXPR_TABLES
#undef BOOST_MATH_HAVE_CONSTEXPR_TABLES
#undef BOOST_MATH_CONSTEXPR_TABLE_FUNCTION
#define BOOST_MATH_CONSTEXPR_TABLE_FUNCTION
#endif
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_f.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace sorvex::power {

namespace {

// Double precision throughout: Boost's default promotion to long double is about ten times slower, and the
// double results agree with high-precision references to about 1e-15. Errors throw, and are answered as 422.
// The series of one evaluation stop after Boost's default of a million terms (an error, answered 422): that
// bounds the time between two checks of the request's time budget to a few milliseconds.
using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>,
                                             boost::math::policies::max_series_iterations<1000000>>;

std::string show(double value) {
    return AnswerWriter::number(value);
}

} // namespace

OneWayAnovaPower::OneWayAnovaPower(const AnovaDesign& design, ComputeBudget* budget)
    : groups_(design.groups()), relativeTotal_(0), variance_(design.variance), scaledSpread_(0.0),
      meanExponent_(0), budget_(budget) {
    for (std::int64_t r : design.relativeSizes)
        relativeTotal_ += r;

    // Scale the means by a power of two (exactly) so that no square below overflows, and measure them from
    // the first mean so that equal means give a spread of exactly zero.
    double largest = 0.0;
    for (double mean : design.means)
        largest = std::max(largest, std::fabs(mean));
    if (largest == 0.0) return;
    std::frexp(largest, &meanExponent_);
    std::vector<double> offsets;
    offsets.reserve(design.means.size());
    for (double mean : design.means)
        offsets.push_back(std::ldexp(mean, -meanExponent_) -
                          std::ldexp(design.means.front(), -meanExponent_));
    double weightedSum = 0.0;
    for (std::size_t i = 0; i < offsets.size(); ++i)
        weightedSum += static_cast<double>(design.relativeSizes[i]) * offsets[i];
    const double grandOffset = weightedSum / static_cast<double>(relativeTotal_);
    double spread = 0.0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const double d = offsets[i] - grandOffset;
        spread += static_cast<double>(design.relativeSizes[i]) * d * d;
    }
    bool allEqual = true;
    for (double mean : design.means)
        allEqual = allEqual && mean == design.means.front();
    scaledSpread_ = allEqual ? 0.0 : spread;
}

double OneWayAnovaPower::noncentralityPerGroupSize(double betaScale, double sigmaScale) const {
    if (scaledSpread_ == 0.0) return 0.0;
    // The wide exponent range of long double keeps the intermediate products finite; the result may still
    // be beyond double (+inf), which power() handles.
    const long double scale = static_cast<long double>(betaScale) * std::ldexp(1.0L, meanExponent_);
    const long double c = static_cast<long double>(scaledSpread_) * scale * scale /
                          (static_cast<long double>(sigmaScale) * static_cast<long double>(variance_));
    return static_cast<double>(c);
}

std::int64_t OneWayAnovaPower::minimumGroupSize() const {
    // df2 = n * R - k >= 1
    const std::int64_t needed = static_cast<std::int64_t>(groups_) + 1;
    return std::max<std::int64_t>(1, (needed + relativeTotal_ - 1) / relativeTotal_);
}

// Every evaluation of a distribution goes through here.
void OneWayAnovaPower::count() {
    if (budget_) budget_->check();
    if (++evaluations_ > PowerLimits::maxEvaluations)
        throw DesignError(422, "The request needs more than " + std::to_string(PowerLimits::maxEvaluations) +
                                   " evaluations of the F distribution; ask for fewer results.");
}

double OneWayAnovaPower::criticalValue(double alpha, std::int64_t df2) {
    const auto key = std::make_pair(alpha, df2);
    const auto found = criticalValues_.find(key);
    if (found != criticalValues_.end()) return found->second;
    count();
    double value = 0.0;
    bool computed = true;
    try {
        const boost::math::fisher_f_distribution<double, Policy> f(groups_ - 1.0, static_cast<double>(df2));
        value = quantile(complement(f, alpha));
    } catch (const std::exception&) {
        computed = false;
    }
    if (!computed || !std::isfinite(value) || value < 0.0)
        throw DesignError(422, "The critical value of F(" + std::to_string(groups_ - 1) + ", " +
                                   std::to_string(df2) + ") for a type I error of " + show(alpha) +
                                   " cannot be computed in double precision.");
    criticalValues_.emplace(key, value);
    return value;
}

double OneWayAnovaPower::upperTail(double df2, double noncentrality, double critical, std::int64_t total) {
    count();
    double value = -1.0;
    try {
        const boost::math::non_central_f_distribution<double, Policy> f(groups_ - 1.0, df2, noncentrality);
        value = cdf(complement(f, critical));
    } catch (const std::exception&) {
        value = -1.0;
    }
    if (!(value >= 0.0 && value <= 1.0))
        throw DesignError(422, "The power at a total sample size of " + std::to_string(total) +
                                   " (noncentrality " + show(noncentrality) +
                                   ") cannot be computed in double precision.");
    return value;
}

double OneWayAnovaPower::power(double alpha, double perGroupSize, std::int64_t n) {
    const auto key = std::make_tuple(alpha, perGroupSize, n);
    const auto found = powers_.find(key);
    if (found != powers_.end()) return found->second;

    const std::int64_t total = n * relativeTotal_;
    const std::int64_t df2 = total - groups_;
    const double noncentrality = static_cast<double>(n) * perGroupSize;
    double result;
    if (!(noncentrality >= PowerLimits::negligibleNoncentrality)) {
        // Equal means (or an effect too small to change the power in double precision): the test rejects with
        // probability alpha. Boost is not asked: its complement for a zero noncentrality is wrong.
        result = alpha;
    } else {
        const double critical = criticalValue(alpha, df2);
        result = -1.0;
        if (noncentrality >= PowerLimits::saturatingNoncentrality) {
            // The power grows with the noncentrality: when it is 1 here it is 1 for the larger one too.
            if (upperTail(static_cast<double>(df2), PowerLimits::saturatingNoncentrality, critical, total) >=
                1.0)
                result = 1.0;
            else if (noncentrality > PowerLimits::maxNoncentrality)
                throw DesignError(422, "The power at a total sample size of " + std::to_string(total) +
                                           " needs a noncentrality of " + show(noncentrality) +
                                           ", beyond the limit of " + show(PowerLimits::maxNoncentrality) +
                                           ".");
        }
        if (result < 0.0) result = upperTail(static_cast<double>(df2), noncentrality, critical, total);
    }
    powers_.emplace(key, result);
    return result;
}

std::int64_t OneWayAnovaPower::smallestGroupSize(double alpha, double perGroupSize, double target) {
    const std::int64_t lowest = minimumGroupSize();
    const std::int64_t highest = PowerLimits::maxTotalSampleSize / relativeTotal_;
    const std::string limit = std::to_string(PowerLimits::maxTotalSampleSize);
    if (lowest > highest)
        throw DesignError(422, "Even a smallest group size of " + std::to_string(lowest) +
                                   " gives a total sample size beyond the limit of " + limit + ".");
    const auto reaches = [&](std::int64_t n) { return power(alpha, perGroupSize, n) >= target; };
    if (reaches(lowest)) return lowest;
    if (meansEqual())
        throw DesignError(422, "All group means are equal, so no sample size reaches a power of " +
                                   show(target) + ".");

    // Exponential bracket: lo never reaches the target, hi does.
    std::int64_t lo = lowest;
    std::int64_t hi = lowest;
    for (std::int64_t step = 1;; step *= 2) {
        hi = highest - lo > step ? lo + step : highest;
        if (reaches(hi)) break;
        if (hi == highest)
            throw DesignError(422, "No total sample size up to the limit of " + limit +
                                       " reaches a power of " + show(target) + " (at " +
                                       std::to_string(highest * relativeTotal_) + " the power is " +
                                       show(power(alpha, perGroupSize, highest)) + ").");
        lo = hi;
    }
    // Bisection keeps power(lo) < target <= power(hi) until they are neighbours.
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (reaches(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

} // namespace sorvex::power
