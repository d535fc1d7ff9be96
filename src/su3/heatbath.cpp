// SU(2)-subgroup heat bath (Kennedy-Pendleton) for one SU(3) link.
//   void su2_a0nhit(int32_t nhit, double alpha, double& a0, bool& lacc)
//     nhit trials of four draws each; a0 := 1 - d of the last accepted trial,
//     lacc true when any was accepted
//   void su3_b2nhitupdt(int32_t nhit, int32_t i, int32_t j, int32_t& nacc, double* u, const double* s)
//     u := X R u in rows/columns i, j (from 1, in the order given) for the
//     weighted staple sum s; on acceptance nacc + 1 and two more draws
// Draws from the process's RANMAR generator; the number and order of draws
// fix the random stream. Runs for every link of every sweep: allocates nothing.
// No communication.
#include "su3/heatbath.h"

#include <cmath>

#include "base/constants.h"
#include "base/ranmar.h"
#include "base/stop.h"
#include "base/units.h"
#include "su3/su3.h"

namespace {

constexpr double two_thirds = 2.0 / 3.0;

[[noreturn]] void a0_out_of_range(double a0) {
  write_list(iuo, {"error a0ial: ", a0});
  stop_run("su3_b2nhitupdt: error a0ial.");
}

}  // namespace

void su2_a0nhit(int32_t nhit, double alpha, double& a0, bool& lacc) {
  lacc = false;
  for (int32_t ihit = 1; ihit <= nhit; ++ihit) {
    double x1, x2, x3, x4;
    ranmar(x1);
    ranmar(x2);
    ranmar(x3);
    ranmar(x4);
    const double cs = std::cos(two_pi * x3);
    const double d = (-std::log(1.0 - x1) / alpha) * (cs * cs) - std::log(1.0 - x2) / alpha;
    if (1.0 - 0.5 * d >= x4 * x4) {  // false for a NaN d
      a0 = 1.0 - d;
      lacc = true;
    }
  }
}

namespace {

// The update in the subgroup of rows and columns a, b (from 0). Only the
// block (a, b) of V = u s is needed, and X R differs from the identity only
// in that block, so only rows a and b of u change. Every element is summed
// term by term in the order of the full products; the terms left out are
// exact zeros, so the values are those of the full products.
template <int a, int b>
void subgroup_update(int32_t nhit, int32_t& nacc, double* u, const double* s) {
  // Block elements in the order (a,a), (a,b), (b,a), (b,b); lo/hi are the
  // block's rows in ascending order of the full matrix.
  constexpr int lo = a < b ? 0 : 1;
  constexpr int hi = 1 - lo;
  constexpr int row[2] = {a, b};
  double vre[4], vim[4];
  for (int p = 0; p < 2; ++p)
    for (int q = 0; q < 2; ++q) su3elem_m_m(u, s, row[p], row[q], vre[2 * p + q], vim[2 * p + q]);

  // Projection of the block onto the multiples of SU(2).
  double w0 = (vre[3] + vre[0]) * 0.5;
  double w1 = (vim[2] + vim[1]) * 0.5;
  double w2 = (vre[1] - vre[2]) * 0.5;
  double w3 = (vim[0] - vim[3]) * 0.5;
  const double k = std::sqrt(w0 * w0 + w1 * w1 + w2 * w2 + w3 * w3);
  const double alpha = k * two_thirds;

  double a0 = 0.0;
  bool lacc = false;
  su2_a0nhit(nhit, alpha, a0, lacc);
  if (!lacc) return;
  nacc = nacc + 1;
  if (!(a0 >= -1.0 && a0 <= 1.0)) a0_out_of_range(a0);

  w0 = w0 / k;
  w1 = w1 / k;
  w2 = w2 / k;
  w3 = w3 / k;

  double x5, x6;
  ranmar(x5);
  ranmar(x6);
  const double c = 2.0 * x5 - 1.0;
  const double phi = two_pi * x6;
  const double t = std::sqrt(1.0 - c * c);
  const double rho = std::sqrt(1.0 - a0 * a0);
  const double b1 = rho * c;
  const double b2 = rho * t * std::sin(phi);
  const double b3 = rho * t * std::cos(phi);

  // Blocks of X (the new element) and R (the conjugate transpose of the
  // normalised projection), then T = X R.
  const double xre[4] = {a0, b2, -b2, a0}, xim[4] = {b1, b3, b3, -b1};
  const double rre[4] = {w0, -w2, w2, w0}, rim[4] = {-w3, -w1, -w1, w3};
  double tre[4], tim[4];
  for (int p = 0; p < 2; ++p) {
    for (int q = 0; q < 2; ++q) {
      const int x1 = 2 * p + lo, x2 = 2 * p + hi, r1 = 2 * lo + q, r2 = 2 * hi + q;
      tre[2 * p + q] = xre[x1] * rre[r1] - xim[x1] * rim[r1] + xre[x2] * rre[r2] - xim[x2] * rim[r2];
      tim[2 * p + q] = xre[x1] * rim[r1] + xim[x1] * rre[r1] + xre[x2] * rim[r2] + xim[x2] * rre[r2];
    }
  }

  // u := T u on rows a and b.
  for (int col = 0; col < 3; ++col) {
    const double wre[2] = {u[3 * a + col], u[3 * b + col]};
    const double wim[2] = {u[9 + 3 * a + col], u[9 + 3 * b + col]};
    for (int p = 0; p < 2; ++p) {
      const int t1 = 2 * p + lo, t2 = 2 * p + hi;
      u[3 * row[p] + col] =
          tre[t1] * wre[lo] - tim[t1] * wim[lo] + tre[t2] * wre[hi] - tim[t2] * wim[hi];
      u[9 + 3 * row[p] + col] =
          tre[t1] * wim[lo] + tim[t1] * wre[lo] + tre[t2] * wim[hi] + tim[t2] * wre[hi];
    }
  }
}

}  // namespace

void su3_b2nhitupdt(int32_t nhit, int32_t i, int32_t j, int32_t& nacc, double* u, const double* s) {
  switch (3 * i + j) {
    case 3 * 1 + 2: return subgroup_update<0, 1>(nhit, nacc, u, s);
    case 3 * 2 + 3: return subgroup_update<1, 2>(nhit, nacc, u, s);
    case 3 * 3 + 1: return subgroup_update<2, 0>(nhit, nacc, u, s);
    case 3 * 2 + 1: return subgroup_update<1, 0>(nhit, nacc, u, s);
    case 3 * 3 + 2: return subgroup_update<2, 1>(nhit, nacc, u, s);
    case 3 * 1 + 3: return subgroup_update<0, 2>(nhit, nacc, u, s);
  }
}
