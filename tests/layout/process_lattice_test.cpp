// Tests of the 54-process lattice: the neighbour rows, the invariants the
// exchange relies on, the rerouting count and the error exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "layout/layout_fixture.h"

namespace {

// Neighbour of process p one step forward (fwd) or backward (bwd) in direction i, both 1-based,
// read from the tables the fixture built.
int32_t fwd(int32_t i, int32_t p) { return cblat.ipf_mpi(i, p); }
int32_t bwd(int32_t i, int32_t p) { return cblat.ipb_mpi(i, p); }

// Console lines of a death test go to a file that the parent reads afterwards.
void console_to_file(const std::string& path) {
  // Flushing first keeps output buffered before the redirect out of the file.
  std::fflush(stdout);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // From here on descriptor 1 writes to the file; the descriptor from open is closed because dup2
  // has copied it.
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One expected row: a process and its forward and backward neighbours in directions 1 to 3.
struct Row {
  int32_t ismpi;
  int32_t f[3];
  int32_t b[3];
};

}  // namespace

TEST(ProcessLattice, NeighbourRows) {
  build_process_lattice();
  const Row rows[] = {
      {1, {2, 4, 10}, {30, 34, 46}},    {3, {28, 6, 12}, {2, 36, 48}},
      {14, {15, 17, 23}, {13, 11, 5}},  {27, {52, 48, 36}, {26, 24, 18}},
      {28, {29, 31, 37}, {3, 7, 19}},   {41, {42, 44, 50}, {40, 38, 32}},
      {54, {25, 21, 9}, {53, 51, 45}},
  };
  for (const Row& r : rows) {
    for (int32_t i = 1; i <= ndmpi; ++i) {
      EXPECT_EQ(fwd(i, r.ismpi), r.f[i - 1]) << "ismpi " << r.ismpi << " direction " << i;
      EXPECT_EQ(bwd(i, r.ismpi), r.b[i - 1]) << "ismpi " << r.ismpi << " direction " << i;
    }
  }
}

TEST(ProcessLattice, TablesAreMutuallyInverse) {
  build_process_lattice();
  for (int32_t p = 1; p <= mstot; ++p) {
    for (int32_t i = 1; i <= ndmpi; ++i) {
      EXPECT_EQ(bwd(i, fwd(i, p)), p);
      EXPECT_EQ(fwd(i, bwd(i, p)), p);
      // Forward and backward differ and neither is the process itself, so no direction wraps after
      // one or two steps.
      EXPECT_NE(fwd(i, p), bwd(i, p));
      EXPECT_NE(fwd(i, p), p);
    }
  }
}

TEST(ProcessLattice, ForwardStepsCycleThroughSixProcessesOfBothCopies) {
  build_process_lattice();
  for (int32_t p = 1; p <= mstot; ++p) {
    for (int32_t i = 1; i <= ndmpi; ++i) {
      std::set<int32_t> seen;
      int32_t copy1 = 0;
      int32_t q = p;
      do {
        seen.insert(q);
        copy1 += q <= msmpi;
        q = fwd(i, q);
      } while (q != p && seen.size() <= 6);
      EXPECT_EQ(seen.size(), 6u) << "ismpi " << p << " direction " << i;
      // msmpi is 27 here (the console line below prints ns = msmpi + 1 = 28), so each six-cycle
      // lies half in each copy.
      EXPECT_EQ(copy1, 3) << "ismpi " << p << " direction " << i;
    }
  }
  int32_t q = 1;
  // Direction 3 from process 1 steps by nine: 10 and 19 in copy 1, then 28, 37 and 46 in copy 2,
  // and back to 1.
  for (int32_t expected : {10, 19, 28, 37, 46, 1}) {
    q = fwd(3, q);
    EXPECT_EQ(q, expected);
  }
}

TEST(ProcessLattice, StepsInDifferentDirectionsCommute) {
  build_process_lattice();
  // Both tables, so all four sign combinations of the two steps are compared.
  const ProcTable* steps[] = {&cblat.ipf_mpi, &cblat.ipb_mpi};
  for (int32_t p = 1; p <= mstot; ++p) {
    for (int32_t i = 1; i <= ndmpi; ++i) {
      for (int32_t j = 1; j <= ndmpi; ++j) {
        if (i == j) continue;
        for (const ProcTable* si : steps) {
          for (const ProcTable* sj : steps) {
            const int32_t diagonal = (*sj)(j, (*si)(i, p));
            EXPECT_EQ((*si)(i, (*sj)(j, p)), diagonal);
            // A diagonal step lands neither back on p nor on any single-step neighbour.
            EXPECT_NE(diagonal, p);
            for (int32_t k = 1; k <= ndmpi; ++k) {
              EXPECT_NE(diagonal, fwd(k, p));
              EXPECT_NE(diagonal, bwd(k, p));
            }
          }
        }
      }
    }
  }
}

TEST(ProcessLattice, DuplicationThenRerouteOfTheFaceEntriesOnly) {
  cblat = Cblat{};
  int32_t ix[ndmpi];
  lat_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(), cblat.nla_mpi.data(), ix);
  lat2a_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data());
  // Before lat2b_init, copy 2 is copy 1 shifted by msmpi, both in the index and in the stored
  // neighbour.
  for (int32_t is = 1; is <= msmpi; ++is) {
    for (int32_t i = 1; i <= ndmpi; ++i) {
      EXPECT_EQ(fwd(i, msmpi + is), fwd(i, is) + msmpi);
      EXPECT_EQ(bwd(i, msmpi + is), bwd(i, is) + msmpi);
    }
  }
  // Kept to count how many entries the rerouting changes.
  const Cblat duplicated = cblat;
  lat2b_init(iuo, 0, msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(),
             cblat.nla_mpi.data(), ix);
  for (int32_t i = 1; i <= ndmpi; ++i) {
    int32_t changed_f = 0;
    int32_t changed_b = 0;
    for (int32_t p = 1; p <= mstot; ++p) {
      changed_f += fwd(i, p) != duplicated.ipf_mpi(i, p);
      changed_b += bwd(i, p) != duplicated.ipb_mpi(i, p);
    }
    // Exactly 18 of the mstot entries change per direction and table; all others keep the
    // duplicated value.
    EXPECT_EQ(changed_f, 18) << "direction " << i;
    EXPECT_EQ(changed_b, 18) << "direction " << i;
  }
}

TEST(ProcessLatticeDeathTest, Lat2aStopsOnEntriesOutsideTheCopy) {
  struct Case {
    bool forward;
    const char* text;
  };
  for (const Case& c : {Case{true, "^F: lat2a_init\\.\n$"}, Case{false, "^B: lat2a_init\\.\n$"}}) {
    cblat = Cblat{};
    int32_t ix[ndmpi];
    // Only lat_init runs; then the direction 2 entry of process 5 is set to msmpi + 1, one past
    // copy 1, which lat2a_init must refuse with its F or B line.
    lat_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(), cblat.nla_mpi.data(), ix);
    (c.forward ? cblat.ipf_mpi : cblat.ipb_mpi)(2, 5) = msmpi + 1;
    EXPECT_EXIT(lat2a_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data()),
                testing::ExitedWithCode(1), c.text);
  }
}

// Process 0 alone writes the two lines; every process stops without a stop text.
TEST(ProcessLatticeDeathTest, Lat2bSizeMismatchWritesCountsAndStops) {
  const std::string path = testing::TempDir() + "lat2b_console.txt";
  // Tables sized for msmpi + 1 processes, while nla gives 3*3*3 = 27, so ns = 28 does not match
  // the product.
  F2<int32_t, ndmpi, 2 * (msmpi + 1)> ipf{}, ipb{};
  const int32_t nla[ndmpi] = {3, 3, 3};
  int32_t ix[ndmpi];
  struct Case {
    int32_t my_id;
    const char* console;
  };
  // Rank 0 writes the counts and the error line; rank 5 writes nothing but exits as well.
  const Case cases[] = {{0,
                         "nd,ns,nla:         3        28         3         3         3\n"
                         "lat2b_init: ns-nla mismatch.\n"},
                        {5, ""}};
  for (const Case& c : cases) {
    // Removed so that a stale file from the previous case cannot meet the expectation if the child
    // dies before redirecting.
    std::remove(path.c_str());
    // Stderr must stay empty; every line goes to the console file.
    EXPECT_EXIT(
        {
          console_to_file(path);
          lat2b_init(iuo, c.my_id, msmpi + 1, ndmpi, ipf.data(), ipb.data(), nla, ix);
        },
        testing::ExitedWithCode(1), "^$");
    EXPECT_EQ(read_file(path), c.console) << "rank " << c.my_id;
  }
}

TEST(ProcessLatticeDeathTest, Lat2bReportsTheFirstBrokenInverse) {
  const std::string path = testing::TempDir() + "lat2b_itest_console.txt";
  std::remove(path.c_str());
  cblat = Cblat{};
  int32_t ix[ndmpi];
  lat_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(), cblat.nla_mpi.data(), ix);
  lat2a_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data());
  cblat.ipb_mpi(2, 5) = 7;  // site 5 is no face site, so the rerouting keeps the fault
  EXPECT_EXIT(
      {
        console_to_file(path);
        lat2b_init(iuo, 0, msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(),
                   cblat.nla_mpi.data(), ix);
      },
      testing::ExitedWithCode(1), "^$");
  // The report appears on the console, while stderr stays empty.
  EXPECT_EQ(read_file(path),
            "2. itest,is =         7         2\n"
            "lat2b_init: itest.ne.is.\n");
}
