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
#include "layout/cblat.h"
#include "run/datafile.h"
#include "run/init.h"
#include "run/runfiles.h"
#include "run/status.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes read_file(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void write_file(const std::string& name, const Bytes& b) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

template <class T>
void put(Bytes& b, T v) {
  unsigned char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  b.insert(b.end(), raw, raw + sizeof v);
}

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
  Bytes p;
  for (int32_t v : {4, 4, 4, 4, 4, 2, 3, 3}) put(p, v);
  put(p, beta0);
  put(p, b1);
  for (int32_t v : {nreq, nequi, nrpt, nsw, nmeas, irpt}) put(p, v);
  Bytes f;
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
    char label[label_len + 1] = {};
    tevak_label(c.rank, label);
    EXPECT_STREQ(label, c.label);
  }
}

TEST(RunLabel, FileNames) {
  EXPECT_EQ(pidname(7), "pid0007");
  EXPECT_EQ(pidname(53), "pid0053");
  tevak_label(7, cblat.label);
  EXPECT_EQ(data_name(), "SU3LGT4d03f3d004x004t00007.D");
}

TEST_F(RunFiles, StatusFilesHoldExactlyTheirRecords) {
  rmaset(-6, 11, 1, 7, "no file");
  tevak.U1.fill(0.25);
  tevak.U2.fill(-0.5);
  write_file("pid0007.asu3", Bytes(1000000, 7));  // longer than the new content
  tevakw_status(5, iunit, 7);
  EXPECT_EQ(read_file("pid0007.par"), par_record(5));
  Bytes ran = read_file("pid0007.ran");
  ASSERT_EQ(ran.size(), 816u);
  EXPECT_EQ(std::memcmp(ran.data() + 4, &raset1, sizeof raset1), 0);
  Bytes asu3 = read_file("pid0007.asu3");
  ASSERT_EQ(asu3.size(), 423944u);
  EXPECT_EQ(get<int32_t>(asu3, 0), 423936);
  EXPECT_EQ(get<int32_t>(asu3, 423940), 423936);
  EXPECT_EQ(get<double>(asu3, 4), 0.25);
  EXPECT_EQ(get<double>(asu3, 4 + 211968), -0.5);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// The continuation check's verdicts and process 0's lines for one record each.
TEST_F(RunFiles, ContinuationCheckMessages) {
  const double beta1_next = std::nextafter(beta1, 10.0);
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
  auto set_i = [](size_t offset, int32_t v) { return [=](Bytes& b) { std::memcpy(&b[offset], &v, 4); }; };
  auto set_d = [](size_t offset, double v) { return [=](Bytes& b) { std::memcpy(&b[offset], &v, 8); }; };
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
    const int32_t irpt_rec = get<int32_t>(rec, 72);
    write_file("pid0000.par", rec);
    write_file("pid0001.par", rec);
    int32_t irpt = -1;
    ::testing::internal::CaptureStdout();
    const bool lerror0 = tevak_contcheck(iunit, 0, irpt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.lines);
    EXPECT_EQ(lerror0, c.lerror);
    EXPECT_EQ(irpt, irpt_rec);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(tevak_contcheck(iunit, 1, irpt), c.lerror);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "only process 0 writes";
  }
}

TEST_F(RunFiles, DataFileHeaderAndRecords) {
  tevak_label(7, cblat.label);
  write_file(data_name(), Bytes(5000, 1));  // a fresh start replaces what was there
  tevakw_header(iud1);
  Bytes head = read_file(data_name());
  ASSERT_EQ(head.size(), 96u);
  EXPECT_EQ(get<int32_t>(head, 0), 88);
  EXPECT_EQ(get<double>(head, 4), beta0);
  EXPECT_EQ(get<double>(head, 12), beta1);
  const int32_t ints[] = {4, 2, 256, 1024, 4, 4, 4, 4, 3, 27, 3, 3, 3, nreq, nequi, nrpt, nmeas, nsw, 88};
  for (size_t k = 0; k < std::size(ints); ++k) EXPECT_EQ(get<int32_t>(head, 20 + 4 * k), ints[k]) << k;

  Series* series[] = {&tevak.tsa, &tevak.tsw1, &tevak.tsw2, &tevak.tspr,
                      &tevak.tspi, &tevak.tsk1r, &tevak.tsk1i};
  for (int s = 0; s < 7; ++s)
    for (int32_t m = 1; m <= nmeas; ++m) (*series[s])(m) = 100.0 * s + m;
  tevak.acpt = 0.5;
  tevak.amin = -1.0;
  tevak.amax = 2.0;
  tevakrw_meas(1, iud1, 13, 1);
  tevakrw_meas(2, iud1, 13, 1);
  tevakrw_meas(3, iud1, 13, 2);  // no other mode writes
  Bytes f = read_file(data_name());
  const size_t payload = 56 * size_t(nmeas) + 28;
  ASSERT_EQ(f.size(), 96 + 2 * (payload + 8));
  for (int32_t irpt : {1, 2}) {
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
  for (const Bytes& tail : tails) {
    Bytes f = whole;
    f.insert(f.end(), tail.begin(), tail.end());
    write_file(data_name(), f);
    ::testing::internal::CaptureStdout();
    tevak_datacut(iud1, 0);
    char line[128] = "";
    if (!tail.empty())
      std::snprintf(line, sizeof line,
                    " Data file SU3LGT4d03f3d004x004t00000.D: partial last record of%9zu bytes cut off.\n",
                    tail.size());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(read_file(data_name()), whole) << tail.size();
  }
  // Without a whole header nothing can be kept: the job ends, the file stays.
  const Bytes zeros(whole.size(), 0);
  write_file(data_name(), zeros);
  EXPECT_EXIT(tevak_datacut(iud1, 0), ::testing::ExitedWithCode(1),
              "tevak_datacut: data file header damaged.");
  EXPECT_EQ(read_file(data_name()), zeros);
}

// Status files of two generations: "old" committed, "new" prepared.
class StatusRewrite : public RunFiles {
 protected:
  void SetUp() override {
    RunFiles::SetUp();
    rmaset(-6, 11, 1, 4, "no file");
    tevak.U1.fill(1.0);
    tevakw_status(1, iunit, 4);
    committed_ = snapshot();
    rmafun();
    tevak.U1.fill(2.0);
    tevakw_prepare(2, iunit, 4);
  }
  std::vector<Bytes> snapshot() {
    return {read_file("pid0004.par"), read_file("pid0004.ran"), read_file("pid0004.asu3")};
  }
  std::vector<Bytes> prepared() {
    return {read_file("pid0004.par.new"), read_file("pid0004.ran.new"), read_file("pid0004.asu3.new")};
  }
  bool no_temps() {
    for (const char* f : {"pid0004.par.new", "pid0004.ran.new", "pid0004.asu3.new"})
      if (fs::exists(f)) return false;
    return true;
  }
  std::vector<Bytes> committed_;
};

TEST_F(StatusRewrite, PrepareLeavesTheFilesInPlace) {
  EXPECT_EQ(snapshot(), committed_);
  const std::vector<Bytes> next = prepared();
  EXPECT_EQ(next[0], par_record(2));
  tevakw_commit(iunit, 4);
  EXPECT_EQ(snapshot(), next);
  EXPECT_TRUE(no_temps());
}

// What a crash (of the processes or the machine) can leave, generation 1
// committed and generation 2 prepared, and the largest repetition committed
// on any process. Rolling forward puts every temporary in place; rolling
// back removes them; either way the files in place otherwise stay.
TEST_F(StatusRewrite, RecoveryFromLeftoverTemporaries) {
  auto torn_par = [] {
    Bytes torn = read_file("pid0004.par.new");
    torn.resize(30);
    write_file("pid0004.par.new", torn);
  };
  struct Case {
    const char* what;
    std::function<void()> leave;
    int32_t irpt_max;
    bool forward;
  };
  const std::vector<Case> cases = {
      {"killed before any rename, committed nowhere", [] {}, 1, false},
      {"another process committed", [] {}, 2, true},
      {"torn temporary .par, no .asu3 temporary", [&] { torn_par(); fs::remove("pid0004.asu3.new"); }, 1, false},
      {"torn temporary .par though another process committed", torn_par, 2, false},
      {"prepare cut after the .par", [] { fs::remove("pid0004.ran.new"); fs::remove("pid0004.asu3.new"); }, 1, false},
      {"committed here, neither other renamed", [] { fs::rename("pid0004.par.new", "pid0004.par"); }, 2, true},
      {"committed here, killed before the .asu3",
       [] { fs::rename("pid0004.par.new", "pid0004.par"); fs::rename("pid0004.ran.new", "pid0004.ran"); }, 2, true},
      {"committed here, the old name outlived the rename",
       [] { fs::copy_file("pid0004.par.new", "pid0004.par", fs::copy_options::overwrite_existing); }, 2, true},
      {"stale temporary .par older than the .par in place",
       [] { write_file("pid0004.par", par_record(3)); }, 3, false},
  };
  const std::vector<std::string> names = {"pid0004.par", "pid0004.ran", "pid0004.asu3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t k = 0; k < names.size(); ++k) write_file(names[k], committed_[k]);
    tevakw_prepare(2, iunit, 4);
    c.leave();
    std::vector<Bytes> want = snapshot();
    for (size_t k = 0; k < names.size(); ++k)
      if (c.forward && fs::exists(names[k] + ".new")) want[k] = read_file(names[k] + ".new");
    status_recover_local(iunit, 4, c.irpt_max);
    EXPECT_EQ(snapshot(), want);
    EXPECT_TRUE(no_temps());
  }
}

TEST_F(StatusRewrite, NothingLeftOverChangesNothing) {
  tevakw_discard(iunit, 4);
  EXPECT_TRUE(no_temps());
  status_recover_local(iunit, 4, 1);
  EXPECT_EQ(snapshot(), committed_);
  EXPECT_EQ(status_irpt(iunit, 4), 1);
  EXPECT_EQ(status_irpt(iunit, 5), 0);
}

}  // namespace
