// The sentinel decision on 54 processes, each in a working directory of its
// own, so that the processes see "SU3LGT.bak" differently: every process must
// reach the same decision, to stop when any of them sees the file.
#include <gtest/gtest.h>
#include <mpi.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/tmpdir.h"
#include "run/agree.h"

namespace {

using Sentinel = TmpDirTest;

TEST_F(Sentinel, StopsEveryProcessWhenAnySeesIt) {
  int my_id = 0;
  int n_proc = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &my_id);
  MPI_Comm_size(MPI_COMM_WORLD, &n_proc);
  std::vector<int> everyone(n_proc);
  for (int r = 0; r < n_proc; ++r) everyone[r] = r;
  // The ranks that find the file in their directory.
  const std::vector<std::vector<int>> cases = {{}, {0}, {n_proc - 1}, {5, 40}, everyone};
  for (const std::vector<int>& seeing : cases) {
    const bool sees = std::find(seeing.begin(), seeing.end(), my_id) != seeing.end();
    std::filesystem::remove("SU3LGT.bak");
    if (sees) std::ofstream("SU3LGT.bak").close();
    EXPECT_EQ(sentinel_seen(), !seeing.empty()) << seeing.size() << " processes see the file";
  }
}

}  // namespace
