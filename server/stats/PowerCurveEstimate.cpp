// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCurveEstimate.h"

#include <cmath>
#include <limits>

namespace sorvex::power {

namespace {

// Below every target's probit (a target is at most 1 - 2^-53, whose probit is about 8.3): where the guide
// has no error degrees of freedom, or its quantile approximation breaks down for very few of them, it
// reports a power too small for any target, so the search moves up.
constexpr double tooFewDegreesOfFreedom = -40.0;

} // namespace

PowerCurveEstimate::PowerCurveEstimate(int groups, std::int64_t relativeTotal, double alpha,
                                       double noncentralityPerGroupSize)
    : df1_(groups - 1.0), relativeTotal_(static_cast<double>(relativeTotal)), groups_(groups),
      upperAlphaQuantile_(-normalQuantile(alpha)), perGroupSize_(noncentralityPerGroupSize) {}

double PowerCurveEstimate::lowestSize() const {
    return groups_ / relativeTotal_;
}

double PowerCurveEstimate::probit(double n) const {
    return probit(n, n * relativeTotal_ - groups_);
}

double PowerCurveEstimate::probit(double n, double criticalDf2) const {
    const double df2 = n * relativeTotal_ - groups_;
    if (!(df2 > 0.0) || !(criticalDf2 > 0.0)) return tooFewDegreesOfFreedom;
    const double noncentrality = n * perGroupSize_;
    const double z = upperAlphaQuantile_;

    // The cube root of the critical value: (chi2(df)/df)^(1/3) is about normal with mean 1 - a and variance
    // a = 2 / (9 df) (Wilson and Hilferty), for the numerator and the denominator alike, and the critical
    // value is where their difference reaches the upper-alpha quantile.
    const double a = 2.0 / (9.0 * df1_);
    const double b = 2.0 / (9.0 * criticalDf2);
    const double denominator = (1.0 - b) * (1.0 - b) - z * z * b;
    const double discriminant = b * (1.0 - a) * (1.0 - a) + a * (1.0 - b) * (1.0 - b) - z * z * a * b;
    if (!(denominator > 0.0) || !(discriminant >= 0.0)) return tooFewDegreesOfFreedom;
    const double criticalRoot = ((1.0 - a) * (1.0 - b) + z * std::sqrt(discriminant)) / denominator;

    // The noncentral chi-square by Sankaran's power transform: (chi2(df1, lambda) / (df1 + lambda))^h is
    // about normal with the mean and standard deviation below; the denominator chi2(df2) / df2 to the h-th
    // power by its first-order normal approximation around 1.
    const double criticalValue = criticalRoot * criticalRoot * criticalRoot;
    const double mean = df1_ + noncentrality;
    const double spread = df1_ + 2.0 * noncentrality;
    const double h = 1.0 - 2.0 / 3.0 * mean * (df1_ + 3.0 * noncentrality) / (spread * spread);
    const double p = spread / (mean * mean);
    const double m = (h - 1.0) * (1.0 - 3.0 * h);
    const double transformedMean = 1.0 + h * p * (h - 1.0 - 0.5 * (2.0 - h) * m * p);
    const double transformedDeviation = h * std::sqrt(2.0 * p) * (1.0 + 0.5 * m * p);
    const double threshold = std::pow(criticalValue * df1_ / mean, h);
    return (transformedMean - threshold) /
           std::sqrt(transformedDeviation * transformedDeviation + 2.0 * threshold * threshold * h * h / df2);
}

double PowerCurveEstimate::normalQuantile(double p) {
    if (!(p > 0.0)) return -std::numeric_limits<double>::infinity();
    if (!(p < 1.0)) return std::numeric_limits<double>::infinity();
    // Acklam's rational approximation (relative error below 1.2e-9), then one Halley step on erfc, which
    // brings it to double precision.
    static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                   1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                   6.680131188771972e+01, -1.328068155288572e+01};
    static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                   -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                   3.754408661907416e+00};
    constexpr double lowRegion = 0.02425;
    double x;
    if (p < lowRegion) {
        const double q = std::sqrt(-2.0 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    } else if (p <= 1.0 - lowRegion) {
        const double q = p - 0.5;
        const double r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
    } else {
        const double q = std::sqrt(-2.0 * std::log1p(-p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    }
    const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
    const double u = e * std::sqrt(2.0 * M_PI) * std::exp(x * x / 2.0);
    return x - u / (1.0 + x * u / 2.0);
}

} // namespace sorvex::power
