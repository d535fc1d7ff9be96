// The process-wide blocks as the program loads them: cblat with its initial
// values, every other block zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ranmar.h"
#include "gauge/blocks.h"
#include "layout/cblat.h"

namespace {

template <class A>
bool holds(const A& table, int value) {
  return std::all_of(table.a, table.a + A::size, [value](auto x) { return x == value; });
}

template <class T>
bool zero_bytes(const T& block) {
  const auto* b = reinterpret_cast<const unsigned char*>(&block);
  return std::all_of(b, b + sizeof(T), [](unsigned char x) { return x == 0; });
}

// Names every field that differs from its initial value on the error stream;
// the exit status counts them.
int initial_value_faults() {
  const struct {
    const char* name;
    bool ok;
  } fields[] = {
      {"nla", cblat.nla(1) == 4 && cblat.nla(2) == 4 && cblat.nla(3) == 4 && cblat.nla(4) == 4},
      {"nla_mpi", cblat.nla_mpi(1) == 3 && cblat.nla_mpi(2) == 3 && cblat.nla_mpi(3) == 3},
      {"ipf1", holds(cblat.ipf1, -1)},
      {"ipf2", holds(cblat.ipf2, -1)},
      {"ipb1", holds(cblat.ipb1, -1)},
      {"ipb2", holds(cblat.ipb2, -1)},
      {"isite1", holds(cblat.isite1, 0)},
      {"isite2", holds(cblat.isite2, 0)},
      {"nla_full", holds(cblat.nla_full, 0)},
      {"ipf_mpi", holds(cblat.ipf_mpi, 0)},
      {"ipb_mpi", holds(cblat.ipb_mpi, 0)},
      {"ipfb1", holds(cblat.ipfb1, 0)},
      {"ipfb2", holds(cblat.ipfb2, 0)},
      {"ipbb1", holds(cblat.ipbb1, 0)},
      {"ipbb2", holds(cblat.ipbb2, 0)},
      {"isbc1", holds(cblat.isbc1, 0)},
      {"isbc2", holds(cblat.isbc2, 0)},
      {"label", zero_bytes(cblat.label)},
      {"tevak", zero_bytes(tevak)},
      {"tevak2", zero_bytes(tevak2)},
      {"su3boundaries", zero_bytes(su3boundaries)},
      {"mpibuffer", zero_bytes(mpibuffer)},
      {"acthw", zero_bytes(acthw)},
      {"for_mpi", zero_bytes(for_mpi)},
      {"raset1", zero_bytes(raset1)},
  };
  int faults = 0;
  for (const auto& f : fields) {
    if (f.ok) continue;
    std::fprintf(stderr, "%s\n", f.name);
    ++faults;
  }
  return faults;
}

}  // namespace

// A death test runs in a fresh process of this binary, which nothing has set up.
TEST(BlocksDeathTest, InitialValuesBeforeAnySetUp) {
  EXPECT_EXIT(std::exit(initial_value_faults()), testing::ExitedWithCode(0), "^$");
}
