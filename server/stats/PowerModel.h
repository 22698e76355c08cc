// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EvaluationCounter.h"
#include "server/core/AnovaDesign.h"
#include "server/core/ComputeBudget.h"
#include "server/core/PowerLimits.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace sorvex::power {

// The power of one test of one design, as every computation of the server asks it: the results table, the
// sample-size search, the sensitivity analysis, the curve. A model of a new test derives from it and gets
// its entry in powerModel() below.
//
// Sizes: with smallest group size n, group i has n * r_i participants (r_i the relative sizes) and the total
// is N = n * sum(r_i). The effect: the mean differences scaled by c change the effect e to c^2 e, and the
// power at n is a function of e alone that grows with it (for the F tests e is the noncentrality per unit of
// n, lambda = n e); the sensitivity analysis searches e, the tables give the design's own
// (noncentralityPerGroupSize()). The power also grows with n, which the searches rely on.
//
// The power need not be one noncentral F tail: a model may integrate over the sample variances (an exact
// power of Welch's test), take an expectation over another variable, or simulate. It counts each evaluation
// of a distribution (or any comparable unit of work) with count(), which checks the request's budget.
//
// One object answers one request: it keeps the powers it has computed, by alpha, effect and n.
class PowerModel {
public:
    using KnownPowers = std::map<std::tuple<double, double, std::int64_t>, double>; // by alpha, effect and n

    virtual ~PowerModel() = default;

    const StatisticalTest& test() const { return test_; }
    int groups() const { return static_cast<int>(relativeSizes_.size()); }
    std::int64_t relativeTotal() const { return relativeTotal_; }
    const std::vector<std::int64_t>& relativeSizes() const { return relativeSizes_; }

    // Whether the design has no effect at all: the power is then alpha at every size.
    virtual bool meansEqual() const = 0;
    // The design's effect at these scales (the means times betaScale, the variances times sigmaScale). May be
    // +inf for extreme designs.
    virtual double noncentralityPerGroupSize(double betaScale, double sigmaScale) const = 0;

    // The power at smallest group size n, which must be at least minimumGroupSize() and leave N within the
    // limit; kept for later calls. Throws DesignError (422) when it cannot be computed or the budget is
    // spent.
    double power(double alpha, double effect, std::int64_t n);

    // The power at a point of the curve: power() by default. A model whose power is costly may answer the
    // points that are not the table's by a coarser rule, as long as it still grows with n and keeps within
    // the drawing's resolution: the curve is drawn, not read.
    virtual double curvePower(double alpha, double effect, std::int64_t n) { return power(alpha, effect, n); }

    // The smallest n >= minimumGroupSize() with power(n) >= target: power(n - 1) < target <= power(n).
    // Throws DesignError (422) when no n within the total sample size limit reaches the target. By default
    // the monotone search of monotoneGroupSize(); a model may search its own way.
    virtual std::int64_t smallestGroupSize(double alpha, double effect, double target);

    // The smallest n the test allows (leastGroupSize() of its table entry and the design's covariates).
    std::int64_t minimumGroupSize() const { return minimumGroupSize_; }
    // The largest n whose total stays within the total sample size limit.
    std::int64_t maximumGroupSize() const { return PowerLimits::maxTotalSampleSize / relativeTotal_; }

    // The evaluations counted so far.
    long evaluations() const { return counter_.evaluations(); }

protected:
    // distribution names what count() counts, in the message of the limit ("F").
    PowerModel(const AnovaDesign& design, ComputeBudget* budget, const char* distribution);

    // The power at n, computed (power() keeps it).
    virtual double computePower(double alpha, double effect, std::int64_t n) = 0;

    // The generic search: a guided and then halving search over n on power(), narrowed first by the powers
    // already known for this alpha and effect. It needs only that the power grows with n from `from` on
    // (minimumGroupSize() when 0), the smallest size it answers.
    std::int64_t monotoneGroupSize(double alpha, double effect, double target, std::int64_t from = 0);

    const KnownPowers& knownPowers() const { return powers_; }
    EvaluationCounter& counter() { return counter_; }

private:
    const StatisticalTest& test_;
    std::vector<std::int64_t> relativeSizes_;
    std::int64_t relativeTotal_ = 0;
    std::int64_t minimumGroupSize_ = 1;
    EvaluationCounter counter_;
    KnownPowers powers_;
};

// The power model of the design's test: the one place that maps a test to its model.
std::unique_ptr<PowerModel> powerModel(const AnovaDesign& design, ComputeBudget* budget = nullptr);

} // namespace sorvex::power
