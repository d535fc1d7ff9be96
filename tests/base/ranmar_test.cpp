// Tests of the RANMAR generator: the published stream, seeding, continuation,
// the state file and the check of a state read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ranmar.h"
#include "common/tmpdir.h"

namespace {

// 2^24. Every number the generator returns is a whole multiple of 1/two24, so x * two24 recovers
// an exact integer.
constexpr double two24 = 16777216.0;

// Death tests match the error stream only; sending the console there too
// lets one regex check the message lines and the stop text.
void console_to_stderr() {
  // Pending console output is flushed before descriptor 1 is pointed at the error stream, so
  // nothing buffered for the old stdout is lost.
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Compares the two states byte for byte, so identical NaN bit patterns count as equal, which == on
// doubles would not do.
bool same_state(const Raset1& a, const Raset1& b) { return std::memcmp(&a, &b, sizeof(Raset1)) == 0; }

std::vector<unsigned char> file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
  // Reads four bytes as a little-endian number. The top byte is cast first because b[at+3] << 24
  // would otherwise be shifted as int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

using Ranmar = TmpDirTest;

using RanmarDeathTest = Ranmar;

}  // namespace

TEST_F(Ranmar, PublishedTestStream) {
  // The arguments are the console unit, the state-file unit, two seeds and a file name. Without a
  // file of that name the generator starts from the seeds.
  rmaset(-6, 11, 1, 0, "no file");
  // The first draw after seeding with 1, 0 must be exactly this multiple of 2^-24; the next line
  // pins its decimal value.
  EXPECT_EQ(rmafun(), 1952718.0 / two24);
  EXPECT_EQ(1952718.0 / two24, 0.11639106273651123);
  rmaset(-6, 11, 1, 0, "no file");
  // Reseeding restarts the stream. After 20000 draws, the next six numbers scaled by 2^24 must
  // equal the listed integers exactly.
  for (int n = 0; n < 20000; ++n) rmafun();
  const double expected[6] = {6533892, 14220222, 7275067, 6172232, 8354498, 10633180};
  for (double e : expected) {
    double x;
    // ranmar returns the number through its reference argument.
    ranmar(x);
    EXPECT_EQ(x * two24, e);
  }
}

TEST_F(Ranmar, RanmarAndRmafunShareOneStream) {
  rmaset(-6, 11, 1, 7, "no file");
  std::vector<double> plain;
  for (int n = 0; n < 10; ++n) plain.push_back(rmafun());
  rmaset(-6, 11, 1, 7, "no file");
  // Alternating ranmar and rmafun must reproduce the plain rmafun sequence, so both draw from and
  // advance one shared state.
  for (int n = 0; n < 10; ++n) {
    double x = -1.0;
    if (n % 2 == 0) {
      ranmar(x);
    } else {
      x = rmafun();
    }
    EXPECT_EQ(x, plain[n]);
  }
}

TEST_F(Ranmar, LagIndicesAfterSeedingAndAFullCycle) {
  rmaset(-6, 11, 1, 0, "no file");
  // Seeding leaves both lag indices at these start values and sets c, cd and cm to the listed
  // multiples of 2^-24.
  EXPECT_EQ(raset1.i97, 97);
  EXPECT_EQ(raset1.j97, 33);
  EXPECT_EQ(raset1.c, 362436.0 / two24);
  EXPECT_EQ(raset1.cd, 7654321.0 / two24);
  EXPECT_EQ(raset1.cm, 16777213.0 / two24);
  for (int n = 1; n <= 97; ++n) {
    rmafun();
    // Each draw moves both indices together, keeping i97 - j97 equal to 64 modulo 97. i97 returns
    // to 97 only after 97 draws.
    EXPECT_EQ((raset1.i97 - raset1.j97 + 97) % 97, 64);
    if (n < 97) {
      EXPECT_NE(raset1.i97, 97);
    }
  }
  EXPECT_EQ(raset1.i97, 97);
  EXPECT_EQ(raset1.j97, 33);
}

TEST_F(Ranmar, NumbersStayInTheUnitInterval) {
  // These are the largest accepted seeds. The 20 million draws check the range and the 24-bit grid
  // of every number, so the run is long.
  rmaset(-6, 11, 31328, 30081, "no file");
  for (int n = 0; n < 20000000; ++n) {
    const double x = rmafun();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    ASSERT_EQ(x * two24, std::floor(x * two24));
  }
}

TEST_F(Ranmar, SaveAndReadRoundTrip) {
  rmaset(-6, 11, 1, 12, "no file");
  for (int n = 0; n < 500; ++n) rmafun();
  {
    std::ofstream old("pid0012.ran", std::ios::binary);
    old << std::string(5000, 'x');  // an older, longer file is replaced
  }
  // rmasave truncates the longer file and writes one record.
  rmasave(13, "pid0012.ran");
  const Raset1 saved = raset1;
  std::vector<double> next;
  for (int n = 0; n < 200; ++n) next.push_back(rmafun());

  const std::vector<unsigned char> bytes = file_bytes("pid0012.ran");
  // The record is a 4-byte length word of 808, the 808 bytes of Raset1 as they lie in memory, and
  // the closing length word: 816 bytes in all.
  ASSERT_EQ(bytes.size(), 816u);
  EXPECT_EQ(le32(bytes, 0), 808u);
  EXPECT_EQ(le32(bytes, 812), 808u);
  EXPECT_EQ(std::memcmp(bytes.data() + 4, &saved, 808), 0);
  // i97 and j97 are the last eight bytes of the state, at file offsets 804 and 808.
  EXPECT_EQ(le32(bytes, 804), static_cast<uint32_t>(saved.i97));
  EXPECT_EQ(le32(bytes, 808), static_cast<uint32_t>(saved.j97));

  rmaset(-6, 11, 5, 5, "no file");  // something else in between
  rmaread(13, "pid0012.ran   ");     // trailing blanks are not part of the name
  // Reading back restores the saved state exactly, and the 200 numbers drawn after the save come
  // again.
  EXPECT_TRUE(same_state(raset1, saved));
  for (double x : next) EXPECT_EQ(rmafun(), x);
}

TEST_F(Ranmar, SeedRangeEdgesAccepted) {
  const int32_t seeds[][2] = {{0, 0}, {31328, 30081}, {0, 30081}, {31328, 0}};
  for (const auto& s : seeds) {
    // Zeroing the state first makes sure the values checked come from this rmaset alone.
    raset1 = Raset1{};
    rmaset(-6, 11, s[0], s[1], "no file");
    EXPECT_EQ(raset1.i97, 97);
    EXPECT_EQ(raset1.j97, 33);
    for (int k = 1; k <= 97; ++k) {
      // u is indexed from 1 to 97.
      ASSERT_GE(raset1.u(k), 0.0);
      ASSERT_LT(raset1.u(k), 1.0);
    }
  }
}

TEST_F(RanmarDeathTest, SeedsOutOfRangeStop) {
  const int32_t seeds[][2] = {{-1, 0}, {0, -1}, {31329, 0}, {0, 30082}};
  for (const auto& s : seeds) {
    // In the regex, " +" allows the blanks of the list-directed integer fields before each seed.
    // The message must appear again after the seeds line.
    const std::string pattern = "RMASET: Seeds not allowed!\n ISEED1,ISEED2 = +" +
                                std::to_string(s[0]) + " +" + std::to_string(s[1]) +
                                "\n.*RMASET: Seeds not allowed!";
    EXPECT_EXIT(
        {
          console_to_stderr();
          rmaset(-6, 11, s[0], s[1], "no file");
        },
        testing::ExitedWithCode(1), pattern);
  }
}

TEST_F(Ranmar, ContinuationTakesTheFileAndIgnoresSeeds) {
  rmaset(-6, 11, 1, 40, "no file");
  for (int n = 0; n < 33; ++n) rmafun();
  rmasave(11, "state.ran");
  const Raset1 saved = raset1;
  rmaset(-6, 11, 1, 0, "no file");
  // The file exists, so its state is read, and the seeds, here outside their ranges, are not
  // checked.
  rmaset(-6, 11, -1, 99999, "state.ran");  // seeds outside the ranges
  EXPECT_TRUE(same_state(raset1, saved));
  // The start-up's name: a file of that name makes a fresh start continue.
  rmasave(11, "no file");
  for (int n = 0; n < 5; ++n) rmafun();
  // The five draws in between are undone: the state read here, through unit 8, equals the one
  // saved.
  rmaset(-6, 8, 1, 0, "no file");
  EXPECT_TRUE(same_state(raset1, saved));
}

TEST_F(RanmarDeathTest, ContinuationWithLowUnitStops) {
  rmaset(-6, 11, 1, 0, "no file");
  rmasave(11, "state.ran");
  // A console unit above five prints the continuation line before the stop. Unit 7 for the state
  // file is rejected, though 8 and 11 were accepted above.
  EXPECT_EXIT(
      {
        console_to_stderr();
        rmaset(6, 7, 1, 0, "state.ran");
      },
      testing::ExitedWithCode(1),
      " MARSAGLIA CONTINUATION\\.\nRMASET: Error in continuation IUD\\.");
  // With console unit -6 only the stop text appears.
  EXPECT_EXIT(rmaset(-6, 7, 1, 0, "state.ran"), testing::ExitedWithCode(1),
              "RMASET: Error in continuation IUD\\.");
}

TEST_F(Ranmar, InformationLinesOnlyForUnitsAboveFive) {
  struct Case {
    int32_t iout;
    bool continuation;
    const char* console;
  };
  const Case cases[] = {{6, false, " RANMAR INITIALIZED.\n"},
                        {6, true, " MARSAGLIA CONTINUATION.\n"},
                        {7, false, " RANMAR INITIALIZED.\n"},
                        {5, false, ""},
                        {5, true, ""},
                        {-6, false, ""},
                        {-6, true, ""}};
  // A state file is saved first, so the continuation cases have one to read.
  rmaset(-6, 11, 1, 0, "no file");
  rmasave(11, "state.ran");
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    // Only console units above five print a line, and which line depends on whether the file was
    // read.
    rmaset(c.iout, 11, 1, 0, c.continuation ? "state.ran" : "no file");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.iout;
  }
}

// Every state the generator passes through is one it can reach.
TEST_F(Ranmar, EveryReachedStateIsPossible) {
  for (int32_t seed2 : {0, 30081}) {
    // Both seed values are followed over three full cycles of 97 draws, and each state is checked
    // before its draw.
    rmaset(-6, 11, 1, seed2, "no file");
    for (int n = 0; n < 3 * 97; ++n) {
      ASSERT_TRUE(rmastate_ok(raset1)) << "after " << n << " draws";
      rmafun();
    }
  }
}

// A state file with intact framing but a state the generator never reaches
// stops the reading routine, which names the file.
TEST_F(RanmarDeathTest, ImpossibleStatesAreRejected) {
  // A named way of corrupting a copy of a reachable state.
  struct Case {
    const char* what;
    void (*spoil)(Raset1&);
  };
  // Index 0 or 98 lies outside 1..97. i97 = 97 with j97 = 34 is 63 apart, not the 64 every draw
  // keeps. Swapping 33 and 97 gives a difference of 33 modulo 97.
  const Case cases[] = {
      {"i97 0", [](Raset1& s) { s.i97 = 0, s.j97 = 33; }},
      {"i97 98", [](Raset1& s) { s.i97 = 98, s.j97 = 34; }},
      {"j97 0", [](Raset1& s) { s.i97 = 64, s.j97 = 0; }},
      {"j97 98", [](Raset1& s) { s.i97 = 65, s.j97 = 98; }},
      {"lags 63 apart", [](Raset1& s) { s.i97 = 97, s.j97 = 34; }},
      {"lags exchanged", [](Raset1& s) { s.i97 = 33, s.j97 = 97; }},
      {"cd", [](Raset1& s) { s.cd += 1.0 / two24; }},
      {"cm", [](Raset1& s) { s.cm = 1.0; }},
      {"c negative", [](Raset1& s) { s.c = -1.0 / two24; }},
      {"c 1", [](Raset1& s) { s.c = 1.0; }},
      {"c NaN", [](Raset1& s) { s.c = std::nan(""); }},
      {"u(1) 1", [](Raset1& s) { s.u(1) = 1.0; }},
      {"u(97) negative", [](Raset1& s) { s.u(97) = -0.5; }},
      {"u(50) NaN", [](Raset1& s) { s.u(50) = std::nan(""); }},
  };
  rmaset(-6, 11, 1, 3, "no file");
  for (int n = 0; n < 40; ++n) rmafun();
  // The good state is taken after 40 draws, away from the seeding start values.
  const Raset1 good = raset1;
  // Puts the spoilt state in the global generator and confirms rmastate_ok rejects it. It then
  // saves it with intact framing and restores the good state, so each case starts from the same
  // one.
  auto save_spoilt = [&](const Case& c) {
    raset1 = good;
    c.spoil(raset1);
    ASSERT_FALSE(rmastate_ok(raset1)) << c.what;
    rmasave(11, "bad.ran");
    raset1 = good;
  };
  for (const Case& c : cases) {
    save_spoilt(c);
    // The anchored regex demands exactly one line on the error stream, naming the file.
    EXPECT_EXIT(rmaread(13, "bad.ran"), testing::ExitedWithCode(1),
                "^RMAREAD: Impossible generator state in bad\\.ran\\.\n$")
        << c.what;
  }
  // The continuation branch of rmaset reads through the same check.
  save_spoilt(cases[1]);
  // Case i97 98 goes through rmaset's file branch, and the trailing blanks are trimmed from the
  // name here too.
  EXPECT_EXIT(rmaset(-6, 11, 1, 0, "bad.ran  "), testing::ExitedWithCode(1),
              "^RMASET: Impossible generator state in bad\\.ran\\.\n$");
}
