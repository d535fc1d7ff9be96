// Tests of the start configuration of the link arrays.
#include <gtest/gtest.h>

#include <vector>

#include "base/constants.h"
#include "base/ranmar.h"
#include "su3/start.h"
#include "su3/su3.h"
#include "su3_testing.h"

using namespace su3test;

namespace {

// The number of link directions; each direction holds nmat matrix slots.
constexpr int32_t ndir = 4;
// A sentinel that fills both arrays, so that any slot the start does not write still reads this
// value.
constexpr double untouched = 7.25;

struct Links {
  std::vector<double> ua, ub;
  Links() : ua(su3_nel * nmat * ndir, untouched), ub(su3_nel * nmat * ndir, untouched) {}
  // Matrix for slot s and direction mu, both counted from 1, with the direction outer. For
  // example, s = 2 and mu = 1 start at offset 18.
  double* a(int s, int mu) { return ua.data() + su3_nel * ((s - 1) + nmat * (mu - 1)); }
  double* b(int s, int mu) { return ub.data() + su3_nel * ((s - 1) + nmat * (mu - 1)); }
  void start(int32_t nset, int32_t istart) {
    csu3_start(ua.data(), ub.data(), su3_nel, nmat, ndir, nset, istart);
  }
};

// Checks that slots first_slot through nmat still hold the sentinel in every direction of both
// arrays.
void expect_untouched(Links& l, int first_slot) {
  for (int mu = 1; mu <= ndir; ++mu) {
    for (int s = first_slot; s <= nmat; ++s) {
      for (int k = 0; k < su3_nel; ++k) {
        ASSERT_EQ(l.a(s, mu)[k], untouched) << s << " " << mu;
        ASSERT_EQ(l.b(s, mu)[k], untouched) << s << " " << mu;
      }
    }
  }
}

}  // namespace

TEST(Start, OrderedStartSetsOwnSlotsToIdentity) {
  rmaset(-6, 11, 1, 0, "no file");
  const Raset1 before = raset1;
  Links l;
  l.start(msc, 1);
  for (int mu = 1; mu <= ndir; ++mu) {
    for (int s = 1; s <= msc; ++s) {
      for (int k = 0; k < su3_nel; ++k) {
        // Elements 0, 4 and 8 are the real diagonal; every other element, the imaginary parts
        // included, must be zero.
        const double one = (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0;
        ASSERT_EQ(l.a(s, mu)[k], one);
        ASSERT_EQ(l.b(s, mu)[k], one);
      }
    }
  }
  expect_untouched(l, msc + 1);
  EXPECT_EQ(draws_since(before), 0);
}

TEST(Start, RandomStartAlternatesDrawsAndReunitarises) {
  rmaset(-6, 11, 1, 3, "no file");
  const Raset1 before = raset1;
  Links l;
  l.start(msc, 2);
  EXPECT_EQ(draws_since(before), 2 * su3_nel * ndir * msc);
  // 2 draws × 18 doubles × 4 directions × msc slots = 18432, which fixes msc at 128.
  EXPECT_EQ(2 * su3_nel * ndir * msc, 18432);
  expect_untouched(l, msc + 1);

  // Rebuild every matrix from the same numbers: slot outer, direction inner,
  // one draw per double alternating between ua and ub.
  const Raset1 after = raset1;
  raset1 = before;
  for (int s = 1; s <= msc; ++s) {
    for (int mu = 1; mu <= ndir; ++mu) {
      double a[su3_nel], b[su3_nel];
      for (int k = 0; k < su3_nel; ++k) {
        a[k] = 2.0 * rmafun() - 1.0;
        b[k] = 2.0 * rmafun() - 1.0;
      }
      su3reunit(a);
      su3reunit(b);
      for (int k = 0; k < su3_nel; ++k) {
        ASSERT_EQ(l.a(s, mu)[k], a[k]) << s << " " << mu << " " << k;
        ASSERT_EQ(l.b(s, mu)[k], b[k]) << s << " " << mu << " " << k;
      }
    }
  }
  raset1 = after;
  for (int mu = 1; mu <= ndir; ++mu) {
    for (int s = 1; s <= msc; ++s) {
      ASSERT_LT(unitarity_error(l.a(s, mu)), 1e-14);
      ASSERT_LT(unitarity_error(l.b(s, mu)), 1e-14);
      ASSERT_LT(std::abs(det(to_cmat(l.a(s, mu))) - 1.0), 1e-14);
      ASSERT_LT(std::abs(det(to_cmat(l.b(s, mu))) - 1.0), 1e-14);
    }
  }
}

// With zero slots, neither mode writes any slot or draws any number.
TEST(Start, NoSlotsSetNothing) {
  rmaset(-6, 11, 1, 4, "no file");
  const Raset1 before = raset1;
  for (int32_t istart : {1, 2}) {
    Links l;
    l.start(0, istart);
    expect_untouched(l, 1);
  }
  EXPECT_EQ(draws_since(before), 0);
}

// Modes other than 1 and 2 must exit with code 1, printing the mode and then the stop line;
// console output is sent to the error stream so one regex can match both.
TEST(StartDeathTest, OtherModesStop) {
  for (int32_t istart : {0, 3}) {
    Links l;
    const std::string pattern = "csu3_start: istart = +" + std::to_string(istart) +
                                "  not allowed\\..*csu3_start: error\\.";
    EXPECT_EXIT(
        {
          console_to_stderr();
          l.start(msc, istart);
        },
        testing::ExitedWithCode(1), pattern);
  }
}
