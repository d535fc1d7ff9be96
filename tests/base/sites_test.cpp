// Tests of the site numbering, parities and periodic neighbour tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/sites.h"

namespace {

// Death tests match the error stream only; sending the console there too
// lets one regex check the message line and the stop text.
void console_to_stderr() {
  // Flushing first makes console text written before the redirection reach the real stdout instead
  // of mixing into the error stream after dup2.
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

const int32_t nla333[3] = {3, 3, 3};
const int32_t nla4444[4] = {4, 4, 4, 4};

// Neighbour tables with nd entries per site and the direction varying fastest; f and b take the
// 1-based direction and site, so with nd = 3, f(2, 4) reads ipf[10].
struct Tables {
  std::vector<int32_t> ipf, ipb;
  int32_t nd;
  int32_t f(int32_t id, int32_t is) const { return ipf[(is - 1) * nd + id - 1]; }
  int32_t b(int32_t id, int32_t is) const { return ipb[(is - 1) * nd + id - 1]; }
};

Tables build(const int32_t* nla, int32_t nd) {
  int32_t ns = nsfun(nla, nd);
  // Both tables start at -1, so any entry lat_init leaves unwritten fails the tests instead of
  // passing as a plausible site number.
  Tables t{std::vector<int32_t>(ns * nd, -1), std::vector<int32_t>(ns * nd, -1), nd};
  std::vector<int32_t> ix(nd);
  lat_init(ns, nd, t.ipf.data(), t.ipb.data(), nla, ix.data());
  return t;
}

}  // namespace

TEST(Sites, CornersOfTheLattice) {
  const int32_t zero[4] = {0, 0, 0, 0};
  const int32_t top[4] = {3, 3, 3, 3};
  EXPECT_EQ(isfun(zero, nla4444, 4), 1);
  // With extents 4 the strides are 1, 4, 16 and 64, so (3,3,3,3) gives 1 + 3 + 12 + 48 + 192 =
  // 256.
  EXPECT_EQ(isfun(top, nla4444, 4), 256);
  const int32_t nla[3] = {2, 5, 3};
  const int32_t top3[3] = {1, 4, 2};
  // Strides 1, 2 and 10 give 1 + 1 + 8 + 20 = 30, which is also the site count.
  EXPECT_EQ(isfun(top3, nla, 3), 30);
  EXPECT_EQ(nsfun(nla, 3), 30);
}

TEST(Sites, ZeroDimensions) {
  int32_t ix[1] = {77};
  // With no dimensions there is one site and ix is never read or written.
  EXPECT_EQ(isfun(ix, nla333, 0), 1);
  EXPECT_EQ(nsfun(nla333, 0), 1);
  EXPECT_EQ(istoic(5, nla333, 0, ix), 1);
  ixcor(ix, nla333, 5, 0);
  EXPECT_EQ(ix[0], 77);  // nothing written
}

TEST(Sites, IxcorInvertsIsfunBeyondTheLattice) {
  const int32_t nla[4] = {2, 3, 1, 4};
  const int32_t n = nsfun(nla, 4);
  // Runs to five times the site count: only the first three coordinates wrap, while the last keeps
  // growing with stride 2 * 3 * 1 = 6.
  for (int32_t is = 1; is <= 5 * n; ++is) {
    int32_t ix[4];
    ixcor(ix, nla, is, 4);
    EXPECT_EQ(isfun(ix, nla, 4), is);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(ix[k], 0);
      EXPECT_LT(ix[k], nla[k]);
    }
    if (is <= n) {
      EXPECT_LT(ix[3], nla[3]);
    }
    EXPECT_EQ(ix[3], (is - 1) / 6);
  }
}

TEST(Sites, LastCoordinateNotReduced) {
  struct Case {
    int32_t is;
    int32_t ix[3];
  };
  // On 3x3x3, site 55 gives r = 54 = 0 + 0 * 3 + 6 * 9, so the last coordinate is 6, past its
  // extent of 3.
  const Case cases[] = {{28, {0, 0, 3}}, {54, {2, 2, 5}}, {55, {0, 0, 6}}, {19, {0, 0, 2}}};
  for (const Case& c : cases) {
    int32_t ix[3];
    ixcor(ix, nla333, c.is, 3);
    EXPECT_EQ(ix[0], c.ix[0]) << c.is;
    EXPECT_EQ(ix[1], c.ix[1]) << c.is;
    EXPECT_EQ(ix[2], c.ix[2]) << c.is;
  }
}

TEST(Sites, ParitiesOnTheBlock) {
  // Parity 1 is an even coordinate sum: site 5 is (0,1,0,0), which is odd, and site 9 is
  // (0,2,0,0), which is even.
  const int32_t expected[9] = {1, 2, 1, 2, 2, 1, 2, 1, 1};
  for (int32_t is = 1; is <= 9; ++is) {
    int32_t ix[4];
    EXPECT_EQ(istoic(is, nla4444, 4, ix), expected[is - 1]) << is;
    EXPECT_EQ(isfun(ix, nla4444, 4), is);  // ix holds the coordinates
  }
  int n1 = 0;
  for (int32_t is = 1; is <= 256; ++is) {
    int32_t ix[4];
    n1 += istoic(is, nla4444, 4, ix) == 1;
  }
  EXPECT_EQ(n1, 128);
}

TEST(Sites, NeighboursOfTheProcessTorus) {
  struct Case {
    int32_t is;
    int32_t fwd[3];
    int32_t bwd[3];
  };
  // Site 1 wraps backward to the far face: 3, 7 and 19 are coordinate 2 in directions 1, 2 and 3.
  const Case cases[] = {
      {1, {2, 4, 10}, {3, 7, 19}}, {19, {20, 22, 1}, {21, 25, 10}}, {27, {25, 21, 9}, {26, 24, 18}}};
  const Tables t = build(nla333, 3);
  for (const Case& c : cases) {
    for (int32_t id = 1; id <= 3; ++id) {
      EXPECT_EQ(t.f(id, c.is), c.fwd[id - 1]) << c.is << " " << id;
      EXPECT_EQ(t.b(id, c.is), c.bwd[id - 1]) << c.is << " " << id;
    }
  }
}

TEST(Sites, ForwardThenBackwardReturns) {
  const int32_t nla5[5] = {4, 3, 1, 2, 5};
  const struct {
    const int32_t* nla;
    int32_t nd;
  } lattices[] = {{nla333, 3}, {nla4444, 4}, {nla5, 5}};
  for (const auto& l : lattices) {
    const Tables t = build(l.nla, l.nd);
    const int32_t ns = nsfun(l.nla, l.nd);
    for (int32_t is = 1; is <= ns; ++is) {
      for (int32_t id = 1; id <= l.nd; ++id) {
        EXPECT_EQ(t.b(id, t.f(id, is)), is);
        EXPECT_EQ(t.f(id, t.b(id, is)), is);
      }
    }
  }
}

// Extent 1 makes a site its own neighbour, and extent 2 makes the forward and backward neighbours
// coincide.
TEST(Sites, ExtentsOneAndTwo) {
  const int32_t nla[3] = {1, 2, 3};
  const Tables t = build(nla, 3);
  for (int32_t is = 1; is <= 6; ++is) {
    EXPECT_EQ(t.f(1, is), is);
    EXPECT_EQ(t.b(1, is), is);
    EXPECT_EQ(t.f(2, is), t.b(2, is));
    EXPECT_NE(t.f(2, is), is);
    EXPECT_NE(t.f(3, is), t.b(3, is));
  }
}

TEST(SitesDeathTest, LatInitMismatchStops) {
  const int32_t nla5[5] = {1, 2, 1, 1, 2};
  const struct {
    int32_t ns, nd;
    const int32_t* nla;
    const char* line;
  } cases[] = {{26, 3, nla333, "3 +26 +3 +3[[:space:]]+3"},
               {5, 5, nla5, "5 +5 +1 +2[[:space:]]+1[[:space:]]+1[[:space:]]+2"}};
  for (const auto& c : cases) {
    // 128 entries cover the 78 and 25 entries that ns * nd asks for in the two cases.
    int32_t ipf[128], ipb[128], ix[5];
    EXPECT_EXIT(
        {
          console_to_stderr();
          lat_init(c.ns, c.nd, ipf, ipb, c.nla, ix);
        },
        testing::ExitedWithCode(1),
        std::string("lat_init: nd,ns,nla: +") + c.line + "\n.*lat_init: ns-nla mismatch!");
  }
}
