// SPDX-License-Identifier: GPL-3.0-or-later
// The power model of each test in the table of tests (server/core/StatisticalTest.h).
#include "AncovaPower.h"
#include "OneWayAnovaPower.h"
#include "PowerModel.h"
#include "WelchPower.h"

#include <iterator>

namespace sorvex::power {

namespace {

template <class Model> std::unique_ptr<PowerModel> make(const AnovaDesign& design, ComputeBudget* budget) {
    return std::make_unique<Model>(design, budget);
}

struct ModelOfTest {
    TestKind test;
    std::unique_ptr<PowerModel> (*make)(const AnovaDesign&, ComputeBudget*);
};

constexpr ModelOfTest models[] = {
    {TestKind::Unirep, make<OneWayAnovaPower>},
    {TestKind::Welch, make<WelchPower>},
};
static_assert(std::size(models) == std::size(statisticalTests), "every test of the table has a power model");

} // namespace

std::unique_ptr<PowerModel> powerModel(const AnovaDesign& design, ComputeBudget* budget) {
    // Covariates adjust the classic test (the reader refuses them with any other): its model with the
    // expectation over the covariates.
    if (design.covariates.count > 0) return std::make_unique<AncovaPower>(design, budget);
    for (const ModelOfTest& model : models)
        if (model.test == design.test) return model.make(design, budget);
    return models[0].make(design, budget);
}

} // namespace sorvex::power
