// Record files: framing, rewrite, append, read, and the fatal file errors.
#include "base/recfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/tmpdir.h"

namespace {

namespace fs = std::filesystem;

// Fixture adding bytes(), which returns a file's whole content read in binary mode.
class RecFile : public TmpDirTest {
 protected:
  static std::vector<unsigned char> bytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
};

TEST_F(RecFile, ExactBytesOfASmallRecord) {
  int32_t a = 0x01020304;
  double x = 1.0;  // 0x3FF0000000000000
  int32_t b = -1;
  // Each pair is an address and a byte count, and the pieces are written back to back as one
  // record.
  rec_rewrite(21, "small.dat", {{&a, 4}, {&x, 8}, {&b, 4}});
  const std::vector<unsigned char> want = {16, 0, 0, 0,                          // length
                                           4, 3, 2, 1,                           // a
                                           0, 0, 0, 0, 0, 0, 0xF0, 0x3F,         // x
                                           0xFF, 0xFF, 0xFF, 0xFF,               // b
                                           16, 0, 0, 0};                         // length
  EXPECT_EQ(bytes("small.dat"), want);
  // The file is the 16 data bytes plus two 4-byte length words, each holding 16.
  EXPECT_EQ(fs::file_size("small.dat"), 24u);
}

TEST_F(RecFile, RoundTrip) {
  std::vector<double> u(97);
  for (int i = 0; i < 97; ++i) u[i] = i / 97.0;
  double c = 362436.0 / 16777216.0;
  int32_t i97 = 97, j97 = 33;
  // 97 × 8 + 8 + 4 + 4 = 792 data bytes; with the two length words the file is 800.
  rec_rewrite(21, "state.ran", {{u.data(), 97 * 8}, {&c, 8}, {&i97, 4}, {&j97, 4}});
  EXPECT_EQ(fs::file_size("state.ran"), 4u + 97 * 8 + 8 + 4 + 4 + 4);
  std::vector<double> u2(97, -1.0);
  double c2 = 0;
  int32_t i2 = 0, j2 = 0;
  // A different unit number reads the file, and the pieces are filled in the order they were
  // written.
  rec_read(22, "state.ran", {{u2.data(), 97 * 8}, {&c2, 8}, {&i2, 4}, {&j2, 4}});
  EXPECT_EQ(u2, u);
  EXPECT_EQ(c2, c);
  EXPECT_EQ(i2, 97);
  EXPECT_EQ(j2, 33);
}

TEST_F(RecFile, ReadOfAPrefixOfTheRecord) {
  int32_t v[3] = {7, 8, 9};
  rec_rewrite(21, "r.dat", {{v, sizeof v}});
  int32_t w[2] = {0, 0};
  // Reading 8 bytes of a 12-byte record fills the prefix and ignores the rest without error.
  rec_read(21, "r.dat", {{w, sizeof w}});
  EXPECT_EQ(w[0], 7);
  EXPECT_EQ(w[1], 8);
}

TEST_F(RecFile, LargeRecord) {
  std::vector<double> big(26496 * 2 + 7);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<double>(i) * 0.5;
  int32_t n = 63;
  // 52999 doubles and an int make a record of 423996 bytes, within the 32-bit length word.
  rec_rewrite(21, "big.asu3", {{&n, 4}, {big.data(), big.size() * 8}});
  std::vector<double> back(big.size());
  int32_t m = 0;
  rec_read(21, "big.asu3", {{&m, 4}, {back.data(), back.size() * 8}});
  EXPECT_EQ(m, 63);
  EXPECT_EQ(back, big);
}

TEST_F(RecFile, RewriteReplacesALongerFile) {
  std::vector<double> big(1000, 3.0);
  rec_rewrite(21, "f.par", {{big.data(), big.size() * 8}});
  EXPECT_EQ(fs::file_size("f.par"), 8008u);
  int32_t k = 5;
  // The rewrite truncates, so 8008 bytes become 12.
  rec_rewrite(21, "f.par", {{&k, 4}});
  EXPECT_EQ(fs::file_size("f.par"), 12u);
  const std::vector<unsigned char> want = {4, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(bytes("f.par"), want);
}

TEST_F(RecFile, AppendAddsAtTheEnd) {
  int32_t h = 1;
  double d = 2.5;
  rec_rewrite(11, "data.D", {{&h, 4}});
  rec_append(11, "data.D", {{&d, 8}});
  rec_append(11, "data.D", {{&d, 8}, {&h, 4}});
  // The first record is 4 + 8 bytes, then 8 + 8 and 12 + 8, 48 bytes in all.
  EXPECT_EQ(fs::file_size("data.D"), 12u + 16u + 20u);
  auto b = bytes("data.D");
  ASSERT_EQ(b.size(), 48u);
  EXPECT_EQ(b[12], 8);   // second record's length word
  EXPECT_EQ(b[28], 12);  // third record's length word
  EXPECT_EQ(b[44], 12);  // its closing length word
  int32_t first = 0;
  rec_read(11, "data.D", {{&first, 4}});  // reads the first record
  EXPECT_EQ(first, 1);
}

TEST_F(RecFile, EmptyRecord) {
  // No pieces still makes a record: two length words and no data.
  rec_rewrite(21, "e.dat", {});
  EXPECT_EQ(fs::file_size("e.dat"), 8u);
  // Reading no pieces from it succeeds.
  rec_read(21, "e.dat", {});
}

TEST_F(RecFile, FileExists) {
  EXPECT_FALSE(file_exists("nothing.here"));
  int32_t k = 0;
  rec_rewrite(21, "there.par", {{&k, 4}});
  EXPECT_TRUE(file_exists("there.par"));
}

using RecFileDeath = RecFile;

TEST_F(RecFileDeath, AppendToAMissingFileDies) {
  double d = 1.0;
  // Appending needs an existing file. The process exits with status 1, names the unit, the file
  // and the error, and creates nothing.
  EXPECT_EXIT(rec_append(11, "SU3LGT4d03f3d004x004t00007.D", {{&d, 8}}), ::testing::ExitedWithCode(1),
              "^open failed: unit 11, file SU3LGT4d03f3d004x004t00007.D: No such file or directory\n$");
  EXPECT_FALSE(file_exists("SU3LGT4d03f3d004x004t00007.D"));
}

TEST_F(RecFileDeath, ReadOfAMissingFileDies) {
  int32_t k;
  EXPECT_EXIT(rec_read(31, "pid0007.par", {{&k, 4}}), ::testing::ExitedWithCode(1),
              "open failed: unit 31, file pid0007.par: No such file or directory");
}

TEST_F(RecFileDeath, ReadOfAShortRecordDies) {
  int32_t k = 3;
  rec_rewrite(31, "short.ran", {{&k, 4}});
  double x[2];
  // Asking for 16 bytes from a 4-byte record stops with both sizes in the message.
  EXPECT_EXIT(rec_read(31, "short.ran", {{x, 16}}), ::testing::ExitedWithCode(1),
              "read failed: unit 31, file short\\.ran: record of 4 bytes is shorter than the 16 bytes requested");
}

TEST_F(RecFileDeath, BrokenFramingDies) {
  {
    std::ofstream f("trunc.dat", std::ios::binary);
    const char b[] = {16, 0, 0, 0, 1, 2, 3, 4};  // says 16, holds 4
    f.write(b, sizeof b);
  }
  int32_t k;
  // The length word promises more bytes than the file holds.
  EXPECT_EXIT(rec_read(31, "trunc.dat", {{&k, 4}}), ::testing::ExitedWithCode(1),
              "read failed: unit 31, file trunc\\.dat: end of file within the record");
  {
    std::ofstream f("bad.dat", std::ios::binary);
    const char b[] = {4, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0};  // closing word differs
    f.write(b, sizeof b);
  }
  EXPECT_EXIT(rec_read(31, "bad.dat", {{&k, 4}}), ::testing::ExitedWithCode(1),
              "read failed: unit 31, file bad\\.dat: record framing broken");
  { std::ofstream f("empty.dat", std::ios::binary); }
  // An empty file has no length word at all, which gets its own message.
  EXPECT_EXIT(rec_read(31, "empty.dat", {{&k, 4}}), ::testing::ExitedWithCode(1),
              "read failed: unit 31, file empty\\.dat: end of file, no record");
}

TEST_F(RecFileDeath, RewriteInAMissingDirectoryDies) {
  int32_t k = 0;
  // The open fails when the directory does not exist, and the process exits with status 1.
  EXPECT_EXIT(rec_rewrite(21, "no/such/dir.par", {{&k, 4}}), ::testing::ExitedWithCode(1),
              "open failed: unit 21, file no/such/dir\\.par: No such file or directory");
}

TEST(FileError, NamesOperationUnitAndFile) {
  // file_error takes its text from errno, so setting ENOSPC first puts "No space left on device"
  // after the operation, unit and file.
  EXPECT_EXIT(
      {
        errno = ENOSPC;
        file_error("write", 13, "x.asu3");
      },
      ::testing::ExitedWithCode(1), "^write failed: unit 13, file x\\.asu3: No space left on device\n$");
}

}  // namespace
