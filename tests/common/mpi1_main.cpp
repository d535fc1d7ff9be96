// Test main for one-process test binaries: MPI is up as a singleton, so the
// routines that ask MPI for the rank or finalise it can run. Death tests
// re-execute the binary instead of forking an initialised MPI process.
#include <gtest/gtest.h>
#include <mpi.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MPI_Init(&argc, &argv);
  int rc = RUN_ALL_TESTS();
  int finalized = 0;
  MPI_Finalized(&finalized);
  if (!finalized) MPI_Finalize();
  return rc;
}
