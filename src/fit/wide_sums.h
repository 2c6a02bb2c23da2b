// The report fit's passes four or eight points at a time: the Chebyshev moments and the fitted
// values in double-double, each lane of AVX2 (four) or AVX-512 (eight) registers carrying one
// point through the same
// formulas as the one-point passes of report_fit.cpp (TwoSum, TwoProd by a fused multiply-add,
// the fast double-double sum and product), the lanes' running sums added together at the end of
// a call. Used only where the processor has them (WideLanes); the one-point passes serve
// elsewhere and for the points left over (n mod the lanes).
#pragma once

#include <cstddef>

#include "fit/double_double.h"

// The points a wide pass takes at once: 8 with AVX-512, 4 with AVX2 and FMA, else 0 (none).
int WideLanes();

// Adds to mu[0..2 order] (mu[0] left alone), rho[0..order], sum_f and sum_f2 the moments of the
// points (x, y) (n a multiple of lanes): t = (x - centre) / half_width in double-double, f = y /
// f_scale, mu_m += T_m(t), rho_j += f T_j(t), sum_f += f, sum_f2 += f^2.
// `lanes` is 4 or 8, at most WideLanes().
void WideSumMoments(int lanes, const double* x, const double* y, size_t n, double centre,
                    double half_width, double f_scale, int order, DoubleDouble* mu,
                    DoubleDouble* rho, DoubleDouble* sum_f, DoubleDouble* sum_f2);

// out[i] = f_scale * sum b_j T_j(t_i) (Clenshaw's recurrence in double-double, rounded to a
// double) for the points x (n a multiple of lanes), b_0..b_order.
// The same in double alone (t and the recurrence), b_0..b_order the coefficients' high parts:
// within 4 (order + 1)^2 2^-53 (sum |b_j|) f_scale of the double-double value for X in the
// points' range (|t| <= 1); a pass that needs the exact figure only near a bound uses it to
// choose the points worth the double-double one.
void WideFittedValues(int lanes, const DoubleDouble* b, int order, double centre,
                      double half_width, double f_scale, const double* x, size_t n, double* out);
void WideRoughValues(int lanes, const double* b, int order, double centre, double half_width,
                     double f_scale, const double* x, size_t n, double* out);
