// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace sorvex::power {

// The expectation E f(B) of a smooth function of B ~ Beta(a, b), by Gauss–Jacobi quadrature: the nodes and
// weights of the Gauss rule for the weight x^(a-1) (1-x)^(b-1) on [0, 1], normalised to sum to 1, from the
// eigenvalues and eigenvectors of the Jacobi matrix of the orthogonal polynomials (Golub and Welsch, 1969).
// A rule of m nodes is exact for polynomials of degree 2m - 1 in B. The Jacobi matrix is written in x on
// [0, 1] directly (not on [-1, 1]), so that a Beta variable packed near 0 (a large b: many participants)
// keeps its nodes to full relative precision.
//
// a = 0 stands for B = 0 (no covariates): one node at 0 with weight 1.
class BetaExpectation {
public:
    BetaExpectation(double a, double b, int nodes);

    const std::vector<double>& nodes() const { return nodes_; }
    const std::vector<double>& weights() const { return weights_; }

    template <class F> double of(F f) const {
        double sum = 0.0;
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            sum += weights_[i] * f(nodes_[i]);
        return sum;
    }

private:
    std::vector<double> nodes_;
    std::vector<double> weights_;
};

} // namespace sorvex::power
