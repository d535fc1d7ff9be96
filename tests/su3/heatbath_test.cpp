// Tests of the SU(2)-subgroup heat bath: draw counts and order, acceptance
// counting, the subgroup block as given, SU(3) preserved, and the exact bits
// of one proposal.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/constants.h"
#include "base/ranmar.h"
#include "su3/heatbath.h"
#include "su3/su3.h"
#include "su3_testing.h"

using namespace su3test;

namespace {

// Starts the shared generator state raset1 from a fixed state picked by iseed2, so every draw a
// test makes can be replayed exactly by rewinding raset1.
void seed(int32_t iseed2) { rmaset(-6, 11, 1, iseed2, "no file"); }

// One proposal trial replayed from the generator.
struct Trial {
  bool accepted;
  double a0;
};

// Draws four numbers in the order x1, x2, x3, x4 that one heat-bath trial is checked to use; the
// trial is accepted when 1 - d/2 >= x4^2, and then a0 = 1 - d. Example: alpha = 2, x1 = x2 = x4 =
// 0.5 and x3 = 0 give cs = 1 and d = 0.347 + 0.347 = 0.693; 0.653 >= 0.25 accepts, with a0 =
// 0.307.
Trial replay_trial(double alpha) {
  const double x1 = rmafun(), x2 = rmafun(), x3 = rmafun(), x4 = rmafun();
  const double cs = std::cos(two_pi * x3);
  const double d = (-std::log(1.0 - x1) / alpha) * (cs * cs) - std::log(1.0 - x2) / alpha;
  return {1.0 - 0.5 * d >= x4 * x4, 1.0 - d};
}

// Projection (w0, w1, w2, w3) of the block (i, j) of u s, rows from 1.
std::array<double, 4> projection(const Cmat& v, int i, int j) {
  // The callers number rows and columns from 1; the matrix is indexed from 0.
  const int p = i - 1, q = j - 1;
  // Exchanging i and j leaves w0, w1 and the length unchanged but flips the signs of w2 and w3.
  return {(v[q][q].real() + v[p][p].real()) * 0.5, (v[q][p].imag() + v[p][q].imag()) * 0.5,
          (v[p][q].real() - v[q][p].real()) * 0.5, (v[p][p].imag() - v[q][q].imag()) * 0.5};
}

double norm4(const std::array<double, 4>& w) {
  return std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2] + w[3] * w[3]);
}

// The whole update rebuilt with complex matrices from the replayed numbers.
struct Expected {
  bool accepted;
  double a0;
  Cmat u;
};

// Rebuilds one single-trial update: alpha = 2k/3 from the block's projection, four draws for the
// trial, and on acceptance two more draws for the direction, giving 4 or 6 draws in all.
Expected replay_update(const Cmat& u, const Cmat& s, int i, int j) {
  const int p = i - 1, q = j - 1;
  auto w = projection(cmul(u, s), i, j);
  const double k = norm4(w);
  const Trial trial = replay_trial(k * 2.0 / 3.0);
  if (!trial.accepted) return {false, 0.0, u};
  // A zero k makes alpha zero, so d is infinite or NaN and the comparison in replay_trial fails;
  // the trial is then rejected, and this division is never reached with k = 0.
  for (double& x : w) x /= k;
  // r is the conjugate transpose of the SU(2) element whose projection is w/k, embedded in the
  // identity.
  Cmat r{};
  for (int n = 0; n < 3; ++n) r[n][n] = 1.0;
  r[p][p] = cplx(w[0], -w[3]);
  r[p][q] = cplx(-w[2], -w[1]);
  r[q][p] = cplx(w[2], -w[1]);
  r[q][q] = cplx(w[0], w[3]);
  // c is uniform in [-1, 1) and phi is a uniform angle; (b1, b2, b3) has length rho, so a0^2 +
  // |b|^2 = 1 and x is in SU(2).
  const double c = 2.0 * rmafun() - 1.0;
  const double phi = two_pi * rmafun();
  const double rho = std::sqrt(1.0 - trial.a0 * trial.a0);
  const double t = std::sqrt(1.0 - c * c);
  const double b1 = rho * c, b2 = rho * t * std::sin(phi), b3 = rho * t * std::cos(phi);
  Cmat x{};
  for (int n = 0; n < 3; ++n) x[n][n] = 1.0;
  x[p][p] = cplx(trial.a0, b1);
  x[p][q] = cplx(b2, b3);
  x[q][p] = cplx(-b2, b3);
  x[q][q] = cplx(trial.a0, -b1);
  // New link = x r u: x is multiplied onto r u from the left.
  return {true, trial.a0, cmul(cmul(x, r), u)};
}

// The update with full 3x3 products, X R u as written, for the bits.
void full_product_update(int32_t i, int32_t j, int32_t& nacc, double* u, const double* s) {
  // Index of element (p, q) in the 18-double layout, rows from 1. For example, re(2, 3) = 5 and
  // im(2, 3) = 14.
  auto re = [](int p, int q) { return 3 * (p - 1) + (q - 1); };
  auto im = [&](int p, int q) { return 9 + re(p, q); };
  double w[su3_nel], v[su3_nel];
  // The old link is kept in w because the last product writes into u while it still reads w.
  su3copy_m_m(u, w);
  su3mult_m_m_m(w, s, v);
  double w0 = (v[re(j, j)] + v[re(i, i)]) * 0.5;
  double w1 = (v[im(j, i)] + v[im(i, j)]) * 0.5;
  double w2 = (v[re(i, j)] - v[re(j, i)]) * 0.5;
  double w3 = (v[im(i, i)] - v[im(j, j)]) * 0.5;
  const double k = std::sqrt(w0 * w0 + w1 * w1 + w2 * w2 + w3 * w3);
  double a0 = 0.0;
  bool lacc = false;
  // A single trial takes four draws; on rejection u and nacc are left as they were.
  su2_a0nhit(1, k * 0.6666666666666666, a0, lacc);
  if (!lacc) return;
  ++nacc;
  w0 = w0 / k;
  w1 = w1 / k;
  w2 = w2 / k;
  w3 = w3 / k;
  double r[su3_nel], x[su3_nel], t[su3_nel];
  su3init1(r);
  r[re(i, i)] = w0;
  r[im(i, i)] = -w3;
  r[re(i, j)] = -w2;
  r[im(i, j)] = -w1;
  r[re(j, i)] = w2;
  r[im(j, i)] = -w1;
  r[re(j, j)] = w0;
  r[im(j, j)] = w3;
  // The two direction draws come after the trial, c first and then phi, which is the same order
  // replay_update uses.
  const double c = 2.0 * rmafun() - 1.0;
  const double phi = two_pi * rmafun();
  const double tt = std::sqrt(1.0 - c * c);
  const double rho = std::sqrt(1.0 - a0 * a0);
  su3init1(x);
  x[re(i, i)] = a0;
  x[im(i, i)] = rho * c;
  x[re(i, j)] = rho * tt * std::sin(phi);
  x[im(i, j)] = rho * tt * std::cos(phi);
  // The lower entries are copied from the upper ones, so the block's symmetry holds exactly, bit
  // for bit.
  x[re(j, i)] = -x[re(i, j)];
  x[im(j, i)] = x[im(i, j)];
  x[re(j, j)] = a0;
  x[im(j, j)] = -x[im(i, i)];
  // The product is formed as (x r) first and then times the old link, as two full 3x3 products.
  su3mult_m_m_m(x, r, t);
  su3mult_m_m_m(t, w, u);
}

struct Subgroup {
  int i, j;
};
// The last three pairs are the first three with i and j exchanged.
const Subgroup subgroups[] = {{1, 2}, {2, 3}, {3, 1}, {1, 3}, {2, 1}, {3, 2}};

}  // namespace

// Zero trials: lacc is cleared, a0 keeps its value, and the update neither counts nor changes the
// link nor draws any number.
TEST(HeatBath, NoTrialsDrawNothing) {
  seed(0);
  // Saves the generator state so that draws_since can count the steps a call takes.
  const Raset1 before = raset1;
  double a0 = 0.25;
  bool lacc = true;
  su2_a0nhit(0, 2.0, a0, lacc);
  EXPECT_FALSE(lacc);
  EXPECT_EQ(a0, 0.25);
  double u[su3_nel], s[su3_nel], u0[su3_nel];
  std::mt19937_64 gen(1);
  random_su3(gen, u);
  random_matrix(gen, s);
  su3copy_m_m(u, u0);
  int32_t nacc = 7;
  su3_b2nhitupdt(0, 1, 2, nacc, u, s);
  EXPECT_EQ(nacc, 7);
  for (int k = 0; k < su3_nel; ++k) EXPECT_EQ(u[k], u0[k]);
  EXPECT_EQ(draws_since(before), 0);
}

// With two trials, lacc is set if either trial accepts, and a0 comes from the last accepted trial;
// the three alphas make sure that both-accepted and neither-accepted cases occur.
TEST(HeatBath, ProposalKeepsTheLastAcceptedTrial) {
  seed(3);
  int both = 0, none = 0;
  for (double alpha : {0.05, 0.7, 3.0}) {
    for (int n = 0; n < 300; ++n) {
      const Raset1 before = raset1;
      double a0 = 5.0;
      bool lacc = false;
      su2_a0nhit(2, alpha, a0, lacc);
      const Raset1 after = raset1;
      // Rewinds the generator so the two trials can be replayed from the same numbers.
      raset1 = before;
      const Trial t1 = replay_trial(alpha);
      const Trial t2 = replay_trial(alpha);
      ASSERT_EQ(std::memcmp(&raset1, &after, sizeof(Raset1)), 0);  // 8 draws
      EXPECT_EQ(lacc, t1.accepted || t2.accepted);
      EXPECT_EQ(a0, t2.accepted ? t2.a0 : t1.accepted ? t1.a0 : 5.0);
      both += t1.accepted && t2.accepted;
      none += !t1.accepted && !t2.accepted;
    }
  }
  EXPECT_GT(both, 0);
  EXPECT_GT(none, 0);
}

// Two trials of four draws each, plus two direction draws once any trial accepts.
TEST(HeatBath, TwoTrialsDrawEightOrTen) {
  seed(4);
  std::mt19937_64 gen(2);
  int accepted = 0, rejected = 0;
  for (int n = 0; n < 400; ++n) {
    double u[su3_nel], s[su3_nel], u0[su3_nel];
    random_su3(gen, u);
    random_matrix(gen, s);
    // Scales s by 1 + f: n = 0 gives f = -1, a zero staple; n = 50 gives half of the staple.
    su3addb_m_m(s, s, 0.01 * (n % 100) - 1.0);  // staple sizes from 0 up to 1
    su3copy_m_m(u, u0);
    const Raset1 before = raset1;
    // Starting from 41 shows that acceptance adds one to the count rather than setting it.
    int32_t nacc = 41;
    su3_b2nhitupdt(2, 3, 1, nacc, u, s);
    const int draws = draws_since(before);
    if (nacc == 42) {
      EXPECT_EQ(draws, 10);
      ++accepted;
    } else {
      EXPECT_EQ(nacc, 41);
      EXPECT_EQ(draws, 8);
      for (int k = 0; k < su3_nel; ++k) EXPECT_EQ(u[k], u0[k]);
      ++rejected;
    }
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
}

// For identity u and s, the projection of block (1, 2) is (1, 0, 0, 0), so k = 1, alpha = 2/3, r
// is the identity and the new link is x itself.
TEST(HeatBath, IdentityLinkAndStapleGiveX) {
  seed(5);
  int accepted = 0;
  for (int n = 0; n < 20; ++n) {
    double u[su3_nel], s[su3_nel];
    su3init1(u);
    su3init1(s);
    const Raset1 before = raset1;
    int32_t nacc = 0;
    su3_b2nhitupdt(1, 1, 2, nacc, u, s);
    const Raset1 after = raset1;
    raset1 = before;
    const Trial t = replay_trial(0.6666666666666666);
    ASSERT_EQ(t.accepted, nacc == 1);
    if (!t.accepted) {
      // After a rejection the generator is put back to its state after the call, so the next round
      // continues the same sequence.
      raset1 = after;
      continue;
    }
    ++accepted;
    const double c = 2.0 * rmafun() - 1.0;
    const double phi = two_pi * rmafun();
    const double rho = std::sqrt(1.0 - t.a0 * t.a0);
    const double tt = std::sqrt(1.0 - c * c);
    double x[su3_nel];
    su3init1(x);
    // Index 0 is Re(1,1), 9 is Im(1,1), 1 and 10 are (1,2), 3 and 12 are (2,1), and 4 and 13 are
    // (2,2).
    x[0] = t.a0;
    x[9] = rho * c;
    x[1] = rho * tt * std::sin(phi);
    x[10] = rho * tt * std::cos(phi);
    x[3] = -x[1];
    x[12] = x[10];
    x[4] = t.a0;
    x[13] = -x[9];
    for (int k = 0; k < su3_nel; ++k) EXPECT_EQ(u[k], x[k]) << k;
    ASSERT_EQ(std::memcmp(&raset1, &after, sizeof(Raset1)), 0);
  }
  EXPECT_GT(accepted, 0);
}

// Each of the six ordered subgroups is checked against the complex-matrix rebuild, for accepted
// and for rejected trials alike.
TEST(HeatBath, EverySubgroupUpdatesAsWritten) {
  seed(6);
  std::mt19937_64 gen(3);
  for (const Subgroup& g : subgroups) {
    int accepted = 0;
    for (int n = 0; n < 30; ++n) {
      double u[su3_nel], s[su3_nel];
      random_su3(gen, u);
      random_matrix(gen, s);
      const Cmat cu = to_cmat(u), cs = to_cmat(s);
      const Raset1 before = raset1;
      int32_t nacc = 0;
      su3_b2nhitupdt(1, g.i, g.j, nacc, u, s);
      const Raset1 after = raset1;
      raset1 = before;
      const Expected e = replay_update(cu, cs, g.i, g.j);
      ASSERT_EQ(std::memcmp(&raset1, &after, sizeof(Raset1)), 0);
      ASSERT_EQ(e.accepted, nacc == 1);
      EXPECT_LT(max_diff(to_cmat(u), e.u), 1e-13) << g.i << g.j;
      if (!e.accepted) continue;
      ++accepted;
      // The heat bath sets the block's projection to k times the new element:
      // its w0 becomes k a0 and its length stays k.
      const auto w_old = projection(cmul(cu, cs), g.i, g.j);
      const auto w_new = projection(cmul(to_cmat(u), cs), g.i, g.j);
      EXPECT_NEAR(w_new[0], norm4(w_old) * e.a0, 1e-12);
      EXPECT_NEAR(norm4(w_new), norm4(w_old), 1e-12);
    }
    EXPECT_GT(accepted, 0) << g.i << g.j;
  }
}

TEST(HeatBath, ExchangedSubgroupDiffers) {
  std::mt19937_64 gen(4);
  double u[su3_nel], s[su3_nel], u31[su3_nel], u13[su3_nel];
  random_su3(gen, u);
  random_matrix(gen, s);
  seed(7);
  // (3,1) and (1,3) share k, so the same numbers accept in both.
  int32_t nacc31 = 0, nacc13 = 0;
  Raset1 start{};
  for (int n = 0; n < 50 && nacc31 == 0; ++n) {
    // nacc31 changes only on acceptance, so the loop stops right after the accepting attempt, with
    // start holding the state that attempt began from.
    start = raset1;
    su3copy_m_m(u, u31);
    su3_b2nhitupdt(1, 3, 1, nacc31, u31, s);
  }
  ASSERT_EQ(nacc31, 1);
  raset1 = start;
  su3copy_m_m(u, u13);
  su3_b2nhitupdt(1, 1, 3, nacc13, u13, s);
  ASSERT_EQ(nacc13, 1);
  // Because w2 and w3 change sign, the same numbers lead to clearly different links.
  EXPECT_GT(max_diff(to_cmat(u31), to_cmat(u13)), 1e-3);
}

TEST(HeatBath, LinkStaysInSu3) {
  seed(8);
  std::mt19937_64 gen(5);
  double u[su3_nel], s[su3_nel];
  random_su3(gen, u);
  int32_t nacc = 0;
  for (int n = 0; n < 3000; ++n) {
    random_matrix(gen, s);
    const Subgroup& g = subgroups[n % 3];
    // Only the first three subgroups are used, in turn, over many updates; the accumulated
    // rounding must keep u unitary with determinant 1.
    su3_b2nhitupdt(nhit, g.i, g.j, nacc, u, s);
  }
  EXPECT_GT(nacc, 0);
  EXPECT_LT(unitarity_error(u), 1e-12);
  EXPECT_LT(std::abs(det(to_cmat(u)) - 1.0), 1e-12);
}

// A zero staple gives k = 0 and so alpha = 0, which the trial always rejects after exactly its
// four draws.
TEST(HeatBath, VanishingStapleIsRejected) {
  seed(9);
  std::mt19937_64 gen(6);
  double u[su3_nel], s[su3_nel], u0[su3_nel];
  random_su3(gen, u);
  su3init0(s);
  su3copy_m_m(u, u0);
  const Raset1 before = raset1;
  int32_t nacc = 0;
  su3_b2nhitupdt(1, 2, 3, nacc, u, s);
  EXPECT_EQ(nacc, 0);
  EXPECT_EQ(draws_since(before), 4);
  for (int k = 0; k < su3_nel; ++k) EXPECT_EQ(u[k], u0[k]);
}

// Accepted a0 has the density sqrt(1 - a0^2) exp(alpha a0), whose mean is
// I2(alpha) / I1(alpha).
TEST(HeatBath, AcceptedA0HasTheHeatBathMean) {
  seed(10);
  for (double alpha : {0.5, 2.0, 8.0}) {
    double sum = 0.0;
    int n = 0;
    for (int trial = 0; trial < 200000; ++trial) {
      double a0 = 0.0;
      bool lacc = false;
      su2_a0nhit(1, alpha, a0, lacc);
      if (!lacc) continue;
      // a0 = 1 - d; the check shows that every accepted value lies in [-1, 1].
      EXPECT_TRUE(a0 >= -1.0 && a0 <= 1.0);
      sum += a0;
      ++n;
    }
    const double mean = std::cyl_bessel_i(2.0, alpha) / std::cyl_bessel_i(1.0, alpha);
    EXPECT_NEAR(sum / n, mean, 0.01) << alpha;
  }
}

// Expected bits from a separate computation in the prescribed order, with
// correctly rounded log and cos: the fresh start's state of rank 0 after its
// one draw, whose next four numbers times 2^24 are 16187443, 14813785,
// 7054599 and 8319089; the trial is accepted.
TEST(HeatBath, ProposalBitsFromAFixedState) {
  seed(0);
  double xr = 0.0;
  // Takes the one draw after the fresh start, which brings the generator to the state the expected
  // bits were computed from.
  ranmar(xr);
  double a0 = 5.0;
  bool lacc = false;
  su2_a0nhit(1, 7.5, a0, lacc);
  EXPECT_TRUE(lacc);
  EXPECT_EQ(a0, 0x1.7ae29044afdacp-2);
}

// The update touches only the two rows and columns of its block; it must
// still give, bit for bit, what the full products of X R u give.
TEST(HeatBath, BlockUpdateHasTheFullProductsBits) {
  // Both versions run from the same generator state, and their draw counts, acceptance and all 18
  // doubles must match exactly.
  seed(11);
  std::mt19937_64 gen(7);
  for (const Subgroup& g : subgroups) {
    int accepted = 0;
    for (int n = 0; n < 200; ++n) {
      double u[su3_nel], s[su3_nel], ref[su3_nel];
      random_su3(gen, u);
      random_matrix(gen, s);
      su3copy_m_m(u, ref);
      const Raset1 before = raset1;
      int32_t nacc = 0, nacc_ref = 0;
      su3_b2nhitupdt(1, g.i, g.j, nacc, u, s);
      const Raset1 after = raset1;
      raset1 = before;
      full_product_update(g.i, g.j, nacc_ref, ref, s);
      ASSERT_EQ(std::memcmp(&raset1, &after, sizeof(Raset1)), 0);
      ASSERT_EQ(nacc, nacc_ref);
      for (int k = 0; k < su3_nel; ++k) ASSERT_EQ(u[k], ref[k]) << g.i << g.j << " element " << k;
      accepted += nacc;
    }
    EXPECT_GT(accepted, 0) << g.i << g.j;
  }
}
