// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Boost.Math's central and noncentral F distributions as the power computations use them. Every file that
// uses Boost.Math includes it through here, so that all see the same definitions.
//
// Boost 1.74 keeps its factorial table in a constexpr local array, which GCC copies to the stack (2.7 KB) on
// every call, and the incomplete beta series calls it in its inner loop: a fifth of the time of a power.
// Reading the table from static storage, as Boost does without C++14 constexpr, gives the same values.
#include <boost/math/tools/config.hpp>
#ifdef BOOST_MATH_HAVE_CONSTEXPR_TABLES
#undef BOOST_MATH_HAVE_CONSTEXPR_TABLES
#undef BOOST_MATH_CONSTEXPR_TABLE_FUNCTION
#define BOOST_MATH_CONSTEXPR_TABLE_FUNCTION
#endif
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_f.hpp>

namespace sorvex::power {

// Double precision throughout: Boost's default promotion to long double is about ten times slower, and the
// double results agree with high-precision references to about 1e-15. Errors throw, and are answered as 422.
// The series of one evaluation stop after Boost's default of a million terms (an error, answered 422): that
// bounds the time between two checks of the request's time budget to a few milliseconds.
using FPolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>,
                                              boost::math::policies::max_series_iterations<1000000>>;

} // namespace sorvex::power
