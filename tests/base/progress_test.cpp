// Progress file, sum_fun and razero, and the output units.
#include "base/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.h"
#include "common/tmpdir.h"

namespace {

namespace fs = std::filesystem;

// Fixture adding content(), which reads a whole file in binary mode into a string. A file that
// cannot be opened gives an empty string.
class InTempDir : public TmpDirTest {
 protected:
  static std::string content(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
};

using Progress = InTempDir;

TEST_F(Progress, FirstLineOfARun) {
  // The line is the format (A33,2I12,G15.5) applied to the text, the two integers and the real,
  // written to progress.d.
  write_progress(11, "mpib: nreq,nequi,one:", 1, 8192, 1.0);
  const std::string want = "            mpib: nreq,nequi,one:           1        8192     1.0000    \n";
  EXPECT_EQ(content("progress.d"), want);
  EXPECT_EQ(want.size(), 73u);  // 72 characters and the line end
}

TEST_F(Progress, HoldsExactlyTheLastLine) {
  write_progress(11, "mpib: nreq,nequi,one:", 1, 8192, 1.0);
  write_progress(11, "ireq,nreq,act:", 1, 1, 82944.0);
  write_progress(11, "irpt,iact,acpt:", 64, -1536, 0.0);
  // Each call rewrites progress.d, so after three calls only the third line is there.
  EXPECT_EQ(content("progress.d"), "                  irpt,iact,acpt:          64       -1536     0.0000    \n");
  write_progress(11, "ireq,nreq,act:", 1, 1, 1536.25);
  // 1536.25 lies halfway between 1536.2 and 1536.3 at five significant digits and is written as
  // 1536.2.
  EXPECT_EQ(content("progress.d"), "                   ireq,nreq,act:           1           1     1536.2    \n");
}

TEST_F(Progress, ReplacesALongerFile) {
  {
    std::ofstream f("progress.d");
    for (int i = 0; i < 100; ++i) f << "an older and much longer content of the progress file\n";
  }
  // The earlier file of 100 lines is truncated, not overwritten in place.
  write_progress(11, "irpt,iact,acpt:", 2, 1500, 0.53125);
  EXPECT_EQ(content("progress.d"), "                  irpt,iact,acpt:           2        1500    0.53125    \n");
}

TEST_F(Progress, TextOfThirtyThreeAndMore) {
  const std::string t33 = "abcdefghijklmnopqrstuvwxyz0123456";
  ASSERT_EQ(t33.size(), 33u);
  write_progress(11, t33, 1, 2, 0.5);
  // Thirty-three characters fill A33 with no leading blank.
  EXPECT_EQ(content("progress.d"), t33 + "           1           2    0.50000    \n");
  write_progress(11, t33 + "789", 1, 2, 0.5);
  // A longer text keeps its first 33 characters, so the trailing "789" is lost.
  EXPECT_EQ(content("progress.d"), t33 + "           1           2    0.50000    \n");
}

TEST_F(Progress, ExponentFormAndOverflow) {
  // The largest and smallest int need 10 and 11 characters and fit I12. 1.0e-12 is below 0.1, so
  // G15.5 takes the exponent form.
  write_progress(11, "x", 2147483647, -2147483647 - 1, 1.0e-12);
  EXPECT_EQ(content("progress.d"),
            std::string(32, ' ') + "x  2147483647 -2147483648    0.10000E-11\n");
}

TEST_F(Progress, OpenFailureDies) {
  fs::create_directory("progress.d");  // a directory cannot be opened for writing
  // The write exits with status 1 and one error-stream line naming the unit, the file and the
  // system's error text.
  EXPECT_EXIT(write_progress(11, "x", 1, 1, 1.0), ::testing::ExitedWithCode(1),
              "^open failed: unit 11, file progress\\.d: Is a directory\n$");
}

TEST(SumFun, IndexOrder) {
  std::vector<double> a(54);
  for (int i = 0; i < 54; ++i) a[i] = 1536.0 + i;
  // A count of zero or below gives 0.0.
  EXPECT_EQ(sum_fun(0, a.data()), 0.0);
  EXPECT_EQ(sum_fun(-3, a.data()), 0.0);
  // 27 terms: 27 × 1536 plus 0 + 1 + ... + 26 = 351.
  EXPECT_EQ(sum_fun(27, a.data()), 27 * 1536.0 + 26 * 27 / 2);
  EXPECT_EQ(sum_fun(54, a.data()), 54 * 1536.0 + 53 * 54 / 2);
  // Strictly left to right: (1e16 + 1) + 1 loses both ones, 1 + 1 + 1e16 does not.
  const double b[3] = {1.0e16, 1.0, 1.0};
  const double c[3] = {1.0, 1.0, 1.0e16};
  // 1e16 + 1 falls halfway between neighbouring doubles 2 apart and rounds back to 1e16, and so
  // does the second addition.
  EXPECT_EQ(sum_fun(3, b), 1.0e16);
  EXPECT_EQ(sum_fun(3, c), 1.0e16 + 2.0);
  std::vector<double> all1(54, 1536.0);
  // 54 × 1536 = 82944 and 27 × 1536 = 41472, both exact.
  EXPECT_EQ(sum_fun(54, all1.data()), 82944.0);
  EXPECT_EQ(sum_fun(27, all1.data()), 41472.0);
}

TEST(Razero, Section) {
  double a[10];
  for (double& x : a) x = 7.0;
  razero(a + 2, 3, 6);  // a(3..6), the first element passed having the index 3
  // The section 3..6 is four elements, a[2] to a[5] counted from zero.
  const double want[10] = {7, 7, 0, 0, 0, 0, 7, 7, 7, 7};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i], want[i]) << i;
  razero(a, 5, 4);  // g < f: nothing
  EXPECT_EQ(a[0], 7.0);
  // f equal to g zeroes the single element passed.
  razero(a + 9, 1, 1);
  EXPECT_EQ(a[9], 0.0);
}

// ---------------------------------------------------------------------------
// Output units

using Units = InTempDir;

TEST_F(Units, ConsoleIsStdout) {
  ::testing::internal::CaptureStdout();
  // Unit 6 goes to standard output. As the captured text shows, unit 99 written through write_text
  // reaches it too.
  write_fmt(6, "(/,' x',I3)", {5});
  write_list(6, {"RANMAR INITIALIZED."});
  write_text(99, "raw\n");
  std::vector<FVal> v = {1, 2};
  write_fmt(6, "(2I2)", std::span<const FVal>(v));
  write_list(6, std::span<const FVal>(v));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\n x  5\n RANMAR INITIALIZED.\nraw\n 1 2\n            1            2\n");
}

TEST_F(Units, LogFileOfTheRank) {
  // Rank 7 gives the log file MPI0007.d, written through unit 12.
  log_set_rank(7);
  write_fmt(12, "(' Error discrepancy of actions!')");
  EXPECT_TRUE(fs::exists("MPI0007.d"));
  // Flushed after each write, before it is closed.
  EXPECT_EQ(content("MPI0007.d"), " Error discrepancy of actions!\n");
  write_fmt(12, "(' actsum1,actsum2:',2G14.6)", {82944.0, 82944.0});
  // The file holds both lines once it is closed.
  log_close();
  EXPECT_EQ(content("MPI0007.d"), " Error discrepancy of actions!\n actsum1,actsum2:   82944.0       82944.0    \n");
  log_close();  // closing twice is harmless
}

TEST_F(Units, LogFileReplacesAnOlderOneAtFirstWrite) {
  // Death-test child: a fresh process whose first log write must truncate.
  {
    std::ofstream f("MPI0053.d");
    f << "old content of an earlier run\n";
  }
  // The child process starts with the log unopened and reports through its exit status. It returns
  // 3 only when the file holds exactly "new\nagain\n": the first write replaced the older content
  // and the write after a close appended.
  EXPECT_EXIT(
      {
        log_set_rank(53);
        write_text(12, "new\n");
        log_close();
        write_text(12, "again\n");  // reopened after a close: appended
        log_close();
        std::ifstream f("MPI0053.d");
        std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::exit(all == "new\nagain\n" ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
