// Tests of the forward pointers of the backward copy slots, the corner slots,
// the corner lists and the error exit of the corner count.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/layout_fixture.h"

namespace {

using V = std::vector<int32_t>;

V corner_list(const CornerList& isbc, int32_t k) {
  V v;
  for (int32_t n = 1; n <= ns1fbb; ++n) v.push_back(isbc(n, k));
  return v;
}

V row(const SlotTable& t, int32_t s) {
  V v;
  for (int32_t mu = 1; mu <= nd; ++mu) v.push_back(t(mu, s));
  return v;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(CopySlots, ForwardRowsOfBackwardCopies) {
  build_layout();
  EXPECT_EQ(row(cblat.ipf1, 129), (V{3, 130, 131, 137}));
  EXPECT_EQ(row(cblat.ipf1, 130), (V{7, 337, 132, 138}));
  EXPECT_EQ(row(cblat.ipf1, 224), (V{336, 352, 104, 200}));
  EXPECT_EQ(row(cblat.ipf2, 160), (V{125, 160, 360, 136}));
}

TEST(CopySlots, CornerSitesSlotsAndLists) {
  build_layout();
  struct Case {
    int32_t parity, k;
    V corner_sites, lists;
  };
  const Case cases[] = {
      {1, 1, {10, 26, 34, 50, 74, 90, 98, 114}, {163, 167, 169, 173, 179, 183, 185, 189}},
      {1, 2, {4, 8, 34, 38, 68, 72, 98, 102}, {195, 199, 201, 205, 211, 215, 217, 221}},
      {2, 6, {25, 26, 57, 58, 89, 90, 121, 122}, {161, 162, 169, 170, 177, 178, 185, 186}},
  };
  const int32_t id1[] = {0, 1, 1, 2, 2, 3, 3};
  const int32_t id2[] = {0, 2, 3, 1, 3, 1, 2};
  for (const Case& c : cases) {
    const SlotTable& ipb_p = c.parity == 1 ? cblat.ipb1 : cblat.ipb2;
    const SlotTable& ipf_q = c.parity == 1 ? cblat.ipf2 : cblat.ipf1;
    const CornerList& isbc = c.parity == 1 ? cblat.isbc1 : cblat.isbc2;
    EXPECT_EQ(corner_list(isbc, c.k), c.lists) << "pair " << c.k;
    for (int32_t n = 1; n <= ns1fbb; ++n) {
      const int32_t b = ipb_p(id2[c.k], c.corner_sites[n - 1]);
      EXPECT_EQ(ipf_q(id1[c.k], b), slot_corner0 + ns1fbb * (c.k - 1) + n) << "pair " << c.k;
    }
  }
  const V backward_copies = {164, 168, 170, 174, 180, 184, 186, 190};
  for (int32_t n = 1; n <= ns1fbb; ++n) {
    EXPECT_EQ(cblat.ipb1(2, (V{10, 26, 34, 50, 74, 90, 98, 114})[n - 1]), backward_copies[n - 1]);
  }
  for (int32_t n = 1; n <= ns1fbb; ++n) {
    EXPECT_EQ(cblat.isbc1(n, 7), 0);
    EXPECT_EQ(cblat.isbc2(n, 7), 0);
  }
}

// cblgtpointer leaves exactly the corner entries to cblgtpnt2; afterwards every
// forward row is set, each corner slot is reached by one pointer, no copy row
// points at a forward copy and the backward rows of the copies stay -1.
TEST(CopySlots, EveryCornerSlotTargetedOnceAndNoRowLeftUnset) {
  PbcTable pbc[4];
  build_checkerboard(pbc);
  cblgtpointer(pbc[0], pbc[1], pbc[2], pbc[3], 0);
  for (const SlotTable* t : {&cblat.ipf1, &cblat.ipf2}) {
    int32_t unset = 0;
    for (int32_t s = msc + 1; s <= nptr; ++s) {
      for (int32_t mu = 1; mu <= nd; ++mu) unset += (*t)(mu, s) == -1;
    }
    EXPECT_EQ(unset, 2 * ndmpi * ns1fbb);  // exactly the corner entries are left
  }
  cblgtpnt2(pbc[0], pbc[1], pbc[2], pbc[3], 0);

  for (const SlotTable* t : {&cblat.ipf1, &cblat.ipf2}) {
    std::vector<int32_t> hits(nmat + 1, 0);
    for (int32_t s = 1; s <= nptr; ++s) {
      for (int32_t mu = 1; mu <= nd; ++mu) {
        const int32_t target = (*t)(mu, s);
        ASSERT_GE(target, 1) << "slot " << s << " mu " << mu;
        ASSERT_LE(target, nmat) << "slot " << s << " mu " << mu;
        ++hits[target];
        if (s > msc) {
          EXPECT_FALSE(target > slot_fwd0 && target <= slot_corner0) << "slot " << s;
        }
      }
    }
    for (int32_t slot = slot_corner0 + 1; slot <= nmat; ++slot) EXPECT_EQ(hits[slot], 1) << slot;
  }
  for (const SlotTable* t : {&cblat.ipb1, &cblat.ipb2}) {
    for (int32_t s = msc + 1; s <= nptr; ++s) {
      for (int32_t mu = 1; mu <= nd; ++mu) EXPECT_EQ((*t)(mu, s), -1);
    }
  }
}

// A backward copy of direction id points in id at the own lower-face site it neighbours.
TEST(CopySlots, OwnFaceDirectionLeadsBackIntoTheBlock) {
  build_layout();
  for (int32_t id = 1; id <= ndmpi; ++id) {
    for (int32_t n = 1; n <= mscb; ++n) {
      const int32_t s = slot_bwd0 + mscb * (id - 1) + n;
      EXPECT_EQ(cblat.ipb2(id, cblat.ipf1(id, s)), s);
      EXPECT_EQ(cblat.ipb1(id, cblat.ipf2(id, s)), s);
    }
  }
}

TEST(CopySlotsDeathTest, WrongCornerCountWritesConsoleAndLogAndStops) {
  struct Case {
    bool overcount;
    const char* line;
  };
  const std::string dir = testing::TempDir() + "layout_cblgtpnt2/";
  mkdir(dir.c_str(), 0755);
  const std::string console = dir + "cblgtpnt2_console.txt";
  for (const Case& c : {Case{false, "Error: icnt1.ne.ns1fbb."}, Case{true, "Error: icnt1.gt.ns1fbb."}}) {
    PbcTable pbc[4];
    build_checkerboard(pbc);
    cblgtpointer(pbc[0], pbc[1], pbc[2], pbc[3], 0);
    cblgtpnt2(pbc[0], pbc[1], pbc[2], pbc[3], 0);
    if (c.overcount) {
      cblat.ipf1(1, 1) = nmat;  // site 1, on the lower face of 2, now also looks like a corner site
    } else {
      cblat = Cblat{};  // no rerouted entries: no corner sites at all
    }
    std::remove(console.c_str());
    std::remove((dir + "MPI0000.d").c_str());
    EXPECT_EXIT(
        {
          if (chdir(dir.c_str()) != 0) std::_Exit(2);
          std::fflush(stdout);
          if (std::freopen(console.c_str(), "w", stdout) == nullptr) std::_Exit(2);
          cblgtpnt2(pbc[0], pbc[1], pbc[2], pbc[3], 0);
        },
        testing::ExitedWithCode(1), "^$");
    const std::string line = std::string(c.line) + "\n";
    EXPECT_EQ(read_file(console), line + "\n cblgtpnt2: error stop.\n");
    EXPECT_EQ(read_file(dir + "MPI0000.d"), line + "\ncblgtpnt2: error stop.\n");
  }
}
