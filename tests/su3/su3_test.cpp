// Tests of the SU(3) matrix algebra against an independent complex reading,
// the exact bits of one re-unitarisation, and the distance from SU(3).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "su3/simd.h"
#include "su3/su3.h"
#include "su3_testing.h"

using namespace su3test;

namespace {

constexpr double tol = 1e-14;

void expect_identity_exactly(const double* a) {
  for (int k = 0; k < su3_nel; ++k) EXPECT_EQ(a[k], (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0) << k;
}

void expect_equal(const double* a, const double* b) {
  for (int k = 0; k < su3_nel; ++k) EXPECT_EQ(a[k], b[k]) << k;
}

}  // namespace

TEST(Su3, InitSetsZeroAndIdentity) {
  double a[su3_nel];
  for (double& x : a) x = 3.5;
  su3init1(a);
  expect_identity_exactly(a);
  su3init0(a);
  for (double x : a) EXPECT_EQ(x, 0.0);
}

TEST(Su3, CopyGoesFromFirstToSecond) {
  std::mt19937_64 gen(1);
  double a[su3_nel], b[su3_nel], a0[su3_nel];
  random_matrix(gen, a);
  random_matrix(gen, b);
  su3copy_m_m(a, a0);
  su3copy_m_m(a, b);
  expect_equal(a, a0);
  expect_equal(b, a0);
}

TEST(Su3, AdditionsAccumulateIntoFirst) {
  std::mt19937_64 gen(2);
  double a[su3_nel], b[su3_nel], sum[su3_nel], scaled[su3_nel];
  random_matrix(gen, a);
  random_matrix(gen, b);
  su3copy_m_m(a, sum);
  su3add_m_m(sum, b);
  su3copy_m_m(a, scaled);
  su3addb_m_m(scaled, b, -2.5);
  for (int k = 0; k < su3_nel; ++k) {
    EXPECT_EQ(sum[k], a[k] + b[k]);
    EXPECT_EQ(scaled[k], a[k] + -2.5 * b[k]);
  }
  su3copy_m_m(a, b);
  su3add_m_m(a, a);  // coinciding arguments
  for (int k = 0; k < su3_nel; ++k) EXPECT_EQ(a[k], 2.0 * b[k]);
}

TEST(Su3, ProductsMatchComplexArithmetic) {
  std::mt19937_64 gen(3);
  for (int n = 0; n < 20; ++n) {
    double a[su3_nel], b[su3_nel], c[su3_nel];
    random_matrix(gen, a);
    random_matrix(gen, b);
    const Cmat ca = to_cmat(a), cb = to_cmat(b);
    su3mult_m_m_m(a, b, c);
    EXPECT_LT(max_diff(to_cmat(c), cmul(ca, cb)), tol);
    su3mult_m_mh_m(a, b, c);
    EXPECT_LT(max_diff(to_cmat(c), cmul(ca, dagger(cb))), tol);
    su3mult_mh_mh_m(a, b, c);
    EXPECT_LT(max_diff(to_cmat(c), cmul(dagger(ca), dagger(cb))), tol);
  }
}

// The conjugated products are written without the temporary conjugate
// transposes; they must still give the plain product's bits for them.
TEST(Su3, ConjugatedProductsHaveThePlainProductsBits) {
  std::mt19937_64 gen(11);
  for (int n = 0; n < 200; ++n) {
    double a[su3_nel], b[su3_nel], ah[su3_nel], bh[su3_nel], c[su3_nel], ref[su3_nel];
    random_matrix(gen, a);
    random_matrix(gen, b);
    conj_transpose(a, ah);
    conj_transpose(b, bh);
    su3mult_m_mh_m(a, b, c);
    su3mult_m_m_m(a, bh, ref);
    expect_equal(c, ref);
    su3mult_mh_mh_m(a, b, c);
    su3mult_m_m_m(ah, bh, ref);
    expect_equal(c, ref);
  }
}

// The same written-out code on vectors: every lane has the scalar bits.
TEST(Su3, VectorLanesHaveTheScalarBits) {
  using Product = void (*)(const double*, const double*, double*);
  using VProduct = void (*)(const dvec*, const dvec*, dvec*);
  const std::pair<Product, VProduct> products[] = {
      {su3mult_m_m_m, su3mult_m_m_m}, {su3mult_m_mh_m, su3mult_m_mh_m},
      {su3mult_mh_mh_m, su3mult_mh_mh_m}};
  std::mt19937_64 gen(12);
  double a[su3_nlane][su3_nel], b[su3_nlane][su3_nel];
  dvec va[su3_nel], vb[su3_nel], vc[su3_nel];
  for (int l = 0; l < su3_nlane; ++l) {
    random_matrix(gen, a[l]);
    random_matrix(gen, b[l]);
    for (int k = 0; k < su3_nel; ++k) {
      va[k][l] = a[l][k];
      vb[k][l] = b[l][k];
    }
  }
  for (const auto& [product, vproduct] : products) {
    vproduct(va, vb, vc);
    dvec vs[su3_nel];
    su3init0(vs);
    su3add_m_m(vs, vc);
    su3addb_m_m(vs, vc, vc[0]);
    for (int l = 0; l < su3_nlane; ++l) {
      double c[su3_nel], s[su3_nel];
      product(a[l], b[l], c);
      su3init0(s);
      su3add_m_m(s, c);
      su3addb_m_m(s, c, c[0]);
      for (int k = 0; k < su3_nel; ++k) {
        EXPECT_EQ(vc[k][l], c[k]) << l << " " << k;
        EXPECT_EQ(vs[k][l], s[k]) << l << " " << k;
      }
    }
  }
}

TEST(Su3, IdentityFactorsAreExact) {
  std::mt19937_64 gen(4);
  double one[su3_nel], a[su3_nel], ah[su3_nel], c[su3_nel];
  su3init1(one);
  random_matrix(gen, a);
  from_cmat(dagger(to_cmat(a)), ah);
  using Product = void (*)(const double*, const double*, double*);
  struct Case {
    Product product;
    const double* left;
    const double* right;
    const double* expected;
  };
  const Case cases[] = {
      {su3mult_m_m_m, one, a, a},    {su3mult_m_m_m, a, one, a},
      {su3mult_m_mh_m, a, one, a},   {su3mult_m_mh_m, one, a, ah},
      {su3mult_mh_mh_m, one, a, ah}, {su3mult_mh_mh_m, a, one, ah},
  };
  for (const Case& k : cases) {
    k.product(k.left, k.right, c);
    expect_equal(c, k.expected);
  }
}

TEST(Su3, MatrixTimesItsConjugateIsIdentity) {
  std::mt19937_64 gen(5);
  double u[su3_nel], c[su3_nel];
  random_su3(gen, u);
  su3mult_m_mh_m(u, u, c);  // the same matrix as both factors
  Cmat one{};
  for (int r = 0; r < 3; ++r) one[r][r] = 1.0;
  EXPECT_LT(max_diff(to_cmat(c), one), tol);
}

TEST(Su3, ReunitOfIdentityIsExact) {
  double u[su3_nel];
  su3init1(u);
  su3reunit(u);
  expect_identity_exactly(u);
}

TEST(Su3, ReunitFixesThePhaseOfColumnTwo) {
  double u[su3_nel];
  su3init1(u);
  const cplx phase = std::polar(1.0, 0.7);
  u[8] = phase.real();
  u[17] = phase.imag();
  su3reunit(u);
  const Cmat m = to_cmat(u);
  EXPECT_LT(std::abs(det(m) - 1.0), tol);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(m[r][0], cplx(r == 0 ? 1.0 : 0.0, 0.0));
    EXPECT_EQ(m[r][1], cplx(r == 1 ? 1.0 : 0.0, 0.0));
  }
  EXPECT_LT(std::abs(m[2][2] - 1.0), tol);
}

TEST(Su3, ReunitIgnoresColumnTwo) {
  std::mt19937_64 gen(6);
  double u[su3_nel], v[su3_nel];
  random_matrix(gen, u);
  su3copy_m_m(u, v);
  for (int k : {2, 5, 8, 11, 14, 17}) v[k] = 100.0 * k;
  su3reunit(u);
  su3reunit(v);
  expect_equal(u, v);
}

TEST(Su3, ReunitOrthonormalisesColumnsZeroAndOne) {
  std::mt19937_64 gen(7);
  double u[su3_nel];
  random_su3(gen, u);
  Cmat m = to_cmat(u);
  Cmat bent = m;
  for (int r = 0; r < 3; ++r) {
    bent[r][0] = 2.5 * m[r][0];
    bent[r][1] = 0.7 * m[r][1] + cplx(0.3, -0.4) * m[r][0];
  }
  double v[su3_nel];
  from_cmat(bent, v);
  su3reunit(v);
  EXPECT_LT(max_diff(to_cmat(v), m), 1e-13);  // back to the SU(3) matrix
}

// Expected bits from a separate computation in the prescribed order: each
// norm a running sum over r of re^2 then im^2, s = sum of conj(a_r) b_r in the
// same order, column 2 from the differences of the two complex products.
TEST(Su3, ReunitBitsOfOneFixedMatrix) {
  // Columns (0.9+0.1i, -0.2+0.3i, 0.05-0.15i), (0.4-0.2i, 0.8+0.1i, -0.3+0.25i)
  // and a column 2 that is never read.
  double u[su3_nel] = {0.9, 0.4, 7.0, -0.2, 0.8, 0.5, 0.05, -0.3, -1.0,
                       0.1, -0.2, -3.0, 0.3, 0.1, 0.5, -0.15, 0.25, 2.0};
  const double expected[su3_nel] = {
      0x1.d2ab98cdcaff4p-1, 0x1.ebe681e68f11cp-3, -0x1.592d33c58bd44p-4,
      -0x1.9ed16b6197ff5p-3, 0x1.9a97e0e567570p-1, 0x1.5f5726fb5c0a6p-2,
      0x1.9ed16b6197ff5p-5, -0x1.1708ee12b4918p-2, 0x1.c1f65a585f6bap-1,
      0x1.9ed16b6197ff5p-4, 0x1.38be695489180p-2, 0x1.ed1c00d110e60p-6,
      0x1.371d108931ff7p-2, -0x1.04ee942cfb52cp-4, 0x1.46af5a241b322p-2,
      -0x1.371d108931ff7p-3, 0x1.6dcddac0e5d89p-2, -0x1.8a7ccd740d860p-7,
  };
  su3reunit(u);
  expect_equal(u, expected);
}

TEST(Su3, ReunitOfRandomMatricesGivesSu3) {
  std::mt19937_64 gen(8);
  for (int n = 0; n < 100; ++n) {
    double u[su3_nel];
    random_matrix(gen, u);
    const Cmat before = to_cmat(u);
    su3reunit(u);
    const Cmat m = to_cmat(u);
    EXPECT_LT(unitarity_error(u), tol);
    EXPECT_LT(std::abs(det(m) - 1.0), tol);
    // Column 0 keeps its direction: its overlap with the old one is real and positive.
    cplx overlap = 0.0;
    for (int r = 0; r < 3; ++r) overlap += std::conj(m[r][0]) * before[r][0];
    EXPECT_LT(std::abs(overlap.imag()), tol);
    EXPECT_GT(overlap.real(), 0.0);
  }
}

// The distance from SU(3) that the check of a configuration read back uses,
// against a plain complex computation, and the matrices it must reject.
TEST(Su3, DistanceFromSu3) {
  auto plain = [](const double* a) {
    const Cmat m = to_cmat(a);
    const Cmat p = cmul(m, dagger(m));
    double sum = std::norm(det(m) - 1.0);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) sum += std::norm(p[r][c] - (r == c ? 1.0 : 0.0));
    return std::sqrt(sum);
  };
  std::mt19937_64 gen(11);
  for (int n = 0; n < 50; ++n) {
    double u[su3_nel];
    random_matrix(gen, u);
    EXPECT_NEAR(su3dist_fun(u), plain(u), 1e-12 * plain(u));
    random_su3(gen, u);
    EXPECT_LT(su3dist_fun(u), 1e-14);
    // One high bit of one element flipped: sign, exponent or a leading mantissa bit.
    for (int bit : {63, 62, 52, 51, 40}) {
      double v[su3_nel];
      std::copy(u, u + su3_nel, v);
      const int k = n % su3_nel;
      uint64_t b;
      std::memcpy(&b, &v[k], 8);
      b ^= uint64_t{1} << bit;
      std::memcpy(&v[k], &b, 8);
      // Rejected: further than 1e-10, or not a number (a huge element overflows).
      if (std::abs(v[k] - u[k]) > 1e-9) {
        EXPECT_FALSE(su3dist_fun(v) <= 1e-10) << "bit " << bit << " of element " << k;
      }
    }
  }
  double flip[su3_nel] = {};  // unitary, determinant -1
  flip[0] = -1.0;
  flip[4] = 1.0;
  flip[8] = 1.0;
  EXPECT_EQ(su3dist_fun(flip), 2.0);
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    double u[su3_nel];
    su3init1(u);
    u[13] = bad;
    EXPECT_TRUE(std::isnan(su3dist_fun(u))) << bad;
  }
}
