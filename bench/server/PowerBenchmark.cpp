// SPDX-License-Identifier: GPL-3.0-or-later
// Time of one answer of the power service, without HTTP: the whole answer (reading the document,
// computing, writing the JSON) and the computation alone.

#include "BenchmarkDesigns.h"
#include "server/core/AnovaDesign.h"
#include "server/document/StudyDesignReader.h"
#include "server/service/PowerCurvePoints.h"
#include "server/service/PowerService.h"
#include "server/stats/OneWayAnovaPower.h"
#include "server/stats/WelchPower.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace sorvex::power;

void checkAnswered(benchmark::State& state, const PowerAnswer& answer) {
    if (answer.status != 200) state.SkipWithError(answer.error.c_str());
}

// One power answer: 10 groups, 4 smallest group sizes.
void PowerAnswer10Groups4Sizes(benchmark::State& state) {
    const std::string body = BenchmarkDesigns::tenGroupPower();
    checkAnswered(state, PowerService::answer(SolveFor::Power, body));
    for (auto _ : state)
        benchmark::DoNotOptimize(PowerService::answer(SolveFor::Power, body));
}
BENCHMARK(PowerAnswer10Groups4Sizes)->Unit(benchmark::kMicrosecond);

// One sample-size answer: the same design, 4 nominal powers.
void SampleSizeAnswer10Groups4Targets(benchmark::State& state) {
    const std::string body = BenchmarkDesigns::tenGroupSampleSize();
    checkAnswered(state, PowerService::answer(SolveFor::SampleSize, body));
    for (auto _ : state)
        benchmark::DoNotOptimize(PowerService::answer(SolveFor::SampleSize, body));
}
BENCHMARK(SampleSizeAnswer10Groups4Targets)->Unit(benchmark::kMicrosecond);

// The follow-up answers of the same design: the smallest detectable effect of each of the 4 sizes, and the
// 45 pairwise comparisons at each (180 powers); the pairs again for a design whose pairs share no power.
void SensitivityAnswer10Groups4Sizes(benchmark::State& state) {
    const std::string body = BenchmarkDesigns::tenGroupPower();
    ComputeBudget unlimited;
    checkAnswered(state, PowerService::sensitivity(body, unlimited));
    for (auto _ : state)
        benchmark::DoNotOptimize(PowerService::sensitivity(body, unlimited));
}
BENCHMARK(SensitivityAnswer10Groups4Sizes)->Unit(benchmark::kMicrosecond);

void PairwiseAnswer(benchmark::State& state, std::string (*document)()) {
    const std::string body = document();
    ComputeBudget unlimited;
    checkAnswered(state, PowerService::pairwise(body, unlimited));
    for (auto _ : state)
        benchmark::DoNotOptimize(PowerService::pairwise(body, unlimited));
}
BENCHMARK_CAPTURE(PairwiseAnswer, 10Groups4Sizes, &BenchmarkDesigns::tenGroupPower)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PairwiseAnswer, 10GroupsDistinctPairs4Sizes, &BenchmarkDesigns::tenGroupDistinctPairs)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PairwiseAnswer, 10Groups4Targets, &BenchmarkDesigns::tenGroupSampleSize)
    ->Unit(benchmark::kMicrosecond);

// The planned contrasts of the same design: 10 contrasts at each of the 4 sizes (40 powers), solving for
// sample size (with each contrast's own total for the row's target), and with a covariate (an expectation
// over the covariate at each power).
void ContrastAnswer(benchmark::State& state, bool solvingForPower, bool covariate) {
    const std::string body = BenchmarkDesigns::tenGroupContrasts(solvingForPower, covariate);
    ComputeBudget unlimited;
    checkAnswered(state, PowerService::contrast(body, unlimited));
    for (auto _ : state)
        benchmark::DoNotOptimize(PowerService::contrast(body, unlimited));
}
BENCHMARK_CAPTURE(ContrastAnswer, 10Groups4Sizes10Contrasts, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ContrastAnswer, 10Groups4Targets10Contrasts, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ContrastAnswer, 10Groups4Sizes10ContrastsCovariate, true, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ContrastAnswer, 10Groups4Targets10ContrastsCovariate, false, true)
    ->Unit(benchmark::kMicrosecond);

// Reading the document alone.
void ReadDocument10Groups(benchmark::State& state) {
    const std::string body = BenchmarkDesigns::tenGroupPower();
    for (auto _ : state)
        benchmark::DoNotOptimize(StudyDesignReader::read(body, SolveFor::Power));
}
BENCHMARK(ReadDocument10Groups)->Unit(benchmark::kMicrosecond);

// The four powers alone (critical values and noncentral F), on a fresh model each time.
void ComputePower10Groups4Sizes(benchmark::State& state) {
    const AnovaDesign design = StudyDesignReader::read(BenchmarkDesigns::tenGroupPower(), SolveFor::Power);
    for (auto _ : state) {
        OneWayAnovaPower model(design);
        const double c = model.noncentralityPerGroupSize(1.0, 1.0);
        for (std::int64_t n : design.sampleSizes)
            benchmark::DoNotOptimize(model.power(0.05, c, n));
    }
}
BENCHMARK(ComputePower10Groups4Sizes)->Unit(benchmark::kMicrosecond);

void SampleSizeSearches(benchmark::State& state, std::string (*document)());

// The four sample-size searches alone, and how many distribution evaluations they take.
void ComputeSampleSize10Groups4Targets(benchmark::State& state) {
    SampleSizeSearches(state, BenchmarkDesigns::tenGroupSampleSize);
}
BENCHMARK(ComputeSampleSize10Groups4Targets)->Unit(benchmark::kMicrosecond);

// The sample-size search for a small, the medium (benchmark) and a huge-N design, 4 targets each: the whole
// answer, and the searches alone with their evaluations of the F distributions (critical values and powers).
void SampleSizeAnswer(benchmark::State& state, std::string (*document)()) {
    const std::string body = document();
    checkAnswered(state, PowerService::answer(SolveFor::SampleSize, body));
    for (auto _ : state)
        benchmark::DoNotOptimize(PowerService::answer(SolveFor::SampleSize, body));
}
void SampleSizeSearches(benchmark::State& state, std::string (*document)()) {
    const AnovaDesign design = StudyDesignReader::read(document(), SolveFor::SampleSize);
    long evaluations = 0;
    for (auto _ : state) {
        OneWayAnovaPower model(design);
        const double c = model.noncentralityPerGroupSize(1.0, 1.0);
        for (double p : design.nominalPowers)
            benchmark::DoNotOptimize(model.smallestGroupSize(0.05, c, p));
        evaluations = model.evaluations();
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
}
// The same searches the way they were done before: an exponential bracket from the smallest size, then
// bisection; for the evaluations and the time beside the guided search in the same run.
void SampleSizeSearchesByBisection(benchmark::State& state, std::string (*document)()) {
    const AnovaDesign design = StudyDesignReader::read(document(), SolveFor::SampleSize);
    long evaluations = 0;
    for (auto _ : state) {
        OneWayAnovaPower model(design);
        const double c = model.noncentralityPerGroupSize(1.0, 1.0);
        for (double p : design.nominalPowers) {
            const auto reaches = [&](std::int64_t n) { return model.power(0.05, c, n) >= p; };
            std::int64_t lo = model.minimumGroupSize(), hi = lo;
            if (!reaches(lo)) {
                for (std::int64_t step = 1; !reaches(hi = lo + step); step *= 2)
                    lo = hi;
                while (hi - lo > 1) {
                    const std::int64_t mid = lo + (hi - lo) / 2;
                    (reaches(mid) ? hi : lo) = mid;
                }
            }
            benchmark::DoNotOptimize(hi);
        }
        evaluations = model.evaluations();
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
}
// The same designs for Welch's test, the variances 0.5, 1, 1.5, ... by group: the four powers alone, and the
// searches with their evaluations.
AnovaDesign asWelch(AnovaDesign design) {
    design.test = TestKind::Welch;
    for (std::size_t i = 0; i < design.groupVariances.size(); ++i)
        design.groupVariances[i] = 0.5 * static_cast<double>(i + 1);
    return design;
}
void ComputeWelchPower10Groups4Sizes(benchmark::State& state) {
    const AnovaDesign design =
        asWelch(StudyDesignReader::read(BenchmarkDesigns::tenGroupPower(), SolveFor::Power));
    for (auto _ : state) {
        WelchPower model(design);
        const double c = model.noncentralityPerGroupSize(1.0, 1.0);
        for (std::int64_t n : design.sampleSizes)
            benchmark::DoNotOptimize(model.power(0.05, c, n));
    }
}
BENCHMARK(ComputeWelchPower10Groups4Sizes)->Unit(benchmark::kMicrosecond);
void WelchSampleSizeSearches(benchmark::State& state, std::string (*document)()) {
    const AnovaDesign design = asWelch(StudyDesignReader::read(document(), SolveFor::SampleSize));
    long evaluations = 0;
    for (auto _ : state) {
        WelchPower model(design);
        const double c = model.noncentralityPerGroupSize(1.0, 1.0);
        for (double p : design.nominalPowers)
            benchmark::DoNotOptimize(model.smallestGroupSize(0.05, c, p));
        evaluations = model.evaluations();
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK_CAPTURE(WelchSampleSizeSearches, small, &BenchmarkDesigns::smallSampleSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WelchSampleSizeSearches, medium, &BenchmarkDesigns::tenGroupSampleSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WelchSampleSizeSearches, huge, &BenchmarkDesigns::hugeSampleSize)
    ->Unit(benchmark::kMicrosecond);

// Welch's test's own power (WelchTestPower) of one design at one size, by the rule the server uses for its
// number of groups: 3 groups of 10, 20, 30 and 4 groups of 8 to 20 (Gauss-Jacobi in the shares), 4 groups
// of 2 (Gauss-Legendre on the probability scale), 10 groups of 10 (quasi-random points), 2 groups (the
// one-dimensional form). A new object each time: nothing is kept between the iterations.
AnovaDesign welchDesign(std::vector<double> means, std::vector<double> variances,
                        std::vector<std::int64_t> sizes) {
    AnovaDesign d;
    d.test = TestKind::Welch;
    d.means = std::move(means);
    d.groupVariances = std::move(variances);
    d.variance = d.groupVariances.front();
    d.relativeSizes = std::move(sizes);
    return d;
}
void WelchTestPowerOf(benchmark::State& state, AnovaDesign design, std::int64_t n) {
    for (auto _ : state) {
        WelchPower model(design);
        benchmark::DoNotOptimize(model.power(0.05, model.noncentralityPerGroupSize(1.0, 1.0), n));
    }
}
BENCHMARK_CAPTURE(WelchTestPowerOf, twoGroups, welchDesign({0, 1}, {4, 1}, {1, 3}), 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WelchTestPowerOf, threeGroups, welchDesign({0, 1, 2}, {1, 4, 9}, {1, 2, 3}), 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WelchTestPowerOf, fourGroups, welchDesign({0, 0.5, 1, 1.5}, {4, 3, 2, 1}, {2, 3, 4, 5}), 4)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WelchTestPowerOf, fourGroupsOf2, welchDesign({0, 2, 4, 6}, {1, 1, 4, 4}, {1, 1, 1, 1}), 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WelchTestPowerOf, tenGroups,
                  welchDesign({0, 0.3, 0.6, 0.9, 1.2, 1.5, 0.2, 0.4, 0.8, 1},
                              {1, 1.5, 2, 2.5, 3, 3.5, 1, 2, 3, 4}, std::vector<std::int64_t>(10, 1)),
                  10)
    ->Unit(benchmark::kMicrosecond);
// The quasi-random rule's spread: the standard deviation of one power over 16 scramblings of its points
// (counter "spread"), for 10 groups of 2 (16384 points), of 3 and of 10, and 8 groups of 2 to 6 (16384).
void WelchQuasiRandomSpread(benchmark::State& state, std::vector<std::int64_t> sizes) {
    const std::vector<double> means{0, 0.3, 0.6, 0.9, 1.2, 1.5, 0.2, 0.4, 0.8, 1};
    const std::vector<double> variances{1, 1.5, 2, 2.5, 3, 3.5, 1, 2, 3, 4};
    const std::size_t k = sizes.size();
    constexpr int scramblings = 16;
    double spread = 0.0;
    for (auto _ : state) {
        double sum = 0.0, squares = 0.0;
        for (int r = 0; r < scramblings; ++r) {
            WelchTestPower::Rule rule = WelchTestPower::Rule::forGroups(static_cast<int>(k));
            rule.scrambleSeed = 1000 + static_cast<std::uint64_t>(r);
            WelchTestPower power({variances.begin(), variances.begin() + static_cast<std::ptrdiff_t>(k)},
                                 rule);
            const double p =
                power.power({means.begin(), means.begin() + static_cast<std::ptrdiff_t>(k)}, sizes, 0.05);
            sum += p;
            squares += p * p;
        }
        const double mean = sum / scramblings;
        spread = std::sqrt(std::max(0.0, (squares - scramblings * mean * mean) / (scramblings - 1)));
    }
    state.counters["spread"] = spread;
}
BENCHMARK_CAPTURE(WelchQuasiRandomSpread, tenGroupsOf2, std::vector<std::int64_t>(10, 2))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WelchQuasiRandomSpread, tenGroupsOf3, std::vector<std::int64_t>(10, 3))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WelchQuasiRandomSpread, tenGroupsOf10, std::vector<std::int64_t>(10, 10))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WelchQuasiRandomSpread, eightGroupsOf2To6,
                  std::vector<std::int64_t>{2, 3, 4, 5, 6, 2, 3, 4})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The answers with targets of their own: a 10-group Welch sample size for 4 targets, and the curve of a
// 10-group Welch power document (sizes 10 to 40), each as the service answers it (reading and writing
// included); the variance is common to the groups, which Welch's test does not know.
std::string asWelchDocument(std::string document) {
    const std::string classic = R"("type":"UNIREP")";
    const auto at = document.find(classic);
    if (at != std::string::npos) document.replace(at, classic.size(), R"("type":"WELCH")");
    return document;
}
void WelchSampleSizeAnswer10Groups4Targets(benchmark::State& state) {
    const std::string body = asWelchDocument(BenchmarkDesigns::tenGroupSampleSize());
    for (auto _ : state) {
        ComputeBudget unlimited;
        const PowerAnswer answer = PowerService::answer(SolveFor::SampleSize, body, unlimited);
        if (answer.status != 200) state.SkipWithError(answer.error.c_str());
        benchmark::DoNotOptimize(answer.body);
    }
}
BENCHMARK(WelchSampleSizeAnswer10Groups4Targets)->Unit(benchmark::kMillisecond);
void WelchCurve10Groups(benchmark::State& state) {
    const std::string body = asWelchDocument(BenchmarkDesigns::tenGroupPower());
    for (auto _ : state)
        benchmark::DoNotOptimize(powerCurvePoints(body));
}
BENCHMARK(WelchCurve10Groups)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(SampleSizeAnswer, small, &BenchmarkDesigns::smallSampleSize)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeAnswer, medium, &BenchmarkDesigns::tenGroupSampleSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeAnswer, huge, &BenchmarkDesigns::hugeSampleSize)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeSearches, small, &BenchmarkDesigns::smallSampleSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeSearches, medium, &BenchmarkDesigns::tenGroupSampleSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeSearches, huge, &BenchmarkDesigns::hugeSampleSize)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeSearchesByBisection, small, &BenchmarkDesigns::smallSampleSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeSearchesByBisection, medium, &BenchmarkDesigns::tenGroupSampleSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SampleSizeSearchesByBisection, huge, &BenchmarkDesigns::hugeSampleSize)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
