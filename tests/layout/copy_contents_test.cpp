// Independent check of the whole slot scheme against the doubled global lattice.
// What each slot must hold is derived here from plain global coordinates only:
// a process is (copy, c1, c2, c3), its site x sits at G = 4c + x, and a step
// across 11 -> 0 or 0 -> 11 in a split direction changes the copy. What the
// tables say a slot will hold follows the exchange's rule: face slots come from
// the sender's face lists, corner slots from the slot the sender lists in isbc.
// Both are compared for every rank, parity and slot, and every pointer of rows
// 1..224 must lead to the global neighbour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout_fixture.h"

namespace {

constexpr int32_t block = 4;    // local extent in every direction
constexpr int32_t global_extent = 12;  // global extent of the split directions
constexpr int32_t grid = 3;     // processes per split direction
constexpr int32_t copy_size = 27;
constexpr int32_t own_slots = 128, bwd0 = 128, fwd0 = 224, corner0 = 320, last_slot = 368;
constexpr int32_t face = 32, corner = 8;
constexpr int32_t pair_id1[] = {0, 1, 1, 2, 2, 3, 3};
constexpr int32_t pair_id2[] = {0, 2, 3, 1, 3, 1, 2};

struct Point {
  int32_t copy;
  int32_t g[4];
};

struct Owner {
  int32_t rank, site;
  bool operator==(const Owner&) const = default;
};

std::string text(const Owner& o) {
  return "(rank " + std::to_string(o.rank) + ", site " + std::to_string(o.site) + ")";
}

void local_coordinates(int32_t is, int32_t x[4]) {
  int32_t r = is - 1;
  for (int32_t k = 0; k < 4; ++k, r /= block) x[k] = r % block;
}

int32_t local_parity(int32_t is) {
  int32_t x[4];
  local_coordinates(is, x);
  return (x[0] + x[1] + x[2] + x[3]) % 2 + 1;
}

Point point_of(int32_t rank, int32_t is) {
  int32_t x[4];
  local_coordinates(is, x);
  const int32_t r = rank % copy_size;
  const int32_t c[3] = {r % grid, r / grid % grid, r / (grid * grid)};
  return {rank / copy_size, {block * c[0] + x[0], block * c[1] + x[1], block * c[2] + x[2], x[3]}};
}

Point step(Point p, int32_t mu, int32_t dir) {
  int32_t& g = p.g[mu - 1];
  if (mu == 4) {
    g = (g + dir + block) % block;
    return p;
  }
  g += dir;
  if (g == global_extent || g == -1) {
    g = (g + global_extent) % global_extent;
    p.copy = 1 - p.copy;
  }
  return p;
}

Owner owner_of(const Point& p) {
  const int32_t* g = p.g;
  const int32_t rank = copy_size * p.copy + g[0] / block + grid * (g[1] / block) +
                       grid * grid * (g[2] / block);
  const int32_t site = 1 + g[0] % block + block * (g[1] % block) + block * block * (g[2] % block) +
                       block * block * block * g[3];
  return {rank, site};
}

// The n-th own site (ascending) of parity p whose coordinates satisfy the face conditions.
int32_t nth_site(int32_t p, int32_t n, int32_t upper_dir, int32_t lower_dir) {
  int32_t found = 0;
  for (int32_t is = 1; is <= 256; ++is) {
    int32_t x[4];
    local_coordinates(is, x);
    if (local_parity(is) != p) continue;
    if (upper_dir > 0 && x[upper_dir - 1] != block - 1) continue;
    if (lower_dir > 0 && x[lower_dir - 1] != 0) continue;
    if (++found == n) return is;
  }
  return -1;
}

// What slot s of parity p on a rank must hold, from global coordinates alone.
// A face copy is the neighbour across the face of the n-th face site of the
// other parity; a corner copy is the diagonal neighbour of the n-th corner site
// of the same parity.
Point expected_point(int32_t rank, int32_t p, int32_t s) {
  const int32_t q = 3 - p;
  if (s <= own_slots) return point_of(rank, nth_site(p, s, 0, 0));
  if (s <= fwd0) {
    const int32_t i = (s - bwd0 - 1) / face + 1, n = (s - bwd0 - 1) % face + 1;
    return step(point_of(rank, nth_site(q, n, 0, i)), i, -1);
  }
  if (s <= corner0) {
    const int32_t i = (s - fwd0 - 1) / face + 1, n = (s - fwd0 - 1) % face + 1;
    return step(point_of(rank, nth_site(q, n, i, 0)), i, +1);
  }
  const int32_t k = (s - corner0 - 1) / corner + 1, n = (s - corner0 - 1) % corner + 1;
  const Point x = point_of(rank, nth_site(p, n, pair_id1[k], pair_id2[k]));
  return step(step(x, pair_id1[k], +1), pair_id2[k], -1);
}

const F1<int32_t, 128>& isite(int32_t p) { return p == 1 ? cblat.isite1 : cblat.isite2; }

constexpr Owner invalid{-1, -1};

Owner own_slot_site(int32_t rank, int32_t p, int32_t isc) {
  if (isc < 1 || isc > own_slots) return invalid;
  return {rank, isite(p)(isc)};
}

// What the exchange puts into slot s of parity p on a rank, read from the tables.
Owner resolved(int32_t rank, int32_t p, int32_t s) {
  if (rank < 0 || rank >= 2 * copy_size || s < 1 || s > last_slot) return invalid;
  if (s <= own_slots) return own_slot_site(rank, p, s);
  const int32_t ismpi = rank + 1;
  if (s <= fwd0) {
    const int32_t i = (s - bwd0 - 1) / face + 1, n = (s - bwd0 - 1) % face + 1;
    const FaceList& upper = p == 1 ? cblat.ipfb1 : cblat.ipfb2;
    return own_slot_site(cblat.ipb_mpi(i, ismpi) - 1, p, upper(n, i));
  }
  if (s <= corner0) {
    const int32_t i = (s - fwd0 - 1) / face + 1, n = (s - fwd0 - 1) % face + 1;
    const FaceList& lower = p == 1 ? cblat.ipbb1 : cblat.ipbb2;
    return own_slot_site(cblat.ipf_mpi(i, ismpi) - 1, p, lower(n, i));
  }
  const int32_t k = (s - corner0 - 1) / corner + 1, n = (s - corner0 - 1) % corner + 1;
  const int32_t passed_on = (p == 1 ? cblat.isbc1 : cblat.isbc2)(n, k);
  if (passed_on <= bwd0 || passed_on > fwd0) return invalid;  // only backward copies are passed on
  return resolved(cblat.ipf_mpi(pair_id1[k], ismpi) - 1, p, passed_on);
}

class CopyContents : public ::testing::Test {
 protected:
  void SetUp() override { build_layout(); }
  void check(const Owner& got, const Owner& want, const std::string& what) {
    if (got == want) return;
    if (++mismatches_ <= 10) ADD_FAILURE() << what << ": tables give " << text(got) << ", want " << text(want);
  }
  int mismatches_ = 0;
};

}  // namespace

TEST_F(CopyContents, EverySlotHoldsTheSiteTheGlobalLatticeDemands) {
  for (int32_t rank = 0; rank < 2 * copy_size; ++rank) {
    for (int32_t p = 1; p <= 2; ++p) {
      for (int32_t s = 1; s <= last_slot; ++s) {
        check(resolved(rank, p, s), owner_of(expected_point(rank, p, s)),
              "rank " + std::to_string(rank) + " parity " + std::to_string(p) + " slot " +
                  std::to_string(s));
      }
    }
  }
  EXPECT_EQ(mismatches_, 0);
}

TEST_F(CopyContents, EveryPointerLeadsToTheGlobalNeighbour) {
  for (int32_t rank = 0; rank < 2 * copy_size; ++rank) {
    for (int32_t p = 1; p <= 2; ++p) {
      const int32_t q = 3 - p;
      const SlotTable& ipf = p == 1 ? cblat.ipf1 : cblat.ipf2;
      const SlotTable& ipb = p == 1 ? cblat.ipb1 : cblat.ipb2;
      for (int32_t s = 1; s <= fwd0; ++s) {
        const Point x = expected_point(rank, p, s);
        for (int32_t mu = 1; mu <= 4; ++mu) {
          const std::string where = "rank " + std::to_string(rank) + " parity " + std::to_string(p) +
                                    " slot " + std::to_string(s) + " mu " + std::to_string(mu);
          check(resolved(rank, q, ipf(mu, s)), owner_of(step(x, mu, +1)), "forward of " + where);
          if (s <= own_slots) {
            check(resolved(rank, q, ipb(mu, s)), owner_of(step(x, mu, -1)), "backward of " + where);
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches_, 0);
}
