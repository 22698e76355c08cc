// SPDX-License-Identifier: GPL-3.0-or-later
#include "BetaExpectation.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sorvex::power {

BetaExpectation::BetaExpectation(double a, double b, int nodes) {
    if (a == 0.0 || nodes <= 1) {
        // One node: B = 0 when there is nothing to average over, else the mean (exact for straight lines).
        nodes_ = {a == 0.0 ? 0.0 : a / (a + b)};
        weights_ = {1.0};
        return;
    }
    if (!(a > 0.0 && b > 0.0 && std::isfinite(a) && std::isfinite(b)))
        throw std::invalid_argument("a Beta distribution needs positive, finite parameters");

    // The monic Jacobi polynomials for the weight (1-t)^alpha (1+t)^beta on [-1, 1], alpha = b - 1 and beta =
    // a - 1, moved to x = (1 + t) / 2: the diagonal 1/2 (1 + a_j) and the off-diagonal 1/2 sqrt(b_j) of their
    // recurrence, written so that nothing cancels when b is large. s = alpha + beta.
    const double alpha = b - 1.0, beta = a - 1.0, s = alpha + beta;
    Eigen::VectorXd diagonal(nodes);
    Eigen::VectorXd offDiagonal(nodes - 1);
    diagonal(0) = a / (a + b); // the mean of B
    for (int j = 1; j < nodes; ++j) {
        const double twoJs = 2.0 * j + s;
        diagonal(j) = (2.0 * j * (j + s + 1.0) + s * (1.0 + beta)) / (twoJs * (twoJs + 2.0));
    }
    // j = 1 with (1 + s) cancelled: the variance of B.
    offDiagonal(0) = std::sqrt(a * b / ((a + b) * (a + b) * (a + b + 1.0)));
    for (int j = 2; j < nodes; ++j) {
        const double twoJs = 2.0 * j + s;
        offDiagonal(j - 1) = std::sqrt(j * (j + alpha) / twoJs * (j + beta) / twoJs * (j + s) /
                                       ((twoJs + 1.0) * (twoJs - 1.0)));
    }
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver;
    solver.computeFromTridiagonal(diagonal, offDiagonal, Eigen::ComputeEigenvectors);
    if (solver.info() != Eigen::Success) throw std::runtime_error("the Gauss–Jacobi nodes did not converge");
    nodes_.resize(nodes);
    weights_.resize(nodes);
    double total = 0.0;
    for (int i = 0; i < nodes; ++i) {
        nodes_[i] = std::clamp(solver.eigenvalues()(i), 0.0, 1.0);
        const double first = solver.eigenvectors()(0, i);
        weights_[i] = first * first;
        total += weights_[i];
    }
    for (double& weight : weights_)
        weight /= total;
}

} // namespace sorvex::power
