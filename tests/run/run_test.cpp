// One-process tests of the run subsystem: run label and file names, the
// ".par" record bytes, the continuation check's messages, the data file
// layout, the cut of a torn or zero-filled tail, and the crash-safe status
// rewrite with its recovery from what a crash leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "base/constants.h"
#include "base/ranmar.h"
#include "common/tmpdir.h"
#include "gauge/blocks.h"
#include "su3/su3.h"
#include "layout/cblat.h"
#include "run/datafile.h"
#include "run/init.h"
#include "run/runfiles.h"
#include "run/status.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Reads the file as raw bytes to its end.
Bytes read_file(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Truncates first, so afterwards the file holds exactly b even when it was longer.
void write_file(const std::string& name, const Bytes& b) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Appends the bytes of v in host byte order.
template <class T>
void put(Bytes& b, T v) {
  unsigned char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  b.insert(b.end(), raw, raw + sizeof v);
}

// memcpy reads from any offset without alignment concerns; the caller keeps offset + sizeof(T)
// within b.
template <class T>
T get(const Bytes& b, size_t offset) {
  T v;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// Every test runs in a scratch directory of its own.
using RunFiles = TmpDirTest;

// The ".par" payload as the build writes it, with irpt and beta1 to choose.
Bytes par_record(int32_t irpt, double b1 = beta1) {
  // The 72-byte payload: eight ints (file offsets 4 to 32), beta0 at 36, beta1 at 44, then nreq,
  // nequi, nrpt, nsw, nmeas and irpt at 52 to 72.
  Bytes p;
  for (int32_t v : {4, 4, 4, 4, 4, 2, 3, 3}) put(p, v);
  put(p, beta0);
  put(p, b1);
  for (int32_t v : {nreq, nequi, nrpt, nsw, nmeas, irpt}) put(p, v);
  Bytes f;
  // Length words before and after make 80 bytes; the offsets used by the cases below count from
  // the start of the file.
  put(f, int32_t{72});
  f.insert(f.end(), p.begin(), p.end());
  put(f, int32_t{72});
  return f;
}

TEST(RunLabel, RankEndsTheLabel) {
  struct Case {
    int32_t rank;
    const char* label;
  };
  for (Case c : {Case{0, "4d03f3d004x004t00000"}, Case{7, "4d03f3d004x004t00007"},
                 Case{53, "4d03f3d004x004t00053"}}) {
    // A zeroed buffer one longer than the label keeps it terminated for EXPECT_STREQ.
    char label[label_len + 1] = {};
    tevak_label(c.rank, label);
    EXPECT_STREQ(label, c.label);
  }
}

TEST(RunLabel, FileNames) {
  EXPECT_EQ(pidname(7), "pid0007");
  EXPECT_EQ(pidname(53), "pid0053");
  // data_name builds on cblat.label, so the label must be set first.
  tevak_label(7, cblat.label);
  EXPECT_EQ(data_name(), "SU3LGT4d03f3d004x004t00007.D");
}

TEST_F(RunFiles, StatusFilesHoldExactlyTheirRecords) {
  // A seeded generator and constant link arrays give known .ran and .asu3 contents.
  rmaset(-6, 11, 1, 7, "no file");
  tevak.U1.fill(0.25);
  tevak.U2.fill(-0.5);
  // A longer stale file must be replaced, not partly overwritten.
  write_file("pid0007.asu3", Bytes(1000000, 7));  // longer than the new content
  tevakw_status(5, iunit, 7);
  EXPECT_EQ(read_file("pid0007.par"), par_record(5));
  Bytes ran = read_file("pid0007.ran");
  // 816 bytes, with raset1 starting after the 4-byte leading length word.
  ASSERT_EQ(ran.size(), 816u);
  EXPECT_EQ(std::memcmp(ran.data() + 4, &raset1, sizeof raset1), 0);
  Bytes asu3 = read_file("pid0007.asu3");
  // 423936 payload bytes between two length words; the second link array starts half way, at 4 +
  // 211968.
  ASSERT_EQ(asu3.size(), 423944u);
  EXPECT_EQ(get<int32_t>(asu3, 0), 423936);
  EXPECT_EQ(get<int32_t>(asu3, 423940), 423936);
  EXPECT_EQ(get<double>(asu3, 4), 0.25);
  EXPECT_EQ(get<double>(asu3, 4 + 211968), -0.5);
  // Only the three status files exist, so no temporary is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// The continuation check's verdicts and process 0's lines for one record each.
TEST_F(RunFiles, ContinuationCheckMessages) {
  // One step above beta1 in its last bit, so the comparison must be exact.
  const double beta1_next = std::nextafter(beta1, 10.0);
  // NaN compares unequal even to itself, so a NaN beta0 is reported as a mismatch.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string beta_line = "\nbeta0 beta1: NOT MATCH! \n\n";
  const std::string done_lines =
      "\nRuns finished, no more to continue.\n\n\nTo start over, remove all status files.\n\n";
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    bool lerror;
    std::string lines;
  };
  // Each helper returns a change that writes one int or double at a file offset of the par_record
  // layout.
  auto set_i = [](size_t offset, int32_t v) { return [=](Bytes& b) { std::memcpy(&b[offset], &v, 4); }; };
  auto set_d = [](size_t offset, double v) { return [=](Bytes& b) { std::memcpy(&b[offset], &v, 8); }; };
  // irpt equal to nrpt means every repetition is done; nrpt + 1 passes without error; a beta
  // mismatch and done both report, in that order.
  const std::vector<Case> cases = {
      {"matching record", [](Bytes&) {}, false, ""},
      {"nl3 differs", set_i(16, 8), true, "\nnd nl1 nl2 nl3 nl4: NOT MATCH! \n\n"},
      {"mpifactor differs", set_i(32, 2), true, "\nnlat ndmpi mpifactor: NOT MATCH! \n\n"},
      {"beta1 in its last bit", set_d(44, beta1_next), true, beta_line},
      {"beta0 not a number", set_d(36, nan), true, beta_line},
      {"nsw differs", set_i(64, nsw + 1), true, "\nnreq nequi nrpt nsw nmeas: NOT MATCH! \n\n"},
      {"all repetitions done", set_i(72, nrpt), true, done_lines},
      {"beyond the last repetition", set_i(72, nrpt + 1), false, ""},
      {"beta and done", [&](Bytes& b) { set_d(44, beta1_next)(b); set_i(72, nrpt)(b); }, true,
       beta_line + done_lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes rec = par_record(2);
    c.change(rec);
    // The irpt stored in the record is handed back even when the check fails.
    const int32_t irpt_rec = get<int32_t>(rec, 72);
    write_file("pid0000.par", rec);
    write_file("pid0001.par", rec);
    // -1 shows whether tevak_contcheck wrote irpt.
    int32_t irpt = -1;
    ::testing::internal::CaptureStdout();
    const bool lerror0 = tevak_contcheck(iunit, 0, irpt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.lines);
    EXPECT_EQ(lerror0, c.lerror);
    EXPECT_EQ(irpt, irpt_rec);
    ::testing::internal::CaptureStdout();
    // Rank 1 reaches the same verdict from its own file but prints nothing.
    EXPECT_EQ(tevak_contcheck(iunit, 1, irpt), c.lerror);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "only process 0 writes";
  }
}

TEST_F(RunFiles, DataFileHeaderAndRecords) {
  tevak_label(7, cblat.label);
  // Pre-existing bytes show that writing the header truncates the file.
  write_file(data_name(), Bytes(5000, 1));  // a fresh start replaces what was there
  tevakw_header(iud1);
  Bytes head = read_file(data_name());
  // An 88-byte payload between length words: beta0 and beta1 at 4 and 12, then 19 ints from 20,
  // the last one being the closing length word at 92.
  ASSERT_EQ(head.size(), 96u);
  EXPECT_EQ(get<int32_t>(head, 0), 88);
  EXPECT_EQ(get<double>(head, 4), beta0);
  EXPECT_EQ(get<double>(head, 12), beta1);
  const int32_t ints[] = {4, 2, 256, 1024, 4, 4, 4, 4, 3, 27, 3, 3, 3, nreq, nequi, nrpt, nmeas, nsw, 88};
  for (size_t k = 0; k < std::size(ints); ++k) EXPECT_EQ(get<int32_t>(head, 20 + 4 * k), ints[k]) << k;

  Series* series[] = {&tevak.tsa, &tevak.tsw1, &tevak.tsw2, &tevak.tspr,
                      &tevak.tspi, &tevak.tsk1r, &tevak.tsk1i};
  // The value 100*s + m marks series s and measurement m, so misplaced entries show.
  for (int s = 0; s < 7; ++s)
    for (int32_t m = 1; m <= nmeas; ++m) (*series[s])(m) = 100.0 * s + m;
  tevak.acpt = 0.5;
  tevak.amin = -1.0;
  tevak.amax = 2.0;
  tevakrw_meas(1, iud1, 13, 1);
  tevakrw_meas(2, iud1, 13, 1);
  // Mode 3 must leave the file alone, so only two records follow the header.
  tevakrw_meas(3, iud1, 13, 2);  // no other mode writes
  Bytes f = read_file(data_name());
  // Seven series of nmeas doubles (56 bytes per measurement), then acpt, amin and amax (24 bytes)
  // and irpt (4 bytes).
  const size_t payload = 56 * size_t(nmeas) + 28;
  ASSERT_EQ(f.size(), 96 + 2 * (payload + 8));
  for (int32_t irpt : {1, 2}) {
    // Record irpt starts after the header and irpt - 1 framed records of payload + 8 bytes each.
    const size_t r = 96 + (irpt - 1) * (payload + 8);
    EXPECT_EQ(get<int32_t>(f, r), int32_t(payload));
    for (int s = 0; s < 7; ++s) {
      EXPECT_EQ(get<double>(f, r + 4 + 8 * size_t(nmeas) * s), 100.0 * s + 1);
      EXPECT_EQ(get<double>(f, r + 4 + 8 * size_t(nmeas) * (s + 1) - 8), 100.0 * s + nmeas);
    }
    EXPECT_EQ(get<double>(f, r + 4 + 56 * nmeas), 0.5);
    EXPECT_EQ(get<double>(f, r + 4 + 56 * nmeas + 8), -1.0);
    EXPECT_EQ(get<double>(f, r + 4 + 56 * nmeas + 16), 2.0);
    EXPECT_EQ(get<int32_t>(f, r + 4 + 56 * nmeas + 24), irpt);
    EXPECT_EQ(get<int32_t>(f, r + 4 + payload), int32_t(payload));
  }
}

TEST_F(RunFiles, ContinuedStartCutsATornRecord) {
  tevak_label(0, cblat.label);
  tevakw_header(iud1);
  tevakrw_meas(1, iud1, 13, 1);
  const Bytes whole = read_file(data_name());
  const size_t payload = 56 * size_t(nmeas) + 28;
  // The last whole record, used to build partial tails.
  const Bytes last(whole.end() - long(payload + 8), whole.end());
  Bytes framed16;  // framed well, but not a repetition record
  put(framed16, int32_t{16});
  framed16.resize(20);
  put(framed16, int32_t{16});
  // What reached the file after its last whole record: nothing, part of the
  // next record's length word, all of it but its closing length word, or
  // space that the file system extended without the data (zeros), garbage.
  const std::vector<Bytes> tails = {
      {}, Bytes(last.begin(), last.begin() + 2), Bytes(last.begin(), last.end() - 4),
      Bytes(8, 0), Bytes(payload + 8, 0), framed16};
  // Each tail is appended to the whole file, which must be cut back to exactly its former bytes.
  for (const Bytes& tail : tails) {
    Bytes f = whole;
    f.insert(f.end(), tail.begin(), tail.end());
    write_file(data_name(), f);
    ::testing::internal::CaptureStdout();
    // Called with rank 0 and irpt 1, matching the one record written above.
    tevak_datacut(iud1, 0, 1);
    char line[128] = "";
    // Nothing is printed when there was nothing to cut; otherwise the byte count is right-aligned
    // in nine columns.
    if (!tail.empty())
      std::snprintf(line, sizeof line,
                    " Data file SU3LGT4d03f3d004x004t00000.D: partial last record of%9zu bytes cut off.\n",
                    tail.size());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(read_file(data_name()), whole) << tail.size();
  }
}

// A continued start after repetition 1 must keep that repetition's record:
// when the damage reaches it, the job ends and the file stays as it was.
TEST_F(RunFiles, ContinuedStartKeepsTheCommittedRecord) {
  tevak_label(0, cblat.label);
  tevakw_header(iud1);
  tevakrw_meas(1, iud1, 13, 1);
  tevakrw_meas(2, iud1, 13, 1);  // never committed: may be cut
  const Bytes two = read_file(data_name());
  // Start offsets of the two records: rec2 = 96 + payload + 8.
  const size_t rec1 = 96;
  const size_t rec2 = 96 + 56 * size_t(nmeas) + 36;
  auto flip = [&](size_t offset) {
    Bytes f = two;
    // Flipping one bit of one byte breaks the length word or record at that offset.
    f[offset] ^= 0x40;
    return f;
  };
  struct Case {
    const char* what;
    Bytes file;
    int32_t irpt;
    bool cut;  // else the job ends
  };
  // Damage past the committed record is cut off; damage to it, a committed record missing for irpt
  // 2, or a zeroed header ends the job.
  const std::vector<Case> cases = {
      {"length word of the next record damaged", flip(rec2), 1, true},
      {"closing length word of the next record damaged", flip(two.size() - 2), 1, true},
      {"length word of the committed record damaged", flip(rec1), 1, false},
      {"closing length word of the committed record damaged", flip(rec2 - 2), 1, false},
      {"committed record missing", Bytes(two.begin(), two.begin() + long(rec2)), 2, false},
      {"header zeroed", Bytes(two.size(), 0), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(data_name(), c.file);
    if (c.cut) {
      ::testing::internal::CaptureStdout();
      tevak_datacut(iud1, 0, c.irpt);
      ::testing::internal::GetCapturedStdout();
      EXPECT_EQ(read_file(data_name()), Bytes(two.begin(), two.begin() + long(rec2)));
    } else {
      EXPECT_EXIT(tevak_datacut(iud1, 0, c.irpt), ::testing::ExitedWithCode(1),
                  "tevak_2mpib: damaged files, nothing changed.");
      // After the exit the file is byte for byte what was written.
      EXPECT_EQ(read_file(data_name()), c.file);
    }
  }
}

// Every link of both arrays the same SU(3) matrix: the identity, or diag(i, -i, 1).
void fill_links(bool second) {
  // Zeros with ones at entries 0, 4 and 8 give the identity; the second matrix clears the first
  // two of these and sets entries 9 and 13 to 1 and -1.
  double u[su3_nel] = {};
  u[0] = u[4] = u[8] = 1.0;
  if (second) {
    u[0] = u[4] = 0.0;
    u[9] = 1.0;
    u[13] = -1.0;
  }
  for (LinkArray* a : {&tevak.U1, &tevak.U2})
    for (int k = 0; k < LinkArray::size; ++k) a->data()[k] = u[k % su3_nel];
}

void change_bytes(const std::string& name, size_t offset, const Bytes& bytes) {
  Bytes f = read_file(name);
  // Overwrites in place; the file keeps its length as long as the bytes fit.
  std::copy(bytes.begin(), bytes.end(), f.begin() + long(offset));
  write_file(name, f);
}

// Status files of two generations: "old" committed, "new" prepared.
class StatusRewrite : public RunFiles {
 protected:
  // Generation 1 with identity links is written, committed and kept; rmafun advances the generator
  // and the links change, so the prepared generation 2 differs in all three files.
  void SetUp() override {
    RunFiles::SetUp();
    rmaset(-6, 11, 1, 4, "no file");
    fill_links(false);
    tevakw_status(1, iunit, 4);
    committed_ = snapshot();
    rmafun();
    fill_links(true);
    tevakw_prepare(2, iunit, 4);
  }
  // The order par, ran, asu3 holds throughout the fixture.
  std::vector<Bytes> snapshot() {
    return {read_file("pid0004.par"), read_file("pid0004.ran"), read_file("pid0004.asu3")};
  }
  std::vector<Bytes> prepared() {
    return {read_file("pid0004.par.new"), read_file("pid0004.ran.new"), read_file("pid0004.asu3.new")};
  }
  // True when no .new temporary remains.
  bool no_temps() {
    for (const char* f : {"pid0004.par.new", "pid0004.ran.new", "pid0004.asu3.new"})
      if (fs::exists(f)) return false;
    return true;
  }
  std::vector<Bytes> committed_;
};

TEST_F(StatusRewrite, PrepareLeavesTheFilesInPlace) {
  // Preparing writes only .new files; the committed ones stay as they were.
  EXPECT_EQ(snapshot(), committed_);
  const std::vector<Bytes> next = prepared();
  EXPECT_EQ(next[0], par_record(2));
  // Commit moves every temporary into place and leaves none.
  tevakw_commit(iunit, 4);
  EXPECT_EQ(snapshot(), next);
  EXPECT_TRUE(no_temps());
}

// What a crash (of the processes or the machine) or damage can leave,
// generation 1 committed and generation 2 prepared, and the largest
// repetition committed on any process. Rolling forward puts every temporary
// in place; rolling back removes them; either way the files in place
// otherwise stay. A plan that finds a damaged file, or leaves the processes
// to disagree, changes nothing.
TEST_F(StatusRewrite, RecoveryFromLeftoverTemporaries) {
  // Cuts the temporary .par to 30 bytes, short of its 80.
  auto torn_par = [] {
    Bytes torn = read_file("pid0004.par.new");
    torn.resize(30);
    write_file("pid0004.par.new", torn);
  };
  // Renames only the .par, as if the commit had stopped after its first rename.
  auto committed_here = [] { fs::rename("pid0004.par.new", "pid0004.par"); };
  // Removes the temporaries, so only damage to the committed files remains.
  auto no_temps_left = [this] { tevakw_discard(iunit, 4); };
  enum class Outcome { back, forward, nothing, damaged };
  struct Case {
    const char* what;
    std::function<void()> leave;
    int32_t irpt_max;
    Outcome outcome;
    RunFile damaged = RunFile::none;
    Fault fault = Fault::not_whole;
  };
  // Eight 0xFF bytes read as a NaN double.
  const Bytes nan8(8, 0xFF);
  const std::vector<Case> cases = {
      {"killed before any rename, committed nowhere", [] {}, 1, Outcome::back},
      {"another process committed", [] {}, 2, Outcome::forward},
      {"torn temporary .par, no .asu3 temporary", [&] { torn_par(); fs::remove("pid0004.asu3.new"); }, 1, Outcome::back},
      {"prepare cut after the .par", [] { fs::remove("pid0004.ran.new"); fs::remove("pid0004.asu3.new"); }, 1, Outcome::back},
      {"committed here, neither other renamed", committed_here, 2, Outcome::forward},
      {"committed here, killed before the .asu3",
       [&] { committed_here(); fs::rename("pid0004.ran.new", "pid0004.ran"); }, 2, Outcome::forward},
      {"committed here, the old name outlived the rename",
       [] { fs::copy_file("pid0004.par.new", "pid0004.par", fs::copy_options::overwrite_existing); }, 2, Outcome::forward},
      {"stale temporary .par older than the .par in place",
       [] { write_file("pid0004.par", par_record(3)); }, 3, Outcome::back},
      {"temporary .par of another repetition though another process committed",
       [] { write_file("pid0004.par.new", par_record(3)); }, 2, Outcome::nothing},
      {"torn temporary .par though another process committed", torn_par, 2, Outcome::damaged, RunFile::par_new},
      {"temporary .par of another run though another process committed",
       [] { write_file("pid0004.par.new", par_record(2, std::nextafter(beta1, 0.0))); }, 2, Outcome::damaged,
       RunFile::par_new, Fault::foreign},
      {"stale temporary .par of another run", [] { write_file("pid0004.par.new", par_record(1, 6.0)); }, 1,
       Outcome::back},
      {"commit without its .ran temporary", [] { fs::remove("pid0004.ran.new"); }, 2, Outcome::damaged,
       RunFile::ran_new, Fault::missing},
      {"stray .ran temporary cut short",
       [&] { committed_here(); fs::resize_file("pid0004.ran.new", 400); }, 2, Outcome::damaged, RunFile::ran_new},
      {"stray .ran temporary with an impossible generator state",
       [&] { committed_here(); change_bytes("pid0004.ran.new", 4 + 800, {98, 0, 0, 0}); }, 2, Outcome::damaged,
       RunFile::ran_new, Fault::state},
      {"stray .asu3 temporary with a NaN link",
       [&] { committed_here(); change_bytes("pid0004.asu3.new", 4 + 8 * 5000, nan8); }, 2, Outcome::damaged,
       RunFile::asu3_new, Fault::link},
      {"committed .asu3 with an exponent bit flipped",
       [&] { no_temps_left(); change_bytes("pid0004.asu3", 4 + 8 * 100 + 7, {0x40}); }, 1, Outcome::damaged,
       RunFile::asu3, Fault::link},
      {"committed .ran zeroed", [&] { no_temps_left(); write_file("pid0004.ran", Bytes(816, 0)); }, 1,
       Outcome::damaged, RunFile::ran, Fault::not_whole},
  };
  const std::vector<std::string> names = {"pid0004.par", "pid0004.ran", "pid0004.asu3"};
  // The three files in place, then the three temporaries, an empty entry standing for a missing
  // one.
  auto all_files = [&] {
    std::vector<Bytes> f = snapshot();
    for (const std::string& n : names) f.push_back(fs::exists(n + ".new") ? read_file(n + ".new") : Bytes{});
    return f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from generation 1 in place and generation 2 prepared, undoing the
    // previous case.
    for (size_t k = 0; k < names.size(); ++k) write_file(names[k], committed_[k]);
    fill_links(true);
    tevakw_prepare(2, iunit, 4);
    c.leave();
    const std::vector<Bytes> before = all_files();
    std::vector<Bytes> want = snapshot();
    // Rolling forward should put each temporary that still exists in place; files without one
    // stay.
    for (size_t k = 0; k < names.size(); ++k)
      if (c.outcome == Outcome::forward && fs::exists(names[k] + ".new")) want[k] = read_file(names[k] + ".new");
    const ParState par = par_state(iunit, 4);
    // The .par in place is whole in every case; only the plan can find damage.
    EXPECT_EQ(par.damage.file, RunFile::none);
    const int32_t irpt_par = par.irpt;
    // c.irpt_max stands for the largest repetition committed on any process.
    const StatusPlan plan = status_plan(iunit, 4, irpt_par, c.irpt_max);
    EXPECT_EQ(plan.damage.file, c.damaged);
    if (c.damaged != RunFile::none) {
      EXPECT_EQ(plan.damage.fault, c.fault);
    }
    if (c.outcome == Outcome::damaged) {
      // A damaged plan leaves all six files as they were; discarding cleans up for the next case.
      EXPECT_EQ(all_files(), before);
      tevakw_discard(iunit, 4);
      continue;
    }
    // Forward commits repetition 2; otherwise the plan keeps the repetition recorded in the .par.
    EXPECT_EQ(plan.irpt, c.outcome == Outcome::forward ? 2 : irpt_par);
    status_recover_local(iunit, 4, plan);
    // Outcome nothing: the plan is carried out but must change no file.
    if (c.outcome == Outcome::nothing) {
      EXPECT_EQ(all_files(), before);
      tevakw_discard(iunit, 4);
      continue;
    }
    // Back or forward: the files in place are as wanted and no temporary is left.
    EXPECT_EQ(snapshot(), want);
    EXPECT_TRUE(no_temps());
  }
}

// The ".par" in place as the recovery first reads it: missing, whole, of
// another run (whatever it records), or damaged (torn, or a repetition this
// run cannot have finished).
TEST_F(StatusRewrite, ParStateOfTheFileInPlace) {
  // A finished run of a build with one repetition more than this one.
  auto longer_run = [] {
    // Both irpt and the nrpt field (offset 60) are nrpt + 1, so the record belongs to another run,
    // for which that irpt is valid.
    Bytes f = par_record(nrpt + 1);
    const int32_t n = nrpt + 1;
    std::memcpy(&f[60], &n, 4);
    return f;
  };
  struct Case {
    const char* what;
    std::function<void()> leave;
    bool present;
    bool foreign;
    int32_t irpt;
    RunFile damaged;
  };
  // Truncation, zeros, an irpt above nrpt or below 0, or four extra bytes count as damage; a
  // record differing in nrpt or beta1 is foreign and reported undamaged with its irpt.
  const std::vector<Case> cases = {
      {"whole", [] {}, true, false, 1, RunFile::none},
      {"missing", [] { fs::remove("pid0004.par"); }, false, false, 0, RunFile::none},
      {"truncated", [] { fs::resize_file("pid0004.par", 40); }, true, false, 0, RunFile::par},
      {"zeroed", [] { write_file("pid0004.par", Bytes(80, 0)); }, true, false, 0, RunFile::par},
      {"beyond the last repetition", [] { write_file("pid0004.par", par_record(nrpt + 1)); }, true, false, 0,
       RunFile::par},
      {"negative repetition", [] { write_file("pid0004.par", par_record(-1)); }, true, false, 0, RunFile::par},
      {"longer than one record",
       [] {
         Bytes f = par_record(1);
         f.resize(f.size() + 4);
         write_file("pid0004.par", f);
       },
       true, false, 0, RunFile::par},
      {"another run's, beyond this run's last repetition", [&] { write_file("pid0004.par", longer_run()); }, true,
       true, nrpt + 1, RunFile::none},
      {"another run's, beta1 in its last bit", [] { write_file("pid0004.par", par_record(-1, std::nextafter(beta1, 0.0))); },
       true, true, -1, RunFile::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case begins from the committed generation 1 .par.
    write_file("pid0004.par", committed_[0]);
    c.leave();
    const ParState st = par_state(iunit, 4);
    EXPECT_EQ(st.damage.file, c.damaged);
    EXPECT_EQ(st.present, c.present);
    EXPECT_EQ(st.foreign, c.foreign);
    // irpt is checked only for undamaged states.
    if (c.damaged == RunFile::none) {
      EXPECT_EQ(st.irpt, c.irpt);
    }
  }
}

}  // namespace
