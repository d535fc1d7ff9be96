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

// Position of the real part of element (p, q), rows and columns from 1;
// the imaginary part is 9 further on.
constexpr int re_at(int32_t p, int32_t q) { return 3 * (p - 1) + (q - 1); }
constexpr int im_at(int32_t p, int32_t q) { return 9 + 3 * (p - 1) + (q - 1); }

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

void su3_b2nhitupdt(int32_t nhit, int32_t i, int32_t j, int32_t& nacc, double* u, const double* s) {
  double w[su3_nel];
  double v[su3_nel];
  su3copy_m_m(u, w);
  su3mult_m_m_m(w, s, v);

  // Projection of the (i, j) block of V onto the multiples of SU(2).
  double w0 = (v[re_at(j, j)] + v[re_at(i, i)]) * 0.5;
  double w1 = (v[im_at(j, i)] + v[im_at(i, j)]) * 0.5;
  double w2 = (v[re_at(i, j)] - v[re_at(j, i)]) * 0.5;
  double w3 = (v[im_at(i, i)] - v[im_at(j, j)]) * 0.5;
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

  // R: the conjugate transpose of the normalised projection.
  double r[su3_nel];
  su3init1(r);
  r[re_at(i, i)] = w0;
  r[im_at(i, i)] = -w3;
  r[re_at(i, j)] = -w2;
  r[im_at(i, j)] = -w1;
  r[re_at(j, i)] = w2;
  r[im_at(j, i)] = -w1;
  r[re_at(j, j)] = w0;
  r[im_at(j, j)] = w3;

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

  // X: the new SU(2) element in the same block.
  double x[su3_nel];
  su3init1(x);
  x[re_at(i, i)] = a0;
  x[im_at(i, i)] = b1;
  x[re_at(i, j)] = b2;
  x[im_at(i, j)] = b3;
  x[re_at(j, i)] = -b2;
  x[im_at(j, i)] = b3;
  x[re_at(j, j)] = a0;
  x[im_at(j, j)] = -b1;

  double tmat[su3_nel];
  su3mult_m_m_m(x, r, tmat);
  su3mult_m_m_m(tmat, w, u);
}
