// SPDX-License-Identifier: GPL-3.0-or-later
#include "OneWayAnovaPower.h"

#include "PowerCurveEstimate.h"
#include "SearchStart.h"
#include "server/core/DesignError.h"
#include "server/core/NumberText.h"
#include "server/core/PowerLimits.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace sorvex::power {

namespace {

std::string show(double value) {
    return numberText(value);
}

} // namespace

OneWayAnovaPower::OneWayAnovaPower(const AnovaDesign& design, ComputeBudget* budget)
    : PowerModel(design, budget, "F"), variance_(design.variance), scaledSpread_(0.0), meanExponent_(0),
      f_(design.groups() - 1.0, counter(), "The power") {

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
    const double grandOffset = weightedSum / static_cast<double>(relativeTotal());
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

double OneWayAnovaPower::computePower(double alpha, double perGroupSize, std::int64_t n) {
    const std::int64_t total = n * relativeTotal();
    const std::int64_t df2 = total - groups();
    return f_.power(alpha, static_cast<double>(df2), static_cast<double>(n) * perGroupSize, total,
                    [&] { return f_.criticalValue(alpha, df2); });
}

namespace {

// An approximation further than this from an exact power (in probits) has nothing to say there: it is
// where the approximation gives up for too few error degrees of freedom.
constexpr double largestUsefulOffset = 8.0;

// The upper-alpha critical value of F(df1, df2) falls as df2 grows when alpha is at most 1/2 (tests check it
// for the computed values), so a tail at the critical value of a smaller df2 is at most the power and one at
// that of a larger df2 at least. For a larger alpha (a quantile below the median) it may rise instead.
constexpr double largestAlphaForBounds = 0.5;

// A bound decides only when it is at least this far from the target. Boost's F distributions in double lose
// precision as the error df grow: the computed critical values rise with df2 by up to 0.05 epsilon per
// error df relatively (1e-8 near 10^9 error df, never below 10^6), and the density of the power at the
// critical value times the critical value stays below a few units; a margin of 4 epsilon per error df, far
// above that noise, makes every decision taken on a bound the one the exact power gives.
double boundMargin(std::int64_t df2) {
    return std::max(1e-12, 4.0 * std::numeric_limits<double>::epsilon() * static_cast<double>(df2));
}

double normalDensity(double x) {
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI);
}

} // namespace

std::optional<bool> OneWayAnovaPower::decides(const PowerBounds& bounds, double target) {
    const double margin = boundMargin(bounds.df2);
    if (bounds.lower >= target + margin) return true;
    if (bounds.upper < target - margin) return false;
    return std::nullopt;
}

std::optional<std::int64_t> OneWayAnovaPower::boundingDf2(double alpha, double perGroupSize, std::int64_t n,
                                                          bool lowerBound) const {
    const std::int64_t total = n * relativeTotal();
    const std::int64_t df2 = total - groups();
    const double noncentrality = static_cast<double>(n) * perGroupSize;
    // Powers that are alpha or found saturated are not tails at a critical value: only exact ones for them.
    if (alpha > largestAlphaForBounds || !(noncentrality >= PowerLimits::negligibleNoncentrality) ||
        noncentrality >= PowerLimits::saturatingNoncentrality)
        return std::nullopt;
    auto other = lowerBound ? f_.criticalValues().lower_bound(std::make_pair(alpha, df2))
                            : f_.criticalValues().upper_bound(std::make_pair(alpha, df2));
    if (lowerBound) {
        if (other == f_.criticalValues().begin()) return std::nullopt;
        --other;
    }
    if (other == f_.criticalValues().end() || other->first.first != alpha) return std::nullopt;
    return other->first.second;
}

std::optional<bool> OneWayAnovaPower::reaches(Curve& curve, const PowerCurveEstimate& estimate, double alpha,
                                              double perGroupSize, std::int64_t n, double target,
                                              std::optional<double> predictedExcess) {
    const auto key = std::make_tuple(alpha, perGroupSize, n);
    if (knownPowers().find(key) != knownPowers().end() || !predictedExcess)
        return curvePower(curve, estimate, alpha, perGroupSize, n) >= target;
    auto known = bounds_.find(key);
    if (known != bounds_.end())
        if (const std::optional<bool> side = decides(known->second, target)) return side;

    // Only the outcome the search expects is tried on a bound: a lower bound can only show that n reaches
    // the target, an upper one that it does not; and only when the approximation expects the bound, which is
    // further from the target than the power, to be on that side by more than the margin.
    const std::int64_t total = n * relativeTotal();
    const std::int64_t df2 = total - groups();
    const bool expected = *predictedExcess >= 0.0;
    const std::optional<std::int64_t> other =
        f_.criticalValues().find(std::make_pair(alpha, df2)) == f_.criticalValues().end()
            ? boundingDf2(alpha, perGroupSize, n, expected)
            : std::nullopt;
    const std::int64_t otherDf2 = other.value_or(0);
    const bool taken =
        known != bounds_.end() && otherDf2 == (expected ? known->second.lowerDf2 : known->second.upperDf2);
    if (otherDf2 == 0 || taken) return curvePower(curve, estimate, alpha, perGroupSize, n) >= target;

    const double approximation = estimate.probit(static_cast<double>(n), static_cast<double>(otherDf2));
    const double shift = approximation - estimate.probit(static_cast<double>(n));
    const double predictedBound = *predictedExcess + shift;
    const double targetProbit = PowerCurveEstimate::normalQuantile(target);
    const double margin = boundMargin(std::max(df2, otherDf2)) / normalDensity(targetProbit); // in probits
    if (!std::isfinite(predictedBound) || (expected ? predictedBound : -predictedBound) <= 2.0 * margin)
        return curvePower(curve, estimate, alpha, perGroupSize, n) >= target;

    const double tail = f_.upperTail(static_cast<double>(df2), static_cast<double>(n) * perGroupSize,
                                     f_.criticalValues().at(std::make_pair(alpha, otherDf2)), total);
    PowerBounds& bounds = bounds_[key];
    bounds.df2 = std::max({bounds.df2, df2, otherDf2});
    if (expected) {
        bounds.lower = std::max(bounds.lower, tail);
        bounds.lowerDf2 = otherDf2;
    } else {
        bounds.upper = std::min(bounds.upper, tail);
        bounds.upperDf2 = otherDf2;
    }
    // The tail guides as well as the power would: the approximation's error there is measured against the
    // approximation at the same critical value.
    addToCurve(curve, approximation, n, tail, false);
    if (const std::optional<bool> side = decides(bounds, target)) return side;
    // A tail beyond the target on the side not expected, by more than the difference of the critical values
    // can move it, means that the prediction was most likely wrong: the guide, corrected by the tail, is
    // asked again rather than paying for the exact power here.
    const double miss = PowerCurveEstimate::normalQuantile(tail) - targetProbit;
    if (std::isfinite(miss) && (expected ? -miss : miss) > std::max(1.5 * std::fabs(shift), margin))
        return std::nullopt;
    return curvePower(curve, estimate, alpha, perGroupSize, n) >= target;
}

void OneWayAnovaPower::addToCurve(Curve& curve, double approximation, std::int64_t n, double value,
                                  bool exact) {
    const auto at = std::lower_bound(curve.begin(), curve.end(), n,
                                     [](const CurvePoint& point, std::int64_t m) { return point.n < m; });
    if (at != curve.end() && at->n == n && (at->exact || !exact)) return;
    const double offset = PowerCurveEstimate::normalQuantile(value) - approximation;
    const CurvePoint point{n, value, std::fabs(offset) < largestUsefulOffset ? offset : NAN, exact};
    if (at != curve.end() && at->n == n)
        *at = point;
    else
        curve.insert(at, point);
}

double OneWayAnovaPower::curvePower(Curve& curve, const PowerCurveEstimate& estimate, double alpha,
                                    double perGroupSize, std::int64_t n) {
    const double value = power(alpha, perGroupSize, n);
    addToCurve(curve, estimate.probit(static_cast<double>(n)), n, value, true);
    return value;
}

namespace {

// Where the approximate power curve, corrected by the exact powers around (lo, hi), reaches the target: the
// continuous n at which power(n) = target, somewhere in [lo, hi] (its ends standing for the lowest and
// highest n when they are not evaluated yet). NaN when the approximation has nothing to say (an infinite
// effect).
class BoundaryGuess {
public:
    using Point = std::pair<double, double>; // n and the approximation's offset there

    BoundaryGuess(const PowerCurveEstimate& estimate, double targetProbit)
        : estimate_(estimate), targetProbit_(targetProbit) {}

    // The offset at n is a straight line through the nearest exact points on both sides of the bracket, or
    // through the two nearest on one side; the change it extrapolates is kept small, since far from the
    // points the line says little.
    void correctBy(std::optional<Point> below, std::optional<Point> belowThat, std::optional<Point> above,
                   std::optional<Point> aboveThat) {
        nearest_.clear();
        for (const std::optional<Point>& point : {below, above})
            if (point) nearest_.push_back(point->first);
        if (below && above) {
            line(*below, *above, false);
        } else if (below) {
            belowThat ? line(*below, *belowThat, true) : constant(*below);
        } else if (above) {
            aboveThat ? line(*above, *aboveThat, true) : constant(*above);
        } else {
            constant(Point{0.0, 0.0});
        }
    }

    // Whether the exact points the correction rests on are all near enough to n to say something there:
    // within a factor of 8 (the answers for targets from 0.5 to 0.999 lie within a factor of about 5). The
    // approximation's error changes slowly, but not over orders of magnitude, and least of all from the
    // few error degrees of freedom of the smallest sizes.
    static bool near(double n, double point) { return point > 0.0 && std::max(n / point, point / n) <= 8.0; }
    bool correctedNear(double n) const {
        return std::all_of(nearest_.begin(), nearest_.end(), [n](double point) { return near(n, point); });
    }

    // The corrected approximation's probit at n less the target's.
    double excess(double n) const { return estimate_.probit(n) + offset(n) - targetProbit_; }

    double boundary(double from, double to) const {
        double a = std::sqrt(from), b = std::sqrt(to); // the probit is close to linear in sqrt(n)
        double fa = excess(from), fb = excess(to);
        if (std::isnan(fa) || std::isnan(fb)) return NAN;
        if (fb < 0.0) return to;
        if (fa >= 0.0) return from;
        // Illinois' regula falsi: a stays below the target, b reaches it. The search needs only the whole n
        // at or above the boundary, so it stops as soon as that is settled.
        int kept = 0;
        for (int i = 0; i < 60 && std::ceil(a * a) != std::ceil(b * b); ++i) {
            const double c = b - fb * (b - a) / (fb - fa);
            if (!(c > a && c < b)) break;
            const double fc = excess(c * c);
            if (std::isnan(fc)) return NAN;
            if (fc < 0.0) {
                a = c, fa = fc;
                if (kept == -1) fb /= 2.0;
                kept = -1;
            } else {
                b = c, fb = fc;
                if (kept == 1) fa /= 2.0;
                kept = 1;
            }
        }
        const double root = b - fb * (b - a) / (fb - fa);
        return root * root;
    }

private:
    static constexpr double extrapolationLimit = 0.25; // probits

    // The line through anchor and other, measured from anchor.
    void line(Point anchor, Point other, bool extrapolating) {
        n0_ = anchor.first, offset0_ = anchor.second;
        slope_ = (other.second - anchor.second) / (other.first - anchor.first);
        extrapolating_ = extrapolating;
    }
    void constant(Point at) { n0_ = at.first, offset0_ = at.second, slope_ = 0.0, extrapolating_ = false; }

    double offset(double n) const {
        double change = slope_ * (n - n0_);
        if (extrapolating_) change = std::clamp(change, -extrapolationLimit, extrapolationLimit);
        return offset0_ + change;
    }

    const PowerCurveEstimate& estimate_;
    double targetProbit_;
    double n0_ = 0.0;
    double offset0_ = 0.0;
    double slope_ = 0.0;
    bool extrapolating_ = false;
    std::vector<double> nearest_; // the n of the nearest exact point on each side used
};

} // namespace

std::int64_t OneWayAnovaPower::smallestGroupSize(double alpha, double perGroupSize, double target) {
    const std::int64_t lowest = minimumGroupSize();
    const std::int64_t highest = maximumGroupSize();
    const std::string limit = std::to_string(PowerLimits::maxTotalSampleSize);
    if (const std::optional<std::int64_t> settled =
            settledBeforeSearch(*this, alpha, perGroupSize, target, lowest, highest, limit))
        return *settled;

    // The power grows with n. The answer is in (lo, hi]: power(lo) < target <= power(hi), where lowest - 1
    // and highest + 1 stand for powers not evaluated. The powers and bounds of earlier targets with the same
    // alpha and effect narrow it down before anything new is computed.
    const PowerCurveEstimate estimate(groups(), relativeTotal(), alpha, perGroupSize);
    Curve& curve = curves_[std::make_pair(alpha, perGroupSize)];
    std::int64_t lo = lowest - 1;
    std::int64_t hi = highest + 1;
    for (const CurvePoint& point : curve) {
        if (!point.exact) continue;
        if (point.power >= target)
            hi = std::min(hi, point.n);
        else
            lo = std::max(lo, point.n);
    }
    for (auto it = bounds_.lower_bound(std::make_tuple(alpha, perGroupSize, lowest));
         it != bounds_.end() && std::get<0>(it->first) == alpha && std::get<1>(it->first) == perGroupSize;
         ++it) {
        const std::int64_t n = std::get<2>(it->first);
        if (const std::optional<bool> side = decides(it->second, target)) {
            if (*side)
                hi = std::min(hi, n);
            else
                lo = std::max(lo, n);
        }
    }

    // The power is at least alpha everywhere, so a target at or below alpha is reached at the smallest size,
    // where the approximation is at its weakest; the smallest size is then tried first.
    if (target <= alpha && lo < lowest && hi > lowest) {
        if (curvePower(curve, estimate, alpha, perGroupSize, lowest) >= target)
            hi = lowest;
        else
            lo = lowest;
    }

    BoundaryGuess guess(estimate, PowerCurveEstimate::normalQuantile(target));
    int creeping = 0; // guided steps in a row that moved one end of a wide range by one
    for (int step = 0; hi - lo > 1; ++step) {
        // The nearest exact points with an offset on each side of (lo, hi), and the next ones beyond them.
        const auto split =
            std::lower_bound(curve.begin(), curve.end(), hi,
                             [](const CurvePoint& point, std::int64_t m) { return point.n < m; });
        std::optional<BoundaryGuess::Point> below[2], above[2];
        int found = 0;
        for (auto it = split; it != curve.begin() && found < 2;)
            if (!std::isnan((--it)->offset)) below[found++] = std::make_pair(double(it->n), it->offset);
        found = 0;
        for (auto it = split; it != curve.end() && found < 2; ++it)
            if (!std::isnan(it->offset)) above[found++] = std::make_pair(double(it->n), it->offset);
        guess.correctBy(below[0], below[1], above[0], above[1]);

        // Guided steps while they close in. Should the guide lead astray, every other step from the seventh
        // on, and any step after two that only crept along one end of a wide range, halves the range (or
        // doubles it while no n is known to reach the target), so the search stays logarithmic.
        double x = NAN;
        if ((step < 6 || step % 2 == 1) && creeping < 2) {
            const double from =
                lo >= lowest ? double(lo) : std::max(double(lowest - 1), estimate.lowestSize());
            const double to = hi <= highest ? double(hi) : double(highest);
            x = guess.boundary(from, to);
            if (std::isfinite(x) && !guess.correctedNear(x)) {
                // Points far away (an earlier target's, or the smallest sizes) would mislead: only those near
                // where the approximation alone puts the boundary correct it, if any.
                guess.correctBy(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
                const double plain = guess.boundary(from, to);
                const auto nearby = [plain](const std::optional<BoundaryGuess::Point>& point) {
                    return point && BoundaryGuess::near(plain, point->first) ? point : std::nullopt;
                };
                guess.correctBy(nearby(below[0]), nearby(below[0]) ? nearby(below[1]) : std::nullopt,
                                nearby(above[0]), nearby(above[0]) ? nearby(above[1]) : std::nullopt);
                x = std::isfinite(plain) ? guess.boundary(from, to) : plain;
            }
        }
        std::int64_t n;
        std::optional<double> predictedExcess;
        if (std::isfinite(x)) {
            // The answer is ceil(x); it needs power(ceil(x) - 1) below the target too.
            n = std::clamp(static_cast<std::int64_t>(std::ceil(x)), lo + 1, hi);
            if (n == hi) n = hi - 1;
            predictedExcess = guess.excess(static_cast<double>(n));
            creeping = hi - lo > 3 && (n - lo <= 1 || hi - n <= 1) ? creeping + 1 : 0;
        } else {
            n = hi > highest ? std::min(highest, lo + std::max<std::int64_t>(1, lo - lowest + 1))
                             : lo + (hi - lo) / 2;
            creeping = 0;
        }
        const std::optional<bool> reached =
            reaches(curve, estimate, alpha, perGroupSize, n, target, predictedExcess);
        if (reached) (*reached ? hi : lo) = n;
    }
    if (hi > highest)
        throw DesignError(422, "No total sample size up to the limit of " + limit + " reaches a power of " +
                                   show(target) + " (at " + std::to_string(highest * relativeTotal()) +
                                   " the power is " + show(power(alpha, perGroupSize, highest)) + ").");
    return hi;
}

} // namespace sorvex::power
