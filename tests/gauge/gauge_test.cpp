// One-process tests of the routines that do not communicate: staple weights,
// the own action and the measurements, on a block whose copy slots are set
// by hand instead of by an exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "gauge/action.h"
#include "gauge/blocks.h"
#include "gauge/measure.h"
#include "gauge/staples.h"
#include "gauge_model.h"
#include "su3/su3.h"

using namespace gmodel;

namespace {

// Every slot of both arrays, copies included, the identity; every mark `mark`.
void identity_block(int mark) {
  build_layout();
  csu3_start(tevak.U1.data(), tevak.U2.data(), 18, nmat, nd, nmat, ordered_mode);
  tevak2.ba[0] = beta0;
  for (int k = 1; k <= 4; ++k) tevak2.ba[k] = beta1;
  tevak2.iba.fill(mark);
}

void expect_multiple_of_identity(const double* m, double factor) {
  double id[18];
  su3init1(id);
  for (int e = 0; e < 18; ++e) EXPECT_DOUBLE_EQ(m[e], factor * id[e]) << "element " << e;
}

void staples(int p, int k0, int mu, int isc, double* staple, double* bstaple) {
  if (p == 1) tevak_bstaple1(0, k0, mu, isc, staple, bstaple);
  else tevak_bstaple2(0, k0, mu, isc, staple, bstaple);
}

// diag(e^{i a}, e^{i b}, e^{-i(a+b)})
void diagonal_su3(double a, double b, double* d) {
  su3init0(d);
  const double phases[3] = {a, b, -(a + b)};
  for (int r = 0; r < 3; ++r) {
    d[4 * r] = std::cos(phases[r]);
    d[9 + 4 * r] = std::sin(phases[r]);
  }
}

}  // namespace

TEST(Staples, IdentityLinksGiveSixTimesTheCoupling) {
  struct Case {
    int mark;
    double coupling;
  };
  const Case cases[] = {{0, beta0}, {1, beta1}};
  double staple[18];
  double bstaple[18];
  for (const Case& c : cases) {
    identity_block(c.mark);
    for (int p = 1; p <= 2; ++p) {
      for (int mu = 1; mu <= nd; ++mu) {
        for (int isc : {1, 64, 128}) {
          staples(p, c.mark, mu, isc, staple, bstaple);
          expect_multiple_of_identity(staple, 6.0);
          expect_multiple_of_identity(bstaple, 6.0 * c.coupling);
        }
      }
    }
  }
}

TEST(Staples, OneMarkedLinkMovesOnlyItsPlaquetteToBeta1) {
  identity_block(0);
  double staple[18];
  double bstaple[18];
  const int isc = 1;
  const int mu = 1;
  // The marked link is U(x + mu, nu = 2), which lies only in the forward
  // staple of the plane (1, 2).
  tevak2.iba(cblat.ipf1(mu, isc), 2, 2) = 1;
  staples(1, 0, mu, isc, staple, bstaple);
  expect_multiple_of_identity(bstaple, 5.0 * beta0 + beta1);
  // The served link's own mark puts all six plaquettes into class >= 1.
  tevak2.iba.fill(0);
  staples(1, 1, mu, isc, staple, bstaple);
  expect_multiple_of_identity(bstaple, 6.0 * beta1);
}

// The class routine forms several links' staples at once; each must have
// the bits of the per-link routine. Random links in every slot (copies
// included) and random marks, so every product and every weight counts.
TEST(Staples, ClassRoutineHasThePerLinkBits) {
  build_layout();
  seed_generator(3);
  csu3_start(tevak.U1.data(), tevak.U2.data(), 18, nmat, nd, nmat, random_mode);
  tevak2.ba[0] = beta0;
  for (int k = 1; k <= 4; ++k) tevak2.ba[k] = beta1 + 0.25 * k;
  std::mt19937 gen(5);
  for (int32_t& m : tevak2.iba.a) m = static_cast<int32_t>(gen() % 2);
  static ClassStaples cs;
  for (int p = 1; p <= 2; ++p) {
    for (int mu = 1; mu <= nd; ++mu) {
      tevak_bstaple_class(0, p, mu, cs);
      for (int isc = 1; isc <= msc; ++isc) {
        double staple[18], bstaple[18];
        staples(p, tevak2.iba(isc, mu, p), mu, isc, staple, bstaple);
        for (int e = 0; e < 18; ++e) {
          ASSERT_EQ(cs.staple[isc - 1][e], staple[e]) << p << mu << " slot " << isc << " element " << e;
          ASSERT_EQ(cs.bstaple[isc - 1][e], bstaple[e]) << p << mu << " slot " << isc << " element " << e;
        }
      }
    }
  }
}

TEST(Action, IdentityLinksGive1536) {
  identity_block(0);
  tevak_act_mpi(false, 0);
  EXPECT_EQ(tevak.act, 1536.0);
}

TEST(Measure, IdentityLinksGiveExactlyOne) {
  identity_block(0);
  tevak_wloops_mpi(1, 0);
  tevak_ploop_mpi(1, 0);
  EXPECT_EQ(tevak.tsw1(1), 1.0);
  EXPECT_EQ(tevak.tsw2(1), 1.0);
  EXPECT_EQ(tevak.tspr(1), 1.0);
  EXPECT_EQ(tevak.tspi(1), 0.0);
  for (int is = 1; is <= nslice; ++is) {
    EXPECT_EQ(tevak.plre(is), 1.0);
    EXPECT_EQ(tevak.plim(is), 0.0);
  }
}

TEST(Measure, DiagonalTimeLinksGiveTheTraceOfTheFourthPower) {
  identity_block(0);
  double d[18];
  diagonal_su3(0.3, -1.1, d);
  for (int s = 1; s <= nmat; ++s) {
    su3copy_m_m(d, u1(s, nd));
    su3copy_m_m(d, u2(s, nd));
  }
  const std::complex<double> tr =
      (std::exp(std::complex<double>(0, 4 * 0.3)) + std::exp(std::complex<double>(0, -4 * 1.1)) +
       std::exp(std::complex<double>(0, 4 * 0.8))) / 3.0;
  tevak_ploop_mpi(1, 0);
  for (int is = 1; is <= nslice; ++is) {
    EXPECT_NEAR(tevak.plre(is), tr.real(), 1e-14);
    EXPECT_NEAR(tevak.plim(is), tr.imag(), 1e-14);
  }
  EXPECT_NEAR(tevak.tspr(1), tr.real(), 1e-14);
  EXPECT_NEAR(tevak.tspi(1), tr.imag(), 1e-14);
}

// Each loop is read here from the time links at its own spatial position,
// found by local coordinates, not through the slot tables.
TEST(Measure, PolyakovLoopOfEverySiteUsesItsOwnTimeLinks) {
  build_layout();
  seed_generator(0);
  random_start();
  tevak_ploop_mpi(1, 0);
  double sumr = 0.0;
  double sumi = 0.0;
  for (int is = 1; is <= nslice; ++is) {
    Coords x = local_coords(is);
    Cmat y{};
    for (int t = 0; t < L; ++t) {
      x[nd - 1] = t;
      const int isc = isc_of(site_number(x));
      const Cmat u = to_cmat(parity(x) == 1 ? u1(isc, nd) : u2(isc, nd));
      y = t == 0 ? u : cmul(y, u);
    }
    const std::complex<double> tr = (y[0][0] + y[1][1] + y[2][2]) / 3.0;
    EXPECT_NEAR(tevak.plre(is), tr.real(), 1e-14) << "site " << is;
    EXPECT_NEAR(tevak.plim(is), tr.imag(), 1e-14) << "site " << is;
    sumr += tr.real();
    sumi += tr.imag();
  }
  EXPECT_NEAR(tevak.tspr(1), sumr / nslice, 1e-14);
  EXPECT_NEAR(tevak.tspi(1), sumi / nslice, 1e-14);
}

TEST(Measure, TimeLinksEnterOnlyTheSpaceTimePlaquettes) {
  struct Case {
    int mu;
    bool space_changes;
  };
  const Case cases[] = {{nd, false}, {1, true}};
  double d[18];
  diagonal_su3(0.7, 0.2, d);
  const int inner = isc_of(site_number({1, 2, 1, 2}));  // parity 1, inside the block
  for (const Case& c : cases) {
    identity_block(0);
    su3copy_m_m(d, u1(inner, c.mu));
    tevak_wloops_mpi(1, 0);
    EXPECT_LT(tevak.tsw2(1), 1.0) << "mu " << c.mu;
    if (c.space_changes) EXPECT_LT(tevak.tsw1(1), 1.0);
    else EXPECT_EQ(tevak.tsw1(1), 1.0);
  }
}
