// SU(3) matrix algebra on 18 doubles: the nine real parts, then the nine
// imaginary parts; element (r,c) from 0 is at 3r+c and 9+3r+c.
//   void su3init0(double* a)                      a := 0
//   void su3init1(double* a)                      a := identity
//   void su3add_m_m(double* a, const double* b)   a := a + b
//   void su3addb_m_m(double* a, const double* b, double beta)   a := a + beta b
//   void su3copy_m_m(const double* a, double* b)  b := a
//   void su3mult_m_m_m(const double* a, const double* b, double* c)    c := a b
//   void su3mult_m_mh_m(const double* a, const double* b, double* c)   c := a b^H
//   void su3mult_mh_mh_m(const double* a, const double* b, double* c)  c := a^H b^H
//   void su3reunit(double* u)   Gram-Schmidt on columns 0 and 1, column 2 from them
//   void su3elem_m_m(const double* a, const double* b, int r, int c, double& re, double& im)
//   double su3elem_re_m_m(const double* a, const double* b, int r, int c)
//     element (r,c), from 0, of a b (or its real part), summed as su3mult_m_m_m sums it
//   double su3retrace_m_m(const double* a, const double* b)
//     real trace of a b, (Re(0,0) + Re(1,1)) + Re(2,2), each summed as the product does
//   double su3dist_fun(const double* u)
//     how far u is from SU(3): sqrt(|u u^H - 1|^2 + |det u - 1|^2), the
//     first a sum over the nine elements; NaN when an element is not finite
// A product's result must not share storage with a factor. No communication.
#pragma once

inline constexpr int su3_nel = 18;

template <class T>
inline void su3init0(T* a) {
  for (int k = 0; k < su3_nel; ++k) a[k] = T{};
}

inline void su3init1(double* a) {
  su3init0(a);
  a[0] = 1.0;
  a[4] = 1.0;
  a[8] = 1.0;
}

template <class T>
inline void su3add_m_m(T* a, const T* b) {
  for (int k = 0; k < su3_nel; ++k) a[k] = a[k] + b[k];
}

template <class T, class B>
inline void su3addb_m_m(T* a, const T* b, B beta) {
  for (int k = 0; k < su3_nel; ++k) a[k] = a[k] + beta * b[k];
}

inline void su3copy_m_m(const double* a, double* b) {
  for (int k = 0; k < su3_nel; ++k) b[k] = a[k];
}

void su3reunit(double* u);
double su3dist_fun(const double* u);

inline double su3elem_re_m_m(const double* a, const double* b, int r, int c) {
  const double* ar = a + 3 * r;
  const double* ai = a + 9 + 3 * r;
  return ar[0] * b[c] - ai[0] * b[9 + c] + ar[1] * b[3 + c] - ai[1] * b[12 + c] +
         ar[2] * b[6 + c] - ai[2] * b[15 + c];
}

inline void su3elem_m_m(const double* a, const double* b, int r, int c, double& re, double& im) {
  const double* ar = a + 3 * r;
  const double* ai = a + 9 + 3 * r;
  re = su3elem_re_m_m(a, b, r, c);
  im = ar[0] * b[9 + c] + ai[0] * b[c] + ar[1] * b[12 + c] + ai[1] * b[3 + c] +
       ar[2] * b[15 + c] + ai[2] * b[6 + c];
}
inline double su3retrace_m_m(const double* a, const double* b) {
  return (su3elem_re_m_m(a, b, 0, 0) + su3elem_re_m_m(a, b, 1, 1)) + su3elem_re_m_m(a, b, 2, 2);
}

// The products are inline so that the staple and heat-bath loops fuse them;
// they, su3init0 and the additions are templates so that the same written-out
// code also runs on vectors of several matrices' elements (su3/simd.h), lane
// by lane with the bits of the scalar code.
// Each element is summed term by term in the order k = 0, 1, 2; the
// conjugated products give the values of the plain product applied to the
// conjugate transposes (a negated factor only flips a sign, which is exact).

template <class T>
inline void su3mult_m_m_m(const T* a, const T* b, T* c) {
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

template <class T>
inline void su3mult_m_mh_m(const T* a, const T* b, T* c) {
  c[0] = a[0] * b[0] + a[9] * b[9] +
         a[1] * b[1] + a[10] * b[10] +
         a[2] * b[2] + a[11] * b[11];
  c[1] = a[0] * b[3] + a[9] * b[12] +
         a[1] * b[4] + a[10] * b[13] +
         a[2] * b[5] + a[11] * b[14];
  c[2] = a[0] * b[6] + a[9] * b[15] +
         a[1] * b[7] + a[10] * b[16] +
         a[2] * b[8] + a[11] * b[17];
  c[3] = a[3] * b[0] + a[12] * b[9] +
         a[4] * b[1] + a[13] * b[10] +
         a[5] * b[2] + a[14] * b[11];
  c[4] = a[3] * b[3] + a[12] * b[12] +
         a[4] * b[4] + a[13] * b[13] +
         a[5] * b[5] + a[14] * b[14];
  c[5] = a[3] * b[6] + a[12] * b[15] +
         a[4] * b[7] + a[13] * b[16] +
         a[5] * b[8] + a[14] * b[17];
  c[6] = a[6] * b[0] + a[15] * b[9] +
         a[7] * b[1] + a[16] * b[10] +
         a[8] * b[2] + a[17] * b[11];
  c[7] = a[6] * b[3] + a[15] * b[12] +
         a[7] * b[4] + a[16] * b[13] +
         a[8] * b[5] + a[17] * b[14];
  c[8] = a[6] * b[6] + a[15] * b[15] +
         a[7] * b[7] + a[16] * b[16] +
         a[8] * b[8] + a[17] * b[17];
  c[9] = a[9] * b[0] - a[0] * b[9] -
         a[1] * b[10] + a[10] * b[1] -
         a[2] * b[11] + a[11] * b[2];
  c[10] = a[9] * b[3] - a[0] * b[12] -
          a[1] * b[13] + a[10] * b[4] -
          a[2] * b[14] + a[11] * b[5];
  c[11] = a[9] * b[6] - a[0] * b[15] -
          a[1] * b[16] + a[10] * b[7] -
          a[2] * b[17] + a[11] * b[8];
  c[12] = a[12] * b[0] - a[3] * b[9] -
          a[4] * b[10] + a[13] * b[1] -
          a[5] * b[11] + a[14] * b[2];
  c[13] = a[12] * b[3] - a[3] * b[12] -
          a[4] * b[13] + a[13] * b[4] -
          a[5] * b[14] + a[14] * b[5];
  c[14] = a[12] * b[6] - a[3] * b[15] -
          a[4] * b[16] + a[13] * b[7] -
          a[5] * b[17] + a[14] * b[8];
  c[15] = a[15] * b[0] - a[6] * b[9] -
          a[7] * b[10] + a[16] * b[1] -
          a[8] * b[11] + a[17] * b[2];
  c[16] = a[15] * b[3] - a[6] * b[12] -
          a[7] * b[13] + a[16] * b[4] -
          a[8] * b[14] + a[17] * b[5];
  c[17] = a[15] * b[6] - a[6] * b[15] -
          a[7] * b[16] + a[16] * b[7] -
          a[8] * b[17] + a[17] * b[8];
}

template <class T>
inline void su3mult_mh_mh_m(const T* a, const T* b, T* c) {
  c[0] = a[0] * b[0] - a[9] * b[9] +
         a[3] * b[1] - a[12] * b[10] +
         a[6] * b[2] - a[15] * b[11];
  c[1] = a[0] * b[3] - a[9] * b[12] +
         a[3] * b[4] - a[12] * b[13] +
         a[6] * b[5] - a[15] * b[14];
  c[2] = a[0] * b[6] - a[9] * b[15] +
         a[3] * b[7] - a[12] * b[16] +
         a[6] * b[8] - a[15] * b[17];
  c[3] = a[1] * b[0] - a[10] * b[9] +
         a[4] * b[1] - a[13] * b[10] +
         a[7] * b[2] - a[16] * b[11];
  c[4] = a[1] * b[3] - a[10] * b[12] +
         a[4] * b[4] - a[13] * b[13] +
         a[7] * b[5] - a[16] * b[14];
  c[5] = a[1] * b[6] - a[10] * b[15] +
         a[4] * b[7] - a[13] * b[16] +
         a[7] * b[8] - a[16] * b[17];
  c[6] = a[2] * b[0] - a[11] * b[9] +
         a[5] * b[1] - a[14] * b[10] +
         a[8] * b[2] - a[17] * b[11];
  c[7] = a[2] * b[3] - a[11] * b[12] +
         a[5] * b[4] - a[14] * b[13] +
         a[8] * b[5] - a[17] * b[14];
  c[8] = a[2] * b[6] - a[11] * b[15] +
         a[5] * b[7] - a[14] * b[16] +
         a[8] * b[8] - a[17] * b[17];
  c[9] = -(a[0] * b[9] + a[9] * b[0] +
           a[3] * b[10] + a[12] * b[1] +
           a[6] * b[11] + a[15] * b[2]);
  c[10] = -(a[0] * b[12] + a[9] * b[3] +
            a[3] * b[13] + a[12] * b[4] +
            a[6] * b[14] + a[15] * b[5]);
  c[11] = -(a[0] * b[15] + a[9] * b[6] +
            a[3] * b[16] + a[12] * b[7] +
            a[6] * b[17] + a[15] * b[8]);
  c[12] = -(a[1] * b[9] + a[10] * b[0] +
            a[4] * b[10] + a[13] * b[1] +
            a[7] * b[11] + a[16] * b[2]);
  c[13] = -(a[1] * b[12] + a[10] * b[3] +
            a[4] * b[13] + a[13] * b[4] +
            a[7] * b[14] + a[16] * b[5]);
  c[14] = -(a[1] * b[15] + a[10] * b[6] +
            a[4] * b[16] + a[13] * b[7] +
            a[7] * b[17] + a[16] * b[8]);
  c[15] = -(a[2] * b[9] + a[11] * b[0] +
            a[5] * b[10] + a[14] * b[1] +
            a[8] * b[11] + a[17] * b[2]);
  c[16] = -(a[2] * b[12] + a[11] * b[3] +
            a[5] * b[13] + a[14] * b[4] +
            a[8] * b[14] + a[17] * b[5]);
  c[17] = -(a[2] * b[15] + a[11] * b[6] +
            a[5] * b[16] + a[14] * b[7] +
            a[8] * b[17] + a[17] * b[8]);
}
