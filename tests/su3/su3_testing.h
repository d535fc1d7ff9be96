// Helpers of the SU(3) library tests: an independent complex 3x3 reading
// of the 18-double layout, random matrices, SU(3) checks, and counting the
// generator steps a call made.
//   Cmat to_cmat(const double* a) / void from_cmat(const Cmat& m, double* a)
//   Cmat cmul(const Cmat& a, const Cmat& b), Cmat dagger(const Cmat& a)
//   void conj_transpose(const double* a, double* ah)   a^H in the 18-double layout
//   std::complex<double> det(const Cmat& a)
//   double unitarity_error(const double* u)   max |u u^H - 1| element
//   void random_matrix(std::mt19937_64& gen, double* a)   entries in [-1, 1)
//   void random_su3(std::mt19937_64& gen, double* a)
//   int draws_since(const Raset1& before)     steps from before to raset1 now
//   void console_to_stderr()                  for death tests matching console lines
#pragma once
#include <unistd.h>

#include <algorithm>
#include <array>
#include <complex>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/ranmar.h"
#include "su3/su3.h"

namespace su3test {

using cplx = std::complex<double>;
using Cmat = std::array<std::array<cplx, 3>, 3>;

inline Cmat to_cmat(const double* a) {
  Cmat m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = cplx(a[3 * r + c], a[9 + 3 * r + c]);
  return m;
}

inline void from_cmat(const Cmat& m, double* a) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      a[3 * r + c] = m[r][c].real();
      a[9 + 3 * r + c] = m[r][c].imag();
    }
  }
}

inline Cmat cmul(const Cmat& a, const Cmat& b) {
  Cmat m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[r][c] += a[r][k] * b[k][c];
  return m;
}

inline Cmat dagger(const Cmat& a) {
  Cmat m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = std::conj(a[c][r]);
  return m;
}

// ah := a^H in the 18-double layout, imaginary parts as 0.0 - Im.
inline void conj_transpose(const double* a, double* ah) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      ah[3 * r + c] = a[3 * c + r];
      ah[9 + 3 * r + c] = 0.0 - a[9 + 3 * c + r];
    }
  }
}

inline cplx det(const Cmat& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

inline double max_diff(const Cmat& a, const Cmat& b) {
  double e = 0.0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) e = std::max(e, std::abs(a[r][c] - b[r][c]));
  return e;
}

inline double unitarity_error(const double* u) {
  const Cmat m = to_cmat(u);
  Cmat one{};
  for (int r = 0; r < 3; ++r) one[r][r] = 1.0;
  return max_diff(cmul(m, dagger(m)), one);
}

inline void random_matrix(std::mt19937_64& gen, double* a) {
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (int k = 0; k < su3_nel; ++k) a[k] = dist(gen);
}

inline void random_su3(std::mt19937_64& gen, double* a) {
  random_matrix(gen, a);
  su3reunit(a);
}

// Replays the generator from `before` until it reaches the present state;
// -1 when it does not within `limit` steps. The present state is kept.
inline int draws_since(const Raset1& before, int limit = 100000) {
  const Raset1 now = raset1;
  raset1 = before;
  int n = 0;
  while (std::memcmp(&raset1, &now, sizeof(Raset1)) != 0) {
    if (n == limit) {
      n = -1;
      break;
    }
    rmafun();
    ++n;
  }
  raset1 = now;
  return n;
}

// Death tests match the error stream only; sending the console there too
// lets one regex check the message line and the stop text.
inline void console_to_stderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

}  // namespace su3test
