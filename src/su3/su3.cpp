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
// The products and su3reunit run in the innermost loop of every sweep: they
// are written out in full and allocate nothing. A product's result must not
// share storage with a factor. No communication.
#include "su3/su3.h"

#include <cmath>

void su3init0(double* a) {
  for (int k = 0; k < su3_nel; ++k) a[k] = 0.0;
}

void su3init1(double* a) {
  su3init0(a);
  a[0] = 1.0;
  a[4] = 1.0;
  a[8] = 1.0;
}

void su3add_m_m(double* a, const double* b) {
  for (int k = 0; k < su3_nel; ++k) a[k] = a[k] + b[k];
}

void su3addb_m_m(double* a, const double* b, double beta) {
  for (int k = 0; k < su3_nel; ++k) a[k] = a[k] + beta * b[k];
}

void su3copy_m_m(const double* a, double* b) {
  for (int k = 0; k < su3_nel; ++k) b[k] = a[k];
}

void su3mult_m_m_m(const double* a, const double* b, double* c) {
  c[0] = a[0] * b[0] - a[9] * b[9] +
         a[1] * b[3] - a[10] * b[12] +
         a[2] * b[6] - a[11] * b[15];
  c[1] = a[0] * b[1] - a[9] * b[10] +
         a[1] * b[4] - a[10] * b[13] +
         a[2] * b[7] - a[11] * b[16];
  c[2] = a[0] * b[2] - a[9] * b[11] +
         a[1] * b[5] - a[10] * b[14] +
         a[2] * b[8] - a[11] * b[17];
  c[3] = a[3] * b[0] - a[12] * b[9] +
         a[4] * b[3] - a[13] * b[12] +
         a[5] * b[6] - a[14] * b[15];
  c[4] = a[3] * b[1] - a[12] * b[10] +
         a[4] * b[4] - a[13] * b[13] +
         a[5] * b[7] - a[14] * b[16];
  c[5] = a[3] * b[2] - a[12] * b[11] +
         a[4] * b[5] - a[13] * b[14] +
         a[5] * b[8] - a[14] * b[17];
  c[6] = a[6] * b[0] - a[15] * b[9] +
         a[7] * b[3] - a[16] * b[12] +
         a[8] * b[6] - a[17] * b[15];
  c[7] = a[6] * b[1] - a[15] * b[10] +
         a[7] * b[4] - a[16] * b[13] +
         a[8] * b[7] - a[17] * b[16];
  c[8] = a[6] * b[2] - a[15] * b[11] +
         a[7] * b[5] - a[16] * b[14] +
         a[8] * b[8] - a[17] * b[17];
  c[9] = a[0] * b[9] + a[9] * b[0] +
         a[1] * b[12] + a[10] * b[3] +
         a[2] * b[15] + a[11] * b[6];
  c[10] = a[0] * b[10] + a[9] * b[1] +
          a[1] * b[13] + a[10] * b[4] +
          a[2] * b[16] + a[11] * b[7];
  c[11] = a[0] * b[11] + a[9] * b[2] +
          a[1] * b[14] + a[10] * b[5] +
          a[2] * b[17] + a[11] * b[8];
  c[12] = a[3] * b[9] + a[12] * b[0] +
          a[4] * b[12] + a[13] * b[3] +
          a[5] * b[15] + a[14] * b[6];
  c[13] = a[3] * b[10] + a[12] * b[1] +
          a[4] * b[13] + a[13] * b[4] +
          a[5] * b[16] + a[14] * b[7];
  c[14] = a[3] * b[11] + a[12] * b[2] +
          a[4] * b[14] + a[13] * b[5] +
          a[5] * b[17] + a[14] * b[8];
  c[15] = a[6] * b[9] + a[15] * b[0] +
          a[7] * b[12] + a[16] * b[3] +
          a[8] * b[15] + a[17] * b[6];
  c[16] = a[6] * b[10] + a[15] * b[1] +
          a[7] * b[13] + a[16] * b[4] +
          a[8] * b[16] + a[17] * b[7];
  c[17] = a[6] * b[11] + a[15] * b[2] +
          a[7] * b[14] + a[16] * b[5] +
          a[8] * b[17] + a[17] * b[8];

}

namespace {

// ah := a^H, written out; imaginary parts as 0.0 - Im so a zero stays +0.0.
inline void conj_transpose(const double* a, double* ah) {
  ah[0] = a[0];
  ah[1] = a[3];
  ah[2] = a[6];
  ah[3] = a[1];
  ah[4] = a[4];
  ah[5] = a[7];
  ah[6] = a[2];
  ah[7] = a[5];
  ah[8] = a[8];
  ah[9] = 0.0 - a[9];
  ah[10] = 0.0 - a[12];
  ah[11] = 0.0 - a[15];
  ah[12] = 0.0 - a[10];
  ah[13] = 0.0 - a[13];
  ah[14] = 0.0 - a[16];
  ah[15] = 0.0 - a[11];
  ah[16] = 0.0 - a[14];
  ah[17] = 0.0 - a[17];
}

}  // namespace

void su3mult_m_mh_m(const double* a, const double* b, double* c) {
  double bh[su3_nel];
  conj_transpose(b, bh);
  su3mult_m_m_m(a, bh, c);
}

void su3mult_mh_mh_m(const double* a, const double* b, double* c) {
  double ah[su3_nel];
  double bh[su3_nel];
  conj_transpose(a, ah);
  conj_transpose(b, bh);
  su3mult_m_m_m(ah, bh, c);
}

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
