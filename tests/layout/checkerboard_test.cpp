// Tests of the checkerboard numbering, the own-slot pointers, the face lists
// and the stops of their construction.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "layout/layout_fixture.h"

namespace {

// Local coordinate id (1..4) of site is of the 4x4x4x4 block.
int32_t coordinate(int32_t is, int32_t id) {
  // Counts from zero with direction 1 fastest: for is = 6 and id = 2, r = 5, one division gives 1,
  // and 1 % 4 = 1.
  int32_t r = is - 1;
  for (int32_t k = 1; k < id; ++k) r /= 4;
  return r % 4;
}

// Gathers entries 1..len of column id, so a prefix of a face list can be compared with a short
// literal.
std::vector<int32_t> column(const FaceList& list, int32_t id, int32_t len = mscb) {
  std::vector<int32_t> v;
  for (int32_t n = 1; n <= len; ++n) v.push_back(list(n, id));
  return v;
}

using V = std::vector<int32_t>;

}  // namespace

// Parity 1 holds the sites with even coordinate sum: site 6 is (1,1,0,0) and takes slot 3.
TEST(Checkerboard, NumberingOfBothParities) {
  PbcTable pbc[4];
  build_checkerboard(pbc);
  const V first1 = {1, 3, 6, 8, 9, 11, 14, 16};
  const V first2 = {2, 4, 5, 7, 10, 12, 13, 15};
  for (int32_t c = 1; c <= 8; ++c) {
    EXPECT_EQ(cblat.isite1(c), first1[c - 1]);
    EXPECT_EQ(cblat.isite2(c), first2[c - 1]);
  }
  // Each pair of consecutive sites 2c-1, 2c is split between the two parities at the same slot c.
  for (int32_t c = 1; c <= msc; ++c) {
    EXPECT_EQ(std::set<int32_t>({cblat.isite1(c), cblat.isite2(c)}),
              std::set<int32_t>({2 * c - 1, 2 * c}));
  }
  EXPECT_EQ(cblat.isite2(128), 256 - 1);
  EXPECT_EQ(cblat.isite1(128), 256);
}

TEST(Checkerboard, FaceListsStartAsListed) {
  PbcTable pbc[4];
  build_checkerboard(pbc);
  EXPECT_EQ(column(cblat.ipfb1, 1, 8), (V{4, 8, 10, 14, 20, 24, 26, 30}));
  EXPECT_EQ(column(cblat.ipbb1, 1, 8), (V{1, 5, 11, 15, 17, 21, 27, 31}));
  EXPECT_EQ(column(cblat.ipfb1, 2, 8), (V{7, 8, 15, 16, 23, 24, 31, 32}));
  EXPECT_EQ(column(cblat.ipfb1, 3, 9), (V{25, 26, 27, 28, 29, 30, 31, 32, 57}));
  EXPECT_EQ(column(cblat.ipbb1, 3, 8), (V{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(column(cblat.ipfb2, 1, 4), (V{2, 6, 12, 16}));
  // Beyond direction 1, both parities are expected to give identical slot lists.
  for (int32_t id = 2; id <= ndmpi; ++id) {
    EXPECT_EQ(column(cblat.ipfb2, id), column(cblat.ipfb1, id));
    EXPECT_EQ(column(cblat.ipbb2, id), column(cblat.ipbb1, id));
  }
}

// Each list must be exactly the ascending own sites of its parity on its face.
TEST(Checkerboard, FaceListsHoldTheWholeFaceInAscendingOrder) {
  PbcTable pbc[4];
  build_checkerboard(pbc);
  struct Case {
    const FaceList* list;
    const F1<int32_t, msc>* isite;
    int32_t face;
  };
  const Case cases[] = {{&cblat.ipfb1, &cblat.isite1, 3},
                        {&cblat.ipfb2, &cblat.isite2, 3},
                        {&cblat.ipbb1, &cblat.isite1, 0},
                        {&cblat.ipbb2, &cblat.isite2, 0}};
  for (const Case& c : cases) {
    for (int32_t id = 1; id <= ndmpi; ++id) {
      for (int32_t n = 1; n <= mscb; ++n) {
        const int32_t isc = (*c.list)(n, id);
        ASSERT_GE(isc, 1);
        ASSERT_LE(isc, msc);
        EXPECT_EQ(coordinate((*c.isite)(isc), id), c.face);
        if (n > 1) {
          EXPECT_GT(isc, (*c.list)(n - 1, id));
        }
      }
    }
  }
}

// For site 1, the split directions 1..3 lead backward into copy slots above 128, while direction 4
// wraps inside the block to site 193, slot 97.
TEST(Checkerboard, PointerRowsOfCornerSites) {
  PbcTable pbc[4];
  build_checkerboard(pbc);
  struct Row {
    const SlotTable* ipf;
    const SlotTable* ipb;
    int32_t isc;
    V f, b;
  };
  const Row rows[] = {
      {&cblat.ipf1, &cblat.ipb1, 1, {1, 3, 9, 33}, {129, 161, 193, 97}},    // site 1
      {&cblat.ipf1, &cblat.ipb1, 128, {256, 288, 320, 32}, {128, 126, 120, 96}},  // site 256
      {&cblat.ipf2, &cblat.ipb2, 2, {225, 4, 10, 34}, {2, 162, 194, 98}},   // site 4
  };
  for (const Row& r : rows) {
    for (int32_t mu = 1; mu <= nd; ++mu) {
      EXPECT_EQ((*r.ipf)(mu, r.isc), r.f[mu - 1]) << "isc " << r.isc << " mu " << mu;
      EXPECT_EQ((*r.ipb)(mu, r.isc), r.b[mu - 1]) << "isc " << r.isc << " mu " << mu;
    }
  }
}

// The periodic copies keep the in-block partners that the rerouting replaced.
TEST(Checkerboard, PeriodicCopiesAndUnsetCopyRows) {
  // pbc[t] pairs with own[t] in the order ipf1, ipf2, ipb1, ipb2; every pbc entry stays an own
  // slot.
  PbcTable pbc[4];
  build_checkerboard(pbc);
  for (int32_t id = 1; id <= ndmpi; ++id) {
    EXPECT_EQ(pbc[2](id, 1), (V{2, 7, 25})[id - 1]);
    EXPECT_EQ(pbc[0](id, 128), (V{127, 122, 104})[id - 1]);
  }
  const SlotTable* own[] = {&cblat.ipf1, &cblat.ipf2, &cblat.ipb1, &cblat.ipb2};
  for (int32_t t = 0; t < 4; ++t) {
    for (int32_t isc = 1; isc <= msc; ++isc) {
      for (int32_t id = 1; id <= ndmpi; ++id) {
        const int32_t entry = (*own[t])(id, isc);
        // Entries above msc were rerouted to copy slots, so only the others must equal the
        // periodic partner.
        if (entry <= msc) {
          EXPECT_EQ(entry, pbc[t](id, isc));
        }
        EXPECT_GE(pbc[t](id, isc), 1);
        EXPECT_LE(pbc[t](id, isc), msc);
      }
    }
    // After build_checkerboard alone, the copy rows have not been filled yet and must still read
    // -1.
    for (int32_t s = msc + 1; s <= nptr; ++s) {
      for (int32_t mu = 1; mu <= nd; ++mu) EXPECT_EQ((*own[t])(mu, s), -1);
    }
  }
}

// Site 65 has time coordinate 64 / 64 = 1, which is not a multiple of the 2 set in nla(nd).
TEST(CheckerboardDeathTest, CpointerStopsWhenTimeIsNoMultipleOfNltau) {
  cblat = Cblat{};
  cblat.nla(nd) = 2;
  F1<int32_t, ms> iscmap{};
  int32_t ix[nd];
  EXPECT_EXIT(cpointer(65, iscmap, ix), testing::ExitedWithCode(1),
              "^cpointer: error in ix/nla\\.\n$");
}

TEST(CheckerboardDeathTest, CbpointerStopsOnTheThirtyThirdFaceEntry) {
  struct Case {
    int32_t ic, is, counter;
    const char* text;
  };
  // Each case names a site on the matching face and parity: site 8 is (3,1,0,0) with parity 1 on
  // the upper face of direction 1, and site 2 is (1,0,0,0) with parity 2 on the lower face of
  // direction 2.
  const Case cases[] = {{1, 8, 0, "^cbpointer: ipfbcnt1\\.\n$"},
                        {2, 4, 1, "^cbpointer: ipfbcnt2\\.\n$"},
                        {1, 1, 2, "^cbpointer: ipbbcnt1\\.\n$"},
                        {2, 2, 3, "^cbpointer: ipbbcnt2\\.\n$"}};
  cblat = Cblat{};
  const F1<int32_t, ms> iscmap{};
  const PbcTable pbc{};
  int32_t ix[nd];
  for (const Case& c : cases) {
    F1<int32_t, ndmpi> counts[4] = {};
    // Only the counter under test starts full at mscb, so the first entry it would add is the one
    // that triggers the stop.
    counts[c.counter].fill(mscb);
    EXPECT_EXIT(cbpointer(c.ic, c.is, ix, iscmap, pbc, pbc, pbc, pbc, counts[0], counts[1],
                          counts[2], counts[3]),
                testing::ExitedWithCode(1), c.text);
  }
}
