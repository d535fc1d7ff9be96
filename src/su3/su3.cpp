// SU(3) matrix algebra on 18 doubles (nine real parts, then nine imaginary
// parts; element (r,c) from 0 at 3r+c and 9+3r+c).
//   void su3init0(double* a)                      every element 0.0
//   void su3init1(double* a)                      the identity
//   void su3add_m_m(double* a, const double* b)   a := a + b
//   void su3addb_m_m(double* a, const double* b, double beta)   a := a + beta b
//   void su3copy_m_m(const double* a, double* b)  b := a (source first)
//   void su3mult_m_m_m(const double* a, const double* b, double* c)    c := a b
//   void su3mult_m_mh_m(const double* a, const double* b, double* c)   c := a b^H
//   void su3mult_mh_mh_m(const double* a, const double* b, double* c)  c := a^H b^H
//   void su3reunit(double* u)
//     normalises column 0, orthonormalises column 1 against it and sets
//     column 2 to the conjugate cross product, so u ends in SU(3)
//   double su3dist_fun(const double* u)
//     sqrt(|u u^H - 1|^2 + |det u - 1|^2); NaN when an element is not finite
// Everything but su3reunit is inline, in the header. The products and
// su3reunit run in the innermost loop of every sweep: they are written out in
// full and allocate nothing. A product's result must not share storage with a
// factor. No communication.
#include "su3/su3.h"

#include <cmath>
#include <limits>

void su3reunit(double* u) {
  // Column 0: a_r = (u[3r], u[9+3r]).
  const double anorm = std::sqrt(u[0] * u[0] + u[9] * u[9] + u[3] * u[3] + u[12] * u[12] +
                                 u[6] * u[6] + u[15] * u[15]);
  const double ar0 = u[0] / anorm;
  const double ai0 = u[9] / anorm;
  const double ar1 = u[3] / anorm;
  const double ai1 = u[12] / anorm;
  const double ar2 = u[6] / anorm;
  const double ai2 = u[15] / anorm;
  u[0] = ar0;
  u[9] = ai0;
  u[3] = ar1;
  u[12] = ai1;
  u[6] = ar2;
  u[15] = ai2;

  // Column 1: b_r = (u[1+3r], u[10+3r]); remove its part along a.
  const double sr = ar0 * u[1] + ai0 * u[10] + ar1 * u[4] + ai1 * u[13] + ar2 * u[7] + ai2 * u[16];
  const double si = ar0 * u[10] - ai0 * u[1] + ar1 * u[13] - ai1 * u[4] + ar2 * u[16] - ai2 * u[7];
  double br0 = u[1] - (sr * ar0 - si * ai0);
  double bi0 = u[10] - (sr * ai0 + si * ar0);
  double br1 = u[4] - (sr * ar1 - si * ai1);
  double bi1 = u[13] - (sr * ai1 + si * ar1);
  double br2 = u[7] - (sr * ar2 - si * ai2);
  double bi2 = u[16] - (sr * ai2 + si * ar2);
  const double bnorm =
      std::sqrt(br0 * br0 + bi0 * bi0 + br1 * br1 + bi1 * bi1 + br2 * br2 + bi2 * bi2);
  br0 = br0 / bnorm;
  bi0 = bi0 / bnorm;
  br1 = br1 / bnorm;
  bi1 = bi1 / bnorm;
  br2 = br2 / bnorm;
  bi2 = bi2 / bnorm;
  u[1] = br0;
  u[10] = bi0;
  u[4] = br1;
  u[13] = bi1;
  u[7] = br2;
  u[16] = bi2;

  // Column 2: conj(a x b), so the determinant is 1.
  u[2] = (ar1 * br2 - ai1 * bi2) - (ar2 * br1 - ai2 * bi1);
  u[11] = 0.0 - ((ar1 * bi2 + ai1 * br2) - (ar2 * bi1 + ai2 * br1));
  u[5] = (ar2 * br0 - ai2 * bi0) - (ar0 * br2 - ai0 * bi2);
  u[14] = 0.0 - ((ar2 * bi0 + ai2 * br0) - (ar0 * bi2 + ai0 * br2));
  u[8] = (ar0 * br1 - ai0 * bi1) - (ar1 * br0 - ai1 * bi0);
  u[17] = 0.0 - ((ar0 * bi1 + ai0 * br1) - (ar1 * bi0 + ai1 * br0));
}

double su3dist_fun(const double* u) {
  double uuh[su3_nel];
  su3mult_m_mh_m(u, u, uuh);
  double sum = 0.0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const double dr = uuh[3 * r + c] - (r == c ? 1.0 : 0.0);
      const double di = uuh[9 + 3 * r + c];
      sum += dr * dr + di * di;
    }
  }
  // det u = row 0 . (row 1 x row 2), as complex numbers.
  auto re = [u](int r, int c) { return u[3 * r + c]; };
  auto im = [u](int r, int c) { return u[9 + 3 * r + c]; };
  double det_re = -1.0;  // det u - 1
  double det_im = 0.0;
  for (int c = 0; c < 3; ++c) {
    const int c1 = (c + 1) % 3;
    const int c2 = (c + 2) % 3;
    const double mr = re(1, c1) * re(2, c2) - im(1, c1) * im(2, c2) -
                      (re(1, c2) * re(2, c1) - im(1, c2) * im(2, c1));
    const double mi = re(1, c1) * im(2, c2) + im(1, c1) * re(2, c2) -
                      (re(1, c2) * im(2, c1) + im(1, c2) * re(2, c1));
    det_re += re(0, c) * mr - im(0, c) * mi;
    det_im += re(0, c) * mi + im(0, c) * mr;
  }
  // A sum with an infinite term can come out infinite rather than NaN.
  const double dist = std::sqrt(sum + det_re * det_re + det_im * det_im);
  return std::isfinite(dist) ? dist : std::numeric_limits<double>::quiet_NaN();
}
