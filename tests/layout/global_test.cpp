// Tests of the global site numbers and the lowest-momentum Fourier component.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/global.h"
#include "layout/layout_fixture.h"

namespace {

// Real and imaginary parts of one Fourier component, as fourierk1mpi returns them.
struct Fourier {
  double re, im;
};

Fourier fourier_of(bool lglob, int32_t ndimf, int32_t my_id, const double* fr, const double* fi) {
  // Both parts start at -7, far from any expected value, so a call that leaves an output unwritten
  // fails the checks.
  Fourier f{-7.0, -7.0};
  // The extents come from cblat.nla_full, so build_process_lattice must have run before this call.
  fourierk1mpi(iuo, lglob, cblat.nla_full.data(), ndimf, nslice, my_id, fr, fi, f.re, f.im);
  return f;
}

}  // namespace

TEST(Global, SiteNumbersOfBothCopies) {
  build_process_lattice();
  struct Case {
    int32_t is, my_id, isg;
  };
  // Each triple is a local site, a rank and the global site number; site 64 of rank 26 gives 1728
  // and site 1 of rank 27 gives 1729, so the numbering continues across that rank boundary.
  const Case cases[] = {{1, 0, 1},       {64, 0, 472},     {64, 26, 1728},
                        {1, 27, 1729},   {1, 53, 2985},    {64, 53, 3456},
                        {256, 0, 3*1728 + 472}};
  for (const Case& c : cases) EXPECT_EQ(isglobal(c.is, c.my_id), c.isg) << c.is << ", " << c.my_id;
}

TEST(Global, FourierOfAConstantLoopOnEveryRank) {
  build_process_lattice();
  double plre[nslice], plim[nslice];
  for (int32_t is = 0; is < nslice; ++is) {
    plre[is] = 1.0;
    plim[is] = 0.0;
  }
  const double r3 = std::sqrt(3.0);
  const Fourier expected[3] = {{(3 + r3) / 8, (3 + r3) / 8},
                               {-(3 + 2 * r3) / 8, r3 / 8},
                               {r3 / 8, -(3 + 2 * r3) / 8}};
  // The phase offset is 4*(my_id/9) planes out of 12 (see the sum in the order test), so each
  // third group of nine ranks repeats the same phases and only (my_id/9)%3 selects the expected
  // value.
  for (int32_t my_id = 0; my_id < mstot; ++my_id) {
    const Fourier f = fourier_of(true, 3, my_id, plre, plim);
    const Fourier& e = expected[(my_id / 9) % 3];
    EXPECT_NEAR(f.re, e.re, 1e-15) << "rank " << my_id;
    EXPECT_NEAR(f.im, e.im, 1e-15) << "rank " << my_id;
  }
}

// Without global numbers every phase is 0: the plain average, summed in entry order.
TEST(Global, FourierWithoutGlobalNumbersIsThePlainAverage) {
  build_process_lattice();
  double fr[nslice], fi[nslice];
  double sr = 0.0, si = 0.0;
  for (int32_t is = 0; is < nslice; ++is) {
    // Uneven values, so a wrong weight or a dropped entry changes the sum.
    fr[is] = std::sin(0.7 * is + 0.1) * (is + 1);
    fi[is] = std::cos(1.3 * is) / (is + 2);
    sr += fr[is];
    si += fi[is];
  }
  // Rank 41 would have nonzero phases with global numbers, so the result shows that lglob false
  // ignores them.
  const Fourier f = fourier_of(false, 3, 41, fr, fi);
  EXPECT_EQ(f.re, sr / nslice);
  EXPECT_EQ(f.im, si / nslice);
}

// Runs are compared bit for bit, so the sum must keep its order of operations:
// phase = (X3/12) 2 pi, not reduced on copy 2, and the real and imaginary
// parts accumulated exactly as written below.
TEST(Global, FourierSumKeepsItsOrderOfOperations) {
  build_process_lattice();
  double fr[nslice], fi[nslice];
  for (int32_t is = 0; is < nslice; ++is) {
    fr[is] = std::sin(0.9 * is + 0.3);
    fi[is] = std::cos(0.4 * is - 1.0) / 3.0;
  }
  // Ranks from groups 0, 1, 2, 4 and 5 of nine; in groups 4 and 5 x3 is 16 or more, so the phase
  // passes 2 pi and its unreduced value is tested.
  for (int32_t my_id : {0, 13, 26, 40, 53}) {
    double sr = 0.0, si = 0.0;
    for (int32_t is = 1; is <= nslice; ++is) {
      // Sixteen consecutive local entries share one x3 plane, and each group of nine ranks shifts
      // x3 by four; e.g. is = 17 on rank 13 gives 1 + 4 = 5.
      const int32_t x3 = (is - 1) / 16 + 4 * (my_id / 9);
      const double phase = static_cast<double>(x3) / 12.0 * two_pi;
      const double s = std::sin(phase), c = std::cos(phase);
      sr = (c * fr[is - 1] + sr) - s * fi[is - 1];
      si = c * fi[is - 1] + (s * fr[is - 1] + si);
    }
    const Fourier f = fourier_of(true, 3, my_id, fr, fi);
    // Exact equality: any reordering of the sums above changes the last bits.
    EXPECT_EQ(f.re, sr / nslice) << "rank " << my_id;
    EXPECT_EQ(f.im, si / nslice) << "rank " << my_id;
  }
}

TEST(GlobalDeathTest, FourierNeedsThreeDimensions) {
  build_process_lattice();
  double fr[nslice] = {}, fi[nslice] = {};
  // With ndimf 2 the routine must exit with code 1 after writing exactly this line to stderr.
  EXPECT_EXIT(fourier_of(true, 2, 0, fr, fi), testing::ExitedWithCode(1),
              "^fourierk1: ndimf\\.ne\\.3\\.\n$");
}
